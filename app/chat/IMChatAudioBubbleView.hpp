#pragma once
// A voice message: a speaker that animates while the voice plays, the length
// in seconds, and on received messages a red dot until the voice has been
// played. Every voice bubble has one size. A tap sends
// "kRouterEventAudioBubbleTapEventName"; the chat screen plays or stops it.

#include <memory>
#include <vector>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class IMChatAudioBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kIconSize = 25;
    static constexpr double kTimeLabelWidth = 30;
    static constexpr double kTimeLabelHeight = 15;
    static constexpr double kDotSize = 10;
    static constexpr double kBubbleWidth = 81;
    static constexpr double kBubbleHeight = 41;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> animationImageView;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::View> isReadView;
    std::vector<std::shared_ptr<gfx::Image>> senderAnimationImages;
    std::vector<std::shared_ptr<gfx::Image>> recevierAnimationImages;

    void setModel(const std::shared_ptr<MessageModel>& model) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void bubbleViewPressed(ui::GestureRecognizer& tap) override;
    static double heightForBubbleWithObject(const MessageModel& model);

    void startAudioAnimation();
    void stopAudioAnimation();

protected:
    void layoutSubviews() override;
};
