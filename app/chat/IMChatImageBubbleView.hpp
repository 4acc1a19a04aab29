#pragma once
// An image message: the picture scaled so that its longer side is 120 points.
// A received picture without a thumbnail on the phone is fetched through the
// messaging client, which takes it only from its own hub and keeps it under a
// name of its own; "imageDownloadFail.png" shows until it comes, and for good
// when it does not. A tap sends "kRouterEventImageBubbleTapEventName".

#include <memory>

#include "app/chat/IMChatBaseBubbleView.hpp"
#include "platform/ui/ImageView.hpp"

class IMChatImageBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kMaxPictureSide = 120;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<ui::ImageView> imageView;

    void setModel(const std::shared_ptr<MessageModel>& model) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void bubbleViewPressed(ui::GestureRecognizer& tap) override;
    static double heightForBubbleWithObject(const MessageModel& model);

protected:
    void layoutSubviews() override;

private:
    void fetchRemotePicture();
};
