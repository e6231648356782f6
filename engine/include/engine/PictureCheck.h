#pragma once
// Whether a file is a whole PNG or JPEG picture: for PNG the signature, every
// chunk's length and CRC, IHDR first and IEND last with nothing after it; for
// JPEG the start marker, well-formed segments up to the first scan, and the
// end marker. A truncated, padded or foreign file fails. Reads the file only,
// so any thread may call it (downloads check their file before keeping it).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct PictureDimensions {
    int width = 0;
    int height = 0;
};

// The picture's pixel size when the bytes (or the file) are a whole picture.
std::optional<PictureDimensions> wholePictureSize(std::string_view bytes);
std::optional<PictureDimensions> wholePictureFileSize(const std::string& path);
inline bool isWholePicture(std::string_view bytes) { return wholePictureSize(bytes).has_value(); }
inline bool isWholePictureFile(const std::string& path) { return wholePictureFileSize(path).has_value(); }

}  // namespace engine
