#include <gtest/gtest.h>

#include <future>
#include <set>

#include "platform/base/NotificationCenter.hpp"
#include "platform/media/AssetExportSession.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/MovieAsset.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/media/testing/TestMovie.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/FakeMarketServer.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::MediaScreenTest;

class MovieTest : public MediaScreenTest {
protected:
    MovieTest() {
        base::Files::makeDirectories(base::Files::tmp());
        EXPECT_TRUE(media::testing::writeTestMovie(clip, 25, 10));  // 2.5 s of the test pattern
    }

    // The finish notifications of `player`, by reason.
    void watchFinish(const std::shared_ptr<media::MoviePlayerController>& player) {
        base::NotificationCenter::defaultCenter().addObserver(
            watcher, media::kMoviePlayerPlaybackDidFinishNotification,
            [this](const base::Notification& n) {
                reasons.push_back(int(n.userInfoNumber(media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey)));
                errors.push_back(n.userInfoValue(media::kMoviePlayerPlaybackErrorUserInfoKey).is_string()
                                     ? n.userInfoValue(media::kMoviePlayerPlaybackErrorUserInfoKey).get<std::string>()
                                     : "");
            },
            player.get());
    }

    // A player of `movie` whose clock has started, its finish watched; null when it never starts.
    std::shared_ptr<media::MoviePlayerController> playing(const std::filesystem::path& movie) {
        auto player = std::make_shared<media::MoviePlayerController>();
        player->initWithContentURL(movie.string());
        watchFinish(player);
        player->play();
        const bool started =
            loop().runUntil([&] { return player->playbackState() == media::MoviePlaybackState::Playing; });
        EXPECT_TRUE(started);
        return started ? player : nullptr;
    }

    std::shared_ptr<media::AssetExportSession> exportTo(const std::filesystem::path& output) {
        auto session = media::AssetExportSession::create(clip, media::kAssetExportPresetHighestQuality);
        EXPECT_TRUE(session);
        session->setOutputURL(output);
        session->setOutputFileType(media::kFileTypeMPEG4);
        session->setShouldOptimizeForNetworkUse(true);
        // The caller waits for the export, as the chat does, on this thread.
        std::promise<void> done;
        session->exportAsynchronously([&done] { done.set_value(); });
        done.get_future().wait();
        return session;
    }

    std::filesystem::path clip = base::Files::tmp() / "vvv.MOV";
    std::shared_ptr<int> watcher = std::make_shared<int>();
    std::vector<int> reasons;
    std::vector<std::string> errors;
};

TEST_F(MovieTest, ReadsTheDurationAndDecodesTheFirstPictures) {
    auto movie = media::loadMovie(clip.string(), 3);
    ASSERT_TRUE(movie.ok());
    const auto& info = movie.value();
    EXPECT_NEAR(info.duration, 2.5, 0.05);
    EXPECT_EQ(info.width, 352);
    EXPECT_EQ(info.height, 288);
    EXPECT_TRUE(info.hasVideo);
    EXPECT_FALSE(info.hasAudio);
    ASSERT_EQ(info.frames.size(), 3u);
    EXPECT_NEAR(info.frames[1].time - info.frames[0].time, 0.1, 1e-6);

    // The first picture is the test pattern: white, yellow and cyan bars from the left.
    const auto& first = *info.frames[0].image;
    ASSERT_EQ(first.pixelWidth(), 352);
    auto near = [](gfx::Color c, double r, double g, double b) {
        return std::abs(c.r() - r) < 0.12 && std::abs(c.g() - g) < 0.12 && std::abs(c.b() - b) < 0.12;
    };
    EXPECT_TRUE(near(first.pixelAt(25, 100), 1, 1, 1));
    EXPECT_TRUE(near(first.pixelAt(75, 100), 1, 1, 0));
    EXPECT_TRUE(near(first.pixelAt(125, 100), 0, 1, 1));
    // The pictures differ: the block moves a step a frame.
    EXPECT_NE(info.frames[0].image->pngData(), info.frames[2].image->pngData());
    ASSERT_TRUE(matchesSnapshot(first, "media/movie-first-frame"));
}

TEST_F(MovieTest, ReadsAMovieFromAnAddress) {
    kovi::testing::FakeMarketServer server;
    server.onPath("/video/vvv.MOV", kovi::testing::Reply::of(readBytes(clip)).as("video/quicktime"));
    auto movie = media::loadMovie(server.baseUrl() + "/video/vvv.MOV");
    ASSERT_TRUE(movie.ok());
    EXPECT_NEAR(movie.value().duration, 2.5, 0.05);
    EXPECT_EQ(movie.value().frames.size(), 1u);
}

