// The lobby's auto-shown dialogs, its posters and its account actions: the
// order and blocking of the queue, when a poster is queued, shown and what
// touching it does, the avatar and name rules, the rate prompt, invitations
// and sign-out.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "LobbyFixture.h"
#include "support/Png.h"
#include "app/R.h"
#include "host/HostPlatform.h"
#include "common/Messages.h"
#include "engine/NotificationCenter.h"
#include "account/AccountLinks.h"
#include "account/LoginManager.h"
#include "app/UIButton.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "lobby/AutoShowWiring.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/PostDialog.h"
#include "lobby/PosterData.h"
#include "net/gateway/Command.h"
#include "net/transfer/DynamicImage.h"
#include "rewards/RewardDialogs.h"

namespace {

using lobby_test::LobbyFixture;

using testsupport::pngBytes;

// 2025-06-15 12:00:00 UTC, server seconds.
constexpr int64_t kNow = 1'749'988'800;

// Adds the auto-show wiring and a fixed server clock to the lobby fixture. Tests feed data in
// through AccountLinks or the managers, enter the lobby and run frames so that the queue can work,
// then read dialogs, stored values, the front gateway command or the recorded host calls.
class AutoShowAndAccountTest : public LobbyFixture {
protected:
    void SetUp() override {
        // The base goes first, because the wiring and the clock below work on objects it prepares.
        LobbyFixture::SetUp();
        auto_show_wiring::wire();
        // Poster and rate intervals are measured against this clock, so a fixed value makes
        // results independent of the day the tests run. The value still fits 32 bits.
        RequestController::getInstance()->setServerTime(static_cast<int32_t>(kNow));
    }
    static HallAutoShowManager* autoShow() { return HallAutoShowManager::getInstance(); }
    static LobbyDialogs* dialogs() { return LobbyDialogs::getInstance(); }
    static LocalDataManager* local() { return LocalDataManager::getInstance(); }
    // A downloaded poster picture of w x h, in the poster cache.
    static void cachePoster(const std::string& url, int style, int w, int h) {
        // Uses the same path function as the downloader, so the picture is found as already
        // fetched. The style is passed as well, so a poster must be cached under the style it is
        // queued with.
        const std::string path = DynamicImage::posterPath(url, style);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the lobby looks for it.
        std::ofstream(path, std::ios::binary) << pngBytes(w, h);
    }
    // Reads the order by draining the queue, so it is empty afterwards and a second call returns
    // nothing. The address is copied before moving on, as the front poster may not outlive that
    // step.
    static std::vector<std::string> queuedUrls() {
        std::vector<std::string> out;
        while (PosterData* p = hall()->getFrontPoster()) {
            out.push_back(p->getUrl());
            hall()->frontPosterProceed();
        }
        return out;
    }
    // The count covers the whole test. Where earlier calls are possible, take the difference
    // between two readings.
    size_t hostCalls(const char* method) const { return host->countOf(method); }
};

}  // namespace

