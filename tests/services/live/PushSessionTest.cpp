/*
 * Checks the push session from the host's side: what it publishes, which states it passes through,
 * and how it deals with refusals, disconnects, a slow network and a new configuration. Apart from
 * the tests of addresses, a session publishes to an in-memory ingest whose stored FLV tags are
 * then counted and examined, while the recorder collects what the session tells its delegate. A
 * test starts the session, streams seconds of the test pattern and waits for the tags, because
 * encoding and sending finish after the streaming call. Many expected numbers follow from 30
 * pictures a second plus one codec header.
 */
#include "services/live/PushSession.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Render.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"
#include "tests/services/live/LiveTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::LiveTest;
using live::StreamState;

// Tag types as the FLV format numbers them; the ingest's tags carry them in `type`.
constexpr int kAudio = 8;
constexpr int kVideo = 9;
constexpr int kData = 18;

class PushSessionTest : public LiveTest {
protected:
    std::shared_ptr<live::MemoryIngest> ingest = std::make_shared<live::MemoryIngest>();
};

TEST_F(PushSessionTest, TheStreamDescriptionGivesAPublishAddressOnlyFromPlainParts) {
    struct Case {
        const char* name;
        base::Value json;
        const char* url;
    };
    const Case cases[] = {
        {"whole", {{"id", "s"}, {"hub", "kovi"}, {"title", "live_1"}, {"hosts", {{"publish", {{"rtmp", "127.0.0.1:1935"}}}}}},
         "rtmp://127.0.0.1:1935/kovi/live_1"},
        {"no hub", {{"title", "live_1"}, {"hosts", {{"publish", {{"rtmp", "127.0.0.1"}}}}}}, ""},
        {"credentials in the host", {{"hub", "kovi"}, {"title", "t"}, {"hosts", {{"publish", {{"rtmp", "u:p@evil"}}}}}}, ""},
        {"a path in the host", {{"hub", "kovi"}, {"title", "t"}, {"hosts", {{"publish", {{"rtmp", "h/x"}}}}}}, ""},
        {"a parent folder as title", {{"hub", "kovi"}, {"title", ".."}, {"hosts", {{"publish", {{"rtmp", "h"}}}}}}, ""},
        {"a query in the title", {{"hub", "kovi"}, {"title", "t?x=1"}, {"hosts", {{"publish", {{"rtmp", "h"}}}}}}, ""},
        {"a number as hub", {{"hub", 5}, {"title", "t"}, {"hosts", {{"publish", {{"rtmp", "h"}}}}}}, ""},
        {"not an object", base::Value::array(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(live::StreamDescription(c.json).publishURL(), c.url) << c.name;
    }
    EXPECT_EQ(description().id(), kStreamId);
    EXPECT_EQ(live::StreamDescription(base::Value{{"id", 5}}).id(), "") << "an id that is not text";
}

TEST_F(PushSessionTest, AStartPublishesTheTestPatternAndTheToneAsFlv) {
    auto session = makeSession(ingest);
    ASSERT_TRUE(start(*session));
    EXPECT_EQ(session->streamState(), StreamState::Connected);
    // The whole list is compared, so a repeated or extra state fails as well.
    EXPECT_EQ(recorder->states, (std::vector{StreamState::Connecting, StreamState::Connected}));
    stream(*session, 2);
    // Pictures at 0, 1/30 ... 2 s: 61, after the codec's sequence header.
    ASSERT_TRUE(waitFor([&] { return countTags(*ingest, kVideo) == 62; }));

    auto tags = ingest->tags(kStreamId);
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ(tags[0].type, kData) << "the stream's metadata comes first";
    // Then the codecs' sequence headers, then the first picture, a key frame.
    auto firstVideo = std::find_if(tags.begin(), tags.end(), [](const auto& t) { return t.type == kVideo; });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(firstVideo, tags.end());
    EXPECT_TRUE(firstVideo->keyframe);
    // 44100 Hz in frames of 1024 samples: about 86 frames in two seconds, plus the header.
    EXPECT_NEAR(countTags(*ingest, kAudio), 87, 2);
    std::uint32_t last = 0;
    for (const auto& tag : tags) {
        if (tag.type != kVideo) continue;
        // Equal stamps are allowed: the codec's header is a video tag too and can share the first
        // picture's time.
        EXPECT_GE(tag.timestamp, last);
        last = tag.timestamp;
    }
    // The 61st picture is 60 intervals of 1/30 s after the first, which is 2000 ms.
    EXPECT_EQ(last, 2000u);
    ASSERT_FALSE(recorder->statuses.empty());
    // One second's worth of pictures, although two seconds were streamed: the first report comes
    // after the first second.
    EXPECT_EQ(recorder->statuses.front().videoFrames, 30);
    EXPECT_GT(recorder->statuses.back().bitrate, 0);
}

TEST_F(PushSessionTest, ARefusedStartFailsThenTheNextStartPublishes) {
    auto session = makeSession(ingest);
    // Holds for one start only, so the second start of the same session gets through.
    ingest->refuseNextStart();
    EXPECT_FALSE(start(*session));
    EXPECT_EQ(session->streamState(), StreamState::Error);
    EXPECT_EQ(recorder->states, (std::vector{StreamState::Connecting, StreamState::Error}));
    // A refused start does not count as a publication; the next one is number 1.
    EXPECT_EQ(ingest->publicationCount(kStreamId), 0);

    EXPECT_TRUE(start(*session));
    EXPECT_EQ(ingest->publicationCount(kStreamId), 1);
    EXPECT_TRUE(ingest->isLive(kStreamId));
}

TEST_F(PushSessionTest, AStartWithoutAPublishAddressFailsOverRtmp) {
    // Made without an ingest, so the session has to take its address from the description, which
    // holds nothing but an id.
    auto session = live::PushSession::create({}, live::AudioConfig::defaults(),
                                             live::StreamDescription(base::Value{{"id", "x"}}));
    session->setDelegate(recorder);
    EXPECT_FALSE(start(*session));
    EXPECT_EQ(session->streamState(), StreamState::Error);
}

TEST_F(PushSessionTest, ADisconnectIsReportedAndARestartPublishesAgain) {
    auto session = makeSession(ingest);
    ASSERT_TRUE(start(*session));
    stream(*session, 1);
    ingest->disconnect(kStreamId);
    // The session learns of the cut when it goes on sending, so another second is streamed before
    // the wait.
    stream(*session, 1);
    ASSERT_TRUE(waitFor([&] { return !recorder->disconnects.empty(); }));
    // One report, although a whole second of pictures met the closed connection.
    EXPECT_EQ(recorder->disconnects.size(), 1u);
    EXPECT_EQ(recorder->disconnects[0].code, live::kLiveErrorDisconnected);
    EXPECT_EQ(session->streamState(), StreamState::Disconnected);
    EXPECT_EQ(recorder->states.back(), StreamState::Disconnected);

    // What the host's screen does on a disconnect: start again at once.
    ASSERT_TRUE(start(*session));
    EXPECT_EQ(ingest->publicationCount(kStreamId), 2);
    stream(*session, 1);
    // The header and at least 30 pictures; a full second with both its ends would make 32.
    ASSERT_TRUE(waitFor([&] { return countTags(*ingest, kVideo) >= 31; }));
    auto tags = ingest->tags(kStreamId);
    EXPECT_EQ(tags.front().type, kData) << "the new publication starts with its own headers";
}

TEST_F(PushSessionTest, AStalledIngestFillsTheBufferAndDropsPicturesUntilAKeyFrame) {
    live::VideoConfig video;
    // A key frame each second at 30 pictures a second. With the default of 90 it would be one in
    // three seconds, and the two seconds streamed after the stall might hold none to resume at.
    video.maxKeyframeInterval = 30;
    auto session = makeSession(ingest, video);
    // Small enough that the 60 pictures of the two stalled seconds cannot all fit.
    session->setSendingBufferCapacity(20);
    ASSERT_TRUE(start(*session));
    stream(*session, 1);
    // 31 pictures (0 to 30 thirtieths of a second) and the header. Waiting for them keeps the
    // first second's pictures out of the stall.
    ASSERT_TRUE(waitFor([&] { return countTags(*ingest, kVideo) == 32; }));

    ingest->setStalled(true);
    stream(*session, 2);
    // Reported once for the whole stall, not once per picture dropped.
    EXPECT_EQ(recorder->bufferFulls, 1);
    EXPECT_GT(recorder->dropped, 0);
    EXPECT_EQ(session->streamState(), StreamState::Connected) << "a slow network is not a disconnect";

    ingest->setStalled(false);
    stream(*session, 2);
    // The backlog must have been sent before the tags are read, or the pictures after the gap
    // could still be on their way.
    ASSERT_TRUE(waitFor([&] { return session->isIdle(); }));
    auto tags = ingest->tags(kStreamId);
    // After the gap the pictures resume at a key frame.
    std::uint32_t previous = 0;
    int gaps = 0;
    for (const auto& tag : tags) {
        // Tiny video tags are passed over entirely, so they neither count as a gap nor become
        // `previous`.
        if (tag.type != kVideo || tag.size < 16) continue;
        // Pictures are 33 or 34 ms apart, and a single missing one makes it about 67, so 40
        // separates the two. A `previous` of 0 means no picture yet, or the one at 0 ms, and is
        // not measured from.
        if (previous != 0 && tag.timestamp - previous > 40) {
            ++gaps;
            EXPECT_TRUE(tag.keyframe) << "at " << tag.timestamp << " ms";
        }
        previous = tag.timestamp;
    }
    // Without a gap the key frame check above would never have run and the test would prove
    // nothing.
    EXPECT_GE(gaps, 1);
}

TEST_F(PushSessionTest, StopEndsThePublicationAndTheFrames) {
    auto session = makeSession(ingest);
    ASSERT_TRUE(start(*session));
    stream(*session, 1);
    session->stop();
    ASSERT_TRUE(waitFor([&] { return session->streamState() == StreamState::Disconnected; }));
    // Runs what is still queued, so that nothing late can add a tag after the count is taken
    // below.
    loop().runUntilIdle();
    EXPECT_FALSE(ingest->isLive(kStreamId));
    EXPECT_EQ(recorder->states, (std::vector{StreamState::Connecting, StreamState::Connected,
                                             StreamState::Disconnecting, StreamState::Disconnected}));
    auto before = ingest->tags(kStreamId).size();
    // The pattern keeps coming after the stop, but none of it may reach the ingest.
    stream(*session, 1);
    EXPECT_EQ(ingest->tags(kStreamId).size(), before);
    EXPECT_TRUE(recorder->disconnects.empty()) << "a stop is not a disconnect";
}

TEST_F(PushSessionTest, TheConfigurationAndTheCameraSwitchesAreKept) {
    auto session = makeSession(ingest);
    EXPECT_EQ(session->videoConfiguration(), live::VideoConfig{});
    EXPECT_EQ(session->videoConfiguration().framesPerSecond, 30);
    EXPECT_EQ(session->videoConfiguration().maxKeyframeInterval, 90);
    EXPECT_EQ(session->orientation(), live::VideoOrientation::Portrait);
    EXPECT_EQ(session->stream().id(), kStreamId);
    EXPECT_EQ(session->cameraPosition(), live::CameraPosition::Front);
    session->toggleCamera();
    // The switch finishes in the session's own time; the new position is read once the session is
    // idle.
    ASSERT_TRUE(waitFor([&] { return session->isIdle(); }, 10));
    EXPECT_EQ(session->cameraPosition(), live::CameraPosition::Back);
    session->setTorchOn(true);
    EXPECT_TRUE(session->isTorchOn());

    live::VideoConfig slower;
    slower.framesPerSecond = 15;
    // 45 pictures at 15 a second keep the key frames three seconds apart, as 90 do at 30.
    slower.maxKeyframeInterval = 45;
    ASSERT_TRUE(start(*session));
    session->reloadVideoConfiguration(slower);
    ASSERT_TRUE(waitFor([&] { return session->isIdle(); }));
    EXPECT_EQ(session->videoConfiguration(), slower);
    EXPECT_EQ(session->streamState(), StreamState::Connected) << "the stream restarts with it";
    // The first start and the restart that the new configuration caused.
    EXPECT_EQ(ingest->publicationCount(kStreamId), 2);
    stream(*session, 1);
    // The header, then pictures at 0, 1/15 ... 1 s.
    EXPECT_TRUE(waitFor([&] { return countTags(*ingest, kVideo) == 17; }));
}

TEST_F(PushSessionTest, ThePreviewShowsTheCamerasPicture) {
    auto session = makeSession(ingest);
    auto host = ui::makeView<ui::View>({0, 0, 320, 480});
    session->setPreviewView(host);
    // The preview is put in place at once, before the session has started or any picture exists.
    ASSERT_EQ(host->subviews().size(), 1u);
    ASSERT_TRUE(start(*session));
    stream(*session, 1);
    auto preview = std::dynamic_pointer_cast<ui::ImageView>(host->subviews().front());
    ASSERT_TRUE(preview);
    // The image view is empty until the camera's first picture arrives, so it is waited for before
    // it is dereferenced.
    ASSERT_TRUE(waitFor([&] { return preview->image() != nullptr; }));
    kovi::testing::expectColourBars(*preview->image());
    auto picture = ui::render(*host, 1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(matchesSnapshot(kovi::testing::colourBarsPart(*picture, 0, 330), "live/push-preview"));
}

}  // namespace
