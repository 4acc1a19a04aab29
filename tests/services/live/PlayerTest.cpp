/*
 * Checks the player against an in-memory ingest and against FLV recordings, mostly on a clock that
 * moves only when a test advances it. For live streams a push session feeds the ingest while the
 * player reads its play address, and the tests follow the player's status through buffering, loss,
 * return and time-out. For recordings, the count of audio frames played is the measure of pace,
 * compared with the sound found in the file itself. The viewer recorder keeps the statuses and
 * errors that the player reports to its delegate.
 */
#include "services/live/Player.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/media/AudioOutput.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Render.hpp"
#include "tests/services/live/LiveTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::LiveTest;
using live::PlayerStatus;

// Sound counted but not heard, for as long as it lives.
struct QuietAudio {
    // Initialised before the constructor's body runs, so it holds the mode from before the switch
    // to Silent, and the destructor can put that back.
    media::AudioOutput::Mode before = media::AudioOutput::mode();
    QuietAudio() { media::AudioOutput::setMode(media::AudioOutput::Mode::Silent); }
    ~QuietAudio() { media::AudioOutput::setMode(before); }
};

// Samples of sound an FLV recording holds from `fromMs` on.
std::uint64_t recordedSamples(const std::filesystem::path& file, std::uint32_t fromMs = 0) {
    std::uint64_t samples = 0;
    for (const auto& tag : kovi::testing::readFlvTags(file)) {
        // An AAC frame here is 1024 samples and counts whole by its start stamp: with `fromMs`
        // 1000, a frame stamped 990 is left out even though it sounds past 1000.
        if (tag.aacFrame && tag.ms >= fromMs) samples += 1024;
    }
    return samples;
}

class PlayerTest : public LiveTest {
protected:
    // The time-out is in seconds of the loop's clock. The players a test makes share one `viewer`,
    // so reports from several of them land in the same lists.
    std::shared_ptr<live::Player> makePlayer(const std::string& url, double timeout = 10) {
        live::PlayerOptions options = live::PlayerOptions::defaultOptions();
        options.packetTimeout = timeout;
        auto player = live::Player::create(url, options);
        player->setDelegate(viewer);
        return player;
    }

    // Streams a second at a time until the player shows a picture.
    void streamUntilPlaying(live::PushSession& session, live::Player& player) {
        // Up to ten rounds: the player may need more than one second of stream before it has
        // buffered enough. The wait's result is ignored because the loop's condition looks at the
        // status again.
        for (int second = 0; second < 10 && player.status() != PlayerStatus::Playing; ++second) {
            stream(session, 1);
            waitFor([&] { return player.status() == PlayerStatus::Playing; }, 2);
        }
        // A fatal assertion in a helper leaves only the helper; the calling test is marked failed
        // but runs on.
        ASSERT_EQ(player.status(), PlayerStatus::Playing);
    }

    // `seconds` of the test pattern with sound, recorded to a file as a show is.
    std::filesystem::path recordShow(double seconds) {
        return recordToFile(env.home() / "show.flv", seconds);
    }

    std::shared_ptr<live::MemoryIngest> ingest = std::make_shared<live::MemoryIngest>();
    std::shared_ptr<kovi::testing::PlayerRecorder> viewer = std::make_shared<kovi::testing::PlayerRecorder>();
};