TEST_F(AutoShowAndAccountTest, TasksWaitForALobbyOpenOnePerFrameAndNoneWhileARegisteredDialogIsUp) {
    user()->setIcon("2");
    hall()->setFirstTimeLogin(1);
    autoShow()->addAutoShowTask(9);  // no dialog has this id
    autoShow()->addAutoShowTask(HallAutoShowManager::BANKRUPTCY);
    engine::testing::runFrames(3);
    // The four are avatar and name, queued by the first-time sign-in, then the unknown id 9 and
    // the bankruptcy task. Three frames without a lobby must use up none of them.
    EXPECT_EQ(autoShow()->queuedTasks(), 4u) << "no lobby yet: everything waits";
    enterLobby();
    // Dialogs are fetched only once the lobby is open, since each visit has its own, as the end of
    // this test shows.
    AvatarDialog* avatar = dialogs()->avatar();
    NameDialog* name = dialogs()->name();
    ASSERT_TRUE(avatar->isShown()) << "1 before 2";
    EXPECT_FALSE(name->isShown());
    // Several frames show that the block lasts as long as the dialog is up and is not just a delay
    // of one frame.
    engine::testing::runFrames(5);
    EXPECT_FALSE(name->isShown()) << "blocked while the avatar dialog is up";
    // Another registered dialog up (the bankruptcy one, shown by hand) blocks too.
    avatar->hide();
    // No frame runs between hiding the avatar dialog and showing this one, so the queue has no gap
    // in which to open the name dialog.
    RewardDialogs::getInstance()->bankruptcy()->show();
    engine::testing::runFrames(3);
    EXPECT_FALSE(name->isShown());
    RewardDialogs::getInstance()->bankruptcy()->hide();
    // One frame is enough once nothing blocks, because the name task stayed at the front.
    engine::testing::runFrames(1);
    EXPECT_TRUE(name->isShown());
    EXPECT_EQ(name->getField()->getText(), user()->getUserName()) << "filled before it opened";
    name->hide();
    // Two tasks are left, 9 and bankruptcy. This frame spends itself on 9, which opens nothing,
    // and the next one reaches bankruptcy.
    engine::testing::runFrames(1);
    EXPECT_EQ(autoShow()->queuedTasks(), 1u) << "the unknown id went without effect";
    EXPECT_FALSE(RewardDialogs::getInstance()->bankruptcy()->isShown()) << "that took the frame";
    engine::testing::runFrames(1);
    EXPECT_TRUE(RewardDialogs::getInstance()->bankruptcy()->isShown());
    // Leaving forgets registrations and queue; the next lobby registers its own.
    leaveLobby();
    EXPECT_FALSE(autoShow()->hasRegistrations());
    enterLobby();
    // The registered dialog must be the new lobby's. The pointer from the first visit is only
    // compared, not followed.
    EXPECT_EQ(autoShow()->getDialog(HallAutoShowManager::AVATAR), dialogs()->avatar());
    EXPECT_NE(dialogs()->avatar(), avatar);
}

// The expected ids are 0 for the login reward, 1 for the avatar and 2 for the name. A first
// sign-in of type 1 or 2 gives {1, 2}, one of type 3 gives nothing, and a later sign-in of type 1
// or 3 gives {0}.
TEST_F(AutoShowAndAccountTest, FirstSignInQueuesAvatarAndNameButNeverTheLoginRewardAndNothingForFacebook) {
    struct Case {
        int loginType;
        int first;
        std::vector<int> tasks;
    } cases[] = {
        {1, 1, {1, 2}},
        {2, 1, {1, 2}},
        {3, 1, {}},
        {1, 0, {0}},
        {3, 0, {0}},
    };
    for (const Case& c : cases) {
        autoShow()->clearQueue();
        local()->saveLoginType(c.loginType);
        // The first-login flag has to arrive before the login info, because the info queues the
        // reward only when this is not a first sign-in.
        AccountLinks::get().firstLoginFlag(c.first == 1, c.loginType);
        hall()->setLoginInfo(3000, {1000, 2000, 3000, 5000, 10000}, 3, 0, 1);
        std::vector<int> got;
        // Asks for each id in rising order, so the result tells which tasks are queued but not
        // their order in the queue.
        for (int id = 0; id < 6; ++id)
            if (autoShow()->isQueued(id)) got.push_back(id);
        EXPECT_EQ(got, c.tasks) << "type " << c.loginType << " first " << c.first;
    }
}

