// Core Audio Format sounds: what we write reads back the same (here and in
// FFmpeg's reader), files of either byte order with other chunks read, and
// anything else is turned away.

#include "platform/media/Caf.hpp"

#include <gtest/gtest.h>

#include <bit>

#include "platform/media/MovieAsset.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

class CafTest : public MediaTest {
protected:
    CafTest() { base::Files::makeDirectories(base::Files::tmp()); }

    static media::PcmSound sound(int rate, int channels, std::size_t frames) {
        media::PcmSound s{rate, channels, std::vector<std::int16_t>(frames * std::size_t(channels))};
        for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = std::int16_t(int(i * 131 % 65536) - 32768);
        return s;
    }

    std::filesystem::path path = base::Files::tmp() / "in.caf";
};

TEST_F(CafTest, ASoundWrittenReadsBackTheSameHereAndInFFmpeg) {
    for (const auto& written : {sound(8000, 1, 4000), sound(44100, 2, 44100), sound(22050, 1, 1)}) {
        SCOPED_TRACE(std::to_string(written.sampleRate) + " Hz, " + std::to_string(written.channels) + " channels");
        ASSERT_TRUE(media::writeCafSound(path, written));
        auto read = media::readCafSound(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->sampleRate, written.sampleRate);
        EXPECT_EQ(read->channels, written.channels);
        EXPECT_EQ(read->samples, written.samples);

        auto reader = media::MovieSoundReader::open(path.string(), 0);
        ASSERT_TRUE(reader.ok()) << reader.error().message();
        std::vector<std::int16_t> decoded;
        for (;;) {
            auto piece = reader.value()->next();
            ASSERT_TRUE(piece.ok());
            if (!piece.value()) break;
            EXPECT_EQ(piece.value()->sampleRate, written.sampleRate);
            EXPECT_EQ(piece.value()->channels, written.channels);
            decoded.insert(decoded.end(), piece.value()->samples.begin(), piece.value()->samples.end());
        }
        EXPECT_EQ(decoded, written.samples);
    }
}

// Big-endian fields, as the format lays them out.
std::string be(std::uint64_t v, int width) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xff));
    return out;
}

TEST_F(CafTest, ReadsLittleEndianSamplesPastOtherChunksUpToTheEndOfAnOpenDataChunk) {
    std::string file = "caff" + be(1, 2) + be(0, 2);
    file += "desc" + be(32, 8) + be(std::bit_cast<std::uint64_t>(16000.0), 8) + "lpcm" + be(2, 4) + be(4, 4) +
            be(1, 4) + be(2, 4) + be(16, 4);
    file += "free" + be(5, 8) + std::string(5, '\0');
    // A size of -1: the data runs to the end of the file; its last frame is cut short.
    file += "data" + be(~std::uint64_t(0), 8) + be(0, 4) + std::string("\x01\x00\xff\xff\x34\x12\x00\x80\x07", 9);
    ASSERT_TRUE(base::Files::writeAtomic(path, file));
    auto read = media::readCafSound(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sampleRate, 16000);
    EXPECT_EQ(read->channels, 2);
    EXPECT_EQ(read->samples, (std::vector<std::int16_t>{1, -1, 0x1234, -32768}));
}

TEST_F(CafTest, RefusesWhatIsNotAShortSoundOfSixteenBitLinearSamples) {
    ASSERT_TRUE(media::writeCafSound(path, sound(8000, 1, 100)));
    const std::string good = base::Files::read(path).value();
    // Offsets in the file written above: the description's fields from 20, the data chunk's size at 56.
    struct Case {
        const char* what;
        std::size_t at;
        std::string bytes;
    };
    const Case cases[] = {
        {"another kind of file", 0, "RIFF"},
        {"another version", 4, be(2, 2)},
        {"a rate that is no number", 20, be(0x7ff8000000000000, 8)},
        {"compressed sound", 28, "aac "},
        {"floating samples", 32, be(1, 4)},
        {"24-bit samples", 48, be(24, 4)},
        {"three channels", 44, be(3, 4)},
        {"a data chunk past the end of the file", 56, be(1000, 8)},
        {"the description not first", 8, "info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        ASSERT_TRUE(base::Files::writeAtomic(path, bad));
        EXPECT_FALSE(media::readCafSound(path));
    }
    ASSERT_TRUE(base::Files::writeAtomic(path, good.substr(0, 40)));
    EXPECT_FALSE(media::readCafSound(path)) << "cut off in its description";
    ASSERT_TRUE(media::writeCafSound(path, sound(8000, 1, 8000 * 31)));
    EXPECT_FALSE(media::readCafSound(path)) << "longer than a system sound may be";
    EXPECT_FALSE(media::readCafSound(base::Files::tmp() / "absent.caf"));

    EXPECT_FALSE(media::writeCafSound(path, sound(8000, 1, 0))) << "no frames";
    EXPECT_FALSE(media::writeCafSound(path, sound(8000, 3, 10))) << "three channels";
    EXPECT_FALSE(media::writeCafSound(path / "a.caf", sound(8000, 1, 10))) << "inside a file";
}

}  // namespace
