/*
 * Builds the pieces alerts and action sheets are put together from. Each function makes one new
 * view, styles it and returns it without a parent, so the caller adds it to a view and, for a
 * label, moves it from the origin.
 */
#include "platform/ui/detail/AlertLayout.hpp"

#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"

namespace ui::detail {

std::shared_ptr<View> makeDimmedOverlay(const gfx::Rect& bounds) {
    auto overlay = makeView<View>(bounds);
    overlay->setBackgroundColor(gfx::Color(0, 0, 0, 0.4));
    return overlay;
}

std::shared_ptr<View> makeAlertGroup(const gfx::Rect& frame, double cornerRadius) {
    auto group = makeView<View>(frame);
    group->setBackgroundColor(gfx::Color(0.97, 0.97, 0.97, 0.98));
    group->layer()->setCornerRadius(cornerRadius);
    // Cuts square-cornered children, such as rows of buttons, to the group's rounded corners.
    group->setClipsToBounds(true);
    return group;
}

std::shared_ptr<Label> makeAlertLabel(const std::string& text, const gfx::Font& font, const gfx::Color& color,
                                      double width) {
    auto label = makeView<Label>();
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // Measured at the fixed width with no limit on height, so the text, font and line count must
    // be set before this.
    auto size = label->sizeThatFits({width, gfx::Size::unlimited().height});
    // An empty text gets no height, so callers can stack the label without a gap.
    label->setFrame({0, 0, width, text.empty() ? 0 : size.height});
    return label;
}

std::shared_ptr<BarItemButton> makeAlertButton(const std::string& title, const gfx::Rect& frame, bool bold,
                                               const gfx::Color& color) {
    auto button = makeView<BarItemButton>(frame);
    button->setTitle(title);
    button->setFont(bold ? gfx::Font::boldSystem(17) : gfx::Font::system(17));
    button->setColor(color);
    return button;
}

std::shared_ptr<View> makeSeparator(const gfx::Rect& frame) {
    auto line = makeView<View>(frame);
    line->setBackgroundColor(kAlertSeparator);
    // The line is only drawn; it should not take touches.
    line->setUserInteractionEnabled(false);
    return line;
}

}  // namespace ui::detail
