/*
 * Runs voice recording, conversion to AMR and playback on a test clock, with a generated tone for
 * the microphone. The helpers start, stop and play turn the manager's callbacks into values: start
 * reports before it returns, while stop and play fill a shared Heard that can be read after the
 * clock has moved. A recording is written as a wave, and a successful stop converts it to AMR and
 * deletes the wave. Playing decodes the AMR file to a wave beside it and plays that. Further tests
 * cover failures, the level meter, permission, the proximity sensor, the audio session and
 * reminders.
 */
#include "app/chat/IMCDDeviceManager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/chat/IMAudioPlayerUtil.hpp"
#include "app/chat/IMAudioRecorderUtil.hpp"
#include "app/chat/IMVoiceConverter.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/media/SystemSound.hpp"
#include "platform/ui/Device.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using media::AudioSessionCategory;

// What a completion heard, once it was called.
struct Heard {
    // Tells a report without an error from no report at all, since code is empty in both cases.
    bool called = false;
    std::optional<std::string> path;
    int duration = 0;
    std::optional<long> code;
};

class IMCDDeviceManagerTest : public kovi::testing::MediaTest {
public:  // the table of cases below drives the fixture from outside
    // With permission granted a recording starts without a question, and the tone at half scale
    // gives it a known loudness.
    IMCDDeviceManagerTest() {
        session().setRecordPermission(media::RecordPermission::Granted);
        session().setInputSource(media::AudioSource::tone(440, 0.5));
    }

    static media::AudioSession& session() { return media::AudioSession::sharedInstance(); }
    static IMCDDeviceManager& manager() { return IMCDDeviceManager::sharedInstance(); }

    std::optional<long> start(const std::string& name) {
        // The -1 marks that no callback ran, as distinct from the empty value that means success.
        // The callback writes to this local by reference, so it has to run before the manager's
        // call returns.
        std::optional<long> code = -1;
        manager().asyncStartRecordingWithFileName(name, [&](std::optional<base::Error> error) {
            code = error ? std::optional<long>(error->code) : std::nullopt;
        });
        EXPECT_NE(code, std::optional<long>(-1)) << "the start reports before it returns";
        return code;
    }

    std::shared_ptr<Heard> stop() {
        // Shared with the callback, because a report may come after this method has returned.
        // Refusals are already in it on return.
        auto heard = std::make_shared<Heard>();
        manager().asyncStopRecordingWithCompletion(
            [heard](std::optional<std::string> path, int duration, std::optional<base::Error> error) {
                EXPECT_FALSE(heard->called) << "a stop reports once";
                heard->called = true;
                heard->path = path;
                heard->duration = duration;
                if (error) heard->code = error->code;
            });
        return heard;
    }

    std::shared_ptr<Heard> play(const std::string& path) {
        auto heard = std::make_shared<Heard>();
        manager().asyncPlayingWithPath(path, [heard](std::optional<base::Error> error) {
            heard->called = true;
            if (error) heard->code = error->code;
        });
        return heard;
    }

    // Records `seconds` of the tone under `name` and answers the AMR file.
    std::string record(const std::string& name, double seconds) {
        // Callers pass more than a second, since a shorter recording is refused with -100. A
        // failure leaves the returned path empty.
        EXPECT_EQ(start(name), std::nullopt);
        loop().advance(seconds);
        auto heard = stop();
        EXPECT_TRUE(loop().runUntil([&] { return heard->called; }));
        EXPECT_FALSE(heard->code);
        return heard->path.value_or("");
    }
};

