/*
 * Runs the audio engine without sound and checks the requests it records and the states it keeps
 * for effects and music. The first test uses the shared instance and empties its call list at the
 * end; the others build an engine of their own, so their ids, volumes and states start fresh. The
 * last test installs a backend that writes what it hears into one string, which is compared with
 * the whole expected sequence.
 */
#include "engine/AudioEngine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using engine::AudioEngine;
using Op = AudioEngine::Op;
using State = AudioEngine::State;

// The checks index the recorded calls from 0, so the shared instance must hold no calls when this
// test starts.
TEST(AudioEngineTest, RecordsEffectRequestsWithTheirIdsAndVolume) {
    AudioEngine& audio = *AudioEngine::getInstance();
    audio.preloadEffect("bet.mp3");
    audio.setEffectsVolume(0.5f);
    const unsigned first = audio.playEffect("sound_effect/bet.mp3");
    const unsigned loop = audio.playEffect("sound_effect/slot_roll_reel.mp3", true);
    audio.stopEffect(loop);
    audio.setEffectsVolume(3.0f);  // clamped

    EXPECT_NE(first, 0u);
    // Ids grow with each play here, and 0 is not given to a played effect.
    EXPECT_GT(loop, first);

    // Plain auto takes a copy, so the list checked below is a snapshot that clearCalls cannot
    // empty.
    const auto calls = audio.calls();
    // A wrong count ends the test here, because the indexing below would otherwise read past the
    // end.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].op, Op::PreloadEffect);
    EXPECT_EQ(calls[0].path, "bet.mp3");
    EXPECT_EQ(calls[1].op, Op::SetEffectsVolume);
    EXPECT_EQ(calls[1].volume, 0.5f);
    EXPECT_EQ(calls[2].op, Op::PlayEffect);
    EXPECT_EQ(calls[2].path, "sound_effect/bet.mp3");
    EXPECT_EQ(calls[2].id, first);
    EXPECT_FALSE(calls[2].loop);
    EXPECT_EQ(calls[2].volume, 0.5f);  // the volume it started at
    EXPECT_EQ(calls[3].id, loop);
    EXPECT_TRUE(calls[3].loop);
    EXPECT_EQ(calls[4].op, Op::StopEffect);
    EXPECT_EQ(calls[4].id, loop);
    // The request was 3.0 but the record holds 1.0, so the volume is clamped before it is
    // recorded, not only when it is read back.
    EXPECT_EQ(calls[5].volume, 1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);

    audio.clearCalls();
    EXPECT_TRUE(audio.calls().empty());
}

TEST(AudioEngineTest, LoopingEffectsPauseResumeAndStopOneOrAll) {
    AudioEngine audio;
    const unsigned a = audio.playEffect("a.mp3", true);
    const unsigned b = audio.playEffect("b.mp3", true);
    const unsigned once = audio.playEffect("c.mp3");
    // Headless, a one-shot effect ends as it starts.
    EXPECT_EQ(audio.effectState(once), State::Stopped);
    // Active ids come in the order the effects started. The one-shot was played last but has
    // already stopped, so it is missing.
    EXPECT_EQ(audio.activeEffects(), (std::vector<unsigned>{a, b}));

    audio.pauseEffect(a);
    EXPECT_EQ(audio.effectState(a), State::Paused);
    EXPECT_EQ(audio.effectState(b), State::Playing);
    // Effect a is already paused here. Resuming b alone next shows that the two states are
    // separate, and resumeAllEffects then brings a back.
    audio.pauseAllEffects();
    EXPECT_EQ(audio.effectState(b), State::Paused);
    audio.resumeEffect(b);
    EXPECT_EQ(audio.effectState(b), State::Playing);
    audio.resumeAllEffects();
    EXPECT_EQ(audio.effectState(a), State::Playing);

    audio.stopEffect(a);
    EXPECT_EQ(audio.effectState(a), State::Stopped);
    audio.resumeEffect(a);  // a stopped effect stays stopped
    EXPECT_EQ(audio.effectState(a), State::Stopped);
    audio.stopEffect(9999);  // unknown ids are ignored
    audio.stopAllEffects();
    EXPECT_TRUE(audio.activeEffects().empty());
    EXPECT_EQ(audio.calls().back().op, Op::StopAllEffects);
}