TEST_F(AutoShowAndAccountTest, PostersAreQueuedByIntervalOnTheServerClockAndSortedLowestPriorityFirst) {
    // Poster times are kept in milliseconds while the server clock counts seconds. The product,
    // 1749988800000, needs 64 bits.
    const int64_t nowMs = kNow * 1000;
    // The interval must be exceeded: a poster shown exactly one day ago is still held back, one
    // second more lets it through. A stored time ahead of the clock does not block, or a wrong
    // clock could silence a poster for long.
    struct Case {
        const char* what;
        std::string url;
        int64_t lastShown;  // of style 4
        bool queued;
    } cases[] = {
        {"shown a day less a second ago", "http://p/a.png", nowMs - PosterData::ONE_DAY_MS + 1000, false},
        {"shown exactly a day ago", "http://p/a.png", nowMs - PosterData::ONE_DAY_MS, false},
        {"shown a day and a second ago", "http://p/a.png", nowMs - PosterData::ONE_DAY_MS - 1000, true},
        {"never shown", "http://p/a.png", 0, true},
        {"a stored time in the future counts as never shown", "http://p/a.png", nowMs + 5'000'000, true},
        {"one-character address", "h", 0, false},
        {"empty address", "", 0, false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, as a poster left from the one before would be counted again.
        hall()->clearPosters();
        // Stored under the day style, the kind that dayPoster() is judged by.
        local()->savePosterShowTime(c.lastShown, PosterData::STYLE_DAY);
        AccountLinks::get().dayPoster(c.url, 1);
        EXPECT_EQ(hall()->getPosterQueueSize(), c.queued ? 1u : 0u) << c.what;
    }

    hall()->clearPosters();
    local()->savePosterShowTime(0, PosterData::STYLE_DAY);
    AccountLinks& a = AccountLinks::get();
    // The coin data needs three elements and the web data four, the last being the priority.
    // Incomplete arrays and empty addresses must leave the queue untouched.
    a.coinPoster(JSONNode::array({3600, "http://p/coin.png"}));  // short: ignored
    a.coinPoster(JSONNode::array({3600, "", 1}));                 // no address: ignored
    a.webLinkPoster(JSONNode::array({3600, "http://p/web.png", "https://site/"}));  // short
    EXPECT_EQ(hall()->getPosterQueueSize(), 0u);
    // Arrival order is coin 30, web 10, day 30, timed, update. Sorting moves web ahead of coin and
    // keeps coin before day, as both have 30. The update poster, queued last and without a
    // priority argument, still comes out first.
    a.coinPoster(JSONNode::array({3600, "http://p/coin.png", 30}));
    a.webLinkPoster(JSONNode::array({3600, "http://p/web.png", "https://site/", 10}));
    a.dayPoster("http://p/day.png", 30);
    a.timedPoster("http://p/timed.png", 600);
    a.updatePoster("http://p/update.png");
    a.sortPosters();
    // The link is kept by the hall and not read from the poster, which is why touching a web
    // poster later needs only the style.
    EXPECT_EQ(hall()->getWebLink(), "https://site/");
    EXPECT_EQ(queuedUrls(), (std::vector<std::string>{"http://p/update.png", "http://p/web.png", "http://p/coin.png",
                                                      "http://p/day.png", "http://p/timed.png"}))
        << "ascending, equal priorities in arrival order";
}

TEST_F(AutoShowAndAccountTest, OnePosterPerSignInItsShowTimeStoredWhenItOpensAndTheCrossClosesIt) {
    // At 300 x 200 the picture fits the screen, so the scale checked below stays at 1.
    cachePoster("http://p/coin.png", PosterData::STYLE_COIN, 300, 200);
    // The coin poster is first both by arrival and by priority, so it is the one this sign-in
    // shows.
    AccountLinks::get().coinPoster(JSONNode::array({3600, "http://p/coin.png", 1}));
    AccountLinks::get().dayPoster("http://p/never-fetched.png", 2);
    enterLobby();
    PostDialog* poster = dialogs()->poster();
    engine::testing::runFrames(1);
    // The picture button exists once the cached file has been loaded, so this separates a loading
    // failure from a dialog that did not open.
    ASSERT_NE(poster->getPictureButton(), nullptr);
    ASSERT_TRUE(poster->isShown());
    EXPECT_EQ(poster->getStyle(), PosterData::STYLE_COIN);
    // Opening stores the server time in milliseconds under the poster's own style, the value the
    // interval rule reads at the next sign-in.
    EXPECT_EQ(local()->readPosterShowTime(PosterData::STYLE_COIN), kNow * 1000);
    EXPECT_FLOAT_EQ(poster->getPictureScale(), 1.0f);
    poster->getCloseButton()->activate();
    EXPECT_FALSE(poster->isShown());
    // Back in the lobby later in the same sign-in: no second poster.
    leaveLobby();
    enterLobby();
    engine::testing::runFrames(5);
    EXPECT_FALSE(dialogs()->poster()->isShown());
    // Two were queued and one was used. The day poster stays queued even though the lobby was
    // entered again.
    EXPECT_EQ(hall()->getPosterQueueSize(), 1u) << "the rest waits for sign-out";

    // A poster whose picture never arrives leaves its kind's time alone.
    hall()->clearPosters();
    leaveLobby();
    // No picture is served at this address, so the download cannot succeed.
    AccountLinks::get().dayPoster("http://127.0.0.1:1/missing.png", 2);
    enterLobby();
    engine::testing::runFrames(5);
    // The attempt counts as this sign-in's poster, but the stored time stays 0. Zero reads as not
    // shown yet, so the same kind can be queued again next time.
    EXPECT_TRUE(hall()->getPosterShown());
    EXPECT_EQ(local()->readPosterShowTime(PosterData::STYLE_DAY), 0);
}

TEST_F(AutoShowAndAccountTest, APosterLargerThanTheScreenIsScaledSoItsCloseButtonStaysOnScreen) {
    // Fitting 1600 x 1000 into 800 x 480 is decided by the height: 480 / 1000 gives 0.48, while
    // the width alone would allow 0.5.
    cachePoster("http://p/huge.png", PosterData::STYLE_WEB_LINK, 1600, 1000);
    AccountLinks::get().webLinkPoster(JSONNode::array({3600, "http://p/huge.png", "https://site/", 1}));
    enterLobby();
    engine::testing::runFrames(2);
    PostDialog* poster = dialogs()->poster();
    ASSERT_TRUE(poster->isShown());
    engine::testing::runFrames(30);  // the zoom-in ends
    EXPECT_LT(poster->getPictureScale(), 1.0f);
    // The button's box is in the panel's coordinates, so both corners are converted through the
    // panel, which carries the scale and the position. Testing the two opposite corners covers all
    // four screen edges.
    const engine::Rect box = poster->getCloseButton()->getBoundingBox();
    const engine::Vec2 corner = poster->getPanel()->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    const engine::Vec2 origin = poster->getPanel()->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
    EXPECT_LE(corner.x, 800.0f);
    EXPECT_LE(corner.y, 480.0f);
    EXPECT_GE(origin.x, 0.0f);
    EXPECT_GE(origin.y, 0.0f);
}

TEST_F(AutoShowAndAccountTest, TouchingAPosterActsByItsStyleAndOpensOnlyWebAddresses) {
    enterLobby();
    // Taking the recorded calls also empties the record, so those made while entering the lobby
    // are not credited to a poster.
    links.take();
    struct Case {
        int style;
        std::string link;
        const char* call;  // the link called, or the host method ("" none)
        size_t urlsOpened;
    } cases[] = {
        {PosterData::STYLE_COIN, "", "LotteryManager::showLotteryStoreDialog", 0},
        {PosterData::STYLE_DAY, "", "ShopManager::slideToShop", 0},
        {PosterData::STYLE_DISCOUNT, "", "ShopManager::slideToShop", 0},
        {PosterData::STYLE_CHAMPIONSHIP, "", "ChampionshipManager::slideToChampionship", 0},
        {PosterData::STYLE_WEB_LINK, "", "", 0},
        {PosterData::STYLE_WEB_LINK, "javascript:alert(1)", "", 0},
        {PosterData::STYLE_WEB_LINK, "file:///etc/passwd", "", 0},
        {PosterData::STYLE_WEB_LINK, "HTTPS://site/page", "", 1},
        {PosterData::STYLE_TIMED, "", "", 0},
    };
    for (const Case& c : cases) {
        // Touching some posters slides to another screen and may take the lobby layer away, so it
        // is entered again when needed. The record is emptied after that for the same reason as
        // above.
        if (!layer()) enterLobby();
        links.take();
        // Host calls are not cleared between cases, so only the increase counts.
        const size_t before = hostCalls("openURL");
        hall()->setWebLink(c.link);
        PostDialog::touchStyle(c.style);
        const std::vector<std::string> calls = links.take();
        // An empty name means that no particular call is expected, and then only the number of
        // opened addresses is checked.
        if (*c.call) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end()) << c.style << " " << c.link;
        }
        // Among the web links, just the one with an https scheme is opened, written here in
        // capitals to show that case does not matter. An empty link, a script and a local file
        // open nothing.
        EXPECT_EQ(hostCalls("openURL") - before, c.urlsOpened) << c.style << " " << c.link;
    }
}

