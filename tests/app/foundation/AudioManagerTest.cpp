#include "app/foundation/AudioManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Files.hpp"
#include "platform/media/AudioOutput.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/NowPlayingInfoCenter.hpp"
#include "platform/media/Wav.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

class AudioManagerTest : public kovi::testing::AppTest {
protected:
    AudioManagerTest() {
        media::AudioSession::sharedInstance().reset();
        manager = AudioManager::defaultManager();
        listen();
    }
    ~AudioManagerTest() override { media::AudioSession::sharedInstance().reset(); }

    // A real wave file of `seconds` of a tone, under tmp/.
    std::string writeTrack(const std::string& name, double seconds, double frequency = 440) {
        auto path = base::Files::tmp() / (name + ".wav");
        base::Files::makeDirectories(path.parent_path());
        auto writer = media::WavWriter::create(path, {});
        EXPECT_TRUE(writer);
        if (!writer) return {};
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = std::int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * frequency * double(i) / 8000)));
        }
        EXPECT_TRUE(writer->append(samples));
        EXPECT_TRUE(writer->finish());
        return path.string();
    }

    // What the manager posted since the last call, as "play", "pause",
    // "next", "pre" and "progress <value>".
    std::vector<std::string> heard() { return std::exchange(events, {}); }

    // Plays until the player has read the entry and started its clock.
    void waitUntilPlaying() {
        ASSERT_TRUE(loop.runUntil([&] { return manager->playing(); })) << "the entry never started";
    }

    std::shared_ptr<AudioManager> manager;
    base::RunLoop& loop = base::RunLoop::main();

private:
    void listen() {
        auto& center = base::NotificationCenter::defaultCenter();
        const std::vector<std::pair<const char*, const char*>> names{{kAudioPlayNotification, "play"},
                                                                     {kAudioPauseNotification, "pause"},
                                                                     {kAudioNextNotification, "next"},
                                                                     {kAudioPreNotification, "pre"}};
        for (const auto& [name, word] : names) {
            center.addObserver(listener, name, [this, word = std::string(word)](const base::Notification&) {
                events.push_back(word);
            });
        }
        center.addObserver(listener, kAudioProgressNotification, [this](const base::Notification& note) {
            char text[32];
            std::snprintf(text, sizeof text, "progress %.2f", note.objectValue().get<double>());
            events.emplace_back(text);
        });
    }

    std::shared_ptr<int> listener = std::make_shared<int>();
    std::vector<std::string> events;
};

TEST_F(AudioManagerTest, ANewManagerHasNothingToPlayAndAPlaybackSession) {
    EXPECT_EQ(AudioManager::defaultManager(), manager);
    EXPECT_EQ(manager->currentIndex(), -1);
    EXPECT_FALSE(manager->hasNext());
    EXPECT_FALSE(manager->hasPre());
    EXPECT_TRUE(manager->needURL());
    EXPECT_EQ(manager->progress(), 0.0f);
    EXPECT_EQ(manager->player()->movieSourceType(), media::MovieSourceType::Streaming);
    auto& session = media::AudioSession::sharedInstance();
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(session.category(), media::AudioSessionCategory::Playback);
    // Stopping a timer that never ran says nothing.
    manager->stopTick();
    EXPECT_TRUE(heard().empty());
}

TEST_F(AudioManagerTest, AddressesAreAddedAtTheEndAndInsertedAtTheFrontInTheirOrder) {
    manager->addAudioToList("b");
    manager->addAudioListToList({"c", "d"});
    manager->insertAudioToList("a");
    manager->insertAudioListToList({"x", "y"});
    EXPECT_EQ(manager->playList(), (std::vector<std::string>{"x", "y", "a", "b", "c", "d"}));
    manager->clearAudioList();
    EXPECT_TRUE(manager->playList().empty());
    EXPECT_EQ(manager->currentIndex(), -1);
}

