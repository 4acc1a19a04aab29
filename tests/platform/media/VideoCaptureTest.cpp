#include "platform/media/VideoCapture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/media/Camera.hpp"
#include "tests/platform/media/MediaTestSupport.hpp"
#include "tests/support/TestEnvironment.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::MediaTest;

class VideoCaptureTest : public MediaTest {};

TEST_F(VideoCaptureTest, TheTestPatternConvertsToI420AtCallSize) {
    media::TestPatternSource source;
    auto frame = source.nextFrame(1.5);
    ASSERT_EQ(frame.width, 352);
    ASSERT_EQ(frame.height, 288);
    EXPECT_EQ(frame.data.size(), 352u * 288u * 3u / 2u);
    EXPECT_DOUBLE_EQ(frame.timestamp, 1.5);
    // Video-range BT.601: white bar Y 235, U and V 128; the red bar Y 81, U 90, V 240.
    struct Case {
        int x;
        int y, u, v;
    };
    for (Case c : {Case{20, 235, 128, 128}, Case{5 * 352 / 7 + 20, 81, 90, 240}}) {
        int row = 60;
        EXPECT_NEAR(frame.y()[row * 352 + c.x], c.y, 3);
        EXPECT_NEAR(frame.u()[(row / 2) * 176 + c.x / 2], c.u, 3);
        EXPECT_NEAR(frame.v()[(row / 2) * 176 + c.x / 2], c.v, 3);
    }
    auto next = source.nextFrame(1.6);
    EXPECT_NE(frame.data, next.data) << "the block moves and the number counts";
    EXPECT_EQ(source.framesMade(), 2);
    auto image = next.toImage();
    ASSERT_TRUE(image);
    ASSERT_TRUE(matchesSnapshot(*image, "media/call-frame"));
}

TEST_F(VideoCaptureTest, DeliversFramesOnItsQueueAtItsRate) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    auto session = std::make_shared<media::CaptureSession>();
    EXPECT_FALSE(session->setSessionPreset("AVCaptureSessionPresetPhoto"));
    EXPECT_EQ(session->sessionPreset(), media::CaptureSession::kPreset352x288);
    auto queue = base::WorkQueue::makeSerial("test.capture");
    std::mutex mutex;
    std::vector<double> times;
    std::atomic<bool> offMain{true};
    session->setFrameHandler(
        [&](const media::I420Frame& frame) {
            if (base::RunLoop::main().isLoopThread()) offMain = false;
            std::lock_guard lock(mutex);
            if (frame.width == 352 && frame.height == 288) times.push_back(frame.timestamp);
        },
        queue);
    ASSERT_TRUE(session->startRunning());
    double start = loop().now();
    loop().advance(1.01);
    // The clock says when frames are taken; making each one (drawing the
    // pattern, converting it) takes real time on the queue, longer under a
    // sanitizer.
    ASSERT_TRUE(loop().runUntil(
        [&] {
            std::lock_guard lock(mutex);
            return times.size() >= 15;
        },
        10 * kovi::testing::kRealTimeAllowance));
    session->stopRunning();
    loop().advance(1.0);
    queue->sync([] {});  // nothing more is queued once stopped
    std::lock_guard lock(mutex);
    EXPECT_EQ(times.size(), 15u);
    EXPECT_NEAR(times.front() - start, 1.0 / 15, 1e-6);
    EXPECT_TRUE(offMain);
}

TEST_F(VideoCaptureTest, DoesNotRunWithoutTheCamerasPermission) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Denied);
    auto session = std::make_shared<media::CaptureSession>();
    EXPECT_FALSE(session->startRunning());
    EXPECT_FALSE(session->isRunning());
}

TEST_F(VideoCaptureTest, TheCameraInputNeedsACameraAndThePermission) {
    struct Case {
        bool available;
        media::AuthorizationStatus status;
        bool added;
    };
    for (const auto& c : std::vector<Case>{{true, media::AuthorizationStatus::Authorized, true},
                                           {true, media::AuthorizationStatus::Denied, false},
                                           {true, media::AuthorizationStatus::NotDetermined, false},
                                           {false, media::AuthorizationStatus::Authorized, false}}) {
        SCOPED_TRACE(std::to_string(c.available) + " " + std::to_string(int(c.status)));
        media::Camera::shared().setAvailable(c.available);
        media::Camera::shared().setAuthorizationStatus(c.status);
        auto session = std::make_shared<media::CaptureSession>();
        auto reason = session->addCameraInput();
        EXPECT_EQ(session->hasInput(), c.added);
        EXPECT_EQ(!reason, c.added);
        if (reason) {
            EXPECT_FALSE(reason->empty());
        }
    }
    media::Camera::shared().setAvailable(true);
}

TEST_F(VideoCaptureTest, BiPlanarBuffersHoldTheFramesPixelsInPaddedRows) {
    media::TestPatternSource source(100, 20);
    auto frame = source.nextFrame(0);
    auto buffer = media::convertToBiPlanar(frame);
    ASSERT_TRUE(buffer.lockBaseAddress());
    EXPECT_EQ(buffer.bytesPerRow[0], 128);
    EXPECT_EQ(buffer.bytesPerRow[1], 128);
    for (int row : {0, 7, 19}) {
        for (int col : {0, 50, 99}) {
            EXPECT_EQ(buffer.baseAddressOfPlane(0)[row * 128 + col], frame.y()[row * 100 + col]) << row << "," << col;
        }
    }
    for (int row : {0, 9}) {
        for (int col : {0, 49}) {
            EXPECT_EQ(buffer.baseAddressOfPlane(1)[row * 128 + 2 * col], frame.u()[row * 50 + col]);
            EXPECT_EQ(buffer.baseAddressOfPlane(1)[row * 128 + 2 * col + 1], frame.v()[row * 50 + col]);
        }
    }
    EXPECT_FALSE(media::PixelBuffer{}.lockBaseAddress());
    // A frame short of its chroma planes is no picture.
    frame.data.resize(100 * 20 + 10);
    EXPECT_FALSE(frame.toImage());
}

TEST_F(VideoCaptureTest, ThePreviewShowsTheLatestFrame) {
    media::Camera::shared().setAuthorizationStatus(media::AuthorizationStatus::Authorized);
    auto session = std::make_shared<media::CaptureSession>();
    auto preview = session->previewView();
    preview->setFrame({0, 0, 176, 144});
    ASSERT_TRUE(session->startRunning());
    loop().advance(0.1);
    ASSERT_TRUE(loop().runUntil([&] { return preview->image() != nullptr; }));
    EXPECT_EQ(preview->image()->pixelWidth(), 352);
}

}  // namespace
