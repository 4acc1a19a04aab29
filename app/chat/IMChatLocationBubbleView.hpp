/*
 * Declares a bubble of fixed height whose width grows with its address, up to a limit.
 */
#pragma once
// A location message: a map preview with the address written over its lower
// part. A tap sends "kRouterEventLocationBubbleTapEventName".

#include <memory>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class IMChatLocationBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kPreviewSide = 95;
    // Caps the measured address, so the widest bubble is 130 + 21 = 151 points.
    static constexpr double kMaxAddressWidth = 130;
    static constexpr double kAddressHeight = 25;
    // The preview's 95 plus a margin of 8 above and below.
    static constexpr double kBubbleHeight = 111;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> locationImageView;
    // Sits inside locationImageView, not beside it.
    std::shared_ptr<ui::Label> addressLabel;

    void setModel(const std::shared_ptr<MessageModel>& model) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void bubbleViewPressed(ui::GestureRecognizer& tap) override;
    static double heightForBubbleWithObject(const MessageModel& model);

protected:
    void layoutSubviews() override;
};