TEST_F(IMCDDeviceManagerTest, ARecordingBecomesAnAmrFileOfWholeFramesAndPlaysBack) {
    EXPECT_EQ(start("1433131200123"), std::nullopt);
    EXPECT_TRUE(manager().isRecording());
    EXPECT_EQ(session().category(), AudioSessionCategory::Record);
    EXPECT_TRUE(session().isActive());
    loop().advance(3.7);
    auto heard = stop();
    EXPECT_FALSE(heard->called) << "the recorder reports later, on main";
    ASSERT_TRUE(loop().runUntil([&] { return heard->called; }));

    const auto amr = voicePath("1433131200123.amr");
    EXPECT_EQ(heard->path, amr.string());
    // Whole seconds, cut and not rounded: 3.7 gives 3.
    EXPECT_EQ(heard->duration, 3);
    EXPECT_FALSE(heard->code);
    // 3.7 s at 8 kHz is 29600 samples: 185 frames of 32 bytes after the magic.
    EXPECT_EQ(fileSize(amr), 6u + 185u * 32u);
    EXPECT_TRUE(IMVoiceConverter::isAMRFile(amr.string()));
    EXPECT_FALSE(std::filesystem::exists(voicePath("1433131200123.wav"))) << "the converted wave is deleted";
    EXPECT_FALSE(manager().isRecording());
    EXPECT_EQ(session().category(), AudioSessionCategory::Ambient);
    EXPECT_FALSE(session().isActive());

    // Decoding happens inside this call, so the new wave can be measured before the clock moves.
    auto played = play(amr.string());
    EXPECT_EQ(session().category(), AudioSessionCategory::Playback);
    EXPECT_TRUE(manager().isPlaying());
    // The twin beside it: the decoder's header and 160 samples a frame.
    EXPECT_EQ(fileSize(voicePath("1433131200123.wav")), 48u + 185u * 320u);
    // 185 frames of 20 ms last 3.7 s: at 3.6 the play is still going, and at 3.8 it has ended and
    // reported.
    loop().advance(3.6);
    EXPECT_FALSE(played->called);
    loop().advance(0.2);
    EXPECT_TRUE(played->called);
    EXPECT_FALSE(played->code);
    EXPECT_FALSE(manager().isPlaying());
    EXPECT_EQ(session().category(), AudioSessionCategory::Ambient);
    EXPECT_FALSE(session().isActive());
}

TEST_F(IMCDDeviceManagerTest, ARecordingRoundTripsThroughTheCodecWithItsSoundKept) {
    const auto amr = record("tone", 2.0);
    ASSERT_FALSE(amr.empty());
    const auto back = voicePath("back.wav");
    ASSERT_EQ(IMVoiceConverter::amrToWav(amr, back.string()), 0);
    auto samples = media::readWavSamples(back);
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->size(), 100u * 160u);
    // The codec keeps a 440 Hz tone at half scale: its loudness survives.
    double sum = 0;
    // The first 1600 samples, 0.2 s, are left out so the onset does not weigh in. A sine of
    // amplitude 0.5 has an RMS of 0.5 divided by the root of 2, about 0.354, and 0.08 is the room
    // given to a lossy codec.
    for (std::size_t i = 1600; i < samples->size(); ++i) sum += double((*samples)[i]) * double((*samples)[i]);
    const double rms = std::sqrt(sum / double(samples->size() - 1600)) / 32767.0;
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.08);
}

TEST_F(IMCDDeviceManagerTest, RecorderErrorsOnTheTestClock) {
    struct Case {
        const char* name;
        std::function<std::optional<long>(IMCDDeviceManagerTest&)> run;
        std::optional<long> code;
    };
    const std::vector<Case> cases = {
        {"stop with nothing recording", [](auto& t) { return t.stop()->code; }, -103},
        {"start without a name", [](auto& t) { return t.start(""); }, 1010},
        {"start with a path for a name", [](auto& t) { return t.start("../escape"); }, 1010},
        {"start while recording",
         [](auto& t) {
             EXPECT_EQ(t.start("first"), std::nullopt);
             return t.start("second");
         },
         -102},
        {"stop twice",
         [](auto& t) {
             EXPECT_EQ(t.start("twice"), std::nullopt);
             t.loop().advance(2);
             auto first = t.stop();
             // The second stop is refused at once with -103, while the first is still waiting for
             // its recorder and succeeds later.
             auto code = t.stop()->code;
             EXPECT_TRUE(t.loop().runUntil([&] { return first->called; }));
             EXPECT_FALSE(first->code) << "the first stop goes on";
             return code;
         },
         -103},
        {"a file that cannot be made",
         [](auto& t) {
             // A directory with the wave's name stands in the way, so the recorder cannot create
             // its file.
             std::filesystem::create_directories(t.voicePath("blocked.wav"));
             return t.start("blocked");
         },
         1035},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may leave its recording open, as "start while recording" does. Without this
        // cancel the next start would be refused with -102.
        manager().cancelCurrentRecording();
        auto code = c.run(*this);
        EXPECT_EQ(code, c.code);
        loop().advance(2);
    }
}

