/*
 * Walks a list of screens and dialogs through the running app, takes a picture of those that open,
 * and sums up the run on stdout and, when a directory is given, in an index page. The order of the
 * entries matters: a screen stays open for the dialogs listed right after it and is closed once
 * the next entry names another screen. A screen that fails to open is remembered, so its dialogs
 * are counted as missing without being tried. Opening and closing both rest on the entry's waitFor
 * node, whose presence tells whether it is up.
 */
#include "Tour.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "Autoplay.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace autopilot {

namespace {

constexpr double kScreenSeconds = 30;
// Also the limit for each tapped opening step, for a closing button to appear and for each round
// on the way back to the lobby.
constexpr double kDialogSeconds = 4;
// A dialog that shows by itself has this long to come up.
constexpr double kByItselfSeconds = 2;
// Dialogs come in with a short motion; the picture is taken after it.
constexpr long kSettleFrames = 40;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "," : "") + names[i];
    return out;
}

// Works on one source character at a time, so the ampersands it writes itself are not escaped
// again. Quotes are covered because names also go into attributes.
std::string htmlEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

}  // namespace

// "a|b": whichever of the nodes is shown (a button with two faces).
static const engine::Node* findAny(const std::string& names) {
    // Tries the names from left to right, so the first one listed wins when both are shown. For
    // "open|close" the bar is at 4: "open" is tried, then from becomes 5 and the rest, "close", is
    // the last try.
    size_t from = 0;
    for (;;) {
        const size_t bar = names.find('|', from);
        if (const engine::Node* n = find(names.substr(from, bar == std::string::npos ? std::string::npos : bar - from)))
            return n;
        if (bar == std::string::npos) return nullptr;
        from = bar + 1;
    }
}

namespace {

// The node a step names: a drag's list without its prefix.
std::string stepTarget(const std::string& step, int* direction = nullptr) {
    // "<drag-left>list" gives "list" and -1; a step without a prefix comes back unchanged with
    // direction 0, which means a tap.
    for (const auto& [prefix, sign] : {std::pair{kDragLeft, -1}, std::pair{kDragRight, 1}}) {
        if (step.rfind(prefix, 0) == 0) {
            if (direction) *direction = sign;
            return step.substr(prefix.size());
        }
    }
    if (direction) *direction = 0;
    return step;
}

}  // namespace

void Tour::drag(const engine::Node* node, int direction) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 from = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    // The finger starts at the centre and travels 0.6 of the width, ending a tenth of the width
    // beyond the edge. For a width of 500 that is 300, in twelve moves of 25 with a frame after
    // each, so the list sees a gradual motion and not one jump.
    const float dx = direction * size.width * 0.6f;
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(1, from);
    driver_.frame();
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        director->injectTouchMoved(1, engine::Vec2(from.x + dx * i / kSteps, from.y));
        driver_.frame();
    }
    director->injectTouchEnded(1, engine::Vec2(from.x + dx, from.y));
    driver_.frames(Driver::framesFor(1));  // the list settles
}

bool Tour::openEntry(const TourEntry& e, double seconds) {
    // With nothing to tap, the caller's `seconds` is not used; the short limit applies.
    if (e.open.empty()) return driver_.wait(e.waitFor, kByItselfSeconds);
    // One that shows by itself late (after its own entry) would take the touches.
    driver_.closeAutoShown(0.25, 5);
    driver_.settle();
    // The first node is looked for once, without waiting, so an entry that is not offered costs no
    // timeout. Later taps do wait, since the step before may still be bringing their node in.
    if (findAny(stepTarget(e.open.front())) == nullptr) return false;  // not built (or not offered) here
    for (const std::string& step : e.open) {
        int direction = 0;
        const std::string name = stepTarget(step, &direction);
        if (direction != 0) {
            // A list that is not found is passed over; the next tap then decides whether the entry
            // opens.
            if (const engine::Node* list = findAny(name)) drag(list, direction);
            continue;
        }
        if (!driver_.until([&name] { return settled() && findAny(name); }, Driver::framesFor(kDialogSeconds)))
            return false;
        autopilot::tap(findAny(name));
        driver_.frame();
    }
    return driver_.wait(e.waitFor, seconds);
}

void Tour::closeEntry(const TourEntry& e) {
    for (const std::string& name : e.close) {
        if (name == kBackKey) {
            engine::Director::getInstance()->injectBackKey();
            driver_.frame();
            continue;
        }
        driver_.wait(name, kDialogSeconds);
        // The entry's own close button before any other one.
        const engine::Node* node = findUnder(find(e.waitFor), name);
        if (node == nullptr) node = find(name);
        // A button that never came is skipped, and the remaining names are still tried.
        if (node == nullptr) continue;
        autopilot::tap(node);
        driver_.frame();
    }
    // Only dialogs are checked here; for a screen, the caller goes on to backToLobby.
    if (!e.dialog.empty() && !driver_.gone(e.waitFor, kDialogSeconds)) {
        std::fprintf(stderr, "velmoria-poker: tour: %s did not close, trying the back key\n", e.shotName().c_str());
        engine::Director::getInstance()->injectBackKey();
        driver_.gone(e.waitFor, kDialogSeconds);
    }
}

