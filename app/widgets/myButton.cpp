/*
 * Builds a configured button in one call and passes its touch-up-inside on to a stored callback.
 */
#include "app/widgets/myButton.hpp"

std::shared_ptr<myButton> myButton::buttonWithFrame(const gfx::Rect& frame, int font, const std::string& title,
                                                    ui::ButtonType type,
                                                    const std::optional<std::string>& selectImage,
                                                    const std::optional<std::string>& image, TempBlock andBlock) {
    // Held by a shared pointer from the start, because the button is registered below as its own
    // target.
    auto button = std::make_shared<myButton>();
    button->setButtonType(type);
    button->initWithFrame(frame);
    button->setTitleColor(gfx::Color::fromRGB(101, 203, 208), ui::ControlState::Selected);
    button->setTitleColor(gfx::Color::fromRGB(77, 77, 77), ui::ControlState::Normal);
    button->setTitle(title, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(font));
    if (selectImage) button->setBackgroundImage(gfx::Image::named(*selectImage), ui::ControlState::Selected);
    if (image) button->setBackgroundImage(gfx::Image::named(*image), ui::ControlState::Normal);
    button->addTarget(button, &myButton::buttonClicked, ui::ControlEvents::TouchUpInside);
    // Storing the block after addTarget is enough, since buttonClicked reads it only when it runs.
    button->tempBlock_ = std::move(andBlock);
    return button;
}

// For a tap, sender is this same button, so the block can read or change the button without
// capturing it.
void myButton::buttonClicked(myButton& sender) {
    tempBlock_(sender);
}
