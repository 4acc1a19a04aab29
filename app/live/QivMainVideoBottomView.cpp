/*
 * Lays out three round buttons at fixed distances from the bar's edges and passes each tap on to a
 * callback set by the owner. loadFromNib must run first, since setGiftOrCameraType works on a
 * button made there. The callbacks arrive later through bindKeyBoardBlock, and a tap before that
 * does nothing.
 */
#include "app/live/QivMainVideoBottomView.hpp"

#include "platform/gfx/Image.hpp"

namespace {

constexpr double kSide = 40;
constexpr double kMargin = 10;

std::shared_ptr<ui::Button> roundButton(const gfx::Rect& frame, const char* image) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named(image), ui::ControlState::Normal);
    return button;
}

}  // namespace

std::shared_ptr<QivMainVideoBottomView> QivMainVideoBottomView::loadFromNib(double width) {
    auto bar = ui::makeView<QivMainVideoBottomView>({0, 0, width, kSide + 2 * kMargin});
    // The bar owns its buttons, so actions holding a strong pointer back to it would form a cycle
    // and keep both alive.
    std::weak_ptr<QivMainVideoBottomView> weak = bar;
    bar->keyBoardBtn = roundButton({kMargin, kMargin, kSide, kSide}, "zhibo_jianpan");
    bar->keyBoardBtn->addAction(base::bind(weak, &QivMainVideoBottomView::keyBoardBtnClick),
                                ui::ControlEvents::TouchUpInside);
    // Counted from the right edge: at a width of 375 this button starts at 275 and the close
    // button at 325, which leaves a gap of 10 between them.
    bar->giftOrCameraBtn = roundButton({width - 2 * (kSide + kMargin), kMargin, kSide, kSide}, "zhibo_shang");
    bar->giftOrCameraBtn->addAction(base::bind(weak, &QivMainVideoBottomView::giftOrCameraBtnClick),
                                    ui::ControlEvents::TouchUpInside);
    bar->closeBtn = roundButton({width - kSide - kMargin, kMargin, kSide, kSide}, "zhibo_guanbi");
    bar->closeBtn->addAction(base::bind(weak, &QivMainVideoBottomView::closeBtnClick),
                             ui::ControlEvents::TouchUpInside);
    for (const auto& button : {bar->keyBoardBtn, bar->giftOrCameraBtn, bar->closeBtn}) bar->addSubview(button);
    return bar;
}

// Any type other than kHostType gets the viewer's picture. The tap runs the same callback either
// way, so the owner must tell the two roles apart.
void QivMainVideoBottomView::setGiftOrCameraType(int type) {
    giftOrCameraBtn->setImage(gfx::Image::named(type == kHostType ? "camera_exchange" : "zhibo_shang"),
                              ui::ControlState::Normal);
}

void QivMainVideoBottomView::bindKeyBoardBlock(
    base::Callback<void()> keyBoard, base::Callback<void()> giftOrCamera, base::Callback<void()> close) {
    keyBlock = std::move(keyBoard);
    giftOrCameraBtnBlock = std::move(giftOrCamera);
    closeBlock = std::move(close);
}

void QivMainVideoBottomView::keyBoardBtnClick() {
    if (keyBlock) keyBlock();
}

void QivMainVideoBottomView::giftOrCameraBtnClick() {
    if (giftOrCameraBtnBlock) giftOrCameraBtnBlock();
}

void QivMainVideoBottomView::closeBtnClick() {
    if (closeBlock) closeBlock();
}
