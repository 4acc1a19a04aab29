/*
 * Builds image buttons for bars, plays the key click and hands out two title fonts. Nothing is
 * kept between calls, so each caller gets its own button and owns it.
 */
#include "app/foundation/GlobaParamManager.hpp"

#include <utility>

#include "platform/gfx/Image.hpp"
#include "platform/media/SystemSound.hpp"

namespace {
constexpr media::SystemSoundID kKeyboardClick = 1104;
}  // namespace

std::shared_ptr<ui::Button> GlobaParamManager::addUIButton(const gfx::Rect& frame, std::string_view image,
                                                           std::string_view highlightedImage,
                                                           ui::Action<ui::Control> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named(image), ui::ControlState::Normal);
    button->setImage(gfx::Image::named(highlightedImage), ui::ControlState::Highlighted);
    button->setBackgroundColor(gfx::Color::clear());
    // The action is moved in, so it must not be read after this line. It fires when the finger
    // lifts inside the button.
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    return button;
}

void GlobaParamManager::playKeySound() { media::playSystemSound(kKeyboardClick); }

gfx::Font GlobaParamManager::navBarTitleFont() {
    // The named font may be absent, hence the bold system fallback. Its 20 repeats
    // navBarTitleFontSize(), so change both together.
    return gfx::Font::named("Helvetica-Bold", navBarTitleFontSize()).value_or(gfx::Font::boldSystem(20));
}

gfx::Font GlobaParamManager::navsegMentTitleFont() { return gfx::Font::boldSystem(12); }
