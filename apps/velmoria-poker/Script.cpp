/*
 * Turns text commands into touches, waits and queries on the running app and answers each through
 * the writer. The run loop hands over one line at a time, and a cursor moves along it word by
 * word, so a command takes its arguments in order and `type` can keep what is left as it stands.
 * Seat queries and the commands that read or act on a found node settle the driver first. The
 * table is left on both ways out: inside the quit command before its answer, and after the loop
 * when the stream ends or the driver has stopped.
 */
#include "Script.h"

#include <cerrno>
#include <cstdlib>

#include "account/User.h"
#include "account/UserModel.h"
#include "engine/Sprite.h"
#include "net/transfer/DynamicImage.h"
#include "table/PlayerManager.h"

namespace autopilot {

namespace {

constexpr double kDefaultWaitSeconds = 30;

// The next space-separated word from `pos`, which moves past it.
std::string word(const std::string& line, size_t& pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    // At the end of the line start equals the size, which substr allows, so the result is an empty
    // word and callers read it as a missing argument. The cursor stops on the separator, not past
    // it.
    return line.substr(start, pos - start);
}

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The end check refuses trailing text such as "5s", and the range of 0 to 86400 also refuses
    // NaN and infinity, which strtod accepts. It keeps later casts to an integer in range. `out`
    // may be overwritten even when the answer is false.
    return errno == 0 && end && *end == '\0' && out >= 0 && out <= 24 * 3600;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "|" : "") + parts[i];
    return out;
}

// Someone sits at player index i and the seat shows them.
bool seated(int i) {
    const Player* p = PlayerManager::getInstance()->getPlayerData(i);
    const PlayerNode* v = PlayerManager::getInstance()->getPlayerNode(i);
    return p && v && p->getPlayerInDesk() && shown(v);
}

// What seat i shows: uid, avatar reference, picture and name (last: it may
// hold spaces). A downloaded picture is its file, else the built-in texture.
std::string seatLine(int i) {
    // Both pointers are used unchecked here, so call this only after seated(i) has returned true.
    const Player* p = PlayerManager::getInstance()->getPlayerData(i);
    const PlayerNode* v = PlayerManager::getInstance()->getPlayerNode(i);
    const DynamicImage* image = v->getAvatarView();
    std::string picture = image ? image->getShownFile() : std::string();
    if (picture.empty() && image && image->getPlaceholder()) picture = image->getPlaceholder()->getTextureName();
    // An empty field is written as "-" so that the words keep their positions for a reader
    // splitting on spaces, as in "seat 4 1001 - - Ann".
    const auto field = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    return "seat " + std::to_string(i) + " " + std::to_string(p->getPlayerUID()) + " " + field(v->getAvatar()) + " " +
           field(picture) + " " + v->getPlayerName();
}

}  // namespace

void Script::run(std::istream& in) {
    std::string line;
    while (!driver_.stopped() && std::getline(in, line)) {
        // getline removes only the newline; with CRLF input the carriage return would stick to the
        // last word and "quit" would be unknown.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // After quit the table has already been left, so this returns past the call below.
        if (!execute(line)) return;
    }
    leaveTable();
}

void Script::leaveTable() {
    // A table server keeps the seat of a client that merely went away (it
    // may come back): leaving as a person does brings the stack home.
    driver_.settle();
    if (find("table_back") == nullptr) return;
    driver_.tap("table_back");
    // The exit question may not come; after five seconds without it the wait for the lobby starts
    // anyway.
    if (driver_.wait("notice_ok", 5)) driver_.tap("notice_ok");
    driver_.wait("desk_item_0", kDefaultWaitSeconds);
}

bool Script::execute(const std::string& line) {
    size_t pos = 0;
    const std::string cmd = word(line, pos);
    if (cmd.empty()) return true;  // blank lines are not commands
    if (cmd == "quit") {
        leaveTable();
        write_("ok");
        return false;
    }
    if (cmd == "dismiss") {
        write_("ok " + std::to_string(driver_.closeAutoShown(3, 60)));
        return true;
    }
    if (cmd == "frames") {
        double n = 0;
        // The comma drops the writer's void result and returns true: a usage error is answered,
        // and the script goes on.
        if (!number(word(line, pos), n)) return write_("error usage frames N"), true;
        driver_.frames(static_cast<long>(n));
        write_("ok");
        return true;
    }
    if (cmd == "money" || cmd == "uid") {
        const User* user = UserModel::getInstance()->getUser();
        if (user == nullptr) return write_("error not signed in"), true;
        write_(cmd + " " + std::to_string(cmd == "money" ? user->getUserMoney() : user->getUserID()));
        return true;
    }
    if (cmd == "seats" || cmd == "seat") {
        driver_.settle();
        if (PlayerManager::getInstance()->getPlayerData(PlayerManager::kLocalIndex) == nullptr)
            return write_("error not at a table"), true;
        if (cmd == "seats") {
            std::string out = "seats";
            for (int i = 0; i < PlayerManager::kPlayerCount; ++i)
                if (seated(i)) out += " " + std::to_string(i);
            write_(out);
            return true;
        }
        double index = -1;
        // The last test refuses fractions: 4 passes, while 2.5 differs from its cast, 2.
        if (!number(word(line, pos), index) || index < 0 || index >= PlayerManager::kPlayerCount ||
            index != static_cast<int>(index))
            return write_("error usage seat 0-8"), true;
        const int i = static_cast<int>(index);
        write_(seated(i) ? seatLine(i) : "error nobody at seat " + std::to_string(i));
        return true;
    }
    if (cmd != "tap" && cmd != "wait" && cmd != "gone" && cmd != "type" && cmd != "text" && cmd != "texts") {
        write_("error unknown " + cmd);
        return true;
    }
    const std::string name = word(line, pos);
    if (name.empty()) return write_("error usage " + cmd + " NAME"), true;
    if (cmd == "wait" || cmd == "gone") {
        double seconds = kDefaultWaitSeconds;
        const std::string s = word(line, pos);
        // Leaving the seconds out keeps the default of 30; only a word that is there but does not
        // parse is an error.
        if (!s.empty() && !number(s, seconds)) return write_("error usage " + cmd + " NAME [SECONDS]"), true;
        const bool done = cmd == "wait" ? driver_.wait(name, seconds) : driver_.gone(name, seconds);
        write_(done ? "ok" : "error timeout " + name);
        return true;
    }
    driver_.settle();
    engine::Node* node = find(name);
    if (node == nullptr) return write_("error no node " + name), true;
    if (cmd == "tap") {
        driver_.tap(name);
        write_("ok");
    } else if (cmd == "type") {
        // The rest of the line after one separating space, spaces kept.
        std::string rest = pos < line.size() ? line.substr(pos + 1) : std::string();
        if (!type(node, rest)) return write_("error not an edit box " + name), true;
        driver_.frame();
        write_("ok");
    } else if (cmd == "text") {
        write_("text " + text(node));
    } else {
        write_("texts " + joined(texts(node)));
    }
    return true;
}

}  // namespace autopilot
