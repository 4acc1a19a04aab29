#include "app/shell/OtherLoginView.hpp"

#include "platform/gfx/Image.hpp"

namespace {

constexpr double kOtherLoginButtonWidth = 42;
constexpr double kOtherLoginButtonHeight = 41;
// From one button's left edge to the next one's.
constexpr double kOtherLoginButtonStep = 85;

}  // namespace

void OtherLoginView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    const double left = (bounds().size.width - 2 * kOtherLoginButtonStep - kOtherLoginButtonWidth) / 2;
    tsinaBt = platformButton(left, "SINA.png", "SIN1.png", &OtherLoginViewDelegate::tsinaClicked);
    qqBt = platformButton(left + kOtherLoginButtonStep, "QQ.png", "QQ1.png", &OtherLoginViewDelegate::qqClicked);
    weixinBt = platformButton(left + 2 * kOtherLoginButtonStep, "WINXIN.png", "WINXIN1.png",
                              &OtherLoginViewDelegate::weixinClicked);
}

std::shared_ptr<ui::Button> OtherLoginView::platformButton(double x, const char* image, const char* highlighted,
                                                           void (OtherLoginViewDelegate::*tapped)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({x, (bounds().size.height - kOtherLoginButtonHeight) / 2, kOtherLoginButtonWidth,
                      kOtherLoginButtonHeight});
    button->setImage(gfx::Image::named(image), ui::ControlState::Normal);
    button->setImage(gfx::Image::named(highlighted), ui::ControlState::Highlighted);
    button->addAction(base::bind(weakSelf<OtherLoginView>(),
                                 [tapped](OtherLoginView& row) {
                                     if (auto receiver = row.delegate.lock()) ((*receiver).*tapped)();
                                 }),
                      ui::ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
}
