/*
 * Shows a message's picture, from the model when it holds one and otherwise through the messaging
 * client's download. setModel picks the picture or starts fetchRemotePicture, whose answer goes
 * into both the model and the image view. sizeThatFits and heightForBubbleWithObject scale by the
 * same rule, one for a live bubble and one for a height asked for without a bubble, so a change to
 * either belongs in both.
 */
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
    // A sent message shows its full image, a received one its thumbnail, with the full image as
    // second choice.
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
    if (!model->imageRemoteURL || model->imageRemoteURL->empty() || !model->message ||
        model->message->messageBodies.empty()) {
        return;
    }
    // The message's own body, whose download state the client keeps current.
    const auto& body = model->message->messageBodies.front();
    // The attachment is fetched only when the body names no remote thumbnail.
    const bool thumbnail = !body.thumbnail.remotePath.empty();
    const auto& target = thumbnail ? body.thumbnail : body.attachment;
    // A transfer already under way is not started again, so setting the model twice sends no
    // second request.
    if (target.remotePath.empty() || target.downloadState == im::ImDownloadState::Downloading) return;
    std::weak_ptr<MessageModel> asked = model;
    auto self = weakSelf<IMChatImageBubbleView>();
    auto arrived = [self, asked, thumbnail](const im::ImMessagePtr& message, const im::ImErrorOpt& error) {
        auto bubble = self.lock();
        auto shown = asked.lock();
        // The bubble may have been given another model while the bytes were on their way, and a
        // late picture must not appear under that message.
        if (error || !bubble || !shown || bubble->model != shown || message->messageBodies.empty()) return;
        const auto& fetched = message->messageBodies.front();
        // Bytes from the network: a picture claiming more pixels than any
        // photo has is refused before it is decoded.
        auto bytes = base::Files::read(thumbnail ? fetched.thumbnail.localPath : fetched.attachment.localPath);
        auto picture = bytes ? gfx::Image::fromData(*bytes, 1.0, gfx::Image::kMaxDownloadedPixels) : nullptr;
        if (!picture) return;
        shown->thumbnailImage = picture;
        bubble->imageView->setImage(picture);
    };
    auto& chat = im::ImClient::shared().chatManager();
    if (thumbnail) {
        chat.fetchMessageThumbnail(model->message, arrived);
    } else {
        chat.fetchMessage(model->message, arrived);
    }
}

gfx::Size IMChatImageBubbleView::sizeThatFits(gfx::Size) const {
    gfx::Size picture = model ? model->size : gfx::Size{};
    // Unknown dimensions are laid out as a 120 by 120 square, which also keeps the divisions below
    // away from zero.
    if (picture.width == 0 || picture.height == 0) picture = {kMaxPictureSide, kMaxPictureSide};
    const double across = 2 * kBubbleMargin + kBubbleArrowWidth;
    const double down = 2 * kBubbleMargin;
    // A 240 by 120 picture becomes 120 by 60, and the bubble 141 by 76 with 21 across and 16 down
    // added.
    if (picture.width > picture.height) {
        return {kMaxPictureSide + across, picture.height * kMaxPictureSide / picture.width + down};
    }
    return {picture.width * kMaxPictureSide / picture.height + across, kMaxPictureSide + down};
}

double IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model) {
    const gfx::Size picture = model.size;
    // A zero side falls through to 136, the height sizeThatFits gives its square.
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
