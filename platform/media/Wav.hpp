#pragma once
// Linear PCM wave files: the recorder writes them, the player and the
// scripted microphone read them. 8- or 16-bit samples, one or two channels.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace media {

struct PcmFormat {
    int sampleRate = 8000;
    int channels = 1;
    int bitsPerSample = 16;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    bool isSupported() const;
    bool operator==(const PcmFormat&) const = default;
};

struct WavInfo {
    PcmFormat format;
    std::uint64_t dataOffset = 0;
    // What the data chunk says it holds, and what the file really holds of it.
    std::uint64_t declaredBytes = 0;
    std::uint64_t availableBytes = 0;

    std::uint64_t frames() const { return availableBytes / format.bytesPerFrame(); }
    double duration() const { return double(frames()) / format.sampleRate; }
    // The file ends before its data chunk does.
    bool isTruncated() const { return availableBytes < declaredBytes; }
};

// Absent for a missing file, one that is not a RIFF/WAVE file with a PCM
// format chunk and a data chunk, or a layout other than the supported ones.
std::optional<WavInfo> readWavInfo(const std::filesystem::path& path);

// The available samples as mono 16-bit (channels averaged); absent as above.
std::optional<std::vector<std::int16_t>> readWavSamples(const std::filesystem::path& path, WavInfo* info = nullptr);

// Writes a wave file as samples arrive; the sizes in the header are filled in
// by finish(), so a file left unfinished still reads as an empty recording.
class WavWriter {
public:
    // Null when the format is unsupported or the file cannot be created.
    static std::unique_ptr<WavWriter> create(const std::filesystem::path& path, PcmFormat format);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Mono 16-bit samples, converted to the file's layout.
    bool append(std::span<const std::int16_t> samples);
    bool finish();

    const PcmFormat& format() const { return format_; }
    std::uint64_t framesWritten() const { return frames_; }

private:
    struct Impl;
    explicit WavWriter(std::unique_ptr<Impl> impl, PcmFormat format);
    std::unique_ptr<Impl> impl_;
    PcmFormat format_;
    std::uint64_t frames_ = 0;
};

}  // namespace media