TEST_F(AudioManagerTest, NextAndPreviousWrapAroundTheList) {
    const std::vector<std::string> tracks{writeTrack("one", 1), writeTrack("two", 1), writeTrack("three", 1)};
    // On an empty list they do nothing and say nothing.
    manager->next();
    manager->pre();
    EXPECT_EQ(manager->currentIndex(), -1);
    EXPECT_TRUE(heard().empty());

    manager->addAudioListToList(tracks);
    struct Step {
        void (AudioManager::*move)();
        int index;
        const char* word;
    };
    manager->playIndex(2);
    EXPECT_TRUE(manager->hasNext());
    EXPECT_TRUE(manager->hasPre());
    heard();
    const std::vector<Step> steps{
        {&AudioManager::next, 0, "next"}, {&AudioManager::pre, 2, "pre"}, {&AudioManager::pre, 1, "pre"},
        {&AudioManager::next, 2, "next"}, {&AudioManager::next, 0, "next"},
    };
    for (const auto& step : steps) {
        (manager.get()->*step.move)();
        EXPECT_EQ(manager->currentIndex(), step.index);
        EXPECT_EQ(manager->player()->contentURL(), tracks[std::size_t(step.index)]);
        EXPECT_EQ(*manager->tempURL(), tracks[std::size_t(step.index)]);
        // Each entry starts at 0 with its timer running; the move is told after.
        EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.00", "play", step.word}));
    }
    EXPECT_FALSE(manager->hasPre());

    // Out of the list: nothing plays.
    manager->playIndex(3);
    manager->playIndex(-1);
    EXPECT_EQ(manager->currentIndex(), 0);
    manager->playListAtFirst();
    EXPECT_EQ(manager->player()->contentURL(), tracks[0]);
}

TEST_F(AudioManagerTest, TheTimerReportsTheFractionPlayedTwiceASecondAndEachEndMovesOn) {
    manager->addAudioListToList({writeTrack("long", 2), writeTrack("short", 1)});
    manager->playListAtFirst();
    waitUntilPlaying();
    EXPECT_FALSE(manager->needURL());
    EXPECT_EQ(manager->duration(), 2.0f);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.00", "play"}));

    loop.advance(1.0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.25", "progress 0.50"}));

    // Paused: the clock moves on, the entry and its reports do not.
    manager->pause();
    loop.advance(3);
    EXPECT_EQ(heard(), std::vector<std::string>{"pause"});
    EXPECT_EQ(manager->currentPlaybackTime(), 1.0f);
    manager->resume();
    manager->resume();  // only once while the timer runs
    loop.advance(0.5);
    EXPECT_EQ(heard(), (std::vector<std::string>{"play", "progress 0.75"}));

    // The end of the entry: 1, the timer stops, the next entry starts.
    loop.advance(0.5);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 1.00", "pause", "progress 0.00", "play", "next"}));
    EXPECT_EQ(manager->currentIndex(), 1);
    waitUntilPlaying();
    EXPECT_EQ(manager->duration(), 1.0f);

    // The last entry's end wraps to the first: the list plays in a loop.
    loop.advance(1.0);
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.50", "progress 1.00", "pause", "progress 0.00", "play",
                                                 "next"}));
}

