/*
 * Draws a location message as a stretched preview picture with the address on top of it. The label
 * is a child of the image view, so its frame is in the picture's coordinates and follows the
 * picture when layoutSubviews moves it. Only the bubble's width depends on the address; the height
 * is fixed, so a row's height needs no measuring.
 */
#include "app/chat/IMChatLocationBubbleView.hpp"

#include <algorithm>

#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

gfx::Font addressFont() { return gfx::Font::system(10); }

}  // namespace

void IMChatLocationBubbleView::initWithFrame(const gfx::Rect& frame) {
    IMChatBaseBubbleView::initWithFrame(frame);
    locationImageView = ui::makeView<ui::ImageView>({0, 0, kPreviewSide, kPreviewSide});
    addSubview(locationImageView);
    addressLabel = ui::makeView<ui::Label>();
    addressLabel->setFont(addressFont());
    addressLabel->setTextColor(gfx::Color::white());
    addressLabel->setNumberOfLines(0);
    addressLabel->setBackgroundColor(gfx::Color::clear());
    locationImageView->addSubview(addressLabel);
}

void IMChatLocationBubbleView::setModel(const std::shared_ptr<MessageModel>& newModel) {
    IMChatBaseBubbleView::setModel(newModel);
    auto preview = gfx::Image::named("chat_location_preview");
    locationImageView->setImage(preview ? preview->stretchable(10, 10) : nullptr);
    addressLabel->setText(model ? model->address : std::string());
    setNeedsLayout();
}

gfx::Size IMChatLocationBubbleView::sizeThatFits(gfx::Size) const {
    // Measured in the label's own font, in a box 130 by 25. An address 120 wide gives 120 + 21 =
    // 141, while a short or empty one falls back to the preview's 95 and gives 116.
    const double address =
        gfx::sizeWithFont(model ? model->address : std::string(), addressFont(), {kMaxAddressWidth, kAddressHeight},
                          gfx::LineBreakMode::CharWrap)
            .width;
    return {std::max(address, kPreviewSide) + 2 * kBubbleMargin + kBubbleArrowWidth, kBubbleHeight};
}

double IMChatLocationBubbleView::heightForBubbleWithObject(const MessageModel&) { return kBubbleHeight; }

void IMChatLocationBubbleView::layoutSubviews() {
    IMChatBaseBubbleView::layoutSubviews();
    const gfx::Rect picture = contentRect();
    locationImageView->setFrame(picture);
    // With a picture 95 high the label starts at 65 and ends at 90, 5 above the lower edge.
    addressLabel->setFrame({5, picture.height() - 30, picture.width() - 10, kAddressHeight});
}

void IMChatLocationBubbleView::bubbleViewPressed(ui::GestureRecognizer&) {
    routerEventWithName(kRouterEventLocationBubbleTapEventName, eventInfo());
}