TEST_F(IMCDDeviceManagerTest, AStopUnderASecondIsRefusedAndTheRecordingEndsASecondLater) {
    EXPECT_EQ(start("short"), std::nullopt);
    // 0.4 s is below the one-second minimum. The refusal comes at once, but the recorder stays
    // open for another second, and until then both stop and start are turned down.
    loop().advance(0.4);
    auto heard = stop();
    ASSERT_TRUE(heard->called) << "reported at once";
    EXPECT_EQ(heard->code, -100);
    EXPECT_FALSE(heard->path);
    EXPECT_EQ(stop()->code, -103) << "the first stop is still under way";
    EXPECT_EQ(start("again"), -102) << "the recorder is still open";
    EXPECT_TRUE(manager().isRecording());
    // 0.99 s after the refused stop it still records; 1.01 s after it, the end is due.
    loop().advance(0.99);
    EXPECT_TRUE(manager().isRecording());
    loop().advance(0.02);
    ASSERT_TRUE(loop().runUntil([&] { return !manager().isRecording(); }));
    EXPECT_FALSE(std::filesystem::exists(voicePath("short.amr")));
    EXPECT_TRUE(std::filesystem::exists(voicePath("short.wav"))) << "the short wave stays";
    EXPECT_EQ(session().category(), AudioSessionCategory::Ambient);
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(start("next"), std::nullopt);
}

TEST_F(IMCDDeviceManagerTest, AFailedConversionKeepsTheWaveAndSendsNothing) {
    std::filesystem::create_directories(voicePath("kept.amr"));  // the AMR file cannot be written
    EXPECT_EQ(start("kept"), std::nullopt);
    loop().advance(1.5);
    auto heard = stop();
    ASSERT_TRUE(loop().runUntil([&] { return heard->called; }));
    EXPECT_EQ(heard->code, -104);
    EXPECT_FALSE(heard->path);
    // 1.5 s at 8 kHz is 12000 samples of two bytes behind a 44-byte header, 24044 bytes. The wave
    // is whole and still there, though a successful conversion would have deleted it.
    EXPECT_EQ(fileSize(voicePath("kept.wav")), 44u + 12000u * 2u);
    EXPECT_EQ(session().category(), AudioSessionCategory::Ambient);
}

TEST_F(IMCDDeviceManagerTest, ACancelledRecordingReportsNothing) {
    EXPECT_EQ(start("dropped"), std::nullopt);
    loop().advance(2);
    // Cancelling closes the recorder at once, without the conversion, the deletion of the wave and
    // the return to the ambient category that a completed stop brings.
    manager().cancelCurrentRecording();
    EXPECT_FALSE(manager().isRecording());
    loop().advance(2);
    EXPECT_TRUE(std::filesystem::exists(voicePath("dropped.wav"))) << "the file stays";
    EXPECT_FALSE(std::filesystem::exists(voicePath("dropped.amr")));
    EXPECT_EQ(session().category(), AudioSessionCategory::Record) << "the session is left as it was";
    EXPECT_EQ(start("after"), std::nullopt);
}

TEST_F(IMCDDeviceManagerTest, PlaybackUsesTheTwinAndStopsAnEarlierPlayWithoutItsReport) {
    const auto first = record("first", 2);
    const auto second = record("second", 1.2);
    // This play writes the wave beside the first AMR file, and the replay further down depends on
    // it.
    auto one = play(first);
    loop().advance(0.5);
    auto two = play(second);
    // Three more seconds outlast both recordings, so the silence of the first play is not a matter
    // of waiting too briefly.
    loop().advance(3);
    EXPECT_FALSE(one->called) << "a replaced play never reports";
    EXPECT_TRUE(two->called);
    EXPECT_FALSE(two->code);

    // Once the twin exists the AMR file is not read again.
    ASSERT_TRUE(base::Files::writeAtomic(first, "not a voice file"));
    auto again = play(first);
    loop().advance(2.1);
    EXPECT_TRUE(again->called);
    EXPECT_FALSE(again->code);

    manager().stopPlaying();
    EXPECT_FALSE(manager().isPlaying());
}

