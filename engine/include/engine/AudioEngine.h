#pragma once
// The simple audio engine: sound effects by file path with ids, and one
// background-music channel, each with its own volume.
//
// Every request is recorded in order (with its arguments and the id handed
// out), so tests and a headless run can see what was asked; the newest
// kMaxCalls are kept. Real output is plugged in through AudioBackend; without
// one nothing is heard, and a one-shot effect is over as soon as it starts
// (only looping effects stay playing).
//
// Effect ids start at 1 and are never reused within a process, so 0 never
// names an effect. Volumes are clamped to [0, 1]. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a real output implements. Called under the engine's lock, in request
// order; a backend reports finished effects through onEffectFinished from its
// own thread, never from inside one of these calls.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float volume) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop, float volume) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic(bool releaseData) = 0;
    virtual void setMusicVolume(float volume) = 0;
};

class AudioEngine {
public:
    enum class Op {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        PauseEffect,
        PauseAllEffects,
        ResumeEffect,
        ResumeAllEffects,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
        PreloadMusic,
        PlayMusic,
        PauseMusic,
        ResumeMusic,
        StopMusic,
        SetMusicVolume,
    };

    // One recorded request. Fields a request has no use for keep their
    // defaults; `volume` is the value after clamping.
    struct Call {
        Op op;
        std::string path;
        unsigned id = 0;
        bool loop = false;
        float volume = 0.0f;
        bool releaseData = false;
    };

    enum class State { Stopped, Playing, Paused };

    static constexpr size_t kMaxCalls = 4096;

    static AudioEngine* getInstance();

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void preloadEffect(std::string_view path);
    void unloadEffect(std::string_view path);
    // Starts an effect at the current effects volume; returns its id.
    unsigned playEffect(std::string_view path, bool loop = false);
    // Unknown or finished ids are recorded and otherwise ignored.
    void pauseEffect(unsigned id);
    void pauseAllEffects();
    void resumeEffect(unsigned id);
    void resumeAllEffects();
    void stopEffect(unsigned id);
    void stopAllEffects();
    float getEffectsVolume() const;
    void setEffectsVolume(float volume);
    // Stopped for an id that is unknown, stopped or finished.
    State effectState(unsigned id) const;
    // Ids of effects playing or paused, in start order.
    std::vector<unsigned> activeEffects() const;
    // From the backend: a one-shot effect came to its end.
    void onEffectFinished(unsigned id);

    void preloadBackgroundMusic(std::string_view path);
    void playBackgroundMusic(std::string_view path, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic(bool releaseData = false);
    // True only while music plays (not when paused or stopped).
    bool isBackgroundMusicPlaying() const;
    State backgroundMusicState() const;
    std::string backgroundMusicPath() const;
    float getBackgroundMusicVolume() const;
    void setBackgroundMusicVolume(float volume);

    // The recorded requests, oldest first.
    std::vector<Call> calls() const;
    void clearCalls();

    // nullptr: headless (requests are only recorded).
    void setBackend(std::shared_ptr<AudioBackend> backend);

private:
    struct Effect {
        std::string path;
        bool loop = false;
        State state = State::Stopped;
    };

    void record(Call call);

    mutable std::mutex mutex_;
    std::shared_ptr<AudioBackend> backend_;
    std::deque<Call> calls_;
    std::map<unsigned, Effect> effects_;
    unsigned nextId_ = 1;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string musicPath_;
    State musicState_ = State::Stopped;
};

}  // namespace engine