void Tour::shot(const TourEntry& e, TourResult& result) {
    if (dir_.empty()) return;
    driver_.frames(kSettleFrames);
    const std::string file = e.shotName() + ".png";
    for (const std::string& done : result.shots)
        if (done == file) return;  // the first time only
    // Only files reported as written are listed, so the index does not point to failed ones.
    if (shoot_(dir_ + "/" + file)) result.shots.push_back(file);
    else std::fprintf(stderr, "velmoria-poker: tour: could not write %s\n", file.c_str());
}

void Tour::backToLobby() {
    // Each round does one thing: it confirms a question that is up, or else presses the back key.
    // Leaving a table can thus take two rounds, the key first and the confirmation next. Five
    // rounds bound the loop when the lobby never appears.
    for (int i = 0; i < 5 && !driver_.stopped(); ++i) {
        driver_.settle();
        if (find("desk_item_0")) return;
        if (find("notice_ok")) driver_.tap("notice_ok");
        else engine::Director::getInstance()->injectBackKey();
        driver_.wait("desk_item_0", kDialogSeconds);
    }
}

TourResult Tour::run(const std::vector<TourEntry>& entries) {
    TourResult result;
    if (!dir_.empty()) {
        std::error_code ec;
        // The overload with an error code does not throw, so the tour runs even when the directory
        // cannot be made.
        std::filesystem::create_directories(dir_, ec);
    }
    const bool inLobby = reachLobby(driver_);
    std::set<std::string> unreachable;  // screens that did not open: their dialogs cannot
    const TourEntry* screen = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        const TourEntry& e = entries[i];
        // The loop goes on instead of stopping, so that the remaining entries are all reported as
        // missing.
        if (!inLobby || driver_.stopped()) {
            result.missing.push_back(e.shotName());
            continue;
        }
        if (e.dialog.empty()) {
            screen = &e;
            // A screen without opening steps is taken to be up already, as the lobby is at the
            // start.
            if (!e.open.empty() && !openEntry(e, kScreenSeconds)) {
                result.missing.push_back(e.shotName());
                unreachable.insert(e.screen);
                backToLobby();
                continue;
            }
            ++result.screens;
            shot(e, result);
        } else if (unreachable.count(e.screen) || !openEntry(e, kDialogSeconds)) {
            // One that shows by itself may just have had no reason to this run.
            ((e.open.empty() || e.sometimes) && !unreachable.count(e.screen) ? result.notShown : result.missing)
                .push_back(e.shotName());
        } else {
            ++result.dialogs;
            // The picture must come before the close, which returns to the screen the next dialog
            // opens from.
            shot(e, result);
            closeEntry(e);
        }
        // After the last entry of a screen, back to the lobby.
        const bool lastOfScreen = i + 1 == entries.size() || entries[i + 1].screen != e.screen;
        // Entries of one screen must be adjacent, because only the next entry's screen is
        // compared. For shop, shop-help, profile, the shop is closed after shop-help. A screen
        // without opening steps has nothing to go back from and stays as it is.
        if (lastOfScreen && screen && screen->screen == e.screen && !screen->open.empty() &&
            !unreachable.count(e.screen)) {
            closeEntry(*screen);
            backToLobby();
        }
    }
    writeIndex(result);
    if (!result.notShown.empty()) std::printf("tour not shown this run: [%s]\n", joined(result.notShown).c_str());
    std::printf("tour screens=%d dialogs=%d missing=[%s]\n", result.screens, result.dialogs,
                joined(result.missing).c_str());
    if (!dir_.empty()) std::printf("tour index %s/index.html\n", dir_.c_str());
    std::fflush(stdout);
    return result;
}

void Tour::writeIndex(const TourResult& result) const {
    if (dir_.empty()) return;
    std::ofstream out(dir_ + "/index.html");
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Velmoria Poker: every screen</title>\n"
           "<style>body{font-family:sans-serif;background:#222;color:#eee}"
           "figure{display:inline-block;margin:10px;vertical-align:top}"
           "img{width:400px;border:1px solid #555}figcaption{text-align:center}</style></head><body>\n"
           "<h1>Velmoria Poker: every screen and dialog</h1>\n";
    for (const std::string& file : result.shots) {
        // Names in shots end in ".png", so cutting four characters turns "shop.png" into "shop".
        const std::string name = file.substr(0, file.size() - 4);
        out << "<figure><a href=\"" << htmlEscaped(file) << "\"><img src=\"" << htmlEscaped(file) << "\" alt=\""
            << htmlEscaped(name) << "\"></a><figcaption>" << htmlEscaped(name) << "</figcaption></figure>\n";
    }
    const auto list = [&out](const char* title, const std::vector<std::string>& names) {
        if (names.empty()) return;
        out << "<p>" << title << ":";
        for (const std::string& m : names) out << " " << htmlEscaped(m);
        out << "</p>\n";
    };
    list("Not built or not reached", result.missing);
    list("Not shown this run (they show by themselves)", result.notShown);
    out << "</body></html>\n";
}

}  // namespace autopilot
