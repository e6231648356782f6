#pragma once
// Script mode: commands from a stream, one a line, each answered with exactly
// one line ("ok ...", "error ...", "text ...", "texts ...", "money ...",
// "uid ...", "seats ...", "seat ..."). Other programs drive the app this way
// as a peer client in their end-to-end tests, so the commands and answers
// stay as they are (new ones are only ever added):
//
//   tap NAME            wait NAME [SECONDS]     gone NAME [SECONDS]
//   type NAME TEXT...   text NAME               texts NAME
//   frames N            money                   uid            quit
//   dismiss             seats                   seat I
//
// At a table, `seats` names the occupied player indexes (0 to 8, 4 the local
// player) and `seat I` what that seat shows: "seat I UID AVATAR PICTURE NAME"
// (the avatar reference, the picture shown, the name to the end of the line).
//
// The end of the stream is quit.
#include <functional>
#include <istream>
#include <string>

#include "Autopilot.h"

namespace autopilot {

class Script {
public:
    using Writer = std::function<void(const std::string&)>;
    Script(Driver& driver, Writer write) : driver_(driver), write_(std::move(write)) {}

    // Runs commands until quit, the end of the stream or the app stopping.
    void run(std::istream& in);
    // One command line; false once it was quit.
    bool execute(const std::string& line);

private:
    // At a table, back to the lobby through its exit question.
    void leaveTable();

    Driver& driver_;
    Writer write_;
};

}  // namespace autopilot
