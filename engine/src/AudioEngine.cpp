#include "engine/AudioEngine.h"

#include <algorithm>

namespace engine {

namespace {

float clampVolume(float v) {
    // NaN compares false both ways; treat it as silence.
    if (!(v >= 0.0f)) {
        return 0.0f;
    }
    return std::min(v, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() = default;
AudioEngine::~AudioEngine() = default;

void AudioEngine::record(Call call) {
    calls_.push_back(std::move(call));
    if (calls_.size() > kMaxCalls) {
        calls_.pop_front();
    }
}

void AudioEngine::preloadEffect(std::string_view path) {
    std::lock_guard lock(mutex_);
    record({Op::PreloadEffect, std::string(path)});
    if (backend_) {
        backend_->preloadEffect(std::string(path));
    }
}

void AudioEngine::unloadEffect(std::string_view path) {
    std::lock_guard lock(mutex_);
    record({Op::UnloadEffect, std::string(path)});
    // Effects still sounding from this file end with it.
    for (auto it = effects_.begin(); it != effects_.end();) {
        it = it->second.path == path ? effects_.erase(it) : std::next(it);
    }
    if (backend_) {
        backend_->unloadEffect(std::string(path));
    }
}

unsigned AudioEngine::playEffect(std::string_view path, bool loop) {
    std::lock_guard lock(mutex_);
    const unsigned id = nextId_++;
    if (nextId_ == 0) {
        nextId_ = 1;  // 0 never names an effect, even after wrapping
    }
    // Headless, a one-shot effect has no length: it is over as soon as it starts.
    if (loop || backend_) {
        effects_[id] = Effect{std::string(path), loop, State::Playing};
    }
    record({Op::PlayEffect, std::string(path), id, loop, effectsVolume_});
    if (backend_) {
        backend_->playEffect(id, std::string(path), loop, effectsVolume_);
    }
    return id;
}

void AudioEngine::pauseEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record({Op::PauseEffect, {}, id});
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second.state != State::Playing) {
        return;
    }
    it->second.state = State::Paused;
    if (backend_) {
        backend_->pauseEffect(id);
    }
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard lock(mutex_);
    record({Op::PauseAllEffects, {}});
    for (auto& [id, effect] : effects_) {
        if (effect.state == State::Playing) {
            effect.state = State::Paused;
            if (backend_) {
                backend_->pauseEffect(id);
            }
        }
    }
}

void AudioEngine::resumeEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record({Op::ResumeEffect, {}, id});
    auto it = effects_.find(id);
    if (it == effects_.end() || it->second.state != State::Paused) {
        return;
    }
    it->second.state = State::Playing;
    if (backend_) {
        backend_->resumeEffect(id);
    }
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard lock(mutex_);
    record({Op::ResumeAllEffects, {}});
    for (auto& [id, effect] : effects_) {
        if (effect.state == State::Paused) {
            effect.state = State::Playing;
            if (backend_) {
                backend_->resumeEffect(id);
            }
        }
    }
}

void AudioEngine::stopEffect(unsigned id) {
    std::lock_guard lock(mutex_);
    record({Op::StopEffect, {}, id});
    if (effects_.erase(id) != 0 && backend_) {
        backend_->stopEffect(id);
    }
}

void AudioEngine::stopAllEffects() {
    std::lock_guard lock(mutex_);
    record({Op::StopAllEffects, {}});
    if (backend_) {
        for (const auto& entry : effects_) {
            backend_->stopEffect(entry.first);
        }
    }
    effects_.clear();
}

float AudioEngine::getEffectsVolume() const {
    std::lock_guard lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard lock(mutex_);
    effectsVolume_ = clampVolume(volume);
    record({Op::SetEffectsVolume, {}, 0, false, effectsVolume_});
    if (backend_) {
        backend_->setEffectsVolume(effectsVolume_);
    }
}

AudioEngine::State AudioEngine::effectState(unsigned id) const {
    std::lock_guard lock(mutex_);
    auto it = effects_.find(id);
    return it == effects_.end() ? State::Stopped : it->second.state;
}

std::vector<unsigned> AudioEngine::activeEffects() const {
    std::lock_guard lock(mutex_);
    std::vector<unsigned> ids;
    ids.reserve(effects_.size());
    for (const auto& entry : effects_) {
        ids.push_back(entry.first);  // ids grow with each start
    }
    return ids;
}

void AudioEngine::onEffectFinished(unsigned id) {
    std::lock_guard lock(mutex_);
    auto it = effects_.find(id);
    if (it != effects_.end() && !it->second.loop) {
        effects_.erase(it);
    }
}

void AudioEngine::preloadBackgroundMusic(std::string_view path) {
    std::lock_guard lock(mutex_);
    record({Op::PreloadMusic, std::string(path)});
    if (backend_) {
        backend_->preloadMusic(std::string(path));
    }
}

void AudioEngine::playBackgroundMusic(std::string_view path, bool loop) {
    std::lock_guard lock(mutex_);
    musicPath_ = std::string(path);
    musicState_ = State::Playing;
    record({Op::PlayMusic, musicPath_, 0, loop, musicVolume_});
    if (backend_) {
        backend_->playMusic(musicPath_, loop, musicVolume_);
    }
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard lock(mutex_);
    record({Op::PauseMusic, {}});
    if (musicState_ != State::Playing) {
        return;
    }
    musicState_ = State::Paused;
    if (backend_) {
        backend_->pauseMusic();
    }
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard lock(mutex_);
    record({Op::ResumeMusic, {}});
    if (musicState_ != State::Paused) {
        return;
    }
    musicState_ = State::Playing;
    if (backend_) {
        backend_->resumeMusic();
    }
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    std::lock_guard lock(mutex_);
    Call call{Op::StopMusic, {}};
    call.releaseData = releaseData;
    record(std::move(call));
    musicState_ = State::Stopped;
    if (backend_) {
        backend_->stopMusic(releaseData);
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard lock(mutex_);
    return musicState_ == State::Playing;
}

AudioEngine::State AudioEngine::backgroundMusicState() const {
    std::lock_guard lock(mutex_);
    return musicState_;
}

std::string AudioEngine::backgroundMusicPath() const {
    std::lock_guard lock(mutex_);
    return musicPath_;
}

float AudioEngine::getBackgroundMusicVolume() const {
    std::lock_guard lock(mutex_);
    return musicVolume_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard lock(mutex_);
    musicVolume_ = clampVolume(volume);
    record({Op::SetMusicVolume, {}, 0, false, musicVolume_});
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
    }
}

std::vector<AudioEngine::Call> AudioEngine::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

void AudioEngine::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    std::lock_guard lock(mutex_);
    backend_ = std::move(backend);
}

}  // namespace engine
