#include "platform/media/SystemSound.hpp"

#include <gtest/gtest.h>

#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

class SystemSoundTest : public MediaTest {};

TEST_F(SystemSoundTest, LogsWhatPlayedAndWhen) {
    auto caf = base::Files::tmp() / "in.caf";
    base::Files::makeDirectories(caf.parent_path());
    ASSERT_TRUE(base::Files::writeAtomic(caf, "caff"));
    auto id = media::createSystemSoundID(caf);
    ASSERT_TRUE(id);

    double start = loop().now();
    media::playSystemSound(1104);
    loop().advance(1.5);
    media::playSystemSound(*id);
    media::playSystemSound(media::kSystemSoundID_Vibrate);

    auto played = media::testing::playedSounds();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].id, 1104u);
    EXPECT_DOUBLE_EQ(played[0].time, start);
    EXPECT_EQ(played[1].file, caf);
    EXPECT_DOUBLE_EQ(played[1].time, start + 1.5);
    EXPECT_TRUE(played[2].isVibration());
    EXPECT_FALSE(played[1].isVibration());
}

TEST_F(SystemSoundTest, ADisposedSoundNoLongerPlaysAndMissingFilesMakeNone) {
    EXPECT_FALSE(media::createSystemSoundID(base::Files::tmp() / "absent.caf"));
    auto caf = base::Files::home() / "in.caf";
    ASSERT_TRUE(base::Files::writeAtomic(caf, "caff"));
    auto id = media::createSystemSoundID(caf);
    ASSERT_TRUE(id);
    media::disposeSystemSoundID(*id);
    media::playSystemSound(*id);
    EXPECT_TRUE(media::testing::playedSounds().empty());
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
