#pragma once
// Camera frames for video calls. There is no camera here: a test-pattern
// source draws each frame (colour bars, a block that moves a step a frame and
// the frame's number), which is converted to I420 as the call screen converts
// the camera's buffers, and a capture session delivers the frames on its
// queue at its frame rate on the main run loop's clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"

namespace media {

// Planar 4:2:0: a full-size Y plane, then quarter-size U and V planes.
struct I420Frame {
    int width = 0;
    int height = 0;
    double timestamp = 0;  // seconds, on the main loop's clock
    std::vector<std::uint8_t> data;

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
    const std::uint8_t* y() const { return data.data(); }
    const std::uint8_t* u() const { return y() + std::size_t(width) * std::size_t(height); }
    const std::uint8_t* v() const { return u() + std::size_t(chromaWidth()) * std::size_t(chromaHeight()); }
    // For looking at: the frame as a picture; null for an empty frame.
    std::shared_ptr<gfx::Image> toImage() const;
};

// A camera buffer as the capture output hands it over: bi-planar 4:2:0, a
// luma plane and a plane of interleaved chroma pairs (Cb, Cr), each row
// padded to `bytesPerRow` as a camera's buffers are.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    double timestamp = 0;
    int bytesPerRow[2] = {0, 0};
    std::vector<std::uint8_t> planes[2];

    // Whether the planes may be read; false for a buffer that holds no frame.
    bool lockBaseAddress() const;
    const std::uint8_t* baseAddressOfPlane(int plane) const;
};
// The same frame as a bi-planar buffer whose rows are padded to 64 bytes.
PixelBuffer convertToBiPlanar(const I420Frame& frame);

// The pixels of a picture (premultiplied, native ARGB words: BGRA in memory)
// as I420, by swscale with the video-range BT.601 matrix.
I420Frame convertToI420(const gfx::Image& image, double timestamp = 0);

class TestPatternSource {
public:
    explicit TestPatternSource(int width = 352, int height = 288);
    // The next frame as a picture, and as I420.
    std::shared_ptr<gfx::Image> nextPicture();
    I420Frame nextFrame(double timestamp);
    int framesMade() const { return frames_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    int frames_ = 0;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static constexpr const char* kPreset352x288 = "AVCaptureSessionPreset352x288";
    static constexpr const char* kPreset640x480 = "AVCaptureSessionPreset640x480";
    using FrameHandler = base::Callback<void(const I420Frame&)>;
    using BufferHandler = base::Callback<void(const PixelBuffer&)>;

    CaptureSession();
    ~CaptureSession();

    const std::string& sessionPreset() const { return preset_; }
    // False (and unchanged) for an unknown preset.
    bool setSessionPreset(const std::string& preset);
    int frameRate() const { return frameRate_; }
    void setFrameRate(int framesPerSecond);

    // Frames are made and handed over on `queue` (a serial queue of the
    // caller's), one at a time and in order.
    void setFrameHandler(FrameHandler handler, std::shared_ptr<base::WorkQueue> queue);
    // The same frames as the camera's bi-planar buffers, for callers that convert them.
    void setSampleBufferHandler(BufferHandler handler, std::shared_ptr<base::WorkQueue> queue);

    // Adds the front camera as the session's input; the reason it cannot
    // (no camera, or the member did not allow it) otherwise.
    std::optional<std::string> addCameraInput();
    bool hasInput() const { return hasInput_; }
    void removeInput() { hasInput_ = false; }

    // Runs only while the camera is there and allowed.
    bool startRunning();
    void stopRunning();
    bool isRunning() const { return timer_.isValid(); }

    // Shows the latest frame; made on first use.
    std::shared_ptr<ui::ImageView> previewView();

private:
    void tick();

    std::string preset_ = kPreset352x288;
    int frameRate_ = 15;
    FrameHandler handler_;
    BufferHandler bufferHandler_;
    bool hasInput_ = false;
    std::shared_ptr<base::WorkQueue> queue_;
    std::shared_ptr<TestPatternSource> source_;
    base::Timer timer_;
    std::shared_ptr<ui::ImageView> preview_;
};

}  // namespace media