TEST_F(MovieTest, WhatIsNotAMovieGivesAnError) {
    auto text = base::Files::tmp() / "note.mov";
    ASSERT_TRUE(base::Files::writeAtomic(text, "just words"));
    for (const auto& path : {text, base::Files::tmp() / "absent.mov"}) {
        auto movie = media::loadMovie(path.string());
        ASSERT_FALSE(movie.ok());
        EXPECT_EQ(movie.error().code, media::kMovieErrorCannotOpen);
    }
}

TEST_F(MovieTest, ThePlayerShowsTheFirstPictureAndGoesAwayAtTheEnd) {
    auto screen = std::make_shared<media::MoviePlayerViewController>();
    screen->init();
    screen->initWithContentURL("file://" + clip.string());
    auto player = screen->moviePlayer();
    player->setMovieSourceType(media::MovieSourceType::File);
    watchFinish(player);
    media::presentMoviePlayerViewControllerAnimated(*root, screen);
    runLoop();
    ASSERT_TRUE(loop().runUntil([&] { return player->playbackState() == media::MoviePlaybackState::Playing; }));
    EXPECT_EQ(ui::testing::topViewController(), screen);
    EXPECT_NEAR(player->duration(), 2.5, 0.05);
    EXPECT_EQ(player->naturalSize(), (gfx::Size{352, 288}));
    snapshot("movie-player");

    loop().advance(2.4);
    EXPECT_TRUE(reasons.empty());
    loop().advance(0.2);
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackEnded)}));
    runLoop();
    EXPECT_EQ(ui::testing::topViewController(), root) << "the player closes itself at the end";
}

TEST_F(MovieTest, AReplayWhoseScreenComesLatePlaysWholeAndMoving) {
    // Three seconds of the test pattern, as the sandbox serves an ended show.
    const auto replay = base::Files::tmp() / "replay.mp4";
    ASSERT_TRUE(media::testing::writeTestMovie(replay, 30, 10));
    auto screen = std::make_shared<media::MoviePlayerViewController>();
    screen->init();
    screen->initWithContentURL(replay.string());
    auto player = screen->moviePlayer();
    watchFinish(player);
    // Played at once, as the feed does; a busy machine puts the screen up two
    // seconds after the movie was read.
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return player->isPreparedToPlay(); }));
    loop().advance(2.0);
    EXPECT_TRUE(reasons.empty()) << "the movie did not run off screen";
    media::presentMoviePlayerViewControllerAnimated(*root, screen);
    runLoop();
    ASSERT_EQ(ui::testing::topViewController(), screen);

    // Looked at every 0.2 s, the clock moving in steps without waiting for
    // the decoding: the pictures change and the movie lasts its 3 s.
    auto shown = std::dynamic_pointer_cast<ui::ImageView>(player->view());
    ASSERT_TRUE(shown);
    std::set<std::shared_ptr<gfx::Image>> seen;
    double watched = 0;
    while (reasons.empty() && watched < 10) {
        if (shown->image()) seen.insert(shown->image());
        loop().advance(0.2);
        watched += 0.2;
    }
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackEnded)}));
    EXPECT_GT(watched, 2.9);
    EXPECT_LT(watched, 3.3);
    EXPECT_GE(seen.size(), 14u) << "one picture in each look";
}

TEST_F(MovieTest, DoneEndsThePlaybackAsTheMembersChoice) {
    auto screen = std::make_shared<media::MoviePlayerViewController>();
    screen->init();
    screen->initWithContentURL(clip.string());
    watchFinish(screen->moviePlayer());
    // The presenter dismisses it itself on the notification, as the live replay does.
    base::NotificationCenter::defaultCenter().addObserver(
        watcher, media::kMoviePlayerPlaybackDidFinishNotification,
        [this](const base::Notification&) { root->dismissViewControllerAnimated(true); }, screen->moviePlayer().get());
    media::presentMoviePlayerViewControllerAnimated(*root, screen);
    ASSERT_TRUE(loop().runUntil([&] { return screen->moviePlayer()->isPreparedToPlay(); }));
    runLoop();
    loop().advance(1.0);
    ASSERT_TRUE(ui::testing::tap(*ui::testing::findButton(*screen->view(), "完成")));
    runLoop();
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::UserExited)}));
    EXPECT_EQ(ui::testing::topViewController(), root);
    loop().advance(5);
    EXPECT_EQ(reasons.size(), 1u);
}

