#pragma once
// The bare file names of the sound effects, in sound-number order, for
// preloading.
#include <string>
#include <vector>

class SoundFile {
public:
    static SoundFile* getInstance();

    const std::vector<std::string>& getFiles() const { return files_; }

private:
    SoundFile();

    std::vector<std::string> files_;
};
