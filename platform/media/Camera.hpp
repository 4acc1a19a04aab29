#pragma once
// The phone's camera and the member's permission to use it. There is no
// camera here: what the lens sees (a picture), the clip a movie capture gives
// (a file) and the member's answers are scripted, so pickers, the scanner
// and the capture sessions run deterministically on real pictures and files.
// Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Image.hpp"

namespace media {

enum class MediaType { Video, Audio };
// Numbered as the platform numbers them (screens compare with 1 and 2).
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline bool isAccessRefused(AuthorizationStatus status) {
    return status == AuthorizationStatus::Restricted || status == AuthorizationStatus::Denied;
}

// The platform's capture-device questions. The microphone's answers are the
// audio session's record permission.
class CaptureDevice {
public:
    static AuthorizationStatus authorizationStatusForMediaType(MediaType type);
    // Asks the member when not yet determined; the answer comes on the main loop.
    static void requestAccessForMediaType(MediaType type, base::Callback<void(bool granted)> handler);
};

class Camera {
public:
    static Camera& shared();

    // A phone has one; tests take it away.
    bool isAvailable() const { return available_; }
    void setAvailable(bool available) { available_ = available; }

    // There and allowed: the lens shows a picture.
    bool canCapture() const { return available_ && status_ == AuthorizationStatus::Authorized; }

    AuthorizationStatus authorizationStatus() const { return status_; }
    void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }
    // What the member answers when asked.
    void setAccessAnswer(bool granted) { answer_ = granted; }
    void requestAccess(base::Callback<void(bool granted)> handler);

    // What the lens sees; a photo is this picture. A grey card until set.
    std::shared_ptr<gfx::Image> scene() const;
    void setScene(std::shared_ptr<gfx::Image> scene);
    // A scene that moves: each preview frame asks `nextPicture` for what the
    // lens sees then, and a photo is the picture last shown. Nothing is drawn
    // until the camera is first looked through.
    void setMovingScene(std::function<std::shared_ptr<gfx::Image>()> nextPicture);
    // What the lens sees now as one preview frame of `pixelSize`: fitted
    // whole, on white.
    std::shared_ptr<gfx::Image> frame(gfx::Size pixelSize) const;
    // What the lens sees now, as it sees it: a moving scene's next picture.
    std::shared_ptr<gfx::Image> look() const;

    // The clip a movie capture gives; none until set, or until the movie
    // source makes one the first time a clip is asked for.
    const std::optional<std::filesystem::path>& movie() const;
    void setMovie(std::optional<std::filesystem::path> movie) { movie_ = std::move(movie); }
    // Writing a clip takes time no launch should spend: it is made when first needed.
    void setMovieSource(std::function<std::optional<std::filesystem::path>()> source) { movieSource_ = std::move(source); }

    void reset();

private:
    Camera() = default;

    bool available_ = true;
    AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
    bool answer_ = true;
    mutable std::shared_ptr<gfx::Image> scene_;
    std::function<std::shared_ptr<gfx::Image>()> nextPicture_;
    mutable std::optional<std::filesystem::path> movie_;
    std::function<std::optional<std::filesystem::path>()> movieSource_;
};

}  // namespace media
