/*
 * Reads and writes linear PCM wave files. Reading has two stages: readWavInfo walks the chunks to
 * find the format and the place of the samples, then readWavSamples opens the file again at that
 * place and turns its frames into mono 16-bit samples. Writing starts with create(), which puts
 * down a header with a data size of zero; append() adds frames behind it, and finish() goes back
 * to the start, writes the header again with the real sizes and closes the file. Both directions
 * accept just the formats that PcmFormat::isSupported() lets through.
 */
#include "platform/media/Wav.hpp"

#include <array>
#include <cstring>
#include <system_error>

#include "platform/media/detail/File.hpp"

namespace media {
namespace {

using detail::getLE16;
using detail::getLE32;

constexpr std::size_t kHeaderBytes = 44;

std::array<std::uint8_t, kHeaderBytes> header(const PcmFormat& f, std::uint32_t dataBytes) {
    std::array<std::uint8_t, kHeaderBytes> h{};
    std::memcpy(&h[0], "RIFF", 4);
    // The RIFF size leaves out its own first eight bytes, so it is the other 36 header bytes plus
    // the data: 1600 data bytes give 1636.
    detail::putLE32(&h[4], dataBytes + 36);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    detail::putLE32(&h[16], 16);
    detail::putLE16(&h[20], 1);
    detail::putLE16(&h[22], static_cast<std::uint16_t>(f.channels));
    detail::putLE32(&h[24], static_cast<std::uint32_t>(f.sampleRate));
    detail::putLE32(&h[28], static_cast<std::uint32_t>(f.sampleRate * f.bytesPerFrame()));
    detail::putLE16(&h[32], static_cast<std::uint16_t>(f.bytesPerFrame()));
    detail::putLE16(&h[34], static_cast<std::uint16_t>(f.bitsPerSample));
    std::memcpy(&h[36], "data", 4);
    detail::putLE32(&h[40], dataBytes);
    return h;
}

}  // namespace

// These bounds leave frames of 1, 2 or 4 bytes, so the divisions by bytesPerFrame() and sampleRate
// never meet a zero once a format has passed.
bool PcmFormat::isSupported() const {
    return sampleRate >= 1000 && sampleRate <= 192000 && (channels == 1 || channels == 2) &&
           (bitsPerSample == 8 || bitsPerSample == 16);
}

std::optional<WavInfo> readWavInfo(const std::filesystem::path& path) {
    auto file = detail::openFile(path, "rb");
    if (!file) return std::nullopt;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;

    std::uint8_t riff[12];
    if (std::fread(riff, 1, 12, file.get()) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<PcmFormat> format;
    std::uint64_t offset = 12;
    for (;;) {
        std::uint8_t chunk[8];
        // The seek is absolute, so it does not matter how much of the previous chunk was read.
        if (std::fseek(file.get(), long(offset), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file.get()) != 8) {
            return std::nullopt;
        }
        // Held in 64 bits, so that adding a size near the 32-bit limit to the offset does not
        // wrap.
        std::uint64_t chunkSize = getLE32(chunk + 4);
        offset += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::uint8_t fmt[16];
            if (chunkSize < 16 || std::fread(fmt, 1, 16, file.get()) != 16) return std::nullopt;
            if (getLE16(fmt) != 1) return std::nullopt;  // linear PCM only
            PcmFormat f{int(getLE32(fmt + 4)), int(getLE16(fmt + 2)), int(getLE16(fmt + 14))};
            if (!f.isSupported()) return std::nullopt;
            format = f;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The samples cannot be interpreted without a format, so a data chunk that comes
            // before "fmt " is refused.
            if (!format) return std::nullopt;
            WavInfo info;
            info.format = *format;
            info.dataOffset = offset;
            info.declaredBytes = chunkSize;
            // Recorders that stream leave the size open (zero or all ones): the data runs to the end.
            std::uint64_t rest = size > offset ? size - offset : 0;
            if (chunkSize == 0 || chunkSize == 0xFFFFFFFFu) info.declaredBytes = rest;
            // With 1000 bytes declared and 600 left in the file this gives 600, and isTruncated()
            // is then true.
            info.availableBytes = std::min(info.declaredBytes, rest);
            return info;
        }
        offset += chunkSize + (chunkSize & 1);  // chunks are padded to an even size
        // The offset grows by at least 8 each round, so the walk ends here when no data chunk
        // turns up.
        if (offset >= size) return std::nullopt;
    }
}

std::optional<std::vector<std::int16_t>> readWavSamples(const std::filesystem::path& path, WavInfo* infoOut) {
    auto info = readWavInfo(path);
    if (!info) return std::nullopt;
    auto file = detail::openFile(path, "rb");
    if (!file || std::fseek(file.get(), long(info->dataOffset), SEEK_SET) != 0) return std::nullopt;
    // The buffer is bounded by what the file holds, not by the declared size, and frames() drops a
    // partial last frame: 7 bytes of 16-bit stereo leave one frame of 4.
    std::vector<std::uint8_t> bytes(info->frames() * info->format.bytesPerFrame());
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));

    const int channels = info->format.channels;
    const int width = info->format.bitsPerSample / 8;
    std::vector<std::int16_t> samples(bytes.size() / (channels * width));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const std::uint8_t* p = &bytes[(i * channels + c) * width];
            // 8-bit wave samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            sum += width == 2 ? int(std::int16_t(getLE16(p))) : (int(p[0]) - 128) * 256;
        }
        samples[i] = static_cast<std::int16_t>(sum / channels);
    }
    // The caller's info is written on success only.
    if (infoOut) *infoOut = *info;
    return samples;
}

