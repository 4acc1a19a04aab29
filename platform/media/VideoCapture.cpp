#include "platform/media/VideoCapture.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/detail/LibAv.hpp"

namespace media {
namespace {

struct Preset {
    const char* name;
    int width;
    int height;
};
constexpr std::array<Preset, 2> kPresets{{{CaptureSession::kPreset352x288, 352, 288},
                                          {CaptureSession::kPreset640x480, 640, 480}}};

detail::Scaler scaler(int width, int height, AVPixelFormat from, AVPixelFormat to) {
    return detail::Scaler(
        sws_getContext(width, height, from, width, height, to, SWS_BILINEAR, nullptr, nullptr, nullptr));
}

}  // namespace

std::shared_ptr<gfx::Image> I420Frame::toImage() const {
    // All three planes must be there: a short frame (from a peer, say) is no picture.
    if (width <= 0 || height <= 0 ||
        data.size() < std::size_t(width) * std::size_t(height) +
                          2 * std::size_t(chromaWidth()) * std::size_t(chromaHeight())) {
        return nullptr;
    }
    auto convert = scaler(width, height, AV_PIX_FMT_YUV420P, AV_PIX_FMT_RGBA);
    if (!convert) return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    const std::uint8_t* planes[4] = {y(), u(), v(), nullptr};
    int strides[4] = {width, chromaWidth(), chromaWidth(), 0};
    std::uint8_t* out[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int outStrides[4] = {width * 4, 0, 0, 0};
    sws_scale(convert.get(), planes, strides, 0, height, out, outStrides);
    return detail::imageFromRGBA(rgba.data(), width, height, width * 4);
}

I420Frame convertToI420(const gfx::Image& image, double timestamp) {
    I420Frame frame;
    frame.width = image.pixelWidth();
    frame.height = image.pixelHeight();
    frame.timestamp = timestamp;
    auto convert = scaler(frame.width, frame.height, AV_PIX_FMT_BGRA, AV_PIX_FMT_YUV420P);
    if (!convert) return {};
    frame.data.resize(std::size_t(frame.width) * std::size_t(frame.height) +
                      2 * std::size_t(frame.chromaWidth()) * std::size_t(frame.chromaHeight()));
    const std::uint8_t* in[4] = {image.data(), nullptr, nullptr, nullptr};
    int inStrides[4] = {image.stride(), 0, 0, 0};
    std::uint8_t* out[4] = {frame.data.data(), const_cast<std::uint8_t*>(frame.u()),
                            const_cast<std::uint8_t*>(frame.v()), nullptr};
    int outStrides[4] = {frame.width, frame.chromaWidth(), frame.chromaWidth(), 0};
    sws_scale(convert.get(), in, inStrides, 0, frame.height, out, outStrides);
    return frame;
}

bool PixelBuffer::lockBaseAddress() const {
    return width > 0 && height > 0 && planes[0].size() >= std::size_t(bytesPerRow[0]) * std::size_t(height) &&
           planes[1].size() >= std::size_t(bytesPerRow[1]) * std::size_t((height + 1) / 2);
}

const std::uint8_t* PixelBuffer::baseAddressOfPlane(int plane) const {
    return plane == 0 || plane == 1 ? planes[plane].data() : nullptr;
}

PixelBuffer convertToBiPlanar(const I420Frame& frame) {
    PixelBuffer buffer;
    if (frame.width <= 0 || frame.height <= 0) return buffer;
    buffer.width = frame.width;
    buffer.height = frame.height;
    buffer.timestamp = frame.timestamp;
    const auto padded = [](int bytes) { return (bytes + 63) / 64 * 64; };
    buffer.bytesPerRow[0] = padded(frame.width);
    buffer.bytesPerRow[1] = padded(frame.chromaWidth() * 2);
    buffer.planes[0].assign(std::size_t(buffer.bytesPerRow[0]) * std::size_t(frame.height), 0);
    buffer.planes[1].assign(std::size_t(buffer.bytesPerRow[1]) * std::size_t(frame.chromaHeight()), 0);
    for (int row = 0; row < frame.height; ++row) {
        std::copy_n(frame.y() + std::size_t(row) * std::size_t(frame.width), frame.width,
                    buffer.planes[0].begin() + std::ptrdiff_t(row) * buffer.bytesPerRow[0]);
    }
    for (int row = 0; row < frame.chromaHeight(); ++row) {
        auto* out = buffer.planes[1].data() + std::size_t(row) * std::size_t(buffer.bytesPerRow[1]);
        const auto offset = std::size_t(row) * std::size_t(frame.chromaWidth());
        for (int col = 0; col < frame.chromaWidth(); ++col) {
            out[2 * col] = frame.u()[offset + std::size_t(col)];
            out[2 * col + 1] = frame.v()[offset + std::size_t(col)];
        }
    }
    return buffer;
}

TestPatternSource::TestPatternSource(int width, int height) : width_(width), height_(height) {}

std::shared_ptr<gfx::Image> TestPatternSource::nextPicture() {
    static constexpr std::array<gfx::Color, 7> kBars = {
        gfx::Color::white(), gfx::Color::yellow(), gfx::Color::cyan(),   gfx::Color::green(),
        gfx::Color::magenta(), gfx::Color::red(),  gfx::Color::blue()};
    const double w = width_, h = height_;
    gfx::Canvas canvas({w, h});
    for (std::size_t i = 0; i < kBars.size(); ++i) {
        canvas.fillRect({w * double(i) / 7, 0, w / 7 + 1, h * 0.7}, kBars[i]);
    }
    canvas.fillRect({0, h * 0.7, w, h * 0.3}, gfx::Color::fromWhite(0.1));
    // The block moves in the band's left part, the number stands in its right part.
    double block = h * 0.3 - 8;
    double travel = std::max(1.0, w * 0.6 - block);
    double x = std::fmod(double(frames_) * 8, travel);
    canvas.fillRect({x, h * 0.7 + 4, block, block}, gfx::Color::white());
    char number[16];
    std::snprintf(number, sizeof number, "%06d", frames_);
    // Sized for landscape call frames and narrow portrait streams alike.
    gfx::TextLayout text(number, gfx::Font::boldSystem(std::min(h / 12, w / 14)));
    canvas.drawText(text, {w * 0.62, h * 0.7 + h * 0.09}, gfx::Color::fromRGB(255, 204, 0));
    ++frames_;
    return canvas.image();
}

I420Frame TestPatternSource::nextFrame(double timestamp) {
    auto picture = nextPicture();
    return picture ? convertToI420(*picture, timestamp) : I420Frame{};
}

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() { timer_.invalidate(); }

bool CaptureSession::setSessionPreset(const std::string& preset) {
    for (const auto& p : kPresets) {
        if (preset == p.name) {
            preset_ = preset;
            return true;
        }
    }
    return false;
}

void CaptureSession::setFrameRate(int framesPerSecond) { frameRate_ = std::clamp(framesPerSecond, 1, 60); }

void CaptureSession::setFrameHandler(FrameHandler handler, std::shared_ptr<base::WorkQueue> queue) {
    handler_ = std::move(handler);
    queue_ = std::move(queue);
}

void CaptureSession::setSampleBufferHandler(BufferHandler handler, std::shared_ptr<base::WorkQueue> queue) {
    bufferHandler_ = std::move(handler);
    queue_ = std::move(queue);
}

std::optional<std::string> CaptureSession::addCameraInput() {
    const auto& camera = Camera::shared();
    if (!camera.isAvailable()) return "No camera is available on this device.";
    if (camera.authorizationStatus() != AuthorizationStatus::Authorized) {
        return "This app is not authorized to use the camera.";
    }
    hasInput_ = true;
    return std::nullopt;
}

bool CaptureSession::startRunning() {
    if (!Camera::shared().canCapture()) return false;
    if (timer_.isValid()) return true;
    for (const auto& p : kPresets) {
        if (preset_ == p.name) source_ = std::make_shared<TestPatternSource>(p.width, p.height);
    }
    std::weak_ptr<CaptureSession> weak = weak_from_this();
    timer_ = base::Timer::scheduled(1.0 / frameRate_, true, [weak] {
        if (auto self = weak.lock()) self->tick();
    });
    return true;
}

void CaptureSession::stopRunning() { timer_.invalidate(); }

void CaptureSession::tick() {
    if (!queue_) queue_ = base::WorkQueue::makeSerial("media.capture");
    double now = base::RunLoop::main().now();
    std::weak_ptr<ui::ImageView> preview = preview_;
    queue_->async([source = source_, handler = handler_, buffers = bufferHandler_, now, preview] {
        auto frame = source->nextFrame(now);
        handler(frame);
        if (buffers) buffers(convertToBiPlanar(frame));
        if (preview.expired()) return;
        base::WorkQueue::main().async([preview, image = frame.toImage()] {
            if (auto view = preview.lock()) view->setImage(image);
        });
    });
}

std::shared_ptr<ui::ImageView> CaptureSession::previewView() {
    if (!preview_) {
        preview_ = ui::makeView<ui::ImageView>();
        preview_->setBackgroundColor(gfx::Color::black());
        preview_->setContentMode(ui::ContentMode::AspectFill);
        preview_->setClipsToBounds(true);
    }
    return preview_;
}

}  // namespace media