TEST_F(IMCDDeviceManagerTest, PlaybackFailures) {
    const auto bogus = voicePath("bogus.amr");
    // A first frame that is no speech: nothing in the file can be read.
    ASSERT_TRUE(base::Files::writeAtomic(bogus, std::string("#!AMR\n\x7c") + std::string(32, '\x3c')));
    const auto text = voicePath("note.amr");
    ASSERT_TRUE(base::Files::writeAtomic(text, "hello"));
    struct Case {
        std::string path;
        long code;
    };
    // A missing file, one with the header but no readable frame, and one without the header share
    // the code -101. It arrives before play returns, so the clock is not moved.
    for (const Case& c : {Case{voicePath("missing.amr").string(), -101}, Case{bogus.string(), -101},
                          Case{text.string(), -101}}) {
        SCOPED_TRACE(c.path);
        auto heard = play(c.path);
        EXPECT_TRUE(heard->called);
        EXPECT_EQ(heard->code, c.code);
        // A leftover wave would be taken for a finished twin by the next play, which does not read
        // the AMR file once a twin exists.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(c.path).replace_extension("wav")))
            << "no partial twin is left to replay";
    }
}

TEST_F(IMCDDeviceManagerTest, ThePlayerReportsMissingBrokenAndCutFiles) {
    writeWav(voicePath("whole.wav"), tone(8000));
    ASSERT_TRUE(base::Files::writeAtomic(voicePath("noise.wav"), "RIFF....WAVEjunk"));
    // A wave whose data chunk promises two seconds but holds one.
    auto cut = readBytes(voicePath("whole.wav"));
    // In a 44-byte wave header bytes 40 to 43 hold the data size, low byte first. These three set
    // it to 64000, and the fourth stays as it was.
    cut[40] = char(0x00), cut[41] = char(0xFA), cut[42] = char(0x00);
    ASSERT_TRUE(base::Files::writeAtomic(voicePath("cut.wav"), cut));
    struct Case {
        std::string path;
        std::optional<long> code;
    };
    const std::vector<Case> cases = {
        {voicePath("whole.wav").string(), std::nullopt},
        {voicePath("absent.wav").string(), 1010},
        {voicePath("noise.wav").string(), 1035},
        {voicePath("cut.wav").string(), 1037},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        bool called = false;
        std::optional<long> code;
        IMAudioPlayerUtil::asyncPlayingWithPath(c.path, [&](std::optional<base::Error> error) {
            called = true;
            if (error) code = error->code;
        });
        // 2.5 s is longer than the sound in the whole file, so a play that succeeds has ended and
        // reported by then.
        loop().advance(2.5);
        EXPECT_TRUE(called);
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(IMAudioPlayerUtil::isPlaying());
    }

    // A missing file leaves an earlier play going, unreported.
    bool firstCalled = false;
    IMAudioPlayerUtil::asyncPlayingWithPath(voicePath("whole.wav").string(), [&](auto) { firstCalled = true; });
    // The missing file is turned down without touching the current play, so the playing path still
    // names whole.wav. Stopping then ends that play without calling its callback.
    IMAudioPlayerUtil::asyncPlayingWithPath(voicePath("absent.wav").string(), [](auto) {});
    EXPECT_TRUE(IMAudioPlayerUtil::isPlaying());
    EXPECT_EQ(IMAudioPlayerUtil::playingFilePath(), voicePath("whole.wav").string());
    IMAudioPlayerUtil::stopCurrentPlaying();
    loop().advance(2);
    EXPECT_FALSE(firstCalled);
    EXPECT_FALSE(IMAudioPlayerUtil::playingFilePath());
}

TEST_F(IMCDDeviceManagerTest, TheLevelMeterFollowsThePeak) {
    EXPECT_EQ(manager().emPeekRecorderVoiceMeter(), 0) << "nothing recording";
    struct Case {
        double amplitude;
        double level;
    };
    for (Case c : {Case{1.0, 1.0}, Case{0.1, 0.1}, Case{0.5, 0.5}, Case{0, 0}}) {
        SCOPED_TRACE(c.amplitude);
        session().setInputSource(media::AudioSource::tone(440, c.amplitude));
        EXPECT_EQ(start("meter"), std::nullopt);
        // 50 ms at 8 kHz is 400 samples, about 22 periods of the tone, enough to meet its peak.
        // The level equals the amplitude, 0.1 for 0.1, and is not in decibels.
        loop().advance(0.05);
        EXPECT_NEAR(manager().emPeekRecorderVoiceMeter(), c.level, 0.01);
        manager().cancelCurrentRecording();
    }
}