TEST(AudioEngineTest, BackgroundMusicStateAndVolume) {
    AudioEngine audio;
    EXPECT_EQ(audio.backgroundMusicState(), State::Stopped);
    // Set while no music plays: the engine keeps the volume and applies it to the next play, whose
    // record carries 0.25.
    audio.setBackgroundMusicVolume(0.25f);
    audio.playBackgroundMusic("sound_effect/slot_roll_stick.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.backgroundMusicPath(), "sound_effect/slot_roll_stick.mp3");
    EXPECT_EQ(audio.calls().back().volume, 0.25f);
    EXPECT_TRUE(audio.calls().back().loop);

    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.backgroundMusicState(), State::Paused);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic(true);
    EXPECT_EQ(audio.backgroundMusicState(), State::Stopped);
    // This reads the last recorded call, so it has to come before the resume below, which might
    // add a record of its own.
    EXPECT_TRUE(audio.calls().back().releaseData);
    audio.resumeBackgroundMusic();  // nothing to resume
    EXPECT_EQ(audio.backgroundMusicState(), State::Stopped);

    // The lower end of the range: -1.0 is stored as 0.0.
    audio.setBackgroundMusicVolume(-1.0f);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

// A backend sees exactly the requests that change what is heard.
class TraceBackend : public engine::AudioBackend {
public:
    std::ostringstream out;
    void preloadEffect(const std::string& p) override { out << "preload " << p << ";"; }
    void unloadEffect(const std::string& p) override { out << "unload " << p << ";"; }
    void playEffect(unsigned id, const std::string& p, bool loop, float v) override {
        // Default stream formatting prints the bool as 0 or 1 and a volume of 1.0f as plain 1,
        // which the expected string relies on.
        out << "play " << id << " " << p << " " << loop << " " << v << ";";
    }
    void pauseEffect(unsigned id) override { out << "pause " << id << ";"; }
    void resumeEffect(unsigned id) override { out << "resume " << id << ";"; }
    void stopEffect(unsigned id) override { out << "stop " << id << ";"; }
    void setEffectsVolume(float v) override { out << "fxvol " << v << ";"; }
    void preloadMusic(const std::string& p) override { out << "mpreload " << p << ";"; }
    void playMusic(const std::string& p, bool loop, float v) override {
        out << "mplay " << p << " " << loop << " " << v << ";";
    }
    void pauseMusic() override { out << "mpause;"; }
    void resumeMusic() override { out << "mresume;"; }
    void stopMusic(bool release) override { out << "mstop " << release << ";"; }
    void setMusicVolume(float v) override { out << "mvol " << v << ";"; }
};

TEST(AudioEngineTest, BackendHearsEachEffectiveRequestOnce) {
    AudioEngine audio;
    auto backend = std::make_shared<TraceBackend>();
    // The test keeps its own shared pointer so that it can read the trace afterwards. The expected
    // trace opens with the first play, so installing a backend sends it nothing, not even the
    // current volumes.
    audio.setBackend(backend);
    const unsigned a = audio.playEffect("a.mp3");
    const unsigned b = audio.playEffect("b.mp3", true);
    audio.pauseEffect(b);
    audio.pauseEffect(b);  // already paused
    audio.onEffectFinished(a);
    // The backend hears this as one stop carrying b's id. Effect a was reported finished just
    // before, so no stop is sent for it.
    audio.stopAllEffects();  // only b is left
    audio.unloadEffect("a.mp3");

    // The expected text is built from the returned ids, so the test does not depend on which
    // numbers the engine hands out.
    std::ostringstream want;
    want << "play " << a << " a.mp3 0 1;play " << b << " b.mp3 1 1;pause " << b << ";stop " << b
         << ";unload a.mp3;";
    EXPECT_EQ(backend->out.str(), want.str());
}

}  // namespace
