/*
 * Opens stdio files that close themselves and converts 16- and 32-bit numbers to and from
 * little-endian bytes by shifting, so the result does not depend on the host's byte order.
 */
#pragma once
// C stdio files owned by RAII, for the codecs that read and write byte by byte.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace media::detail {

// unique_ptr calls this for a non-null file only, so fclose never gets null. The result of fclose
// is lost here; code that needs it must release the file and close it itself.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A failed fopen gives an empty File, which callers test for.
inline File openFile(const std::filesystem::path& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode));
}

inline void putLE16(std::uint8_t* out, std::uint16_t v) {
    out[0] = static_cast<std::uint8_t>(v);
    out[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putLE32(std::uint8_t* out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline std::uint16_t getLE16(const std::uint8_t* in) { return static_cast<std::uint16_t>(in[0] | (in[1] << 8)); }
// Each byte is widened before its shift; as an int, a high byte of 0x80 or more would be shifted
// into the sign bit.
inline std::uint32_t getLE32(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8) | (std::uint32_t(in[2]) << 16) |
           (std::uint32_t(in[3]) << 24);
}

}  // namespace media::detail
