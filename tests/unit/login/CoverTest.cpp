// The cover screen, driven by stepped frames: automatic sign-in by the stored
// type, the buttons, the e-mail form's checks and the failure notices.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LoginSupport.h"
#include "account/CoverLayer.h"
#include "account/CoverManager.h"
#include "account/EmailLoginDialog.h"
#include "app/GameLayerManager.h"
#include "app/NotificationDialog.h"
#include "app/RUtils.h"
#include "app/UIButton.h"
#include "common/Messages.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Layer.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"
#include "storage/LocalDataManager.h"

namespace {

// Runs the real cover manager and layer against a recording host. Sign-in attempts are read from
// the host as text, results come back as posted notifications, and delays pass only when a test
// steps the frames.
class CoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = login_support::installHost();
        login_support::recordNotifications();
        // Starts from default links, because a test may install lambdas that capture its own local
        // variables, and those must not be called from the next test.
        AccountLinks::get() = AccountLinks{};
        RUtils::getInstance()->init();
        engine::Director::getInstance()->setDesignResolutionSize(800, 480);
    }
    void TearDown() override {
        // The manager gives up its layer before the engine is reset, so the next showCover asks
        // for a fresh one.
        CoverManager::getInstance()->cleanLayer();
        engine::testing::resetEngine();
        HostBridge::setHost(nullptr);
    }
    // The cover on screen, after its first frame.
    CoverLayer* showCover() {
        auto scene = engine::Scene::create();
        scene->addChild(CoverManager::getInstance()->getLayer());
        engine::Director::getInstance()->runWithScene(scene);
        // The frame runs with zero elapsed time, so the first update happens without using up any
        // of the automatic sign-in delay that tests measure afterwards.
        engine::testing::runFrames(1, 0.f);
        return CoverManager::getInstance()->getCoverLayer();
    }
    // Stands in for the code that reports a sign-in result, since the cover learns of it by
    // notification.
    static void post(const char* name) { engine::NotificationCenter::getInstance()->postNotification(name); }

    login_support::WritableFolder folder_;
    std::shared_ptr<login_support::RecordingHost> host_;
};

TEST_F(CoverTest, StoredTypeAboveOneSignsInAgainHalfASecondLater) {
    struct Case {
        int stored;
        const char* call;
    };
    // Types 0 and 1 leave the choice to the user. Type 2 goes to the host's autoLogin with the
    // type as an argument, while type 3 uses the Facebook call.
    const Case cases[] = {{0, nullptr}, {1, nullptr}, {2, "autoLogin {\"loginType\":2}"}, {3, "loginAsFB"}};
    for (const Case& c : cases) {
        // The type is saved before the cover is built, because the cover already has to be waiting
        // after its first frame.
        LocalDataManager::getInstance()->saveLoginType(c.stored);
        // The host is shared by the four rounds, so calls left from the previous one would spoil
        // the comparison.
        host_->calls.clear();
        CoverLayer* cover = showCover();
        // Waiting starts at once and hides the buttons, although the host is asked only after the
        // delay.
        EXPECT_EQ(cover->isWaiting(), c.call != nullptr) << c.stored;
        EXPECT_EQ(cover->getEmailButton()->isVisible(), c.call == nullptr) << c.stored;
        // Stops one step of 0.01 short of the delay, where nothing may have been sent yet. The
        // next single step reaches it and brings the call.
        engine::testing::advance(CoverLayer::AUTO_LOGIN_DELAY - 0.01f, 0.01f);
        EXPECT_TRUE(host_->signInCalls().empty()) << c.stored;
        engine::testing::advance(0.01f, 0.01f);
        if (c.call)
            EXPECT_EQ(host_->signInCalls(), std::vector<std::string>{c.call}) << c.stored;
        else
            EXPECT_TRUE(host_->signInCalls().empty()) << c.stored;
        // Takes the cover down completely so that the next stored type meets a newly built one.
        CoverManager::getInstance()->cleanLayer();
        engine::testing::resetEngine();
    }
}