TEST_F(PlayerTest, APlayerOnTheIngestPlaysThePatternAndErrsAfterThePublisherStops) {
    auto session = makeSession(ingest);
    ASSERT_TRUE(start(*session));
    auto player = makePlayer(ingest->playURL(kStreamId));
    auto view = player->playerView();
    player->play();
    // Read before the loop has run again, so play() itself must set this status.
    EXPECT_EQ(player->status(), PlayerStatus::Preparing);
    streamUntilPlaying(*session, *player);
    ASSERT_GE(viewer->statuses.size(), 3u);
    EXPECT_EQ(viewer->statuses[0], PlayerStatus::Preparing);
    EXPECT_EQ(viewer->statuses[1], PlayerStatus::Caching) << "buffering before the first picture";
    ASSERT_TRUE(player->currentFrame());
    EXPECT_EQ(player->currentFrame()->pixelWidth(), 320);
    EXPECT_EQ(player->currentFrame()->pixelHeight(), 480);
    kovi::testing::expectColourBars(*player->currentFrame());
    EXPECT_EQ(view->image(), player->currentFrame());
    auto picture = ui::render(*view, 1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesSnapshot(*kovi::testing::colourBarsPart(*picture, 44, 330), "live/player-frame",
                                kovi::testing::SnapshotFolders::fromEnvironment(),
                                kovi::testing::kDecodedFrameTolerance));

    // The host stops: the player waits (buffering) for the packet time-out.
    session->stop();
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Caching; }));
    // The time-out is 10 s: 9.9 s stays just inside it, and the 0.2 s that follow reach 10.1 s.
    loop().advance(9.9);
    EXPECT_EQ(player->status(), PlayerStatus::Caching);
    EXPECT_TRUE(viewer->errors.empty());
    loop().advance(0.2);
    EXPECT_EQ(player->status(), PlayerStatus::Error);
    ASSERT_EQ(viewer->errors.size(), 1u);
    EXPECT_EQ(viewer->errors[0].code, live::kLiveErrorTimedOut);
    EXPECT_FALSE(viewer->errors[0].message().empty());
    // Three more time-outs' worth of clock, to show that the failed player does not report again.
    loop().advance(30);
    EXPECT_EQ(viewer->errors.size(), 1u) << "one report only";
}

TEST_F(PlayerTest, APlayerWithNothingPublishedErrsAfterTheTimeout) {
    auto player = makePlayer(ingest->playURL(kStreamId), 5);
    player->play();
    // Lets the work that play() queued run before the clock moves; then 4.9 s and 5.1 s fall on
    // either side of the 5 s time-out.
    loop().runUntilIdle();
    loop().advance(4.9);
    EXPECT_TRUE(viewer->errors.empty());
    loop().advance(0.2);
    ASSERT_EQ(viewer->errors.size(), 1u);
    EXPECT_EQ(player->status(), PlayerStatus::Error);
}

TEST_F(PlayerTest, APlayerPicksUpAStreamThatComesBack) {
    auto session = makeSession(ingest);
    ASSERT_TRUE(start(*session));
    auto player = makePlayer(ingest->playURL(kStreamId));
    player->play();
    streamUntilPlaying(*session, *player);
    ingest->disconnect(kStreamId);
    // The player must have left Playing before the restart, or streamUntilPlaying() would return
    // at once without streaming anything.
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Caching; }));
    stream(*session, 1);  // the session notices
    ASSERT_TRUE(waitFor([&] { return session->streamState() == live::StreamState::Disconnected; }));
    // The same session starts again and the same player carries on; neither is made anew. The 10 s
    // time-out has not run out, so no error may have been reported.
    ASSERT_TRUE(start(*session));
    streamUntilPlaying(*session, *player);
    EXPECT_TRUE(viewer->errors.empty());
}

TEST_F(PlayerTest, AddressesThatCannotBePlayedFailAtOnce) {
    for (std::string url : {"gopher://127.0.0.1/x", "memory://999999/x", "/no/such/recording.flv", ""}) {
        // The recorder is shared by the rounds, so an error left from the last address would end
        // this round's wait too early.
        viewer->errors.clear();
        auto player = makePlayer(url);
        player->play();
        ASSERT_TRUE(waitFor([&] { return !viewer->errors.empty(); }, 10)) << url;
        EXPECT_EQ(viewer->errors[0].code, live::kLiveErrorCannotPlay) << url;
        EXPECT_EQ(player->status(), PlayerStatus::Error) << url;
    }
}

