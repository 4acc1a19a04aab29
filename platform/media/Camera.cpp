#include "platform/media/Camera.hpp"

#include <utility>

#include "platform/base/RunLoop.hpp"
#include "platform/media/detail/Shared.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/media/AudioSession.hpp"

namespace media {

AuthorizationStatus CaptureDevice::authorizationStatusForMediaType(MediaType type) {
    if (type == MediaType::Video) return Camera::shared().authorizationStatus();
    switch (AudioSession::sharedInstance().recordPermission()) {
        case RecordPermission::Granted: return AuthorizationStatus::Authorized;
        case RecordPermission::Denied: return AuthorizationStatus::Denied;
        case RecordPermission::Undetermined: break;
    }
    return AuthorizationStatus::NotDetermined;
}

void CaptureDevice::requestAccessForMediaType(MediaType type, base::Callback<void(bool)> handler) {
    if (type == MediaType::Video) {
        Camera::shared().requestAccess(std::move(handler));
    } else {
        AudioSession::sharedInstance().requestRecordPermission(std::move(handler));
    }
}

Camera& Camera::shared() {
    static Camera camera;
    return detail::withTestReset(camera, "media::Camera");
}

void Camera::requestAccess(base::Callback<void(bool)> handler) {
    base::RunLoop::main().post([this, handler = std::move(handler)] {
        if (status_ == AuthorizationStatus::NotDetermined) {
            status_ = answer_ ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
        }
        handler(status_ == AuthorizationStatus::Authorized);
    });
}

void Camera::setScene(std::shared_ptr<gfx::Image> scene) {
    scene_ = std::move(scene);
    nextPicture_ = nullptr;
}

void Camera::setMovingScene(std::function<std::shared_ptr<gfx::Image>()> nextPicture) {
    scene_.reset();
    nextPicture_ = std::move(nextPicture);
}

std::shared_ptr<gfx::Image> Camera::scene() const {
    if (!scene_ && nextPicture_) scene_ = nextPicture_();
    if (scene_) return scene_;
    static const auto grey = [] {
        gfx::Canvas canvas({640, 480});
        canvas.fillRect({0, 0, 640, 480}, gfx::Color::fromWhite(0.55));
        return canvas.image();
    }();
    return grey;
}

std::shared_ptr<gfx::Image> Camera::look() const {
    if (nextPicture_) scene_ = nextPicture_();
    return scene();
}

std::shared_ptr<gfx::Image> Camera::frame(gfx::Size pixelSize) const {
    auto picture = look();
    gfx::Canvas canvas(pixelSize);
    canvas.fillRect({{0, 0}, pixelSize}, gfx::Color::white());
    if (picture) canvas.drawImage(*picture, {{0, 0}, pixelSize}, gfx::ContentMode::AspectFit);
    return canvas.image();
}

const std::optional<std::filesystem::path>& Camera::movie() const {
    if (!movie_ && movieSource_) movie_ = movieSource_();
    return movie_;
}

void Camera::reset() {
    available_ = true;
    status_ = AuthorizationStatus::NotDetermined;
    answer_ = true;
    scene_.reset();
    nextPicture_ = nullptr;
    movie_.reset();
    movieSource_ = nullptr;
}

}  // namespace media
