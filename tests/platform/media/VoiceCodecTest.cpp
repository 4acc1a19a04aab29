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
        EXPECT_EQ(media::wavFileToAmr(wav, amr), c.frames);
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

TEST_F(VoiceCodecTest, AFileOfOnlyTheMagicDecodesToOneSilentFrame) {
    writeFile(amr, "#!AMR\n");
    EXPECT_EQ(media::amrFileToWav(amr, back), 1);
    EXPECT_EQ(fileSize(back), 48u + 320u);
}

TEST_F(VoiceCodecTest, SkipsStrayBytesBetweenFramesAndACutLastFrame) {
    writeWav(wav, tone(3 * 160));
    ASSERT_EQ(media::wavFileToAmr(wav, amr), 3);
    auto bytes = readBytes(amr);
    std::string frames = bytes.substr(6);
    std::string damaged = "#!AMR\n" + frames.substr(0, 32) + "\x01\x02\x03" + frames.substr(32, 64) +
                          frames.substr(0, 20);  // a fourth frame cut short
    writeFile(amr, damaged);
    EXPECT_EQ(media::amrFileToWav(amr, back), 3);
    EXPECT_EQ(fileSize(back), 48u + 3u * 320u);
}

TEST_F(VoiceCodecTest, DecodesFramesOfALowerModeByTheirOwnLength) {
    // 4.75 kbit/s frames are 13 bytes; each decodes to 160 samples.
    writeFile(amr, "#!AMR\n" + frameOfMode(0, 12) + frameOfMode(0, 12));
    EXPECT_EQ(media::amrFileToWav(amr, back), 2);
    EXPECT_EQ(fileSize(back), 48u + 2u * 320u);
}

TEST_F(VoiceCodecTest, RefusesAFileWhoseFirstFrameIsNotSpeech) {
    writeFile(amr, "#!AMR\n" + frameOfMode(15, 0) + frameOfMode(7, 31));
    EXPECT_EQ(media::amrFileToWav(amr, back), 0);
    EXPECT_FALSE(std::filesystem::exists(back));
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

TEST_F(VoiceCodecTest, EncodingGivesNothingForAMissingFileOrAnotherLayout) {
    EXPECT_EQ(media::wavFileToAmr(voicePath("missing.wav"), amr), 0);
    EXPECT_FALSE(std::filesystem::exists(amr));

    writeWav(wav, tone(4 * 160), {8000, 2, 16});
    EXPECT_EQ(media::wavFileToAmr(wav, amr, 2, 16), 0);
    EXPECT_FALSE(std::filesystem::exists(amr));

    writeFile(wav, std::string("RIFF\x04\0\0\0WAVE", 12));  // no data chunk at all
    EXPECT_EQ(media::wavFileToAmr(wav, amr), 0);
    EXPECT_EQ(readBytes(amr), "#!AMR\n");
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
