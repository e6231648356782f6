#pragma once
// --tour: every top-level screen and every dialog a person can reach from
// the lobby and the table, opened by touches, looked at, closed, and back to
// the lobby. The screens and dialogs are a table (TourScreens.cpp): an entry
// whose first node is not there (not built yet) is reported as missing.
#include <functional>
#include <string>
#include <vector>

#include "Autopilot.h"

namespace autopilot {

struct TourEntry {
    std::string screen;  // "lobby", "table", "shop", ...
    std::string dialog;  // empty for the screen itself
    // Nodes tapped one after the other to open it: a screen from the lobby,
    // a dialog from its screen; "a|b" taps whichever is shown. None: it
    // shows by itself (sign-in rewards), or not, when it has no reason to.
    std::vector<std::string> open;
    // Shown once it is open.
    std::string waitFor;
    // Nodes tapped to close it: a screen back to the lobby, a dialog back to
    // its screen. kBackKey is the back key (Esc).
    std::vector<std::string> close;
    // Its button is offered only some of the time (a random table offer):
    // when it is not there, the entry is "not shown this run", not missing.
    bool sometimes = false;

    std::string shotName() const { return dialog.empty() ? screen : screen + "-" + dialog; }
};

inline const std::string kBackKey = "<back>";
// An opening step that drags the named node (a scrolling list) by most of its
// width, to the left or the right, before the next step taps what it revealed.
inline const std::string kDragLeft = "<drag-left>";
inline const std::string kDragRight = "<drag-right>";

// Every screen and dialog, screens first within their group.
const std::vector<TourEntry>& tourEntries();

struct TourResult {
    int screens = 0;
    int dialogs = 0;
    // Entries whose first node is not there, or that did not open.
    std::vector<std::string> missing;
    // Entries that show by themselves (sign-in rewards, bankruptcy) and had
    // no reason to this run.
    std::vector<std::string> notShown;
    std::vector<std::string> shots;  // file names written, in order
};

class Tour {
public:
    // `shoot` writes the frame shown now to a path; `shotsDir` empty: no shots.
    Tour(Driver& driver, std::function<bool(const std::string&)> shoot, std::string shotsDir)
        : driver_(driver), shoot_(std::move(shoot)), dir_(std::move(shotsDir)) {}

    // From wherever the app is to the lobby, every entry, back to the lobby;
    // prints the last line.
    TourResult run(const std::vector<TourEntry>& entries = tourEntries());

private:
    bool openEntry(const TourEntry& e, double seconds);
    void closeEntry(const TourEntry& e);
    void drag(const engine::Node* node, int direction);
    void shot(const TourEntry& e, TourResult& result);
    void backToLobby();
    void writeIndex(const TourResult& result) const;

    Driver& driver_;
    std::function<bool(const std::string&)> shoot_;
    std::string dir_;
};

}  // namespace autopilot
