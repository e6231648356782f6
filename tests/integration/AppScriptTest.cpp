// The app's script mode as other programs use it: commands on stdin, exactly
// one answer line each on stdout, nodes found by name, taps through the
// touch path, and quit leaving cleanly.
#include <gtest/gtest.h>

#include "AppProcess.h"
#include "support/TempDir.h"

namespace {

// One process runs the whole list, so each command meets the screen the earlier ones left: "money"
// is an error on the cover and 20000 once the guest is in the lobby. A new case has to go where
// its screen is up.
TEST(AppScriptTest, CommandsAnswerOneLineEachAndQuitLeavesCleanly) {
    testsupport::TempDir dir("vp-script");
    e2e::AppProcess app({"--headless", "--data-dir", dir.path(), "--bots", "2", "--script"});
    ASSERT_TRUE(app.started());
    // Sends one command and takes one answer for it. A missing answer becomes a text that matches
    // no expected value, so the case fails with its trace instead of reading an empty optional.
    const auto ask = [&app](const std::string& command) {
        app.send(command);
        return app.answer().value_or("<no answer>");
    };
    struct Case {
        const char* command;
        // Must not be empty, since the loop looks at its last character.
        const char* expected;  // the whole answer, or its start when it ends in '*'
    };
    const Case cases[] = {
        {"wait cover_guest 60", "ok"},
        {"money", "error not signed in"},
        {"uid", "error not signed in"},
        {"frobnicate now", "error unknown frobnicate"},
        {"tap no_such_node", "error no node no_such_node"},
        {"wait no_such_node 0.5", "error timeout no_such_node"},
        {"gone cover_guest 0.5", "error timeout cover_guest"},
        {"text cover_guest", "text Guest"},
        {"type cover_guest some text", "error not an edit box cover_guest"},
        {"tap cover_email", "ok"},
        {"wait email_address 5", "ok"},
        {"type email_address player one@example.com", "ok"},
        {"text email_address", "text player one@example.com"},
        {"tap email_close", "ok"},
        {"gone email_address 5", "ok"},
        {"frames 5", "ok"},
        {"frames", "error usage frames N"},
        {"tap cover_guest", "ok"},
        {"gone cover_guest 60", "ok"},
        {"wait desk_item_0 60", "ok"},
        // A first sign-in: the avatar and name dialogs, then the seeded poster.
        {"wait avatar_close 30", "ok"},
        {"tap avatar_close", "ok"},
        {"wait name_close 30", "ok"},
        {"tap name_close", "ok"},
        {"wait poster_close 60", "ok"},
        {"tap poster_close", "ok"},
        {"gone poster_close 5", "ok"},
        {"money", "money 20000"},
        {"uid", "uid *"},
        {"texts desk_item_0", "texts *"},
        {"seats", "error not at a table"},
        {"tap desk_item_0", "ok"},
        {"wait table_back 60", "ok"},
        {"wait bet_fold 60", "ok"},
        {"seats", "seats *"},
        {"seat 4", "seat 4 *"},  // the local player
        {"seat 9", "error usage seat 0-8"},
        {"seat -1", "error usage seat 0-8"},
        {"seat x", "error usage seat 0-8"},
    };
    // The checks are EXPECTs, so the loop goes on after a mismatch. Later cases may then fail only
    // because a screen was not reached; look at the first failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string got = ask(c.command);
        const std::string want = c.expected;
        if (want.back() == '*') {
            // Searching from position 0 matches only at the start: "uid *" wants an answer that
            // begins with "uid ".
            EXPECT_EQ(got.rfind(want.substr(0, want.size() - 1), 0), 0u) << got << "\n" << app.transcript();
            // Something must follow the prefix: for "uid *" the answer needs more than 4
            // characters, so a bare "uid " fails.
            EXPECT_GT(got.size(), want.size() - 1) << got;
        } else {
            EXPECT_EQ(got, want) << app.transcript();
        }
    }
    // Comes last because it ends the process, here with the player still at the table.
    EXPECT_EQ(ask("quit"), "ok");
    EXPECT_EQ(app.wait(), 0) << app.transcript();
}

TEST(AppScriptTest, EndOfInputIsQuit) {
    testsupport::TempDir dir("vp-script");
    e2e::AppProcess app({"--headless", "--data-dir", dir.path(), "--bots", "0", "--script"});
    ASSERT_TRUE(app.started());
    app.send("frames 3");
    EXPECT_EQ(app.answer().value_or(""), "ok");
    // Closed only after the answer has come, so the app is known to be serving commands when its
    // input ends without a "quit".
    app.closeInput();
    EXPECT_EQ(app.wait(), 0) << app.transcript();
}

}  // namespace