TEST_F(CoverTest, GuestButtonWaitsAndAsksTheHostAndIsHiddenOnceBound) {
    CoverLayer* cover = showCover();
    EXPECT_TRUE(cover->getGuestButton()->isVisible());
    cover->getGuestButton()->activate();
    EXPECT_TRUE(cover->isWaiting());
    // Waiting hides the other ways to sign in as well, so a second attempt can't be started beside
    // the first.
    EXPECT_FALSE(cover->getFacebookButton()->isVisible());
    EXPECT_EQ(host_->signInCalls(), std::vector<std::string>{"loginAsGuest"});

    CoverManager::getInstance()->cleanLayer();
    engine::testing::resetEngine();
    // The flag is saved before the second cover is built, since its state right after the first
    // frame is what is checked.
    LocalDataManager::getInstance()->saveIsBinded(true);
    EXPECT_FALSE(showCover()->getGuestButton()->isVisible());
}

TEST_F(CoverTest, EmailFormChecksComeBeforeTheHost) {
    struct Case {
        bool signUp;
        const char* email;
        const char* password;
        const char* confirmation;
        int error;
    };
    const Case cases[] = {
        {true, "", "a", "b", 7003},  // the empty e-mail wins over differing passwords
        {false, "", "a", "", 7003},
        {false, "me@x.th", "", "", 7004},
        {true, "me@x.th", "", "", 7004},
        {true, "me@x.th", "a", "b", 7777},
    };
    // One cover and one dialog serve the whole table, so each round also depends on retry having
    // left the dialog usable.
    CoverLayer* cover = showCover();
    EmailLoginDialog* dialog = cover->getEmailDialog();
    for (const Case& c : cases) {
        cover->emailPressed();
        dialog->showTab(c.signUp ? EmailLoginDialog::TAB_SIGN_UP : EmailLoginDialog::TAB_SIGN_IN);
        dialog->getEmailBox()->setText(c.email);
        dialog->getPasswordBox()->setText(c.password);
        dialog->getConfirmBox()->setText(c.confirmation);
        if (c.signUp)
            dialog->signUpPressed();
        else
            dialog->signInPressed();
        // A failed check looks like a real attempt at first: the dialog waits and can't be closed.
        // For differing passwords the waiting tab shows, and after the notice delay the error tab
        // follows with 7777.
        EXPECT_EQ(dialog->getTab(), EmailLoginDialog::TAB_WAITING);
        EXPECT_FALSE(dialog->getCloseButton()->isEnabled());
        engine::testing::advance(CoverLayer::NOTICE_DELAY, CoverLayer::NOTICE_DELAY);
        EXPECT_EQ(dialog->getTab(), EmailLoginDialog::TAB_ERROR) << c.error;
        EXPECT_EQ(dialog->getErrorCode(), c.error);
        dialog->retryPressed();
        // Retry returns to the tab the attempt came from, so the dialog has to remember it through
        // the waiting and error tabs.
        EXPECT_EQ(dialog->getTab(), c.signUp ? EmailLoginDialog::TAB_SIGN_UP : EmailLoginDialog::TAB_SIGN_IN);
        EXPECT_EQ(dialog->getPasswordBox()->getText(), "") << "retry clears the password";
    }
    // Checked once after the loop, which proves that none of the rejected forms reached the host.
    EXPECT_TRUE(host_->signInCalls().empty());
}

TEST_F(CoverTest, AcceptedEmailFormStoresThePasswordOnlyInTheSecureStore) {
    showCover();
    // Calls the manager directly, so this covers what happens after the form is accepted, without
    // the dialog's tabs and delays.
    CoverManager::getInstance()->emailSignUp("me@x.th", "s3cret-pw", "s3cret-pw");
    EXPECT_EQ(host_->signInCalls(),
              std::vector<std::string>{"signupByHopmark {\"username\":\"me@x.th\",\"password\":\"s3cret-pw\"}"});
    EXPECT_EQ(LocalDataManager::getInstance()->readEmail(), "me@x.th");
    EXPECT_EQ(LocalDataManager::getInstance()->readPassword(), "s3cret-pw");
    // Reads the settings file as raw text and searches all of it, so the password would be found
    // under whatever key it had been written.
    std::ifstream plain(folder_.path() + engine::Settings::kFileName);
    std::stringstream text;
    text << plain.rdbuf();
    EXPECT_EQ(text.str().find("s3cret-pw"), std::string::npos);
}

