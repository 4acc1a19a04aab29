/*
 * Makes the side margins from empty left and right views, shown whether or not the field is being
 * edited.
 */
#include "app/addresses/CusTextField.hpp"

void CusTextField::initWithFrame(const gfx::Rect& frame) {
    ui::TextField::initWithFrame(frame);
    setLeftView(ui::makeView({0, 0, 4, 0}));
    setLeftViewMode(ui::TextFieldViewMode::Always);
    setRightView(ui::makeView({0, 0, 4, 0}));
    setRightViewMode(ui::TextFieldViewMode::Always);
    setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
}
