#include "platform/media/AudioRecorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/media/AudioSession.hpp"
#include "platform/media/VoiceCodec.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"

namespace {

using kovi::testing::MediaTest;

struct RecorderWatcher : media::AudioRecorderDelegate {
    std::vector<bool> finished;
    void audioRecorderDidFinishRecording(media::AudioRecorder&, bool ok) override { finished.push_back(ok); }
};

class AudioRecorderTest : public MediaTest {
protected:
    AudioRecorderTest() {
        auto& session = media::AudioSession::sharedInstance();
        EXPECT_TRUE(session.setCategory(media::AudioSessionCategory::Record).ok());
        EXPECT_TRUE(session.setActive(true).ok());
    }

    std::shared_ptr<media::AudioRecorder> makeRecorder(const std::string& name = "voice.wav") {
        auto result = media::AudioRecorder::create(voicePath(name), {});
        EXPECT_TRUE(result.ok());
        auto recorder = result.ok() ? result.value() : nullptr;
        if (recorder) recorder->setDelegate(watcher);
        return recorder;
    }

    // Records `seconds` of what the microphone hears; the file is complete after.
    std::shared_ptr<media::AudioRecorder> record(double seconds) {
        auto recorder = makeRecorder();
        EXPECT_TRUE(recorder->record());
        loop().advance(seconds);
        recorder->stop();
        loop().runUntilIdle();
        return recorder;
    }

    static double rms(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
        double sum = 0;
        for (std::size_t i = from; i < samples.size(); ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(samples.size() - from));
    }
    static int zeroCrossings(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
        int n = 0;
        for (std::size_t i = from + 1; i < samples.size(); ++i) n += (samples[i - 1] < 0) != (samples[i] < 0);
        return n;
    }

    std::shared_ptr<RecorderWatcher> watcher = std::make_shared<RecorderWatcher>();
};

TEST_F(AudioRecorderTest, ARecordedToneGoesToAmrAndBackWithTheSizesTheCodecImplies) {
    media::AudioSession::sharedInstance().setInputSource(media::AudioSource::tone(440, 0.5));
    auto recorder = record(3.7);
    EXPECT_EQ(watcher->finished, (std::vector<bool>{true}));

    // 3.7 s at 8 kHz: 29600 samples after a 44-byte header.
    auto wav = recorder->url();
    EXPECT_EQ(fileSize(wav), 44u + 29600u * 2u);
    media::WavInfo info;
    auto recorded = media::readWavSamples(wav, &info);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(info.format, (media::PcmFormat{8000, 1, 16}));
    EXPECT_NEAR(info.duration(), 3.7, 1e-9);

    // 29600 / 160 = 185 frames of 32 bytes after the 6-byte magic.
    auto amr = voicePath("voice.amr");
    ASSERT_EQ(media::wavFileToAmr(wav, amr), 185);
    EXPECT_EQ(fileSize(amr), 6u + 185u * 32u);

    auto back = voicePath("voice-back.wav");
    ASSERT_EQ(media::amrFileToWav(amr, back), 185);
    EXPECT_EQ(fileSize(back), 48u + 185u * 320u);

    // What comes back is still the tone: the same loudness and pitch, give or
    // take what a 12.2 kbit/s speech codec loses (its first frames settle).
    auto decoded = media::readWavSamples(back);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 185u * 160u);
    std::vector<std::int16_t> original(recorded->begin(), recorded->begin() + 185 * 160);
    EXPECT_NEAR(rms(*decoded, 1600) / rms(original, 1600), 1.0, 0.3);
    EXPECT_NEAR(double(zeroCrossings(*decoded, 1600)) / zeroCrossings(original, 1600), 1.0, 0.1);
}

TEST_F(AudioRecorderTest, MetersThePeakOfWhatWasHeardSinceTheLastPoll) {
    struct Case {
        double amplitude;
        float peakDb;
    };
    for (Case c : {Case{1.0, 0.0f}, Case{0.1, -20.0f}, Case{0.0, -160.0f}}) {
        SCOPED_TRACE(c.amplitude);
        media::AudioSession::sharedInstance().setInputSource(media::AudioSource::tone(400, c.amplitude));
        auto recorder = makeRecorder();
        recorder->setMeteringEnabled(true);
        ASSERT_TRUE(recorder->record());
        loop().advance(0.05);
        recorder->updateMeters();
        EXPECT_NEAR(recorder->peakPowerForChannel(0), c.peakDb, 0.05);
        // The level the recording overlay shows: 10^(0.05 dB).
        double level = std::pow(10.0, 0.05 * recorder->peakPowerForChannel(0));
        EXPECT_NEAR(level, c.amplitude, 0.005);
        recorder->stop();
        loop().runUntilIdle();
    }
}

