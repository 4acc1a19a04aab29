#include "platform/media/AudioSession.hpp"

#include <gtest/gtest.h>

#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;
using media::AudioSessionCategory;

class AudioSessionTest : public MediaTest {
protected:
    media::AudioSession& session = media::AudioSession::sharedInstance();
};

TEST_F(AudioSessionTest, RoutesPlayAndRecordToTheEarpieceUnlessTheSpeakerIsForced) {
    struct Case {
        AudioSessionCategory category;
        media::AudioSessionPortOverride port;
        media::AudioOutputRoute route;
        bool input;
    };
    using P = media::AudioSessionPortOverride;
    using R = media::AudioOutputRoute;
    for (Case c : {Case{AudioSessionCategory::Ambient, P::None, R::Speaker, false},
                   Case{AudioSessionCategory::Playback, P::None, R::Speaker, false},
                   Case{AudioSessionCategory::Record, P::None, R::Speaker, true},
                   Case{AudioSessionCategory::PlayAndRecord, P::None, R::Receiver, true},
                   Case{AudioSessionCategory::PlayAndRecord, P::Speaker, R::Speaker, true}}) {
        SCOPED_TRACE(media::categoryName(c.category));
        ASSERT_TRUE(session.setCategory(c.category).ok());
        ASSERT_TRUE(session.overrideOutputAudioPort(c.port).ok());
        EXPECT_EQ(session.currentRoute(), c.route);
        EXPECT_EQ(session.allowsInput(), c.input);
    }
}

TEST_F(AudioSessionTest, TellsOtherAppsOnlyWhenLettingGoWithTheOption) {
    using media::AudioSessionSetActiveOptions::NotifyOthersOnDeactivation;
    ASSERT_TRUE(session.setActive(true).ok());
    ASSERT_TRUE(session.setActive(false).ok());
    EXPECT_EQ(session.othersNotifiedCount(), 0);
    ASSERT_TRUE(session.setActive(true).ok());
    ASSERT_TRUE(session.setActive(false, NotifyOthersOnDeactivation).ok());
    ASSERT_TRUE(session.setActive(false, NotifyOthersOnDeactivation).ok());  // already inactive
    EXPECT_EQ(session.othersNotifiedCount(), 1);
}

TEST_F(AudioSessionTest, AFailedActivationKeepsTheSessionAsItWas) {
    session.setActivationFails(true);
    auto status = session.setActive(true);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, media::kAudioSessionErrorCannotActivate);
    EXPECT_FALSE(session.isActive());
}

TEST_F(AudioSessionTest, AsksForTheMicrophoneOnceAndAnswersAfterTheCallReturns) {
    session.setRecordPermissionAnswer(false);
    std::vector<bool> answers;
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(session.recordPermission(), media::RecordPermission::Undetermined);
    loop().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false}));

    session.setRecordPermissionAnswer(true);  // asked again, the first answer stands
    session.requestRecordPermission([&](bool granted) { answers.push_back(granted); });
    loop().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(session.recordPermission(), media::RecordPermission::Denied);
}

}  // namespace
