#pragma once
// A video message: its thumbnail as an image bubble shows a picture, with a
// play button in the middle. The button sends
// "kRouterEventChatCellVideoTapEventName"; the picture around it the image
// bubble's event.

#include <memory>

#include "app/chat/IMChatImageBubbleView.hpp"
#include "platform/ui/Button.hpp"

class IMChatVideoBubbleView : public IMChatImageBubbleView {
public:
    static constexpr double kPlayButtonSize = 50;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::Button> videoPlayButton;

    void playVideoAction();

protected:
    void layoutSubviews() override;
};
