#include "platform/media/AudioPlayer.hpp"

#include <gtest/gtest.h>

#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

struct PlayerWatcher : media::AudioPlayerDelegate {
    std::vector<std::string> events;
    void audioPlayerDidFinishPlaying(media::AudioPlayer&, bool ok) override {
        events.push_back(ok ? "finished" : "finished badly");
    }
    void audioPlayerDecodeErrorDidOccur(media::AudioPlayer&, const base::Error& error) override {
        events.push_back("decode error " + std::to_string(error.code));
    }
};

class AudioPlayerTest : public MediaTest {
protected:
    std::shared_ptr<media::AudioPlayer> open(const std::filesystem::path& path) {
        auto result = media::AudioPlayer::create(path);
        EXPECT_TRUE(result.ok());
        if (!result.ok()) return nullptr;
        result.value()->setDelegate(watcher);
        return result.value();
    }

    std::filesystem::path twoSeconds = voicePath("two.wav");
    std::shared_ptr<PlayerWatcher> watcher = std::make_shared<PlayerWatcher>();

    void SetUp() override { writeWav(twoSeconds, tone(16000)); }
};

TEST_F(AudioPlayerTest, ReportsTheEndWhenTheClockReachesIt) {
    auto player = open(twoSeconds);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    ASSERT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    loop().advance(1.99);
    EXPECT_TRUE(watcher->events.empty());
    EXPECT_NEAR(player->currentTime(), 1.99, 1e-9);
    loop().advance(0.02);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"finished"}));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, PausingKeepsThePlaceAndStoppingTellsNobody) {
    auto player = open(twoSeconds);
    player->play();
    loop().advance(0.5);
    player->pause();
    loop().advance(10);
    EXPECT_TRUE(watcher->events.empty());
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->play();
    loop().advance(1.5);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"finished"}));

    player->play();
    loop().advance(1.0);
    player->stop();
    loop().advance(5);
    EXPECT_EQ(watcher->events.size(), 1u);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
}

TEST_F(AudioPlayerTest, RefusesAMissingFileAndOneThatIsNotAudio) {
    auto missing = media::AudioPlayer::create(voicePath("absent.wav"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, media::kAudioPlayerErrorFileNotFound);

    auto text = voicePath("note.wav");
    ASSERT_TRUE(base::Files::writeAtomic(text, "not a sound at all"));
    auto notAudio = media::AudioPlayer::create(text);
    ASSERT_FALSE(notAudio.ok());
    EXPECT_EQ(notAudio.error().code, media::kAudioPlayerErrorUnsupportedFile);
}

TEST_F(AudioPlayerTest, AFileCutShortPlaysWhatItHoldsThenReportsADecodeError) {
    auto bytes = readBytes(twoSeconds);
    auto cut = voicePath("cut.wav");
    ASSERT_TRUE(base::Files::writeAtomic(cut, bytes.substr(0, 44 + 8000 * 2)));  // one of two seconds
    auto player = open(cut);
    EXPECT_DOUBLE_EQ(player->duration(), 2.0);
    player->play();
    loop().advance(0.99);
    EXPECT_TRUE(watcher->events.empty());
    loop().advance(0.02);
    EXPECT_EQ(watcher->events,
              (std::vector<std::string>{"decode error " + std::to_string(media::kAudioPlayerErrorDataMissing)}));
}

TEST_F(AudioPlayerTest, PlaysThroughTheSoundCardWhereThereIsOneAndKeepsTimeWithoutOne) {
    // Silence, so a machine with speakers hears nothing either way.
    auto quiet = voicePath("quiet.wav");
    writeWav(quiet, std::vector<std::int16_t>(800));
    media::AudioOutput::setMode(media::AudioOutput::Mode::Automatic);
    auto player = open(quiet);
    player->play();
    loop().advance(0.1);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"finished"}));
    player.reset();  // the output's thread ends with it
    media::AudioOutput::setMode(media::AudioOutput::Mode::Silent);
}

TEST_F(AudioPlayerTest, PlayedAgainAfterAPauseTheVoiceGoesOnFromWhereItStood) {
    const auto samples = tone(16000);
    media::testing::AudioOutputTap tap;
    auto player = open(twoSeconds);
    player->play();
    // The silent sink takes the whole file at once.
    ASSERT_TRUE(loop().runUntil([&] { return tap.sampleCount() == samples.size(); }));
    loop().advance(0.5);
    player->pause();
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return tap.sampleCount() == samples.size() + 12000; }));
    const auto streams = tap.streams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].sampleRate, 8000);
    EXPECT_EQ(streams[0].samples, samples);
    EXPECT_EQ(streams[1].samples, std::vector<std::int16_t>(samples.begin() + 4000, samples.end()));
}

TEST_F(AudioPlayerTest, ADroppedPlayerNeverReports) {
    auto player = open(twoSeconds);
    player->play();
    player.reset();
    loop().advance(3);
    EXPECT_TRUE(watcher->events.empty());
}

}  // namespace
