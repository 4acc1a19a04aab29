// The platform's sound output listened to at its one door: a sound from the
// frame it starts at, in its own format, whatever its rate and channels.

#include "platform/media/AudioOutput.hpp"

#include <gtest/gtest.h>

#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

class AudioOutputTest : public MediaTest {
protected:
    // A second of sound in which every sample differs from its neighbours.
    static std::shared_ptr<const media::PcmSound> countingSound(int rate, int channels) {
        auto sound = std::make_shared<media::PcmSound>(
            media::PcmSound{rate, channels, std::vector<std::int16_t>(std::size_t(rate * channels))});
        for (std::size_t i = 0; i < sound->samples.size(); ++i) {
            sound->samples[i] = std::int16_t(int(i * 7 % 60001) - 30000);
        }
        return sound;
    }
};

TEST_F(AudioOutputTest, ASoundReachesTheOutputSampleForSampleFromItsStartFrame) {
    struct Case {
        int rate;
        int channels;
        std::uint64_t startFrame;
    };
    for (const Case c : {Case{8000, 1, 0}, Case{44100, 2, 0}, Case{22050, 1, 1000}, Case{48000, 2, 47999}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels from frame " +
                     std::to_string(c.startFrame));
        media::testing::AudioOutputTap tap;
        auto sound = countingSound(c.rate, c.channels);
        auto output = media::AudioOutput::play(sound, c.startFrame);
        ASSERT_TRUE(loop().runUntil([&] { return output->isFinished(); }));
        const auto streams = tap.streams();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].sampleRate, c.rate);
        EXPECT_EQ(streams[0].channels, c.channels);
        const std::vector<std::int16_t> rest(sound->samples.begin() + std::ptrdiff_t(c.startFrame) * c.channels,
                                             sound->samples.end());
        EXPECT_EQ(streams[0].samples, rest);
    }
}

TEST_F(AudioOutputTest, WithNoCardAndNobodyListeningNothingIsPlayed) {
    EXPECT_FALSE(media::AudioOutput::isHeard());
    EXPECT_TRUE(media::AudioOutput::play(countingSound(8000, 1))->isFinished()) << "no thread, no work";
    media::testing::AudioOutputTap tap;
    EXPECT_TRUE(media::AudioOutput::isHeard());
}

}  // namespace
