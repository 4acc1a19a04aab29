/*
 * Places a title and a text box once from the initial frame; the box ends at y 35 + 45 = 80, so
 * the frame should be taller.
 */
#include "app/shell/UserInfoSettingView.hpp"

#include "app/foundation/DVUtils.hpp"

void UserInfoSettingView::initWithFrame(const gfx::Rect& frame) {
    ui::Button::initWithFrame(frame);
    nameLable = ui::makeView<ui::Label>({14, 7, 180, 20});
    nameLable->setFont(DVUtils::getFontWithPX(24));
    textView = ui::makeView<ui::TextView>({14, 35, frame.size.width - 28, 45});
    textView->setFont(DVUtils::getFontWithPX(22));
    addSubview(nameLable);
    addSubview(textView);
}