TEST_F(AutoShowAndAccountTest, TheSettingsSwitchesShowAndStoreTheSoundAndVibrateChoices) {
    enterLobby();
    HallLinks::get().showSettingsDialog();
    SettingsDialog* d = dialogs()->settings();
    ASSERT_TRUE(d->isShown());
    EXPECT_TRUE(d->getSoundSwitch().isChecked()) << "both on by default";
    EXPECT_TRUE(d->getVibrateSwitch().isChecked());
    // Each tap flips one switch. The value in memory and the stored one are read separately, and
    // the other switch must keep its state.
    tap(d->getSoundSwitch().button());
    EXPECT_FALSE(local()->getSoundEnable());
    EXPECT_FALSE(local()->readSoundEnable()) << "stored as well";
    EXPECT_TRUE(local()->getVibrateEnable());
    tap(d->getVibrateSwitch().button());
    // The second tap on sound brings it back on, while vibrate has had only one and ends up off.
    tap(d->getSoundSwitch().button());
    EXPECT_TRUE(local()->readSoundEnable());
    EXPECT_FALSE(local()->readVibrateEnable());
    EXPECT_FALSE(d->getVibrateSwitch().isChecked());
    // Changed elsewhere: the next lobby visit shows the switches as they are.
    local()->setVibrateEnable(true);
    // Refreshes the same dialog from the local data without building a new lobby, so the switch
    // must follow the value set just above.
    hall()->hallDataInit();
    EXPECT_TRUE(d->getVibrateSwitch().isChecked());
}

