#include "platform/media/VoiceCodec.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/detail/File.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;
using media::detail::getLE32;

class VoiceCodecTest : public MediaTest {
protected:
    std::filesystem::path wav = voicePath("voice.wav");
    std::filesystem::path amr = voicePath("voice.amr");
    std::filesystem::path back = voicePath("back.wav");

    static std::uint32_t le32(const std::string& bytes, std::size_t at) {
        return getLE32(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
    }
    static std::string frameOfMode(int mode, std::size_t body) {
        std::string frame(1, char((mode << 3) | 0x04));
        frame.append(body, '\x5a');
        return frame;
    }
    void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        ASSERT_TRUE(base::Files::writeAtomic(path, bytes));
    }
};

TEST_F(VoiceCodecTest, EncodesWholeFramesAndDropsTheSamplesLeftOver) {
    struct Case {
        std::size_t samples;
        int frames;
    };
    for (Case c : {Case{0, 0}, Case{159, 0}, Case{160, 1}, Case{161, 1}, Case{25 * 160 + 159, 25}}) {
        SCOPED_TRACE(c.samples);
        writeWav(wav, tone(c.samples));
        std::filesystem::remove(amr);
        EXPECT_EQ(media::wavFileToAmr(wav, amr), c.frames);
        // Without one whole frame the conversion fails and leaves no file to send.
        ASSERT_EQ(std::filesystem::exists(amr), c.frames > 0);
        if (c.frames == 0) continue;
        auto bytes = readBytes(amr);
        ASSERT_EQ(bytes.size(), 6u + 32u * std::size_t(c.frames));
        EXPECT_EQ(bytes.substr(0, 6), "#!AMR\n");
        for (int f = 0; f < c.frames; ++f) EXPECT_EQ(std::uint8_t(bytes[6 + 32 * f]), 0x3C) << "mode 7 header";
    }
}

TEST_F(VoiceCodecTest, DecodesEveryFrameWithTheHeaderTheFrameCountImplies) {
    writeWav(wav, tone(40 * 160 + 17));
    ASSERT_EQ(media::wavFileToAmr(wav, amr), 40);
    ASSERT_EQ(media::amrFileToWav(amr, back), 40);

    auto bytes = readBytes(back);
    ASSERT_EQ(bytes.size(), 48u + 40u * 320u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 40u * 320u + 40u);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 20u);
    EXPECT_EQ(le32(bytes, 24), 8000u);
    EXPECT_EQ(le32(bytes, 28), 16000u);
    EXPECT_EQ(bytes.substr(40, 4), "data");
    EXPECT_EQ(le32(bytes, 44), 40u * 320u);

    // The decoder's own wave reads back as 8 kHz mono, and encodes again.
    media::WavInfo info;
    auto samples = media::readWavSamples(back, &info);
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 40u * 160u);
    EXPECT_EQ(info.format, (media::PcmFormat{8000, 1, 16}));
    EXPECT_EQ(media::wavFileToAmr(back, voicePath("again.amr")), 40);
}

TEST_F(VoiceCodecTest, RefusesAFileWithoutTheMagicAndWritesNothing) {
    writeFile(amr, "#!AMR-WB\n" + frameOfMode(7, 31));
    EXPECT_EQ(media::amrFileToWav(amr, back), 0);
    EXPECT_FALSE(std::filesystem::exists(back));
    EXPECT_EQ(media::amrFileToWav(voicePath("missing.amr"), back), 0);
    EXPECT_FALSE(std::filesystem::exists(back));
}

