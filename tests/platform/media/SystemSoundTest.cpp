#include "platform/media/SystemSound.hpp"

#include <gtest/gtest.h>

#include "platform/base/Log.hpp"
#include "platform/media/Caf.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

class SystemSoundTest : public MediaTest {
protected:
    // A tenth of a second of a tone, as a CAF file at `path`.
    static media::PcmSound writeChime(const std::filesystem::path& path) {
        media::PcmSound chime{8000, 1, tone(800, 880)};
        EXPECT_TRUE(media::writeCafSound(path, chime));
        return chime;
    }
};

TEST_F(SystemSoundTest, LogsWhatPlayedAndWhen) {
    auto caf = base::Files::tmp() / "in.caf";
    writeChime(caf);
    auto id = media::createSystemSoundID(caf);
    ASSERT_TRUE(id);

    // A machine without a sound card or a motor still tells, in the program's
    // log, of a sound and the vibration; not of every key click.
    std::vector<std::pair<base::LogLevel, std::string>> logged;
    base::setLogSink([&](base::LogLevel level, const std::string& line) { logged.emplace_back(level, line); });
    double start = loop().now();
    media::playSystemSound(1104);
    loop().advance(1.5);
    media::playSystemSound(*id);
    media::playSystemSound(media::kSystemSoundID_Vibrate);
    base::setLogSink(nullptr);
    std::vector<std::string> told;
    for (const auto& [level, line] : logged) {
        if (level >= base::LogLevel::Info) told.push_back(line);
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("in.caf"), std::string::npos) << told[0];
    EXPECT_NE(told[1].find("vibrat"), std::string::npos) << told[1];

    auto played = media::testing::playedSounds();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].id, 1104u);
    EXPECT_DOUBLE_EQ(played[0].time, start);
    EXPECT_EQ(played[1].file, caf);
    EXPECT_DOUBLE_EQ(played[1].time, start + 1.5);
    EXPECT_TRUE(played[2].isVibration());
    EXPECT_FALSE(played[1].isVibration());
}

TEST_F(SystemSoundTest, ADisposedSoundNoLongerPlaysAndMissingOrSoundlessFilesMakeNone) {
    EXPECT_FALSE(media::createSystemSoundID(base::Files::tmp() / "absent.caf"));
    auto text = base::Files::home() / "note.caf";
    ASSERT_TRUE(base::Files::writeAtomic(text, "caff, but no sound"));
    EXPECT_FALSE(media::createSystemSoundID(text));
    auto caf = base::Files::home() / "in.caf";
    writeChime(caf);
    auto id = media::createSystemSoundID(caf);
    ASSERT_TRUE(id);
    media::disposeSystemSoundID(*id);
    media::playSystemSound(*id);
    EXPECT_TRUE(media::testing::playedSounds().empty());
}

TEST_F(SystemSoundTest, AFilesSoundIsHeardWholeThoughDisposedOfAtOnceAndTheKeyClickIsHeardButNoVibration) {
    auto caf = base::Files::tmp() / "in.caf";
    const auto chime = writeChime(caf);
    auto wave = base::Files::tmp() / "ding.wav";
    const auto ding = tone(1600, 660);
    writeWav(wave, ding);
    media::testing::AudioOutputTap tap;
    for (const auto& file : {caf, wave}) {
        auto id = media::createSystemSoundID(file);
        ASSERT_TRUE(id);
        media::playSystemSound(*id);
        media::disposeSystemSoundID(*id);
    }
    media::playSystemSound(media::kSystemSoundID_Vibrate);
    media::playSystemSound(media::kSystemSoundID_KeyClick);
    // Each plays on a thread of its own: they may open their streams in any
    // order. The two files are told apart by their lengths, the click by
    // being neither.
    using Stream = media::testing::AudioOutputTap::Stream;
    auto heard = [&](const std::function<bool(const Stream&)>& which) -> std::optional<Stream> {
        for (const auto& s : tap.streams()) {
            if (which(s)) return s;
        }
        return std::nullopt;
    };
    auto ofLength = [](std::size_t n) { return [n](const Stream& s) { return s.samples.size() == n; }; };
    auto click = [&](const Stream& s) { return s.samples.size() != chime.samples.size() && s.samples.size() != ding.size(); };
    ASSERT_TRUE(loop().runUntil([&] {
        return tap.streams().size() == 3 && heard(ofLength(chime.samples.size())) && heard(ofLength(ding.size()));
    }));
    EXPECT_EQ(heard(ofLength(chime.samples.size()))->samples, chime.samples);
    EXPECT_EQ(heard(ofLength(ding.size()))->samples, ding);
    // The vibration opened no stream; the click's is short and not silent.
    ASSERT_TRUE(loop().runUntil([&] { return heard(click) && heard(click)->samples.size() > 100; }));
    const auto clicked = *heard(click);
    EXPECT_LT(double(clicked.samples.size()) / clicked.sampleRate, 0.1);
    EXPECT_GT(*std::max_element(clicked.samples.begin(), clicked.samples.end()), 3000);
}

TEST_F(SystemSoundTest, RunsTheCompletionOnTheMainLoopAfterEachPlay) {
    std::vector<media::SystemSoundID> completed;
    media::addSystemSoundCompletion(media::kSystemSoundID_Vibrate, [&](media::SystemSoundID id) {
        completed.push_back(id);
    });
    media::playSystemSound(media::kSystemSoundID_Vibrate);
    EXPECT_TRUE(completed.empty());
    loop().runUntilIdle();
    EXPECT_EQ(completed, (std::vector<media::SystemSoundID>{media::kSystemSoundID_Vibrate}));
    media::removeSystemSoundCompletion(media::kSystemSoundID_Vibrate);
    media::playSystemSound(media::kSystemSoundID_Vibrate);
    loop().runUntilIdle();
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(SystemSoundTest, RemindersPlayAtMostOnceInThreeSeconds) {
    // Messages at 0, 1, 2.99, 3.0 and 5.9 s after the first; a reminder
    // plays for the first, and for any message three seconds after the last one played.
    struct Case {
        double at;
        bool plays;
    };
    media::ReminderThrottle throttle;
    double start = loop().now();
    for (Case c : {Case{0, true}, Case{1, false}, Case{2.99, false}, Case{3.0, true}, Case{5.9, false}, Case{6.0, true}}) {
        loop().advance(start + c.at - loop().now());
        EXPECT_EQ(throttle.allow(), c.plays) << c.at;
    }
}

}  // namespace