// The current icon decides first: with a web address or an empty icon the choice is ignored and
// the dialog stays open. Otherwise a valid new choice is sent, and the same or an out-of-range one
// only closes the dialog.
TEST_F(AutoShowAndAccountTest, AvatarChoices) {
    enterLobby();
    struct Case {
        const char* icon;
        int chosen;
        bool sent;
        const char* iconAfter;
        bool dialogOpen;
    } cases[] = {
        {"2", 3, true, "3", false},
        {"2", 2, false, "2", false},   // the same: just closes
        {"2", 8, false, "2", false},   // out of range: just closes
        {"2", -1, false, "2", false},
        {"1234", 0, true, "0", false},  // an uploaded picture may be replaced
        {"https://graph/p.png", 3, false, "https://graph/p.png", true},  // nothing at all
        {"", 3, false, "", true},
    };
    for (const Case& c : cases) {
        // Only the front command is looked at, so one left by the previous case would hide this
        // case's result.
        RequestController::getInstance()->clear();
        user()->setIcon(c.icon);
        AvatarDialog* d = dialogs()->avatar();
        d->show();
        // For icon "2" and choice 3 this queues changeUserIcon[3] and sets the icon to "3" at
        // once, without waiting for the reply.
        hall()->avatarSelected(c.chosen);
        EXPECT_EQ(frontCommand(), c.sent ? "User.php.changeUserIcon[" + std::to_string(c.chosen) + "]" : "")
            << c.icon << " " << c.chosen;
        EXPECT_EQ(user()->getIcon(), c.iconAfter);
        EXPECT_EQ(d->isShown(), c.dialogOpen) << c.icon << " " << c.chosen;
        // The ignored choices leave the dialog up, so it is closed here for the next case.
        d->hide();
    }
}

