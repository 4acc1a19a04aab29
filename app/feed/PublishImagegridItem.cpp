/*
 * Builds one grid tile and turns its touches into calls on a weakly held delegate. initWithFrame
 * fixes the size, and CreateImageItem, which must come after it, lays out the children in that
 * size and stores the index that later goes with taps and deletions. A long press is reported as
 * entering, moving and ending, with `point` carrying the grabbed spot between the calls. With no
 * delegate left, these reports are dropped.
 */
#include "app/feed/PublishImagegridItem.hpp"

#include "app/foundation/GlobaParamManager.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/LongPressGestureRecognizer.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr double kTileBadgeSide = 20;
constexpr double kTileLiftedAlpha = 0.6;
constexpr double kTileDroppedAlpha = 0.9;

}  // namespace

void PublishImagegridItem::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    mSize = frame.size;
}

void PublishImagegridItem::CreateImageItem(const std::shared_ptr<gfx::Image>& image, long Imageindex) {
    if (!image) return;
    auto self = weakSelf<PublishImagegridItem>();
    // Sized from mSize, so the children depend on the frame given to initWithFrame and not on one
    // set later.
    imageView = ui::makeView<ui::ImageView>({0, 0, mSize.width, mSize.height});
    imageView->setImage(image);
    imageView->setContentMode(ui::ContentMode::ScaleToFill);
    // The picture lies over the tap area and lets its touches through.
    imageView->setUserInteractionEnabled(false);

    deleBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    deleBtn->setFrame({mSize.width - kTileBadgeSide, 0, kTileBadgeSide, kTileBadgeSide});
    deleBtn->setImage(gfx::Image::named("close.png"), ui::ControlState::Normal);
    // The buttons belong to the tile, so their actions hold it weakly to avoid a cycle. The sound
    // comes on touch down, ahead of the action on release.
    deleBtn->addAction(base::bind(self, [](PublishImagegridItem& s) { s.clickDeleteItem(); }),
                       ui::ControlEvents::TouchUpInside);
    deleBtn->addAction(base::bind(self, [](PublishImagegridItem& s) { s.playSound(); }),
                       ui::ControlEvents::TouchDown);
    deleBtn->setHidden(true);

    clickBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    clickBtn->setFrame(imageView->frame());
    clickBtn->addAction(base::bind(self, [](PublishImagegridItem& s) { s.clickClick(); }),
                        ui::ControlEvents::TouchUpInside);
    clickBtn->addAction(base::bind(self, [](PublishImagegridItem& s) { s.playSound(); }),
                        ui::ControlEvents::TouchDown);

    index = Imageindex;
    auto press = std::make_shared<ui::LongPressGestureRecognizer>();
    press->addTarget(self.lock(), &PublishImagegridItem::pressedLong);
    addGestureRecognizer(press);
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    doubleTap->addTarget(self.lock(), &PublishImagegridItem::handleSingleTap);
    addGestureRecognizer(doubleTap);

    // The order sets the depth: the tap area lies lowest, then the picture, then the badge.
    addSubview(clickBtn);
    addSubview(imageView);
    addSubview(deleBtn);
}

void PublishImagegridItem::playSound() { GlobaParamManager::playKeySound(); }

void PublishImagegridItem::clickClick() {
    if (auto d = delegate()) d->gridItemClick(*this, index);
}

void PublishImagegridItem::clickDeleteItem() {
    if (auto d = delegate()) d->gridItemDidDeleted(*this, index);
}

// Runs on a double tap: CreateImageItem attaches it to the recognizer that needs two.
void PublishImagegridItem::handleSingleTap() {
    if (auto d = delegate()) d->disabledEditChanged(*this);
}

void PublishImagegridItem::pressedLong(ui::LongPressGestureRecognizer& recognizer) {
    auto d = delegate();
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began:
            point = recognizer.locationInView(this);
            if (d) d->gridItemDidEnterEditingMode(*this);
            setAlpha(kTileLiftedAlpha);
            break;
        case ui::GestureRecognizerState::Changed:
            // `point` is still the spot taken at the start, so the delegate can keep that spot
            // under the finger.
            if (d) d->gridItemDidMoved(*this, point, recognizer);
            break;
        case ui::GestureRecognizerState::Ended:
            // One last move brings the tile to the release position and settles the order before
            // the end is reported; `point` is then read anew.
            if (d) d->gridItemDidMoved(*this, point, recognizer);
            point = recognizer.locationInView(this);
            if (d) d->gridItemDidEndMoved(*this, point, recognizer);
            setAlpha(kTileDroppedAlpha);
            break;
        default:
            break;
    }
}