TEST_F(CoverTest, ErrorTextsByCode) {
    // Several codes share one text, for example 11, 7001 and 7003 all give 78. The last two pairs
    // show the general text: both -1, which a timeout reports, and the unlisted 999 give 107.
    const std::pair<int, int> cases[] = {{11, 78},   {7001, 78}, {7003, 78}, {5001, 1},  {8002, 46},
                                         {5002, 201}, {7004, 201}, {7777, 33}, {4102, 131}, {-1, 107}, {999, 107}};
    for (const auto& [code, text] : cases) EXPECT_EQ(EmailLoginDialog::errorTextIndex(code), text) << code;
}

TEST_F(CoverTest, FailedSignInBringsTheButtonsBackWithTheNetworkNotice) {
    CoverLayer* cover = showCover();
    cover->guestPressed();
    post(Messages::LOGIN_FAILED);
    EXPECT_FALSE(cover->isWaiting());
    EXPECT_TRUE(cover->getGuestButton()->isVisible());
    // The buttons are back at once but the notice is not, as it waits for NOTICE_DELAY. Checking
    // both sides of the step fixes that order.
    EXPECT_FALSE(cover->getNotification()->isVisible());
    engine::testing::advance(CoverLayer::NOTICE_DELAY, CoverLayer::NOTICE_DELAY);
    EXPECT_TRUE(cover->getNotification()->isVisible());
    EXPECT_EQ(cover->getNotification()->getStyle(), NotificationDialog::Style::NetworkError);
}

TEST_F(CoverTest, TimeoutWithTheDialogOpenShowsItsErrorTab) {
    CoverLayer* cover = showCover();
    cover->emailPressed();
    // The waiting tab is set by hand, so no sign-in is sent and the timeout is the sole cause of
    // what follows.
    cover->getEmailDialog()->showTab(EmailLoginDialog::TAB_WAITING);
    post(Messages::LOGIN_TIMEOUT);
    engine::testing::advance(CoverLayer::NOTICE_DELAY, CoverLayer::NOTICE_DELAY);
    EXPECT_EQ(cover->getEmailDialog()->getTab(), EmailLoginDialog::TAB_ERROR);
    EXPECT_EQ(cover->getEmailDialog()->getErrorCode(), -1);
    // With the dialog open its error tab takes the place of the general notice, and showing both
    // would report one failure twice.
    EXPECT_FALSE(cover->getNotification()->isVisible());
}

// A screen that only counts how often it was asked for.
class FakeScreen : public GameLayerSwitchObserver {
public:
    // Creates the layer on the first call and returns the same one until cleanLayer. The test
    // relies on this when it asks for the layer again to look at its parent.
    engine::Layer* getLayer() override {
        if (!layer_) layer_ = engine::Layer::create();
        return layer_.get();
    }
    void cleanLayer() override { layer_ = nullptr; }

private:
    engine::RefPtr<engine::Layer> layer_;
};

TEST_F(CoverTest, SignedInCoverSlidesToTheLobbyOrStartsTheTable) {
    FakeScreen hall;
    GameLayerSwitchObserver* tableFrom = nullptr;
    // Captures hall by reference, so hall must outlive the slide that is stepped below.
    AccountLinks::get().hallScreen = [&hall] { return &hall; };
    AccountLinks::get().startMainGame = [&tableFrom](GameLayerSwitchObserver* from) { tableFrom = from; };
    GameLayerManager::getInstance()->scheduleToGame();
    showCover();
    post(Messages::MAINGAME_START);
    // The table is started with the cover's manager as the screen being left.
    EXPECT_EQ(tableFrom, CoverManager::getInstance());
    post(Messages::LOGIN_SUCCESS);
    engine::testing::advance(1.0f);
    // Once the slide has been given a second, the lobby's layer must hang directly on the running
    // scene.
    EXPECT_EQ(hall.getLayer()->getParent(), engine::Director::getInstance()->getRunningScene());
}

TEST_F(CoverTest, BackKeyAsksBeforeQuittingUnlessSomethingIsOpen) {
    CoverLayer* cover = showCover();
    cover->emailPressed();
    // The first press only closes the e-mail dialog. With nothing open any more, the second one
    // brings up the quit question.
    cover->keyBackClicked();
    EXPECT_FALSE(cover->getEmailDialog()->isVisible());
    EXPECT_FALSE(cover->getNotification()->isVisible());
    cover->keyBackClicked();
    EXPECT_TRUE(cover->getNotification()->isVisible());
    EXPECT_EQ(cover->getNotification()->getText(), RUtils::getInstance()->getString(52));
}

}  // namespace