TEST_F(AutoShowAndAccountTest, NamesOfOneToSixteenCharactersAfterTrimmingWithoutControlCharacters) {
    enterLobby();
    const std::string thai16 = "กขคงจฉชซฌญฎฏฐฑฒณ";
    // Sixteen Thai letters take three bytes each in UTF-8. A limit counted in bytes would refuse
    // this name, so the check proves that characters are counted.
    ASSERT_EQ(thai16.size(), 48u);
    // The two bytes c2 9f encode one control character beyond ASCII, and e0 b8 is a three-byte
    // letter missing its last byte. The literals are split before "b" because that letter would
    // otherwise be read as another hex digit.
    struct Case {
        std::string typed;
        std::string sent;  // "" nothing sent
    } cases[] = {
        {thai16, thai16},
        {"  " + thai16 + "  ", thai16},
        {thai16 + "ด", ""},
        {"", ""},
        {"    ", ""},
        {"a\nb", ""},
        {std::string("a\x01") + "b", ""},
        {"a\xc2\x9f" "b", ""},
        {"\xe0\xb8", ""},  // a cut sequence
        {"Ann", "Ann"},
    };
    for (const Case& c : cases) {
        RequestController::getInstance()->clear();
        user()->setUserName("Old");
        const std::string before = user()->getUserName();
        NameDialog* d = dialogs()->name();
        // This fills the field with the current name, so the typed text has to be set after it.
        d->initBeforeShow();
        d->show();
        d->getField()->setText(c.typed);
        d->getOkButton()->activate();
        if (c.sent.empty()) {
            EXPECT_EQ(frontCommand(), "") << c.typed;
            EXPECT_EQ(user()->getUserName(), before) << "nothing changes";
            EXPECT_TRUE(d->isShown());
            // A refused name leaves the dialog open with text 78 as its status, so the player can
            // correct it.
            EXPECT_EQ(d->getStatus()->getString(), RUtils::getInstance()->getString(78));
        } else {
            EXPECT_EQ(frontCommand(), "User.php.changeUserName[\"" + c.sent + "\"]");
            EXPECT_EQ(user()->getUserName(), c.sent);
            EXPECT_FALSE(d->isShown());
        }
        // Needed after the refused names, which leave the dialog open.
        d->hide();
    }
    // The server refuses: the old name is back, with text 78.
    user()->setUserName("Ann");
    RequestController::getInstance()->clear();
    // The new name is taken over at once and the old one is remembered, so that a refusal can
    // restore it.
    hall()->nameEdited("Bea");
    ASSERT_EQ(user()->getUserName(), "Bea");
    // Built by hand as the request that the reply belongs to. The result 1 is the refusal, which
    // must roll back the record and the label in the lobby and raise the notice.
    Command cmd(UserModel::getInstance(), "User.php", "changeUserName", JSONNode::array({"Bea"}));
    UserModel::getInstance()->processResult("changeUserName", JSONNode::array({1}), &cmd);
    EXPECT_EQ(user()->getUserName(), "Ann");
    EXPECT_EQ(layer()->getNameLabel()->getString(), "Ann");
    EXPECT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getText(), RUtils::getInstance()->getString(78));
}

// Three days are 259200 seconds and must be exceeded: at exactly 259200 nothing is shown, at
// 259201 the prompt comes. Unlike the poster times, these are kept in seconds.
TEST_F(AutoShowAndAccountTest, TheRatePromptWaitsThreeDaysOnTheServerClock) {
    struct Case {
        int64_t lastShown;
        bool rated;
        bool shown;
    } cases[] = {
        {kNow - 259200, false, false},
        {int64_t{1} << 40, false, true},  // far beyond 32 bits: in the future, never shown
        {kNow - 259201, false, true},
        {kNow + 1000, false, true},  // stored under another clock
        {0, true, false},
    };
    for (const Case& c : cases) {
        local()->saveHaveRated(c.rated);
        local()->saveRateShowTime(c.lastShown);
        // Notices from earlier cases stay in the queue, so the difference is compared.
        const size_t before = hall()->getNotificationQueueSize();
        AccountLinks::get().showRateNotice();
        EXPECT_EQ(hall()->getNotificationQueueSize() - before, c.shown ? 1u : 0u) << c.lastShown;
        // The stored time moves to the present only when the prompt was queued. Someone who has
        // rated gets no prompt even with a time of 0.
        EXPECT_EQ(local()->readRateShowTime(), c.shown ? kNow : c.lastShown);
    }
    enterLobby();
    // Accepting the prompt calls the host once and stores the rating, which is the flag that
    // silences later prompts.
    hall()->rate(notice());
    EXPECT_EQ(hostCalls("Rate"), 1u);
    EXPECT_TRUE(local()->readHaveRated());
}

