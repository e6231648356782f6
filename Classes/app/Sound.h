#pragma once
// One sound effect: its file path and the volume it plays at.
#include <string>
#include <string_view>

class Sound {
public:
    Sound() = default;
    Sound(std::string path, float volume) : path_(std::move(path)), volume_(volume) {}

    const std::string& getPath() const { return path_; }
    void setPath(std::string_view path) { path_ = path; }
    float getVolume() const { return volume_; }
    void setVolume(float volume) { volume_ = volume; }

private:
    std::string path_;
    float volume_ = 1.0f;
};
