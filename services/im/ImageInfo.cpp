#include "services/im/ImageInfo.hpp"

namespace im {

namespace {
unsigned byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
unsigned be16(std::string_view b, std::size_t i) { return (byteAt(b, i) << 8) | byteAt(b, i + 1); }
unsigned be32(std::string_view b, std::size_t i) { return (be16(b, i) << 16) | be16(b, i + 2); }
}  // namespace

std::optional<ImSize> imageSize(std::string_view b) {
    if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
        return ImSize{static_cast<double>(be32(b, 16)), static_cast<double>(be32(b, 20))};
    }
    if (b.size() < 4 || byteAt(b, 0) != 0xFF || byteAt(b, 1) != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 9 < b.size()) {
        if (byteAt(b, i) != 0xFF) return std::nullopt;
        unsigned marker = byteAt(b, i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        unsigned length = be16(b, i + 2);
        // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) return ImSize{static_cast<double>(be16(b, i + 7)), static_cast<double>(be16(b, i + 5))};
        if (length < 2) return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace im
