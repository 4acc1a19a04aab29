#include "platform/media/detail/Widgets.hpp"

#include <algorithm>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Label.hpp"

namespace media::detail {

std::shared_ptr<ui::Button> textButton(const gfx::Rect& frame, const std::string& title, const gfx::Color& color,
                                       double fontSize) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(color, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::gray(), ui::ControlState::Disabled);
    button->titleLabel()->setFont(gfx::Font::system(fontSize));
    return button;
}

std::shared_ptr<ui::Button> shutterButton(gfx::Point center) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({center.x - 33, center.y - 33, 66, 66});
    button->setBackgroundColor(gfx::Color::white());
    button->layer()->setCornerRadius(33);
    button->layer()->setBorderWidth(5);
    button->layer()->setBorderColor(gfx::Color::fromWhite(0.75));
    return button;
}

void askForCameraOnce(std::function<void()> answered) {
    auto& camera = Camera::shared();
    if (camera.authorizationStatus() != AuthorizationStatus::NotDetermined) return;
    camera.requestAccess([answered = std::move(answered)](bool) { answered(); });
}

std::shared_ptr<gfx::Image> centredSquare(const gfx::Image& image) {
    auto size = image.size();
    double side = std::min(size.width, size.height);
    if (side <= 0) return nullptr;
    gfx::Canvas canvas({side, side}, image.scale());
    canvas.drawImage(image, {(side - size.width) / 2, (side - size.height) / 2});
    return canvas.image();
}

}  // namespace media::detail