TEST_F(AudioManagerTest, EachEntryIsHeardThroughTheSoundOutputFromItsStart) {
    media::AudioOutput::setMode(media::AudioOutput::Mode::Silent);
    const std::vector<std::string> tracks{writeTrack("first", 1), writeTrack("second", 1, 660)};
    std::vector<std::vector<std::int16_t>> expected;
    for (const auto& track : tracks) expected.push_back(media::readWavSamples(track).value());
    media::testing::AudioOutputTap tap;
    manager->addAudioListToList(tracks);
    manager->playListAtFirst();
    waitUntilPlaying();
    loop.advance(1.0);
    ASSERT_EQ(manager->currentIndex(), 1);
    waitUntilPlaying();
    loop.advance(0.3);
    // Each entry's sound plays on a thread of its own: the second may open
    // its stream before the first has written all of its own.
    using Stream = media::testing::AudioOutputTap::Stream;
    auto entry = [&](std::size_t index) -> std::optional<Stream> {
        for (const auto& stream : tap.streams()) {
            if (stream.samples.size() > 1 && stream.samples.size() <= expected[index].size() &&
                std::equal(stream.samples.begin(), stream.samples.end(), expected[index].begin()) &&
                (index == 1 || stream.samples.size() == expected[0].size())) {
                return stream;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(loop.runUntil([&] { return entry(0) && entry(1) && entry(1)->samples.size() >= 0.3 * 8000; }));
    EXPECT_EQ(tap.streams().size(), 2u);
    EXPECT_EQ(entry(1)->sampleRate, 8000);
}

TEST_F(AudioManagerTest, SkippingMovesWithinTheEntryOrPastItsEndExactlyOnce) {
    manager->addAudioListToList({writeTrack("first", 2), writeTrack("second", 2)});
    manager->playListAtFirst();
    waitUntilPlaying();
    heard();

    manager->skipTo(0.75f);
    EXPECT_EQ(heard(), std::vector<std::string>{"progress 1.50"});  // the target in seconds
    EXPECT_EQ(manager->currentPlaybackTime(), 1.5f);
    loop.advance(0.25);
    EXPECT_EQ(manager->currentPlaybackTime(), 1.75f);

    manager->skipTo(1);
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 1.00", "pause", "progress 0.00", "play", "next"}));
    // The skipped entry's own end never comes.
    waitUntilPlaying();
    loop.advance(1.0);
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.25", "progress 0.50"}));
}

TEST_F(AudioManagerTest, AnEntryThatCannotBePlayedDoesNotMoveOn) {
    manager->addAudioToList((base::Files::tmp() / "missing.mp3").string());
    manager->addAudioToList(writeTrack("fine", 1));
    manager->playListAtFirst();
    ASSERT_TRUE(loop.runUntil([&] { return manager->player()->error().has_value(); }));
    loop.runUntilIdle();
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_EQ(heard(), (std::vector<std::string>{"progress 0.00", "play"}));

    // A finish reported for the member leaving changes nothing either.
    base::Notification left("MPMoviePlayerPlaybackDidFinishNotification",
                            base::Value{{media::kMoviePlayerPlaybackDidFinishReasonUserInfoKey, 2}});
    manager->audiofinished(&left);
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(AudioManagerTest, ChangingStateTogglesPlayingAndClearingGoesBackToIdle) {
    manager->playWithURL(writeTrack("toggle", 2));
    waitUntilPlaying();
    heard();
    EXPECT_FALSE(manager->changeStat());
    EXPECT_EQ(manager->stat(), media::MoviePlaybackState::Paused);
    EXPECT_TRUE(manager->changeStat());
    EXPECT_TRUE(manager->playing());
    EXPECT_EQ(heard(), (std::vector<std::string>{"pause", "play"}));

    manager->clearAudioList();
    EXPECT_EQ(heard(), std::vector<std::string>{"pause"});
    EXPECT_TRUE(manager->needURL());
    EXPECT_EQ(manager->stat(), media::MoviePlaybackState::Stopped);
    loop.advance(5);
    EXPECT_TRUE(heard().empty());
}

TEST_F(AudioManagerTest, TheNowPlayingInformationCarriesTheEntrysLength) {
    manager->playWithURL(writeTrack("titled", 2));
    waitUntilPlaying();
    auto artwork = gfx::Image::create({60, 60}, 2);
    manager->setMediaInfo(artwork, "夜曲", "林默");
    const auto& info = media::NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->albumTitle, "夜曲");
    EXPECT_EQ(info->artist, "林默");
    EXPECT_EQ(info->playbackDuration, 2.0);
    EXPECT_EQ(info->artwork, artwork);
}

}  // namespace
