/*
 * Builds the speaker icon, length label and red dot once, then refills and rearranges them for
 * each message the bubble is given. setModel() lets the base store the model, sets the parts for
 * the sender's or receiver's side and asks for a layout; layoutSubviews() then mirrors the row by
 * the same isSender flag. A bubble is reused, so setModel() writes both outcomes of its choices,
 * such as showing and hiding the dot.
 */
#include "app/chat/IMChatAudioBubbleView.hpp"

#include <string>

#include "platform/gfx/Font.hpp"

namespace {

// A frame whose image is missing is skipped, so the list may be shorter than four. The receiver
// prefix has no trailing underscore: its first frame is chat_receiver_audio_playing000, the
// sender's chat_sender_audio_playing_000.
std::vector<std::shared_ptr<gfx::Image>> frames(const char* prefix) {
    std::vector<std::shared_ptr<gfx::Image>> images;
    for (const char* number : {"000", "001", "002", "003"}) {
        if (auto image = gfx::Image::named(std::string(prefix) + number)) images.push_back(image);
    }
    return images;
}

}  // namespace

void IMChatAudioBubbleView::initWithFrame(const gfx::Rect& frame) {
    // The base goes first and puts its background at the back; the views added below lie over it.
    IMChatBaseBubbleView::initWithFrame(frame);
    animationImageView = ui::makeView<ui::ImageView>({0, 0, kIconSize, kIconSize});
    animationImageView->setAnimationDuration(1.0);
    addSubview(animationImageView);

    timeLabel = ui::makeView<ui::Label>({0, 0, kTimeLabelWidth, kTimeLabelHeight});
    timeLabel->setFont(gfx::Font::boldSystem(14));
    timeLabel->setTextAlignment(gfx::TextAlignment::Center);
    timeLabel->setTextColor(gfx::Color::gray());
    timeLabel->setBackgroundColor(gfx::Color::clear());
    addSubview(timeLabel);

    isReadView = ui::makeView({0, 0, kDotSize, kDotSize});
    isReadView->setBackgroundColor(gfx::Color::red());
    isReadView->layer()->setCornerRadius(kDotSize / 2);
    isReadView->setClipsToBounds(true);
    addSubview(isReadView);

    senderAnimationImages = frames("chat_sender_audio_playing_");
    recevierAnimationImages = frames("chat_receiver_audio_playing");
}

void IMChatAudioBubbleView::setModel(const std::shared_ptr<MessageModel>& newModel) {
    IMChatBaseBubbleView::setModel(newModel);
    if (!model) return;
    // Always written, "0'" included: a reused bubble must not keep the length
    // of the message it showed before.
    timeLabel->setText(std::to_string(model->time) + "'");
    if (model->isSender) {
        animationImageView->setImage(gfx::Image::named("chat_sender_audio_playing_full"));
        animationImageView->setAnimationImages(senderAnimationImages);
        isReadView->setHidden(true);
    } else {
        animationImageView->setImage(gfx::Image::named("chat_receiver_audio_playing_full"));
        animationImageView->setAnimationImages(recevierAnimationImages);
        isReadView->setHidden(model->isPlayed);
    }
    if (model->isPlaying) {
        startAudioAnimation();
    } else {
        stopAudioAnimation();
    }
    setNeedsLayout();
}

gfx::Size IMChatAudioBubbleView::sizeThatFits(gfx::Size) const { return {kBubbleWidth, kBubbleHeight}; }

// Has to agree with sizeThatFits(): both give 41, whatever the message.
double IMChatAudioBubbleView::heightForBubbleWithObject(const MessageModel&) { return kBubbleHeight; }

void IMChatAudioBubbleView::layoutSubviews() {
    IMChatBaseBubbleView::layoutSubviews();
    const gfx::Size size = bounds().size;
    // Icon and label share a centre line: at height 41 the icon starts at 8 and the label at 13,
    // both centred on 20.5.
    const double iconY = size.height / 2 - kIconSize / 2;
    const double labelY = iconY + kIconSize / 2 - kTimeLabelHeight / 2;
    if (model && model->isSender) {
        const double iconX = size.width - kBubbleArrowWidth - kIconSize - kBubbleMargin;
        animationImageView->setFrame({iconX, iconY, kIconSize, kIconSize});
        timeLabel->setFrame({iconX - 5 - kTimeLabelWidth, labelY, kTimeLabelWidth, kTimeLabelHeight});
    } else {
        const double iconX = kBubbleMargin + kBubbleArrowWidth;
        animationImageView->setFrame({iconX, iconY, kIconSize, kIconSize});
        const double labelX = iconX + kIconSize + 10;
        timeLabel->setFrame({labelX, labelY, kTimeLabelWidth, kTimeLabelHeight});
        // Centres the dot on the label's right edge and the bubble's top edge, so it reaches 5
        // beyond each. A sender's dot is hidden and needs no frame.
        isReadView->setFrame({labelX + kTimeLabelWidth - kDotSize / 2, -kDotSize / 2, kDotSize, kDotSize});
    }
}

void IMChatAudioBubbleView::startAudioAnimation() { animationImageView->startAnimating(); }

void IMChatAudioBubbleView::stopAudioAnimation() { animationImageView->stopAnimating(); }

// Replaces the base's event name but keeps its payload with the message id.
void IMChatAudioBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
    routerEventWithName(kRouterEventAudioBubbleTapEventName, eventInfo());
}
