/*
 * Drives AudioManager and checks what reaches the audio engine's call record and the recording
 * host. The fixture gives each test its own temp folder, host and hand-moved clock, then clears
 * the record so that only the test's own calls are in it. Single sounds go through playSound,
 * which drops quick repeats, while playEffect returns an id for later pausing or stopping. The
 * managers and the engine are singletons, so TearDown has to silence the engine and detach the
 * host before the next test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "app/SoundFile.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "host/HostBridge.h"
#include "storage/LocalDataManager.h"
#include "unit/host/RecordingHost.h"
#include "support/TempDir.h"

namespace {

using Op = engine::AudioEngine::Op;
using testing_support::RecordingHost;
using testsupport::TempDir;

// GoogleTest builds a new fixture object for each test, so the members below start afresh while
// the singletons carry over.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path moves to the temp folder before settings are reloaded and local data is set up,
        // so a switch turned off by one test does not carry into the next.
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::Settings::getInstance()->reload();
        LocalDataManager::getInstance()->commonDataInit();
        HostBridge::setHost(host_);
        audio().init();
        // Comes last so that calls made during init do not count in the tests.
        engine().clearCalls();
    }
    void TearDown() override {
        engine().stopAllEffects();
        engine().stopBackgroundMusic();
        HostBridge::setHost(nullptr);
        engine::FileUtils::getInstance()->setWritablePath({});
    }

    static AudioManager& audio() { return *AudioManager::getInstance(); }
    static engine::AudioEngine& engine() { return *engine::AudioEngine::getInstance(); }

    // Keeps the order of the calls, so an index into the result is the position among calls of
    // that kind.
    static std::vector<engine::AudioEngine::Call> callsOf(Op op) {
        std::vector<engine::AudioEngine::Call> out;
        for (const auto& c : engine().calls()) {
            if (c.op == op) {
                out.push_back(c);
            }
        }
        return out;
    }

    TempDir dir_;
    std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
    // Starts at monotonic time 0, as a freshly started process may.
    engine::ManualClock clock_{1'700'000'000'000, 0};
    // Declared after clock_ and so destroyed before it; the installed clock outlives its
    // installation.
    engine::ScopedClock scoped_{clock_};
};

TEST_F(AudioManagerTest, TheTableHoldsTwentyFiveSoundsUnderTheSoundFolder) {
    ASSERT_EQ(SoundFile::getInstance()->getFiles().size(), 25u);
    struct Row {
        int number;
        const char* path;
        float volume;
        bool always;
    };
    const Row rows[] = {
        {SoundConstants::ALL_IN, "sound_effect/all_in.mp3", 1.0f, false},
        {SoundConstants::CLOSE_CLICK, "sound_effect/close_click.mp3", 0.5f, false},
        {SoundConstants::DEALING, "sound_effect/dealing.mp3", 0.5f, true},
        {SoundConstants::VELMORIA_LOGO_SOUND, "sound_effect/velmoria_logo_sound.mp3", 1.0f, false},
        {SoundConstants::NORMAL_CLICK, "sound_effect/normal_click.mp3", 0.5f, true},
        {SoundConstants::TAB_CHANGE, "sound_effect/tab_change.mp3", 0.5f, true},
        {SoundConstants::SLOT_COIN_DROP, "sound_effect/slot_coin_drop.mp3", 0.5f, true},
        {SoundConstants::SLOT_ROLL_STICK, "sound_effect/slot_roll_stick.mp3", 0.5f, false},
        {SoundConstants::LOTTERY_01, "sound_effect/lottery_01.mp3", 0.5f, true},
        {SoundConstants::LOTTERY_04, "sound_effect/lottery_04.mp3", 0.5f, true},
    };
    for (const Row& row : rows) {
        const Sound* sound = audio().getSound(row.number);
        // Ends the test before a missing sound is dereferenced below.
        ASSERT_NE(sound, nullptr) << row.number;
        EXPECT_EQ(sound->getPath(), row.path);
        // 0.5 and 1.0 are exact in binary, so plain equality is enough for these floats.
        EXPECT_EQ(sound->getVolume(), row.volume) << row.path;
        // Whether a sound is exempt from the repeat check is asked of AudioManager by number, not
        // of the Sound.
        EXPECT_EQ(AudioManager::playsAlways(row.number), row.always) << row.path;
    }
    // With 25 sounds the numbers run from 0 to 24, so 25 and -1 are the nearest ones outside.
    EXPECT_EQ(audio().getSound(25), nullptr);
    EXPECT_EQ(audio().getSound(-1), nullptr);
}

TEST_F(AudioManagerTest, ARepeatWithinHalfASecondIsDroppedUnlessTheSoundPlaysAlways) {
    engine::LogCapture log;
    // The clock still reads 0 here, so a sound not yet played must not be mistaken for one played
    // at time 0.
    audio().playSound(SoundConstants::BET);
    clock_.advanceMillis(300);
    audio().playSound(SoundConstants::BET);
    audio().playSound(SoundConstants::NORMAL_CLICK);
    clock_.advanceMillis(100);
    audio().playSound(SoundConstants::NORMAL_CLICK);

    const auto plays = callsOf(Op::PlayEffect);
    // BET plays at 0 ms and is dropped at 300 ms; NORMAL_CLICK plays at 300 ms and again at 400
    // ms, since it is one of the sounds that play always.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].path, "sound_effect/bet.mp3");
    EXPECT_EQ(plays[1].path, "sound_effect/normal_click.mp3");
    EXPECT_EQ(plays[2].path, "sound_effect/normal_click.mp3");
    EXPECT_FALSE(plays[0].loop);
    EXPECT_TRUE(log.contains("skip play sound: sound_effect/bet.mp3"));
}

TEST_F(AudioManagerTest, TheRepeatWindowIncludesExactlyFiveHundredMilliseconds) {
    audio().playSound(SoundConstants::FOLD);
    clock_.advanceMillis(500);
    audio().playSound(SoundConstants::FOLD);  // 500 ms: dropped
    clock_.advanceMillis(1);
    // This one plays because the dropped attempt at 500 ms did not restart the window; otherwise
    // only 1 ms would have passed.
    audio().playSound(SoundConstants::FOLD);  // 501 ms after the first start
    clock_.advanceMillis(400);
    // At 901 ms the window is measured from the start at 501 ms. Measured from the first start at
    // 0 ms, this would have played.
    audio().playSound(SoundConstants::FOLD);  // 400 ms after the last start
    EXPECT_EQ(callsOf(Op::PlayEffect).size(), 2u);
}

TEST_F(AudioManagerTest, EachPlayUsesItsSoundsVolume) {
    audio().playSound(SoundConstants::CLOSE_CLICK);
    audio().playSound(SoundConstants::ALL_IN);
    const auto calls = engine().calls();
    // Each sound makes two calls, the volume first and then the play, so entries 0 and 1 belong to
    // CLOSE_CLICK and 2 and 3 to ALL_IN. The volume in a play entry shows that the setting was
    // already in force.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, Op::SetEffectsVolume);
    EXPECT_EQ(calls[0].volume, 0.5f);
    EXPECT_EQ(calls[1].op, Op::PlayEffect);
    EXPECT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[3].volume, 1.0f);
}

TEST_F(AudioManagerTest, WithSoundOffNothingPlaysAndPlayEffectGivesMinusOne) {
    LocalDataManager::getInstance()->setSoundEnable(false);
    audio().playSound(SoundConstants::BET);
    const int id = audio().playEffect(SoundConstants::SLOT_ROLL_REEL);
    audio().playBackgroundMusic(SoundConstants::SLOT_ROLL_REEL);
    EXPECT_EQ(id, -1);
    // The -1 from a refused play can be handed straight back: these three calls must not reach the
    // engine, as the empty record below confirms.
    audio().stopEffect(id);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    EXPECT_TRUE(engine().calls().empty());
    EXPECT_TRUE(audio().isBackgroundMusicStop());
}

TEST_F(AudioManagerTest, LoopingEffectsAndMusicSkipTheRepeatCheckAndKeepPlayingWhenSoundGoesOff) {
    const int first = audio().playEffect(SoundConstants::SLOT_ROLL_REEL);
    // The clock has not moved since the first play, yet the same sound starts again under its own
    // id.
    const int second = audio().playEffect(SoundConstants::SLOT_ROLL_REEL);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(first)),
              engine::AudioEngine::State::Playing);

    audio().playBackgroundMusic(SoundConstants::SLOT_ROLL_STICK);
    EXPECT_FALSE(audio().isBackgroundMusicStop());
    // The music takes its volume from the sound table, where SLOT_ROLL_STICK has 0.5.
    EXPECT_EQ(engine().getBackgroundMusicVolume(), 0.5f);

    // The switch only blocks new starts. The running effect goes on, and its id still works for
    // the pause and stop below.
    LocalDataManager::getInstance()->setSoundEnable(false);
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(first)),
              engine::AudioEngine::State::Playing);

    audio().pauseEffect(first);
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(first)),
              engine::AudioEngine::State::Paused);
    audio().stopEffect(first);
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(first)),
              engine::AudioEngine::State::Stopped);
    audio().pauseBackgroundMusic();
    // Paused music does not count as stopped; only the explicit stop changes the answer.
    EXPECT_FALSE(audio().isBackgroundMusicStop());
    audio().stopBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicStop());
}

TEST_F(AudioManagerTest, VibrationReachesTheHostOnlyWhileItsSwitchIsOn) {
    LocalDataManager::getInstance()->setVibrateEnable(false);
    audio().vibrate();
    EXPECT_EQ(host_->countOf("vibrate"), 0u);

    LocalDataManager::getInstance()->setVibrateEnable(true);
    audio().vibrate();
    // The count is a total for this test's host, so 1 also shows that the call made with the
    // switch off added nothing.
    EXPECT_EQ(host_->countOf("vibrate"), 1u);
}

TEST_F(AudioManagerTest, PreloadUsesTheBareNamesAndPauseStopsEveryEffect) {
    audio().preloadAllSound();
    const auto preloads = callsOf(Op::PreloadEffect);
    ASSERT_EQ(preloads.size(), 25u);
    // Preloading passes all_in.mp3, whereas playing passes sound_effect/all_in.mp3. The first and
    // last entries also pin the table order.
    EXPECT_EQ(preloads.front().path, "all_in.mp3");
    EXPECT_EQ(preloads.back().path, "lottery_04.mp3");

    const int id = audio().playEffect(SoundConstants::SLOT_ROLL_REEL);
    audio().onPause();
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(id)), engine::AudioEngine::State::Stopped);
    audio().onResume();
    // onPause stops the effect for good instead of pausing it, so onResume has nothing to continue
    // and a looping sound must be started again.
    EXPECT_EQ(engine().effectState(static_cast<unsigned>(id)), engine::AudioEngine::State::Stopped);
}

}  // namespace
