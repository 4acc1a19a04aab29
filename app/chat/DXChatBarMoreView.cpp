/*
 * Lays out round the panel's width a grid of image buttons, four to a row, and fits the panel's
 * height to the rows its kind needs. A tap runs from the button to one action method here and on
 * to the delegate with the panel itself as argument. The delegate is held weakly, so a tap after
 * it has gone does nothing.
 */
#include "app/chat/DXChatBarMoreView.hpp"

#include <string>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ControlEvents.hpp"

void DXChatBarMoreView::initWithFrame(const gfx::Rect& frame, int type) {
    ui::View::initWithFrame(frame);
    setupSubviewsForType(type);
}

std::shared_ptr<ui::Button> DXChatBarMoreView::makeButton(const char* image, const gfx::Point& origin,
                                                          void (DXChatBarMoreView::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({origin.x, origin.y, kButtonSize, kButtonSize});
    // "photo" gives the images "chatBar_colorMore_photo" and, while pressed,
    // "chatBar_colorMore_photoSelected"; a new button needs both names.
    const std::string name = std::string("chatBar_colorMore_") + image;
    button->setImage(gfx::Image::named(name), ui::ControlState::Normal);
    button->setImage(gfx::Image::named(name + "Selected"), ui::ControlState::Highlighted);
    button->addTarget(sharedSelf<DXChatBarMoreView>(), action, ui::ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
}

// Meant to run once for a panel: each call adds new buttons and takes none away. The gap comes
// from the width at that moment. At a width of 320 it is (320 - 200) / 5 = 24, so the left edges
// are 24, 98, 172 and 246.
void DXChatBarMoreView::setupSubviewsForType(int type) {
    setBackgroundColor(gfx::Color::clear());
    // Four buttons and five equal gaps across the width.
    const double gap = (frame().width() - 4 * kButtonSize) / 5;
    photoButton = makeButton("photo", {gap, 10}, &DXChatBarMoreView::photoAction);
    locationButton = makeButton("location", {gap * 2 + kButtonSize, 10}, &DXChatBarMoreView::locationAction);
    takePicButton = makeButton("camera", {gap * 3 + kButtonSize * 2, 10}, &DXChatBarMoreView::takePicAction);

    auto bounds = frame();
    if (type == kChatTypeChat) {
        audioCallButton =
            makeButton("audioCall", {gap * 4 + kButtonSize * 3, 10}, &DXChatBarMoreView::takeAudioCallAction);
        videoCallButton = makeButton("videoCall", {gap, 80}, &DXChatBarMoreView::takeVideoCallAction);
        bounds.size.height = 150;
    } else if (type == kChatTypeGroup) {
        bounds.size.height = 80;
    }
    setFrame(bounds);
}

void DXChatBarMoreView::photoAction() {
    if (auto d = delegate()) d->moreViewPhotoAction(*this);
}

void DXChatBarMoreView::takePicAction() {
    if (auto d = delegate()) d->moreViewTakePicAction(*this);
}

void DXChatBarMoreView::locationAction() {
    if (auto d = delegate()) d->moreViewLocationAction(*this);
}

void DXChatBarMoreView::takeAudioCallAction() {
    if (auto d = delegate()) d->moreViewAudioCallAction(*this);
}

void DXChatBarMoreView::takeVideoCallAction() {
    if (auto d = delegate()) d->moreViewVideoCallAction(*this);
}