TEST_F(IMCDDeviceManagerTest, TheMicrophoneIsAskedForOnce) {
    session().setRecordPermission(media::RecordPermission::Undetermined);
    session().setRecordPermissionAnswer(true);
    // With permission undetermined the check asks and answers false for now. The granted answer
    // arrives through the loop, and the next check finds it.
    EXPECT_FALSE(manager().emCheckMicrophoneAvailability()) << "the answer comes after the question returns";
    loop().runUntilIdle();
    EXPECT_TRUE(manager().emCheckMicrophoneAvailability());
    session().setRecordPermission(media::RecordPermission::Denied);
    EXPECT_FALSE(manager().emCheckMicrophoneAvailability());
}

class ProximityDelegate : public IMCDDeviceManagerDelegate {
public:
    void proximitySensorChanged(bool close) override { heard.push_back(close); }
    std::vector<bool> heard;
};

TEST_F(IMCDDeviceManagerTest, TheProximitySensorIsOffUntilAVoicePlaysAndTellsTheDelegate) {
    auto& device = ui::Device::currentDevice();
    auto delegate = std::make_shared<ProximityDelegate>();
    manager().setDelegate(delegate);
    EXPECT_TRUE(manager().isSupportProximitySensor());
    EXPECT_FALSE(device.isProximityMonitoringEnabled()) << "off after creation";
    device.sensorReportsProximity(true);
    EXPECT_TRUE(delegate->heard.empty());

    EXPECT_TRUE(manager().enableProximitySensor());
    EXPECT_TRUE(manager().isProximitySensorEnabled());
    device.sensorReportsProximity(true);
    EXPECT_TRUE(manager().isCloseToUser());
    device.sensorReportsProximity(false);
    device.sensorReportsProximity(true);
    EXPECT_EQ(delegate->heard, (std::vector<bool>{true, false, true}));

    // The last report said close, yet turning the sensor off resets that to false, and the
    // delegate's list stays at three.
    EXPECT_TRUE(manager().disableProximitySensor());
    EXPECT_FALSE(manager().isCloseToUser());
    EXPECT_FALSE(manager().isProximitySensorEnabled());
    EXPECT_EQ(delegate->heard.size(), 3u) << "turning it off tells nobody";
}

TEST_F(IMCDDeviceManagerTest, ADeviceWithoutTheSensorNeverHearsOfIt) {
    auto& device = ui::Device::currentDevice();
    device.setHasProximitySensor(false);
    // A separate manager, created after the sensor was taken away, so that its creation as well as
    // its later calls meet a device without one.
    IMCDDeviceManager own;
    auto delegate = std::make_shared<ProximityDelegate>();
    own.setDelegate(delegate);
    EXPECT_FALSE(own.isSupportProximitySensor());
    EXPECT_FALSE(own.enableProximitySensor());
    EXPECT_FALSE(own.disableProximitySensor());
    EXPECT_FALSE(device.isProximityMonitoringEnabled());
    device.sensorReportsProximity(true);
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_FALSE(own.isProximitySensorEnabled());
}

TEST_F(IMCDDeviceManagerTest, TheSessionIsSetOnlyWhenItsUseOrActivityChanges) {
    EXPECT_FALSE(manager().setupAudioSessionCategory(IMCDDeviceManager::Playing, true));
    EXPECT_EQ(session().category(), AudioSessionCategory::Playback);
    EXPECT_TRUE(session().isActive());
    EXPECT_FALSE(manager().setupAudioSessionCategory(7, false)) << "an unknown use is ambient";
    EXPECT_EQ(session().category(), AudioSessionCategory::Ambient);
    // Two calls give a count of one: others are notified when the session is made inactive, not
    // when it is made active.
    EXPECT_EQ(session().othersNotifiedCount(), 1);

    // Activation is made to fail once the session has settled on ambient. The error is handed back
    // and currentCategory still says ambient, so a failed change is not recorded as made.
    session().setActivationFails(true);
    auto failure = manager().setupAudioSessionCategory(IMCDDeviceManager::Recording, true);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 1035);
    EXPECT_EQ(manager().currentCategory(), AudioSessionCategory::Ambient) << "kept as it was";
}

TEST_F(IMCDDeviceManagerTest, NewMessageRemindersPlayTheSoundAndTheVibration) {
    // The list of played sounds is shared by the whole process, so it is emptied first. Then the
    // sound, known by its returned id, and the vibration are expected in that order.
    media::testing::resetSystemSounds();
    auto id = manager().playNewMessageSound();
    manager().playVibration();
    auto played = media::testing::playedSounds();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].id, id);
    EXPECT_TRUE(played[1].isVibration());
}

}  // namespace