TEST_F(AutoShowAndAccountTest, AnAcceptedInvitationBuysInWithHalfTheChipsOrSaysThereAreTooFew) {
    enterLobby();
    int consumed = 0;
    // Returns the same invitation on every call, so the counter below is the only sign that one
    // was used up.
    HallLinks::get().frontInvitation = [] { return PrivateInvitation{true, "127.0.0.1", 4100, 77, "pw"}; };
    HallLinks::get().frontInviteProceed = [&consumed] { ++consumed; };
    // Half of 1 is 0 in whole chips, too few to buy in with.
    user()->setUserMoney(1);
    const size_t notices = hall()->getNotificationQueueSize();
    hall()->acceptInvite();
    // The invitation is used up even though joining failed, so it cannot come up again.
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(hall()->getNotificationQueueSize(), notices + 1) << "notice 1";
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
    // Half of 2001 rounds down to 1000, which is enough, and the loading veil shows that joining
    // has begun.
    user()->setUserMoney(2001);
    hall()->acceptInvite();
    EXPECT_EQ(consumed, 2);
    EXPECT_TRUE(layer()->getLoadingShadow()->isVisible()) << "joining with 1000";
    // Refusing uses up the invitation just as accepting does.
    hall()->refuseInvite();
    EXPECT_EQ(consumed, 3);
}

TEST_F(AutoShowAndAccountTest, SignOutLeavesNothingOfTheAccount) {
    // Connects the sign-out steps to the real hall, so that the notice's OK button runs the whole
    // chain.
    AccountLinks& a = AccountLinks::get();
    a.hallScreen = [] { return static_cast<GameLayerSwitchObserver*>(hall()); };
    a.clearHallGameData = [] { hall()->clearGameData(); };
    a.leaveHall = [] { hall()->leaveHall(); };
    local()->saveLoginType(1);
    enterLobby();
    // Every value from here on is set away from its empty state, or the checks after sign-out
    // would pass without anything being cleared.
    hall()->setPromotionType(2);
    hall()->setReferralCodes("MINE2345", "FRND2345");
    hall()->setBankruptInfo(2, 5000);
    hall()->setWebLink("https://site/");
    hall()->addNotification(6);
    autoShow()->addAutoShowTask(HallAutoShowManager::DAILY_OFFER);
    AccountLinks::get().coinPoster(JSONNode::array({3600, "http://p/coin.png", 1}));
    UserModel::getInstance()->loadUserChip();  // a command of this account still queued
    ASSERT_NE(frontCommand(), "");
    int pollingOff = 0;
    // Counts only the calls that switch polling off, and sign-out must make exactly one.
    a.setFlagPolling = [&pollingOff](bool on) { pollingOff += on ? 0 : 1; };

    hall()->showLogoutNotification();
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->getText(), RUtils::getInstance()->getString(91));
    // Sign-out happens on this press and not when the notice opens.
    notice()->getOkButton()->activate();

    EXPECT_EQ(hall()->getPromotionType(), -1);
    EXPECT_EQ(hall()->getMyReferralCode(), "");
    EXPECT_EQ(hall()->getFriendReferralCode(), "");
    EXPECT_EQ(hall()->getBankRuptcyLeft(), 0);
    EXPECT_EQ(hall()->getWebLink(), "");
    EXPECT_EQ(hall()->getNotificationQueueSize(), 0u);
    EXPECT_EQ(hall()->getPosterQueueSize(), 0u);
    EXPECT_EQ(autoShow()->queuedTasks(), 0u);
    EXPECT_EQ(local()->readLoginType(), 0);
    EXPECT_EQ(pollingOff, 1);
    EXPECT_EQ(frontCommand(), "") << "the gateway's queue went with the account";
    // The record is fetched again here, because sign-out puts a new one in place of the old.
    EXPECT_EQ(user()->getUserID(), -1) << "a new, empty user record";
}

