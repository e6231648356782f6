#pragma once
// Script mode: commands from a stream, one a line, each answered with exactly
// one line ("ok ...", "error ...", "text ...", "texts ...", "money ...",
// "uid ..."). Other programs drive the app this way as a peer client in
// their end-to-end tests, so the commands and answers stay as they are:
//
//   tap NAME            wait NAME [SECONDS]     gone NAME [SECONDS]
//   type NAME TEXT...   text NAME               texts NAME
//   frames N            money                   uid            quit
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
    Driver& driver_;
    Writer write_;
};

}  // namespace autopilot
