/*
 * Makes plain and bold labels through one helper, so the two differ only in the font passed to it,
 * and a change to the helper reaches both kinds.
 */
#include "app/widgets/UILabel+ZKControl.hpp"

namespace {

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, const std::string& title, const gfx::Font& font) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(title);
    label->setFont(font);
    return label;
}

}  // namespace

std::shared_ptr<ui::Label> labelWithFrame(const gfx::Rect& frame, const std::string& title, int font) {
    return makeLabel(frame, title, gfx::Font::system(font));
}

std::shared_ptr<ui::Label> boldLabelWithFrame(const gfx::Rect& frame, const std::string& title, int font) {
    return makeLabel(frame, title, gfx::Font::boldSystem(font));
}