TEST_F(PlayerTest, ARecordingPlaysAtThePaceOfItsStampsWithItsSoundToItsEnd) {
    QuietAudio quiet;
    auto file = recordShow(2);
    ASSERT_GT(std::filesystem::file_size(file), 1000u);

    auto player = makePlayer(file.string());
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Playing; }));
    // Held clock, held recording: what is due at its start and nothing more.
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(player->status(), PlayerStatus::Playing);
    // A tenth of a second of sound at 44100 Hz. A player that ran ahead of the held clock would
    // soon pass it.
    EXPECT_LT(player->audioFramesPlayed(), 4410u);

    // Each second of the clock plays a second of sound (44100 frames, in
    // frames of 1024).
    struct Step {
        double seconds;
        // Both bounds are totals since the start, not amounts per step.
        std::uint64_t least;
        std::uint64_t most;
    };
    // After 1.0 s 44100 samples are due, and after 1.5 s 66150. The bounds leave about one or two
    // frames of 1024 on either side, because sound is played in whole frames.
    for (const auto& step : {Step{1.0, 43000, 46200}, Step{0.5, 65000, 67300}}) {
        loop().advance(step.seconds);
        EXPECT_TRUE(waitFor([&] { return player->audioFramesPlayed() >= step.least; }, 10))
            << player->audioFramesPlayed();
        EXPECT_LE(player->audioFramesPlayed(), step.most);
        EXPECT_EQ(player->status(), PlayerStatus::Playing);
    }
    // To its end: all the sound the recording holds.
    loop().advance(0.6);
    // The steps add up to 2.1 s (1.0 + 0.5 + 0.6), just past the end of the two-second recording.
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Completed; }));
    EXPECT_NEAR(static_cast<double>(player->audioFramesPlayed()), static_cast<double>(recordedSamples(file)), 1024);
    EXPECT_TRUE(viewer->errors.empty());
    ASSERT_TRUE(player->currentFrame());
    kovi::testing::expectColourBars(*player->currentFrame());
}

// Started part-way (a seek), a recording plays on from there: the sound
// before that point is not played all at once, and it ends a second later
// having played the sound the recording holds from there on, and no more.
TEST_F(PlayerTest, ARecordingStartedPartWayPlaysFromThereWithoutTheSoundBefore) {
    QuietAudio quiet;
    auto file = recordShow(2);
    // What is expected is read from the recording.
    constexpr std::uint32_t kStartMs = 1000;
    // Together these two split the recording's sound at the start point, with no frame counted
    // twice.
    const std::uint64_t soundFrom = recordedSamples(file, kStartMs);
    const std::uint64_t soundBefore = recordedSamples(file) - soundFrom;
    // With little sound on one side, the count at the end could not tell a right start from a
    // wrong one; half a second (22050 samples) is asked of both.
    ASSERT_GT(soundBefore, 44100u / 2) << "sound before the start point, to be left out";
    ASSERT_GT(soundFrom, 44100u / 2) << "sound after it, to be played";

    live::PlayerOptions options = live::PlayerOptions::defaultOptions();
    // Seconds here, milliseconds in the tags; dividing by 1000.0 keeps the fraction if the
    // constant changes.
    options.startAt = kStartMs / 1000.0;
    auto player = live::Player::create(file.string(), options);
    player->setDelegate(viewer);
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Playing; }));
    loop().runUntil([] { return false; }, 0.3);
    // The second of sound before the start point, played in one go, would break this limit.
    EXPECT_LT(player->audioFramesPlayed(), 4410u);
    loop().advance(1.1);
    ASSERT_TRUE(waitFor([&] { return player->status() == PlayerStatus::Completed; }));
    // Playing the sound before the start point as well would overshoot by at least 22050 samples,
    // far more than the one frame allowed.
    EXPECT_NEAR(static_cast<double>(player->audioFramesPlayed()), static_cast<double>(soundFrom), 1024)
        << soundBefore << " samples before the start point";
}

TEST_F(PlayerTest, StopEndsPlaybackWithoutAnError) {
    auto player = makePlayer(ingest->playURL(kStreamId));
    player->play();
    // Stopped before the loop has run, so work that play() queued may still be waiting. The 30 s
    // below pass the 10 s time-out, which must no longer raise an error.
    player->stop();
    EXPECT_EQ(player->status(), PlayerStatus::Stopped);
    loop().advance(30);
    EXPECT_TRUE(viewer->errors.empty());
    EXPECT_EQ(player->status(), PlayerStatus::Stopped);
}

}  // namespace
