#include "platform/media/VoiceCodec.hpp"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/media/Wav.hpp"
#include "platform/media/detail/File.hpp"

namespace media {
namespace {

constexpr char kMagic[] = "#!AMR\n";
constexpr int kWaveHeaderBytes = 48;
constexpr int kFramePcmBytes = kAmrFrameSamples * 2;
// Frames encoded per read of the wave's samples.
constexpr std::size_t kFramesPerRead = 64;

struct EncoderDeleter {
    void operator()(void* state) const { Encoder_Interface_exit(state); }
};
struct DecoderDeleter {
    void operator()(void* state) const { Decoder_Interface_exit(state); }
};
using Encoder = std::unique_ptr<void, EncoderDeleter>;
using Decoder = std::unique_ptr<void, DecoderDeleter>;

bool startsWith(const std::filesystem::path& path, std::string_view prefix) {
    auto file = detail::openFile(path, "rb");
    if (!file) return false;
    char head[8] = {};
    return std::fread(head, 1, prefix.size(), file.get()) == prefix.size() &&
           std::memcmp(head, prefix.data(), prefix.size()) == 0;
}

// The file being written beside its target, renamed over it on success and
// removed otherwise.
class PendingFile {
public:
    explicit PendingFile(std::filesystem::path target)
        : target_(std::move(target)), temporary_(target_.parent_path() / (target_.filename().string() + ".part")) {
        file_ = detail::openFile(temporary_, "wb");
    }
    ~PendingFile() {
        if (committed_) return;
        file_.reset();
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* get() const { return file_.get(); }
    bool commit() {
        if (!file_ || std::fclose(file_.release()) != 0) return false;
        std::error_code ec;
        std::filesystem::rename(temporary_, target_, ec);
        committed_ = !ec;
        return committed_;
    }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    detail::File file_;
    bool committed_ = false;
};

bool writeSamples(std::FILE* file, const std::int16_t* samples) {
    std::uint8_t bytes[kFramePcmBytes];
    for (int i = 0; i < kAmrFrameSamples; ++i) detail::putLE16(&bytes[2 * i], std::uint16_t(samples[i]));
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

}  // namespace

int amrFrameBodyBytes(int mode) {
    static constexpr std::array<int, 8> kRates = {4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200};
    if (mode < 0 || mode >= int(kRates.size())) return -1;
    return int(kRates[std::size_t(mode)] / 50.0 * 0.125 + 0.5);
}

int wavFileToAmr(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath, int channels,
                 int bitsPerSample) {
    if (channels != 1 || bitsPerSample != 16) return 0;
    auto info = readWavInfo(wavPath);
    if (!info || info->format != PcmFormat{8000, 1, 16}) return 0;
    const std::uint64_t wholeFrames = info->availableBytes / kFramePcmBytes;
    if (wholeFrames == 0) return 0;
    auto wav = detail::openFile(wavPath, "rb");
    if (!wav || std::fseek(wav.get(), long(info->dataOffset), SEEK_SET) != 0) return 0;

    PendingFile amr(amrPath);
    if (!amr.get() || std::fwrite(kMagic, 1, kAmrMagicBytes, amr.get()) != kAmrMagicBytes) return 0;
    Encoder encoder(Encoder_Interface_init(0));
    if (!encoder) return 0;

    std::vector<std::uint8_t> pcmBytes(kFramesPerRead * kFramePcmBytes);
    std::vector<std::uint8_t> out(kFramesPerRead * kAmrFrameBytes);
    std::int16_t pcm[kAmrFrameSamples];
    std::uint64_t frames = 0;
    while (frames < wholeFrames) {
        const std::size_t batch = std::size_t(std::min<std::uint64_t>(kFramesPerRead, wholeFrames - frames));
        const std::size_t got = std::fread(pcmBytes.data(), kFramePcmBytes, batch, wav.get());
        std::size_t written = 0;
        for (std::size_t f = 0; f < got; ++f) {
            const std::uint8_t* in = &pcmBytes[f * kFramePcmBytes];
            for (int i = 0; i < kAmrFrameSamples; ++i) pcm[i] = std::int16_t(detail::getLE16(&in[2 * i]));
            int n = Encoder_Interface_Encode(encoder.get(), MR122, pcm, &out[written], 0);
            if (n != kAmrFrameBytes) return 0;
            written += std::size_t(n);
        }
        if (std::fwrite(out.data(), 1, written, amr.get()) != written) return 0;
        frames += got;
        if (got < batch) break;
    }
    if (frames == 0 || !amr.commit()) return 0;
    return int(frames);
}

bool writeWaveHeader(std::FILE* file, int frames) {
    std::uint8_t h[kWaveHeaderBytes] = {};
    auto dataBytes = std::uint32_t(frames) * kFramePcmBytes;
    std::memcpy(&h[0], "RIFF", 4);
    detail::putLE32(&h[4], dataBytes + 40);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    detail::putLE32(&h[16], 20);
    detail::putLE16(&h[20], 1);       // PCM
    detail::putLE16(&h[22], 1);       // mono
    detail::putLE32(&h[24], 8000);    // samples a second
    detail::putLE32(&h[28], 16000);   // bytes a second
    detail::putLE16(&h[32], 2);       // block align
    detail::putLE16(&h[34], 16);      // bits per sample
    std::memcpy(&h[40], "data", 4);   // bytes 36..39 stay zero
    detail::putLE32(&h[44], dataBytes);
    return std::fwrite(h, 1, sizeof h, file) == sizeof h;
}

int amrFileToWav(const std::filesystem::path& amrPath, const std::filesystem::path& wavPath) {
    auto amr = detail::openFile(amrPath, "rb");
    if (!amr) return 0;
    char magic[kAmrMagicBytes];
    if (std::fread(magic, 1, sizeof magic, amr.get()) != sizeof magic ||
        std::memcmp(magic, kMagic, kAmrMagicBytes) != 0) {
        return 0;
    }
    PendingFile wav(wavPath);
    if (!wav.get() || !writeWaveHeader(wav.get(), 0)) return 0;
    Decoder decoder(Decoder_Interface_init());
    if (!decoder) return 0;

    // The frame buffer holds the largest frame, header byte first; what a
    // frame does not fill stays zero.
    std::uint8_t frame[kAmrFrameBytes] = {};
    std::int16_t samples[kAmrFrameSamples] = {};
    int frames = 0;
    auto decodeOne = [&] {
        Decoder_Interface_Decode(decoder.get(), frame, samples, 0);
        if (!writeSamples(wav.get(), samples)) return false;
        ++frames;
        return true;
    };
    // The first frame gives the header byte and the length of them all; it is
    // decoded as far as the file holds it (with nothing after the magic, an
    // empty frame).
    const int header = std::fgetc(amr.get());
    std::size_t body = 0;
    if (header != EOF) {
        const int bytes = amrFrameBodyBytes((header >> 3) & 0x0F);
        if (bytes < 0) return 0;
        body = std::size_t(bytes);
        frame[0] = std::uint8_t(header);
        (void)std::fread(frame + 1, 1, body, amr.get());
    }
    if (!decodeOne()) return 0;
    while (header != EOF) {
        std::memset(frame, 0, sizeof frame);
        std::memset(samples, 0, sizeof samples);
        int byte;
        while ((byte = std::fgetc(amr.get())) != EOF && byte != header) {
        }
        if (byte == EOF) break;
        frame[0] = std::uint8_t(header);
        if (std::fread(frame + 1, 1, body, amr.get()) != body) break;
        if (!decodeOne()) return 0;
    }
    if (std::ferror(amr.get())) return 0;
    if (std::fseek(wav.get(), 0, SEEK_SET) != 0 || !writeWaveHeader(wav.get(), frames) || !wav.commit()) return 0;
    return frames;
}

bool fileHasAmrMagic(const std::filesystem::path& path) { return startsWith(path, kMagic); }

bool fileHasId3Tag(const std::filesystem::path& path) { return startsWith(path, "ID3"); }

}  // namespace media