TEST_F(VoiceCodecTest, ReadsEveryFrameWithTheFirstFramesHeaderAndSkipsStrayBytes) {
    writeWav(wav, tone(3 * 160));
    ASSERT_EQ(media::wavFileToAmr(wav, amr), 3);
    const std::string ours = readBytes(amr).substr(6);
    const std::string first = ours.substr(0, 32);
    struct Case {
        const char* name;
        std::string frames;
        int decoded;  // 0: refused, no wave file
    };
    const std::vector<Case> cases = {
        {"our own frames", ours, 3},
        // The decoder's answer to an empty frame.
        {"only the magic", "", 1},
        {"a first frame cut short is decoded as far as it goes", first.substr(0, 1), 1},
        {"a last frame cut short", ours + first.substr(0, 20), 3},
        {"stray bytes between frames", first + "\x01\x02\x03" + first + "\xff", 2},
        {"stray bytes before the end", ours + "\x01\x02", 3},
        {"4.75 kbit/s frames", frameOfMode(0, 12) + frameOfMode(0, 12), 2},
        // A frame of another mode is bytes to skip until the first frame's header comes again.
        {"a frame of another mode", first + frameOfMode(0, 12) + first, 2},
        {"a first frame of comfort noise", frameOfMode(8, 5) + first, 0},
        {"a first frame of no data", frameOfMode(15, 0) + first, 0},
        {"a first frame of a reserved type", frameOfMode(9, 5) + first, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(back);
        writeFile(amr, "#!AMR\n" + c.frames);
        EXPECT_EQ(media::amrFileToWav(amr, back), c.decoded);
        EXPECT_FALSE(std::filesystem::exists(back.string() + ".part"));
        if (c.decoded == 0) {
            EXPECT_FALSE(std::filesystem::exists(back));
            continue;
        }
        const auto bytes = readBytes(back);
        EXPECT_EQ(bytes.size(), 48u + 320u * std::size_t(c.decoded));
        EXPECT_EQ(le32(bytes, 4), 320u * std::uint32_t(c.decoded) + 40u);
        EXPECT_EQ(le32(bytes, 44), 320u * std::uint32_t(c.decoded));
    }
}

TEST_F(VoiceCodecTest, AFailedDecodingKeepsAnEarlierTwinWhole) {
    writeWav(wav, tone(5 * 160));
    ASSERT_EQ(media::wavFileToAmr(wav, amr), 5);
    ASSERT_EQ(media::amrFileToWav(amr, back), 5);
    const auto twin = readBytes(back);
    writeFile(amr, "#!AMR\n" + frameOfMode(12, 0) + readBytes(amr).substr(6, 32));
    EXPECT_EQ(media::amrFileToWav(amr, back), 0);
    EXPECT_EQ(readBytes(back), twin);
}

TEST_F(VoiceCodecTest, WorksUnderNonAsciiPaths) {
    auto folder = voicePath("语音 ü");
    std::filesystem::create_directories(folder);
    writeWav(folder / "录音.wav", tone(4 * 160));
    EXPECT_EQ(media::wavFileToAmr(folder / "录音.wav", folder / "录音.amr"), 4);
    EXPECT_EQ(media::amrFileToWav(folder / "录音.amr", folder / "回放.wav"), 4);
    EXPECT_TRUE(media::fileHasAmrMagic(folder / "录音.amr"));
}

TEST_F(VoiceCodecTest, EncodingReadsFormatChunksOfEverySizeAndSkipsOtherChunks) {
    // RIFF, an 18-byte format chunk, an odd-sized LIST chunk (padded), then data.
    std::string pcm;
    for (auto s : tone(2 * 160)) pcm += std::string{char(s & 0xFF), char((s >> 8) & 0xFF)};
    auto le = [](std::uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    std::string fmt = le(1, 2) + le(1, 2) + le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + le(0, 2);
    std::string body = "WAVEfmt " + le(18, 4) + fmt + "LIST" + le(3, 4) + "abc" + std::string(1, '\0') +
                       "data" + le(std::uint32_t(pcm.size()), 4) + pcm;
    writeFile(wav, "RIFF" + le(std::uint32_t(body.size()), 4) + body);
    EXPECT_EQ(media::wavFileToAmr(wav, amr), 2);
}

TEST_F(VoiceCodecTest, EncodingWalksTheChunksAndTakesExactlyTheDataChunk) {
    std::string pcm;
    for (auto s : tone(3 * 160)) pcm += std::string{char(s & 0xFF), char((s >> 8) & 0xFF)};
    auto le = [](std::uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
        return out;
    };
    auto fmt = [&](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
        std::uint16_t align = std::uint16_t(channels * bits / 8);
        return "fmt " + le(16, 4) + le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) +
               le(bits, 2);
    };
    auto data = [&](const std::string& bytes) { return "data" + le(std::uint32_t(bytes.size()), 4) + bytes; };
    auto riff = [&](const std::string& chunks) { return "RIFF" + le(std::uint32_t(chunks.size() + 4), 4) + "WAVE" + chunks; };
    const std::string ours = fmt(1, 1, 8000, 16);
    struct Case {
        const char* name;
        std::string file;
        int frames;
    };
    const std::vector<Case> cases = {
        {"plain", riff(ours + data(pcm)), 3},
        {"a chunk before the format", riff("LIST" + le(4, 4) + "INFO" + ours + data(pcm)), 3},
        {"a chunk after the data is not sound", riff(ours + data(pcm.substr(0, 2 * 320)) + "LIST" + le(320, 4) +
                                                      std::string(320, '\x7f')),
         2},
        {"a data chunk longer than the file", riff(ours + "data" + le(100000, 4) + pcm), 3},
        {"no format chunk", riff(data(pcm)), 0},
        {"no data chunk", riff(ours), 0},
        {"16 kHz", riff(fmt(1, 1, 16000, 16) + data(pcm)), 0},
        {"stereo", riff(fmt(1, 2, 8000, 16) + data(pcm)), 0},
        {"8-bit", riff(fmt(1, 1, 8000, 8) + data(pcm)), 0},
        {"floating point", riff(fmt(3, 1, 8000, 32) + data(pcm)), 0},
        {"not a wave file", "RIFX" + pcm, 0},
        {"a chunk size past the end", riff(ours + "junk" + le(0x7FFFFFF0, 4) + data(pcm)), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(amr);
        writeFile(wav, c.file);
        EXPECT_EQ(media::wavFileToAmr(wav, amr), c.frames);
        EXPECT_EQ(fileSize(amr), c.frames ? 6u + 32u * std::uint64_t(c.frames) : 0u);
    }
    EXPECT_EQ(media::wavFileToAmr(voicePath("missing.wav"), amr), 0);
    writeWav(wav, tone(4 * 160), {8000, 2, 16});
    EXPECT_EQ(media::wavFileToAmr(wav, amr, 2, 16), 0);
    EXPECT_FALSE(std::filesystem::exists(amr));
}

TEST_F(VoiceCodecTest, TellsAmrAndMp3FilesByTheirFirstBytes) {
    struct Case {
        std::string bytes;
        bool amr;
        bool mp3;
    };
    auto path = voicePath("probe");
    for (const Case& c : {Case{"#!AMR\n\x3c", true, false}, Case{"#!AMR", false, false},
                          Case{"ID3\x03\0", false, true}, Case{"RIFF....WAVE", false, false}, Case{"", false, false}}) {
        writeFile(path, c.bytes);
        EXPECT_EQ(media::fileHasAmrMagic(path), c.amr) << c.bytes;
        EXPECT_EQ(media::fileHasId3Tag(path), c.mp3) << c.bytes;
    }
    EXPECT_FALSE(media::fileHasAmrMagic(voicePath("absent")));
}

}  // namespace