TEST_F(AutoShowAndAccountTest, TheLobbysBindingAnswers) {
    enterLobby();
    HallEmailDialog* email = dialogs()->email();
    hall()->switchEmailDialogTab(1);
    EXPECT_EQ(email->getTab(), EmailLoginDialog::TAB_SIGN_UP) << "the lobby's dialog opens on sign-up";
    // The lobby checks the e-mail and the confirmation only.
    email->getEmailBox()->setText("");
    // The empty e-mail is reported first, as 7003, before the other fields matter.
    email->signUpPressed();
    EXPECT_EQ(email->getErrorCode(), 7003);
    hall()->switchEmailDialogTab(1);
    email->getEmailBox()->setText("me@x.org");
    email->getPasswordBox()->setText("a");
    email->getConfirmBox()->setText("b");
    // The password "a" is not rejected for its length. The differing confirmation is what gives
    // 7777.
    email->signUpPressed();
    EXPECT_EQ(email->getErrorCode(), 7777);

    // A failed or timed-out binding with the dialog open: error -1 on its error tab.
    for (const char* failure : {Messages::LOGIN_FAILED, Messages::LOGIN_TIMEOUT}) {
        hall()->switchEmailDialogTab(1);
        // Puts the dialog where it stands during a binding, so the failure message has to move it
        // on to the error tab.
        email->showTab(EmailLoginDialog::TAB_WAITING);
        engine::NotificationCenter::getInstance()->postNotification(failure);
        EXPECT_EQ(email->getTab(), EmailLoginDialog::TAB_ERROR) << failure;
        EXPECT_EQ(email->getErrorCode(), -1) << failure;
    }
    // Without it: the veil goes and the network notice is queued.
    email->hide();
    // Raised first so that its disappearance can be seen. With the dialog hidden, the failure must
    // be reported through the notice queue.
    hall()->showLoading();
    const size_t notices = hall()->getNotificationQueueSize();
    engine::NotificationCenter::getInstance()->postNotification(Messages::LOGIN_TIMEOUT);
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
    EXPECT_EQ(hall()->getNotificationQueueSize(), notices + 1);

    // Success: the dialog closes, the veil goes, the six dialogs are registered again.
    hall()->switchEmailDialogTab(1);
    hall()->showLoading();
    autoShow()->leaveHall();  // what the login reply's leaveHall did
    engine::NotificationCenter::getInstance()->postNotification(Messages::LOGIN_SUCCESS);
    EXPECT_FALSE(email->isShown());
    EXPECT_FALSE(layer()->getLoadingShadow()->isVisible());
    // Ids 0 to 5 had lost their dialogs through leaveHall() above, so the success handler must
    // have registered them anew.
    for (int id = 0; id < 6; ++id) EXPECT_NE(autoShow()->getDialog(id), nullptr) << id;
}

TEST_F(AutoShowAndAccountTest, SharingTheOwnCodeFillsTheTextInOrder) {
    // Fixed host answers make the shared text predictable on any machine.
    host->answer(HostClass::UTILS, "getAppName", "Velmoria");
    host->answer(HostClass::UTILS, "getDeviceStr", "Phone");
    host->answer(HostClass::UTILS, "getShareLink", "https://share/x");
    hall()->setReferralCodes("MINE2345", "");
    hall()->shareMyPromoCode();
    std::string shared;
    // Keeps the argument of the last matching call, and an empty result means that nothing was
    // shared.
    for (const auto& c : host->calls())
        if (c.method == "shareWithReferralCode") shared = c.arg;
    ASSERT_FALSE(shared.empty());
    const std::string text = nlohmann::json::parse(shared)["share"];
    std::string expected = RUtils::getInstance()->getString(R::string::share_text);
    // Each turn replaces the first "%s" still left, two characters long, so the values land in the
    // order app name, device, code, link. With fewer than four placeholders, find() would give
    // npos and replace() would throw, failing the test.
    for (const char* v : {"Velmoria", "Phone", "MINE2345", "https://share/x"}) expected.replace(expected.find("%s"), 2, v);
    EXPECT_EQ(text, expected);
}
