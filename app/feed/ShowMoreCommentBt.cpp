#include "app/feed/ShowMoreCommentBt.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/Label.hpp"

void ShowMoreCommentBt::initWithFrame(const gfx::Rect& frame) {
    Button::initWithFrame(frame);
    auto label = ui::makeView<ui::Label>({10, 0, 140, frame.height()});
    label->setText("查看全部评论及回复");
    label->setFont(DVUtils::getFontWithPX(20));
    label->setTextColor(gfx::Color{0.44, 0.78, 0.81, 1});
    label->setUserInteractionEnabled(false);
    addSubview(label);
}
