#include "app/chat/IMChatImageBubbleView.hpp"

#include "platform/base/Files.hpp"
#include "platform/gfx/Image.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

void IMChatImageBubbleView::initWithFrame(const gfx::Rect& frame) {
    IMChatBaseBubbleView::initWithFrame(frame);
    imageView = ui::makeView<ui::ImageView>();
    addSubview(imageView);
}

void IMChatImageBubbleView::setModel(const std::shared_ptr<MessageModel>& newModel) {
    IMChatBaseBubbleView::setModel(newModel);
    if (!model) return;
    auto picture = model->isSender ? model->image : model->thumbnailImage;
    if (!picture) picture = model->image;
    if (picture) {
        imageView->setImage(picture);
    } else {
        imageView->setImage(gfx::Image::named("imageDownloadFail.png"));
        fetchRemotePicture();
    }
    setNeedsLayout();
}

void IMChatImageBubbleView::fetchRemotePicture() {
    if (!model->imageRemoteURL || model->imageRemoteURL->empty() || !model->message) return;
    const auto& body = model->messageBody;
    if (!body || body->thumbnail.remotePath.empty() ||
        body->thumbnail.downloadState == im::ImDownloadState::Downloading) {
        return;
    }
    std::weak_ptr<MessageModel> asked = model;
    auto self = weakSelf<IMChatImageBubbleView>();
    im::ImClient::shared().chatManager().fetchMessageThumbnail(
        model->message, [self, asked](const im::ImMessagePtr& message, const im::ImErrorOpt& error) {
            auto bubble = self.lock();
            auto shown = asked.lock();
            if (error || !bubble || !shown || bubble->model != shown || message->messageBodies.empty()) return;
            // Bytes from the network: a picture claiming more pixels than any
            // photo has is refused before it is decoded.
            auto bytes = base::Files::read(message->messageBodies.front().thumbnail.localPath);
            auto picture = bytes ? gfx::Image::fromData(*bytes, 1.0, gfx::Image::kMaxDownloadedPixels) : nullptr;
            if (!picture) return;
            shown->thumbnailImage = picture;
            bubble->imageView->setImage(picture);
        });
}

gfx::Size IMChatImageBubbleView::sizeThatFits(gfx::Size) const {
    gfx::Size picture = model ? model->size : gfx::Size{};
    if (picture.width == 0 || picture.height == 0) picture = {kMaxPictureSide, kMaxPictureSide};
    const double across = 2 * kBubbleMargin + kBubbleArrowWidth;
    const double down = 2 * kBubbleMargin;
    if (picture.width > picture.height) {
        return {kMaxPictureSide + across, picture.height * kMaxPictureSide / picture.width + down};
    }
    return {picture.width * kMaxPictureSide / picture.height + across, kMaxPictureSide + down};
}

double IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    const gfx::Size picture = model.size;
    if (picture.width > picture.height && picture.width != 0 && picture.height != 0) {
        return picture.height * kMaxPictureSide / picture.width + 2 * kBubbleMargin;
    }
    return kMaxPictureSide + 2 * kBubbleMargin;
}

void IMChatImageBubbleView::layoutSubviews() {
    IMChatBaseBubbleView::layoutSubviews();
    imageView->setFrame(contentRect());
}

void IMChatImageBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
    routerEventWithName(kRouterEventImageBubbleTapEventName, eventInfo());
}
