/*
 * Turns sound numbers into file paths and volumes and hands them to the audio engine. init() fills
 * the table that the play methods look numbers up in, so until it has run they find no sound and
 * return without playing. The sound switch is read when a sound is started, while pausing and
 * stopping work whatever its state. One-shot effects pass a repeat check based on the last start
 * of their path; loops and background music do not.
 */
#include "app/AudioManager.h"

#include "app/SoundConstants.h"
#include "app/SoundFile.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "storage/LocalDataManager.h"

namespace {

constexpr const char* kTag = "AUDIO";

// Volume of each sound, in sound-number order.
constexpr float kVolumes[SoundConstants::COUNT] = {
    1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f,
    0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
};

engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }

bool soundOn() { return LocalDataManager::getInstance()->getSoundEnable(); }

}  // namespace

AudioManager* AudioManager::getInstance() {
    static AudioManager manager;
    return &manager;
}

// Rebuilds the table from scratch, joining each file name with its volume by index. The file list
// must therefore have an entry for each number below COUNT, in the same order as kVolumes.
void AudioManager::init() {
    sounds_.clear();
    const auto& files = SoundFile::getInstance()->getFiles();
    for (int number = 0; number < SoundConstants::COUNT; ++number) {
        sounds_[number] = Sound(std::string(Constants::SOUND_PATH) + files[static_cast<size_t>(number)],
                                kVolumes[number]);
    }
}

void AudioManager::preloadAllSound() {
    for (const std::string& name : SoundFile::getInstance()->getFiles()) {
        preloadSound(name);
    }
}

void AudioManager::preloadSound(std::string_view name) { audio().preloadEffect(name); }

void AudioManager::unloadSound(std::string_view name) { audio().unloadEffect(name); }

// The pointer refers to an element of sounds_, so it is valid only until the next init(), which
// clears the map.
const Sound* AudioManager::getSound(int number) const {
    auto it = sounds_.find(number);
    return it == sounds_.end() ? nullptr : &it->second;
}

bool AudioManager::playsAlways(int number) {
    switch (number) {
        case SoundConstants::DEALING:
        case SoundConstants::NORMAL_CLICK:
        case SoundConstants::TAB_CHANGE:
        case SoundConstants::SLOT_COIN_DROP:
        case SoundConstants::LOTTERY_01:
        case SoundConstants::LOTTERY_02:
        case SoundConstants::LOTTERY_03:
        case SoundConstants::LOTTERY_04:
            return true;
        default:
            return false;
    }
}

void AudioManager::playSound(int number) {
    if (!soundOn()) {
        return;
    }
    const Sound* sound = getSound(number);
    if (sound == nullptr) {
        return;
    }
    // The monotonic clock: a wall clock set back must not silence effects.
    const int64_t now = engine::clock().monotonicMillis();
    // The key is the path, so two numbers that share a file also share the interval. With a last
    // start at 1000, a call at 1500 is dropped (500 <= 500) and one at 1501 plays. A path without
    // an entry plays at once.
    auto last = lastStart_.find(sound->getPath());
    if (last != lastStart_.end() && now - last->second <= REPEAT_INTERVAL_MS &&
        !playsAlways(number)) {
        ENGINE_LOG_DEBUG(kTag, "skip play sound: %s", sound->getPath().c_str());
        return;
    }
    audio().setEffectsVolume(sound->getVolume());
    audio().playEffect(sound->getPath(), /*loop=*/false);
    // Reached only when the effect was started: a dropped call does not extend the interval, so
    // steady rapid calls still let the sound through from time to time.
    lastStart_[sound->getPath()] = now;
}

// The caller must keep the returned id, as the loop runs on until it is stopped and this class
// does not remember it.
int AudioManager::playEffect(int number) {
    if (!soundOn()) {
        return -1;
    }
    const Sound* sound = getSound(number);
    if (sound == nullptr) {
        return -1;
    }
    audio().setEffectsVolume(sound->getVolume());
    return static_cast<int>(audio().playEffect(sound->getPath(), /*loop=*/true));
}

void AudioManager::pauseEffect(int id) {
    // Without this test the -1 from playEffect would turn into the largest unsigned value and be
    // passed on as an id.
    if (id >= 0) {
        audio().pauseEffect(static_cast<unsigned>(id));
    }
}

void AudioManager::resumeEffect(int id) {
    if (id >= 0) {
        audio().resumeEffect(static_cast<unsigned>(id));
    }
}

void AudioManager::stopEffect(int id) {
    if (id >= 0) {
        audio().stopEffect(static_cast<unsigned>(id));
    }
}

// A request made while sound is off is not remembered; turning the switch on later does not start
// the music by itself.
void AudioManager::playBackgroundMusic(int number) {
    if (!soundOn()) {
        return;
    }
    const Sound* sound = getSound(number);
    if (sound == nullptr) {
        return;
    }
    audio().setBackgroundMusicVolume(sound->getVolume());
    audio().playBackgroundMusic(sound->getPath(), /*loop=*/true);
}

void AudioManager::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void AudioManager::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void AudioManager::stopBackgroundMusic() { audio().stopBackgroundMusic(); }

bool AudioManager::isBackgroundMusicStop() const {
    return audio().backgroundMusicState() == engine::AudioEngine::State::Stopped;
}

void AudioManager::vibrate() {
    if (LocalDataManager::getInstance()->getVibrateEnable()) {
        OSUtils::vibrate();
    }
}

// Stops loops as well as one-shot effects, but leaves background music alone.
void AudioManager::onPause() {
    ENGINE_LOG_INFO(kTag, "AudioManager::onPause");
    audio().stopAllEffects();
}

// Restarts nothing: an owner whose loop was stopped by onPause() has to call playEffect again and
// use the new id.
void AudioManager::onResume() { ENGINE_LOG_INFO(kTag, "AudioManager::onResume"); }
