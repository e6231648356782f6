#pragma once
// Plays the client's sound effects by number through the engine's audio
// engine. A one-shot effect started again within 500 ms of its last start is
// dropped, except the sounds marked to play always (dealing, clicks, tabs,
// slot coins, lottery). Nothing plays while the sound switch is off; a
// vibration reaches the host only while the vibrate switch is on.
// Game thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/Sound.h"

class AudioManager {
public:
    // An effect started this many milliseconds ago or less is not repeated.
    static constexpr int64_t REPEAT_INTERVAL_MS = 500;

    static AudioManager* getInstance();

    void init();
    void preloadAllSound();
    void preloadSound(std::string_view name);
    void unloadSound(std::string_view name);
    // nullptr for an unknown number.
    const Sound* getSound(int number) const;
    // True for the sounds that skip the repeat check.
    static bool playsAlways(int number);

    void playSound(int number);

    // Looping effects. playEffect gives the engine's effect id, or -1 when
    // sound is off or the number is unknown; the others ignore negative ids.
    int playEffect(int number);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopEffect(int id);

    void playBackgroundMusic(int number);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicStop() const;

    void vibrate();

    void onPause();
    void onResume();

private:
    AudioManager() = default;

    std::map<int, Sound> sounds_;
    // Monotonic milliseconds of each path's last start; a path that was
    // never started has no entry.
    std::map<std::string, int64_t, std::less<>> lastStart_;
};