TEST_F(AudioRecorderTest, StopsFromABackgroundThreadAndFinishesOnTheMainLoop) {
    auto recorder = makeRecorder();
    ASSERT_TRUE(recorder->record());
    loop().advance(2.0);
    EXPECT_DOUBLE_EQ(recorder->currentTime(), 2.0);
    std::thread([recorder] { recorder->stop(); }).join();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(watcher->finished.empty()) << "the delegate hears it on the main loop";
    // A new start waits until the stopped recording is complete.
    EXPECT_FALSE(recorder->record());
    loop().advance(1.0);  // time after the stop is not recorded
    EXPECT_EQ(watcher->finished, (std::vector<bool>{true}));
    EXPECT_EQ(fileSize(recorder->url()), 44u + 16000u * 2u);
}

TEST_F(AudioRecorderTest, AShortRecordingStillLeavesAWholeWaveFile) {
    // The one-second minimum of a voice message is the caller's rule: the
    // recorder's part is a valid file of exactly what was heard.
    auto recorder = record(0.4);
    EXPECT_EQ(watcher->finished, (std::vector<bool>{true}));
    auto info = media::readWavInfo(recorder->url());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frames(), 3200u);
    EXPECT_EQ(media::wavFileToAmr(recorder->url(), voicePath("short.amr")), 20);
}

TEST_F(AudioRecorderTest, RecordsOnlyInACategoryThatTakesInput) {
    auto& session = media::AudioSession::sharedInstance();
    for (auto category : {media::AudioSessionCategory::Ambient, media::AudioSessionCategory::Playback}) {
        ASSERT_TRUE(session.setCategory(category).ok());
        EXPECT_FALSE(makeRecorder()->record()) << media::categoryName(category);
    }
    ASSERT_TRUE(session.setCategory(media::AudioSessionCategory::PlayAndRecord).ok());
    EXPECT_TRUE(makeRecorder()->record());
}

TEST_F(AudioRecorderTest, WithoutTheMembersPermissionTheRecordingIsSilent) {
    auto& session = media::AudioSession::sharedInstance();
    session.setInputSource(media::AudioSource::tone(440, 0.8));
    session.setRecordPermission(media::RecordPermission::Denied);
    auto recorder = record(1.0);
    auto samples = media::readWavSamples(recorder->url());
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 8000u);
    EXPECT_EQ(rms(*samples), 0.0);
}

TEST_F(AudioRecorderTest, RefusesFormatsOtherThanLinearPcmAndFoldersThatDoNotExist) {
    media::AudioRecorderSettings aac;
    aac.formatID = media::AudioFormatID::MPEG4AAC;
    auto refused = media::AudioRecorder::create(voicePath("a.m4a"), aac);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, media::kAudioRecorderErrorUnsupportedFormat);

    auto nowhere = media::AudioRecorder::create(base::Files::home() / "no" / "such" / "folder.wav", {});
    ASSERT_FALSE(nowhere.ok());
    EXPECT_EQ(nowhere.error().code, media::kAudioRecorderErrorCannotCreateFile);
}

TEST_F(AudioRecorderTest, RecordsTheMicrophoneFromAWaveFile) {
    auto source = voicePath("source.wav");
    writeWav(source, tone(4000, 300, 0.25));  // half a second, then silence
    media::AudioSession::sharedInstance().setInputSource(media::AudioSource::file(source));
    auto recorder = record(1.0);
    auto samples = media::readWavSamples(recorder->url());
    ASSERT_TRUE(samples);
    std::vector<std::int16_t> first(samples->begin(), samples->begin() + 4000);
    std::vector<std::int16_t> second(samples->begin() + 4000, samples->end());
    EXPECT_EQ(first, tone(4000, 300, 0.25));
    EXPECT_EQ(rms(second), 0.0);
}

}  // namespace