TEST_F(MovieTest, AnAddressThatIsNoMovieEndsWithAPlaybackError) {
    auto player = std::make_shared<media::MoviePlayerController>();
    player->initWithContentURL((base::Files::tmp() / "absent.mp4").string());
    watchFinish(player);
    player->prepareToPlay();
    ASSERT_TRUE(loop().runUntil([&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackError)}));
    EXPECT_EQ(errors, (std::vector<std::string>{"无法打开视频"}));
    ASSERT_TRUE(player->error());
}

TEST_F(MovieTest, AnotherAddressStartsAfreshAndTheTimeCanBeMoved) {
    auto sound = base::Files::tmp() / "tone.wav";
    writeWav(sound, tone(8000 * 4));  // 4 s of sound alone
    auto player = std::make_shared<media::MoviePlayerController>();
    player->initWithContentURL((base::Files::tmp() / "absent.mp4").string());
    watchFinish(player);
    player->play();
    // Changed before the first address was read: that read is dropped.
    player->setContentURL(sound.string());
    player->play();
    ASSERT_TRUE(loop().runUntil([&] { return player->playbackState() == media::MoviePlaybackState::Playing; }));
    loop().runUntilIdle();
    EXPECT_TRUE(reasons.empty());
    EXPECT_FALSE(player->error());
    EXPECT_DOUBLE_EQ(player->duration(), 4.0);

    player->setCurrentPlaybackTime(3);
    loop().advance(0.5);
    EXPECT_NEAR(player->currentPlaybackTime(), 3.5, 1e-9);
    player->pause();
    player->setCurrentPlaybackTime(9);  // kept within the movie
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 4.0);
    player->setCurrentPlaybackTime(1);
    player->play();
    loop().advance(2.9);
    EXPECT_TRUE(reasons.empty());
    loop().advance(0.2);
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackEnded)}));

    // The clip's movie after the sound: its own length, read afresh.
    player->setContentURL(clip.string());
    EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
    EXPECT_DOUBLE_EQ(player->duration(), 0);
    player->prepareToPlay();
    ASSERT_TRUE(loop().runUntil([&] { return player->isPreparedToPlay(); }));
    EXPECT_NEAR(player->duration(), 2.5, 0.05);
}

// The tone a test movie's sound track holds, from its start.
std::vector<std::int16_t> testMovieTone(std::size_t count, int rate) {
    std::vector<std::int16_t> samples(count);
    media::AudioSource::tone(media::testing::kTestMovieToneHz, media::testing::kTestMovieToneLevel)->read(samples, rate);
    return samples;
}

TEST_F(MovieTest, ASoundTrackReachesTheOutputSampleForSampleAsTheClockReachesIt) {
    constexpr int kRate = 44100;
    const auto movie = base::Files::tmp() / "toned.mov";
    ASSERT_TRUE(media::testing::writeTestMovieWithTone(movie, 25, 10, kRate));  // 2.5 s, its sound unchanged
    const auto track = testMovieTone(std::size_t(2.5 * kRate), kRate);
    auto from = [&](double seconds) {
        return std::vector<std::int16_t>(track.begin() + std::ptrdiff_t(seconds * kRate), track.end());
    };
    auto startsAs = [](const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& expected) {
        return heard.size() <= expected.size() && std::equal(heard.begin(), heard.end(), expected.begin());
    };
    // The sound may go a fifth of a second ahead of the clock, in pieces of
    // at most 1024 samples as the track was written.
    auto aheadAtMost = [&](double seconds) { return std::size_t(std::lround((seconds + 0.2) * kRate)) + 1024; };

    media::testing::AudioOutputTap tap;
    auto player = playing(movie);
    ASSERT_TRUE(player);
    loop().advance(1.0);
    ASSERT_TRUE(loop().runUntil([&] { return tap.sampleCount() >= std::size_t(1.0 * kRate); }));
    EXPECT_LE(tap.sampleCount(), aheadAtMost(1.0)) << "no further than the clock";

    // Paused and played again: the sound goes on from where the clock stood.
    player->pause();
    EXPECT_NEAR(player->currentPlaybackTime(), 1.0, 1e-9);
    player->play();
    loop().advance(0.5);
    ASSERT_TRUE(loop().runUntil([&] { return tap.streams().size() == 2 && tap.streams()[1].samples.size() >= 0.5 * kRate; }));
    // Moved on in time: from there to the end, and the end plays whole.
    player->setCurrentPlaybackTime(2.0);
    loop().advance(0.6);
    EXPECT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackEnded)}));
    ASSERT_TRUE(loop().runUntil([&] { return tap.streams().size() == 3 && tap.streams()[2].samples.size() >= from(2.0).size(); }));
    loop().advance(10);

    const auto streams = tap.streams();
    ASSERT_EQ(streams.size(), 3u);
    for (const auto& stream : streams) {
        EXPECT_EQ(stream.sampleRate, kRate);
        EXPECT_EQ(stream.channels, 1);
    }
    EXPECT_TRUE(startsAs(streams[0].samples, track));
    EXPECT_LE(streams[0].samples.size(), aheadAtMost(1.0)) << "the pause stopped it";
    EXPECT_TRUE(startsAs(streams[1].samples, from(1.0)));
    EXPECT_LE(streams[1].samples.size(), aheadAtMost(0.5)) << "the move in time stopped it";
    EXPECT_EQ(streams[2].samples, from(2.0));
}

