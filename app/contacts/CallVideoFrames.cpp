/*
 * Converts camera frames to planar I420, turns them by a quarter and passes them to the call
 * manager. The sender reuses one frame buffer for its frames: a copy fills the upright half, the
 * rotation fills the turned half, and the turned bytes are copied into a string for the service.
 * The inverse rotation serves the receiving screen and shares the same plane layout, so a change
 * to one turn needs the matching change in the other.
 */
#include "app/contacts/CallVideoFrames.hpp"

#include <algorithm>

#include "services/im/CallManager.hpp"

namespace {

// A full-size luma plane plus two quarter-size chroma planes: 352 x 288 gives 101376 * 3 / 2 =
// 152064 bytes.
std::size_t i420Size(int w, int h) { return std::size_t(w) * std::size_t(h) * 3 / 2; }

// The output is h wide and w high. For w = 3, h = 2, the rows abc / def become da / eb / fc.
void rotatePlane(const std::uint8_t* in, std::uint8_t* out, int w, int h) {
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            out[std::size_t(i) * std::size_t(h) + std::size_t(j)] = in[std::size_t(h - 1 - j) * std::size_t(w) + std::size_t(i)];
        }
    }
}

// Undoes rotatePlane for a plane captured w x h.
void unrotatePlane(const std::uint8_t* in, std::uint8_t* out, int w, int h) {
    // Walks the upright w x h output and reads from rows h long. With w = 3, h = 2, output (0, 0)
    // reads input index 1, the a in da / eb / fc.
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            out[std::size_t(r) * std::size_t(w) + std::size_t(c)] = in[std::size_t(c) * std::size_t(h) + std::size_t(h - 1 - r)];
        }
    }
}

}  // namespace

void CallFrameBuffer::prepare(int w, int h) {
    if (w == width && h == height && i420.size() == i420Size(w, h)) return;
    width = w;
    height = h;
    i420.assign(i420Size(w, h), 0);
    rotated.assign(i420Size(w, h), 0);
}

bool copyBiPlanarToI420(const media::PixelBuffer& buffer, CallFrameBuffer& out) {
    const int w = buffer.width, h = buffer.height;
    // 4:2:0 halves both sides: odd sizes have no I420 frame of w * h * 3 / 2 bytes.
    if (w % 2 != 0 || h % 2 != 0 || !buffer.lockBaseAddress()) return false;
    // Rows may be padded but not shorter than w. The chroma row needs w bytes as well, being w / 2
    // pairs of two bytes.
    if (buffer.bytesPerRow[0] < w || buffer.bytesPerRow[1] < w) return false;
    out.prepare(w, h);
    const std::uint8_t* luma = buffer.baseAddressOfPlane(0);
    const std::uint8_t* chroma = buffer.baseAddressOfPlane(1);
    std::uint8_t* y = out.i420.data();
    for (int row = 0; row < h; ++row) {
        // Copied row by row because the source stride can exceed w, while the I420 rows are packed
        // without gaps.
        std::copy_n(luma + std::size_t(row) * std::size_t(buffer.bytesPerRow[0]), w, y + std::size_t(row) * std::size_t(w));
    }
    const std::size_t quarter = std::size_t(w / 2) * std::size_t(h / 2);
    std::uint8_t* u = y + std::size_t(w) * std::size_t(h);
    std::uint8_t* v = u + quarter;
    for (int row = 0; row < h / 2; ++row) {
        const std::uint8_t* pairs = chroma + std::size_t(row) * std::size_t(buffer.bytesPerRow[1]);
        for (int col = 0; col < w / 2; ++col) {
            const std::size_t at = std::size_t(row) * std::size_t(w / 2) + std::size_t(col);
            u[at] = pairs[2 * col];
            v[at] = pairs[2 * col + 1];
        }
    }
    return true;
}

namespace {

// The same turn for the luma plane and both quarter-size chroma planes.
void turnI420(void (*turnPlane)(const std::uint8_t*, std::uint8_t*, int, int), const std::uint8_t* in,
              std::uint8_t* out, int width, int height) {
    // For 4 x 2 the luma takes 8 bytes and each chroma plane 2, so U starts at 8 and V at 10.
    const std::size_t lumaSize = std::size_t(width) * std::size_t(height);
    const std::size_t quarter = std::size_t(width / 2) * std::size_t(height / 2);
    turnPlane(in, out, width, height);
    turnPlane(in + lumaSize, out + lumaSize, width / 2, height / 2);
    turnPlane(in + lumaSize + quarter, out + lumaSize + quarter, width / 2, height / 2);
}

}  // namespace

void rotateI420Clockwise(const std::uint8_t* in, std::uint8_t* out, int width, int height) {
    turnI420(rotatePlane, in, out, width, height);
}

void rotateI420CounterClockwise(const std::uint8_t* in, std::uint8_t* out, int width, int height) {
    turnI420(unrotatePlane, in, out, width, height);
}

void CallFrameSender::captureOutput(const media::PixelBuffer& buffer) {
    // Checked before any copying, so frames captured while the call is still ringing cost almost
    // nothing.
    if (!connected.load()) return;
    if (!copyBiPlanarToI420(buffer, imageDataBuffer_)) return;
    rotateI420Clockwise(imageDataBuffer_.i420.data(), imageDataBuffer_.rotated.data(), imageDataBuffer_.width, imageDataBuffer_.height);
    // Handed over as captured: the peer is told the camera's width and height.
    std::string frame(imageDataBuffer_.rotated.begin(), imageDataBuffer_.rotated.end());
    // The call returns an error when it fails, so only frames the manager accepted are counted.
    if (!calls_.processPreviewData(sessionId_, frame, imageDataBuffer_.width, imageDataBuffer_.height)) {
        ++sent_;
    }
}
