#include "platform/media/Caf.hpp"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/Files.hpp"

namespace media {
namespace {

constexpr std::uint32_t kFormatLinearPcm = 0x6c70636d;  // 'lpcm'
constexpr std::uint32_t kFlagIsFloat = 1;
constexpr std::uint32_t kFlagIsLittleEndian = 2;
constexpr std::size_t kFileHeaderBytes = 8;
constexpr std::size_t kChunkHeaderBytes = 12;
constexpr std::size_t kDescriptionBytes = 32;
constexpr std::size_t kEditCountBytes = 4;

std::uint64_t getBE(std::string_view bytes, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + std::size_t(i)]);
    return v;
}

void putBE(std::string& out, std::uint64_t v, int width) {
    for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool supportedLayout(int sampleRate, int channels) {
    return sampleRate >= 1000 && sampleRate <= 192000 && (channels == 1 || channels == 2);
}

}  // namespace

std::optional<PcmSound> readCafSound(const std::filesystem::path& path) {
    // A sound of the longest length at the highest rate, with room for its chunks.
    constexpr std::uintmax_t kMostBytes = std::uintmax_t(kCafLongestSound * 192000 * 2 * 2) + (1u << 20);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMostBytes) return std::nullopt;
    auto file = base::Files::read(path);
    if (!file) return std::nullopt;
    const std::string_view bytes = *file;
    if (bytes.size() < kFileHeaderBytes || bytes.substr(0, 4) != "caff" || getBE(bytes, 4, 2) != 1) {
        return std::nullopt;
    }

    std::optional<PcmSound> sound;
    bool littleEndian = false;
    std::size_t at = kFileHeaderBytes;
    while (at + kChunkHeaderBytes <= bytes.size()) {
        const auto type = bytes.substr(at, 4);
        const auto declared = static_cast<std::int64_t>(getBE(bytes, at + 4, 8));
        const std::size_t body = at + kChunkHeaderBytes;
        const std::size_t left = bytes.size() - body;
        // Only the data chunk may leave its size open (-1: up to the end of the file).
        const bool open = declared == -1 && type == "data";
        if (!open && (declared < 0 || std::uint64_t(declared) > left)) return std::nullopt;
        const std::size_t length = open ? left : std::size_t(declared);

        if (!sound) {
            // The description comes first, as the format requires.
            if (type != "desc" || length < kDescriptionBytes) return std::nullopt;
            const double rate = std::bit_cast<double>(getBE(bytes, body, 8));
            const auto format = getBE(bytes, body + 8, 4);
            const auto flags = getBE(bytes, body + 12, 4);
            const auto bytesPerPacket = getBE(bytes, body + 16, 4);
            const auto framesPerPacket = getBE(bytes, body + 20, 4);
            const auto channels = getBE(bytes, body + 24, 4);
            const auto bits = getBE(bytes, body + 28, 4);
            // The range check comes first: it also turns away a rate that is no number.
            if (!(rate >= 1000 && rate <= 192000) || rate != double(int(rate)) || format != kFormatLinearPcm ||
                (flags & kFlagIsFloat) != 0 || bits != 16 || framesPerPacket != 1 ||
                !supportedLayout(int(rate), int(channels)) || bytesPerPacket != channels * 2) {
                return std::nullopt;
            }
            sound = PcmSound{int(rate), int(channels), {}};
            littleEndian = (flags & kFlagIsLittleEndian) != 0;
        } else if (type == "data") {
            if (length < kEditCountBytes) return std::nullopt;
            const std::size_t frameBytes = std::size_t(sound->channels) * 2;
            const std::size_t frames = (length - kEditCountBytes) / frameBytes;
            if (double(frames) > kCafLongestSound * sound->sampleRate) return std::nullopt;
            sound->samples.resize(frames * std::size_t(sound->channels));
            const std::size_t first = body + kEditCountBytes;
            for (std::size_t i = 0; i < sound->samples.size(); ++i) {
                const auto hi = static_cast<std::uint8_t>(bytes[first + 2 * i + (littleEndian ? 1 : 0)]);
                const auto lo = static_cast<std::uint8_t>(bytes[first + 2 * i + (littleEndian ? 0 : 1)]);
                sound->samples[i] = static_cast<std::int16_t>(std::uint16_t((hi << 8) | lo));
            }
            return sound;
        }
        at = body + length;
    }
    return std::nullopt;
}

bool writeCafSound(const std::filesystem::path& path, const PcmSound& sound) {
    if (!supportedLayout(sound.sampleRate, sound.channels) || sound.frames() == 0 ||
        sound.samples.size() % std::size_t(sound.channels) != 0) {
        return false;
    }
    std::string out = "caff";
    putBE(out, 1, 2);  // version
    putBE(out, 0, 2);  // flags
    out += "desc";
    putBE(out, kDescriptionBytes, 8);
    putBE(out, std::bit_cast<std::uint64_t>(double(sound.sampleRate)), 8);
    putBE(out, kFormatLinearPcm, 4);
    putBE(out, 0, 4);  // big-endian integers
    putBE(out, std::uint64_t(sound.channels) * 2, 4);
    putBE(out, 1, 4);
    putBE(out, std::uint64_t(sound.channels), 4);
    putBE(out, 16, 4);
    out += "data";
    putBE(out, kEditCountBytes + sound.samples.size() * 2, 8);
    putBE(out, 0, 4);  // edit count
    for (const auto sample : sound.samples) putBE(out, static_cast<std::uint16_t>(sample), 2);
    return base::Files::writeAtomic(path, out);
}

}  // namespace media
