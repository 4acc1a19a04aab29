/*
 * Creates the room's text field when the bar first joins a view, and picks how the field's content
 * height is measured by system version.
 */
#include "app/chat/QivHXMessageToolBar.hpp"

#include <cmath>

#include "platform/ui/Device.hpp"

namespace {

constexpr double kFieldMargin = 10;
// Five points above and below a 36-point field make the 46-point bar.
constexpr double kFieldTop = 5;

}  // namespace

void QivHXMessageToolBar::initWithFrame(const gfx::Rect& frame) {
    // Set before the base init, so that measuring during it would not see version 0.
    version = ui::Device::currentDevice().systemVersionNumber();
    MessageToolBarBase::initWithFrame(frame);
}

void QivHXMessageToolBar::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
    // A null superview means removal; an existing field is kept when the bar is added again.
    if (!superview || inputTextView) return;
    inputTextView = makeInputTextView({kFieldMargin, kFieldTop, bounds().width() - 2 * kFieldMargin, kSmallestFieldHeight});
    toolbarView->addSubview(inputTextView);
}

double QivHXMessageToolBar::getTextViewContentH(const ui::TextView& textView) const {
    if (version >= 7.0) return MessageToolBarBase::getTextViewContentH(textView);
    return textView.contentSize().height;
}
