#include "platform/media/VoiceCodec.hpp"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/media/detail/File.hpp"

namespace media {
namespace {

constexpr char kMagic[] = "#!AMR\n";
constexpr int kWaveHeaderBytes = 48;
constexpr int kFramePcmBytes = kAmrFrameSamples * 2;

// Body bytes after the header byte, by mode: (int)(rate / 50 x 0.125 + 0.5)
// for the eight speech rates 4.75 ... 12.2 kbit/s.
constexpr std::array<int, 8> kBodyBytes = {12, 13, 15, 17, 19, 20, 26, 31};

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

// Leaves `file` at the first sample of the "data" chunk; false when the file
// ends first. Every chunk, the format chunk included, is passed by its size
// field (padded to even), so 16-, 18- and 20-byte format chunks all read.
bool seekToSamples(std::FILE* file) {
    std::uint8_t riff[12];
    if (std::fread(riff, 1, sizeof riff, file) != sizeof riff) return false;
    for (;;) {
        std::uint8_t chunk[8];
        if (std::fread(chunk, 1, sizeof chunk, file) != sizeof chunk) return false;
        if (std::memcmp(chunk, "data", 4) == 0) return true;
        long size = long(detail::getLE32(chunk + 4));
        if (std::fseek(file, size + (size & 1), SEEK_CUR) != 0) return false;
    }
}

bool writeSamples(std::FILE* file, const std::int16_t* samples) {
    std::uint8_t bytes[kFramePcmBytes];
    for (int i = 0; i < kAmrFrameSamples; ++i) detail::putLE16(&bytes[2 * i], std::uint16_t(samples[i]));
    return std::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
}

}  // namespace

int wavFileToAmr(const std::filesystem::path& wavPath, const std::filesystem::path& amrPath, int channels,
                 int bitsPerSample) {
    if (channels != 1 || bitsPerSample != 16) return 0;
    auto wav = detail::openFile(wavPath, "rb");
    if (!wav) return 0;
    auto amr = detail::openFile(amrPath, "wb");
    if (!amr) return 0;
    if (std::fwrite(kMagic, 1, kAmrMagicBytes, amr.get()) != kAmrMagicBytes) return 0;
    if (!seekToSamples(wav.get())) return 0;

    Encoder encoder(Encoder_Interface_init(0));
    if (!encoder) return 0;
    int frames = 0;
    std::uint8_t pcmBytes[kFramePcmBytes];
    std::int16_t pcm[kAmrFrameSamples];
    std::uint8_t out[64];
    while (std::fread(pcmBytes, 1, sizeof pcmBytes, wav.get()) == sizeof pcmBytes) {
        for (int i = 0; i < kAmrFrameSamples; ++i) pcm[i] = std::int16_t(detail::getLE16(&pcmBytes[2 * i]));
        int n = Encoder_Interface_Encode(encoder.get(), MR122, pcm, out, 0);
        if (n <= 0 || std::fwrite(out, 1, std::size_t(n), amr.get()) != std::size_t(n)) break;
        ++frames;
    }
    if (std::fflush(amr.get()) != 0) return 0;
    return frames;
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
    // Every later frame is taken to be of the first frame's mode; one outside
    // the speech modes has no length to go by, so the file is refused.
    const int first = std::fgetc(amr.get());
    std::size_t body = 0;
    if (first != EOF) {
        std::size_t mode = (std::size_t(first) >> 3) & 0x0F;
        if (mode >= kBodyBytes.size()) return 0;
        body = std::size_t(kBodyBytes[mode]);
    }

    auto wav = detail::openFile(wavPath, "wb");
    if (!wav || !writeWaveHeader(wav.get(), 0)) return 0;
    Decoder decoder(Decoder_Interface_init());
    if (!decoder) return 0;

    std::uint8_t frame[kAmrFrameBytes] = {};
    std::int16_t samples[kAmrFrameSamples] = {};
    if (first != EOF) {
        frame[0] = std::uint8_t(first);
        (void)std::fread(frame + 1, 1, body, amr.get());
    }
    // A file holding only the magic still decodes one (silent) frame.
    Decoder_Interface_Decode(decoder.get(), frame, samples, 0);
    if (!writeSamples(wav.get(), samples)) return 0;
    int frames = 1;

    for (;;) {
        std::memset(frame, 0, sizeof frame);
        std::memset(samples, 0, sizeof samples);
        int c;
        while ((c = std::fgetc(amr.get())) != EOF && c != first) {
        }
        if (c == EOF) break;
        frame[0] = std::uint8_t(first);
        if (std::fread(frame + 1, 1, body, amr.get()) != body) break;
        Decoder_Interface_Decode(decoder.get(), frame, samples, 0);
        if (!writeSamples(wav.get(), samples)) return 0;
        ++frames;
    }
    decoder.reset();
    amr.reset();
    if (std::fseek(wav.get(), 0, SEEK_SET) != 0 || !writeWaveHeader(wav.get(), frames)) return 0;
    if (std::fclose(wav.release()) != 0) return 0;
    return frames;
}

bool fileHasAmrMagic(const std::filesystem::path& path) { return startsWith(path, kMagic); }

bool fileHasId3Tag(const std::filesystem::path& path) { return startsWith(path, "ID3"); }

}  // namespace media
