/*
 * Accepts a picture only when its bytes form a complete PNG or JPEG container, and reports the
 * size written in its header. A path goes through wholePictureFileSize, which loads the file into
 * memory and passes it to wholePictureSize; that tries the PNG walk first and then the JPEG one.
 * Both step from block to block using the stored lengths and need the end marker to be the last
 * bytes, so a cut-off file or trailing data gives nullopt. Pixel data is not decoded.
 */
#include "engine/PictureCheck.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

namespace {

uint32_t crc32(const unsigned char* p, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so it takes 12 bytes plus
// its data.
bool wholePng(const unsigned char* b, size_t n, PictureDimensions& dims) {
    static const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 || std::memcmp(b, magic, 8) != 0) return false;
    size_t at = 8;
    bool first = true, sawData = false;
    while (at + 12 <= n) {
        const uint32_t len = be32(b + at);
        // The loop condition guarantees n - at >= 12, so this subtraction cannot wrap, while
        // adding a huge len to at could.
        if (len > n - at - 12) return false;
        const unsigned char* type = b + at + 4;
        // The CRC covers type and data but not the length field, hence len + 4 bytes starting at
        // the type.
        if (be32(b + at + 8 + len) != crc32(type, len + 4)) return false;
        if (first && (std::memcmp(type, "IHDR", 4) != 0 || len != 13)) return false;
        // A size above the int range turns negative here and is refused later by wholePictureSize.
        if (first) dims = {static_cast<int>(be32(b + at + 8)), static_cast<int>(be32(b + at + 12))};
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) sawData = true;
        at += 12 + len;
        if (std::memcmp(type, "IEND", 4) == 0) return sawData && at == n;
    }
    return false;
}

bool wholeJpeg(const unsigned char* b, size_t n, PictureDimensions& dims) {
    if (n < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    size_t at = 2;
    bool frame = false;
    while (at + 4 <= n) {
        if (b[at] != 0xff) return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        // These markers carry no length field, so the walk could not step over them; none belongs
        // before the scan.
        if (marker == 0xd9 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) return false;
        const size_t len = (size_t(b[at + 2]) << 8) | b[at + 3];
        // The length counts its own two bytes but not the marker, so a segment spans 2 + len
        // bytes.
        if (len < 2 || at + 2 + len > n) return false;
        // C0 to CF are frame headers except C4, C8 and CC, which have other uses and hold no
        // picture size.
        if ((marker >= 0xc0 && marker <= 0xcf) && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            if (len < 7) return false;
            // Height follows the marker, the length and one precision byte. Bytes 04 38 give 4 *
            // 256 + 56 = 1080.
            dims.height = (int(b[at + 5]) << 8) | b[at + 6];
            dims.width = (int(b[at + 7]) << 8) | b[at + 8];
            frame = true;
        }
        at += 2 + len;
        if (marker == 0xda) {
            // Entropy-coded data until the end marker, which must close the file.
            return frame && n >= at + 2 && b[n - 2] == 0xff && b[n - 1] == 0xd9;
        }
    }
    return false;
}

}  // namespace

std::optional<PictureDimensions> wholePictureSize(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    PictureDimensions dims;
    // A failed PNG walk may leave values in dims, but a successful JPEG walk has always
    // overwritten both.
    if (!wholePng(b, bytes.size(), dims) && !wholeJpeg(b, bytes.size(), dims)) return std::nullopt;
    if (dims.width <= 0 || dims.height <= 0) return std::nullopt;
    return dims;
}

std::optional<PictureDimensions> wholePictureFileSize(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return std::nullopt;
    std::string bytes;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, got);
    const bool readOk = std::ferror(f) == 0;
    std::fclose(f);
    if (!readOk) return std::nullopt;
    return wholePictureSize(bytes);
}

}  // namespace engine
