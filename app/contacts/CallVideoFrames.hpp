#pragma once
// The call screen's camera frames on their way to the peer: each bi-planar
// camera buffer becomes planar I420, is turned a quarter turn clockwise and is
// handed to the call manager, only while the call is connected. Runs on the
// capture queue; the screen only flips `connected` and waits for the queue to
// drain before it lets the sender go.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/VideoCapture.hpp"

namespace im {
class CallManager;
}

// The I420 bytes of one frame and its rotated copy, sized for frames of
// width x height and made again when a frame of another size comes.
struct CallFrameBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> i420;
    std::vector<std::uint8_t> rotated;

    // Sizes both buffers for w x h (w * h * 3 / 2 bytes each).
    void prepare(int w, int h);
};

// Copies the luma rows and splits the chroma pairs into the U and V planes.
// False (and nothing written) for a buffer that cannot be read.
bool copyBiPlanarToI420(const media::PixelBuffer& buffer, CallFrameBuffer& out);
// Output luma row i, column j is input luma row h - 1 - j, column i; the
// chroma planes turn the same way at half size.
void rotateI420Clockwise(const std::uint8_t* in, std::uint8_t* out, int width, int height);
// The partner's side: turns a frame that rotateI420Clockwise turned back to
// the `width` x `height` it was captured at (the size it is handed over with).
void rotateI420CounterClockwise(const std::uint8_t* in, std::uint8_t* out, int width, int height);

class CallFrameSender : public std::enable_shared_from_this<CallFrameSender> {
public:
    // The manager is taken on the main thread; the capture queue never looks up the shared client.
    CallFrameSender(im::CallManager& calls, std::string sessionId) : calls_(calls), sessionId_(std::move(sessionId)) {}

    // Set on the main thread when the call connects or ends.
    std::atomic<bool> connected{false};

    // The capture output's call, once per camera frame.
    void captureOutput(const media::PixelBuffer& buffer);

    int framesSent() const { return sent_.load(); }

private:
    im::CallManager& calls_;
    std::string sessionId_;
    CallFrameBuffer imageDataBuffer_;
    std::atomic<int> sent_{0};
};