// The file is empty once finish() has run; `failed` then keeps its result.
struct WavWriter::Impl {
    detail::File file;
    bool failed = false;
};

WavWriter::WavWriter(std::unique_ptr<Impl> impl, PcmFormat format) : impl_(std::move(impl)), format_(format) {}
// Defined here because destroying the unique_ptr needs the complete Impl. Without finish() the
// file is closed with the zero sizes still in its header.
WavWriter::~WavWriter() = default;

std::unique_ptr<WavWriter> WavWriter::create(const std::filesystem::path& path, PcmFormat format) {
    if (!format.isSupported()) return nullptr;
    auto file = detail::openFile(path, "wb");
    if (!file) return nullptr;
    auto h = header(format, 0);
    if (std::fwrite(h.data(), 1, h.size(), file.get()) != h.size()) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(file);
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<WavWriter>(new WavWriter(std::move(impl), format));
}

bool WavWriter::append(std::span<const std::int16_t> samples) {
    if (!impl_->file || impl_->failed) return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * format_.bytesPerFrame());
    for (auto s : samples) {
        // The mono sample is repeated for each channel of the frame.
        for (int c = 0; c < format_.channels; ++c) {
            if (format_.bitsPerSample == 16) {
                bytes.push_back(static_cast<std::uint8_t>(s));
                bytes.push_back(static_cast<std::uint8_t>(std::uint16_t(s) >> 8));
            } else {
                // The high byte moved to unsigned: 1000 becomes 3 + 128 = 131, and -32768 becomes
                // 0.
                bytes.push_back(static_cast<std::uint8_t>((s >> 8) + 128));
            }
        }
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), impl_->file.get()) != bytes.size()) {
        // A short write may leave part of a frame behind, so the failure sticks: later appends are
        // refused and finish() reports false.
        impl_->failed = true;
        return false;
    }
    frames_ += samples.size();
    return true;
}

bool WavWriter::finish() {
    // A second call does no work and repeats the first one's result.
    if (!impl_->file) return !impl_->failed;
    auto dataBytes = static_cast<std::uint32_t>(frames_ * format_.bytesPerFrame());
    auto h = header(format_, dataBytes);
    bool ok = !impl_->failed && std::fseek(impl_->file.get(), 0, SEEK_SET) == 0 &&
              std::fwrite(h.data(), 1, h.size(), impl_->file.get()) == h.size();
    // release() keeps the deleter from closing the file twice. fclose stands first so that it runs
    // even after a failure, and its result counts because buffered bytes may be written only now.
    ok = std::fclose(impl_->file.release()) == 0 && ok;
    impl_->failed = !ok;
    return ok;
}

}  // namespace media