TEST_F(MovieTest, AnMp4MoviesAacSoundIsHeardAsItsTone) {
    constexpr int kRate = 44100;
    const auto movie = base::Files::tmp() / "bought.mp4";
    ASSERT_TRUE(media::testing::writeTestMovieWithTone(movie, 20, 10, kRate));  // 2 s, as a camera would
    media::testing::AudioOutputTap tap;
    auto player = playing(movie);
    ASSERT_TRUE(player);
    loop().advance(2.1);
    ASSERT_EQ(reasons, (std::vector<int>{int(media::MovieFinishReason::PlaybackEnded)}));
    // Two seconds of sound, give or take the codec's frame.
    ASSERT_TRUE(loop().runUntil([&] { return tap.sampleCount() + 1024 >= std::size_t(2 * kRate); }));
    const auto heard = tap.streams().at(0).samples;
    // A lossy copy of the tone: its loudness, and its pitch by its crossings of zero.
    double energy = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        energy += double(heard[i]) * heard[i];
        if (i > 0 && (heard[i - 1] < 0) != (heard[i] < 0)) ++crossings;
    }
    const double rms = std::sqrt(energy / double(heard.size()));
    EXPECT_NEAR(rms, media::testing::kTestMovieToneLevel * 32767 / std::sqrt(2.0), 0.05 * 32767 * 0.5);
    EXPECT_NEAR(crossings / (double(heard.size()) / kRate), 2 * media::testing::kTestMovieToneHz, 10);
}

TEST_F(MovieTest, ExportsToMp4AtTheHighestQualityWithTheIndexFirst) {
    EXPECT_EQ(media::AssetExportSession::exportPresetsCompatibleWithAsset(clip),
              (std::vector<std::string>{media::kAssetExportPresetHighestQuality,
                                        media::kAssetExportPresetPassthrough}));
    auto mp4 = clip;
    mp4.replace_extension("mp4");
    auto session = exportTo(mp4);
    EXPECT_EQ(session->status(), media::AssetExportStatus::Completed);
    EXPECT_FALSE(session->error());

    auto bytes = readBytes(mp4);
    EXPECT_EQ(bytes.substr(4, 4), "ftyp");
    EXPECT_LT(bytes.find("moov"), bytes.find("mdat")) << "optimised for network use";
    auto movie = media::loadMovie(mp4.string());
    ASSERT_TRUE(movie.ok());
    EXPECT_NEAR(movie.value().duration, 2.5, 0.05);
    EXPECT_EQ(movie.value().width, 352);

    // The platform never writes over a file: a second export to it fails and leaves it.
    auto again = exportTo(mp4);
    EXPECT_EQ(again->status(), media::AssetExportStatus::Failed);
    EXPECT_EQ(again->error()->code, media::kExportErrorFileExists);
    EXPECT_EQ(readBytes(mp4), bytes);
}

TEST_F(MovieTest, AFileThatIsNoMovieOffersNoExport) {
    auto text = base::Files::tmp() / "note.MOV";
    ASSERT_TRUE(base::Files::writeAtomic(text, "just words"));
    EXPECT_TRUE(media::AssetExportSession::exportPresetsCompatibleWithAsset(text).empty());
    EXPECT_FALSE(media::AssetExportSession::create(text, media::kAssetExportPresetHighestQuality));
}

}  // namespace
