#include "app/chat/QivHXMessageToolBar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kFieldMargin = 10;
constexpr double kFieldTop = 5;

}  // namespace

QivHXMessageToolBar::~QivHXMessageToolBar() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (inputTextView) inputTextView->setDelegate({});
}

void QivHXMessageToolBar::initWithFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    f.size.height = std::max(f.size.height, defaultHeight);
    ui::View::initWithFrame(f);
    version = ui::Device::currentDevice().systemVersionNumber();
    maxTextInputViewHeight_ = kLargestFieldHeight;
    activityButtomView = nullptr;
    isShowButtomView = false;

    backgroundImageView = ui::makeView<ui::ImageView>(bounds());
    backgroundImageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                             ui::Autoresizing::FlexibleHeight);
    backgroundImageView->setBackgroundColor(gfx::Color::clear());
    addSubview(backgroundImageView);
    if (auto image = gfx::Image::named("messageToolbarBg")) {
        setBackgroundImage(image->stretchable(0, 10));
    }

    toolbarView = ui::makeView<ui::View>({0, 0, f.size.width, defaultHeight});
    toolbarView->setBackgroundColor(gfx::Color::clear());
    toolbarBackgroundImageView = ui::makeView<ui::ImageView>(toolbarView->bounds());
    toolbarBackgroundImageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                                    ui::Autoresizing::FlexibleHeight);
    toolbarBackgroundImageView->setBackgroundColor(gfx::Color::clear());
    toolbarView->addSubview(toolbarBackgroundImageView);
    addSubview(toolbarView);

    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivHXMessageToolBar>(), ui::KeyboardWillChangeFrameNotification,
        base::bind(weakSelf<QivHXMessageToolBar>(), &QivHXMessageToolBar::keyboardWillChangeFrame));
}

void QivHXMessageToolBar::setFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    f.size.height = std::max(f.size.height, defaultHeight);
    ui::View::setFrame(f);
}

void QivHXMessageToolBar::setMaxTextInputViewHeight(double height) {
    maxTextInputViewHeight_ = std::min(height, kLargestFieldHeight);
}

void QivHXMessageToolBar::setBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    backgroundImage = image;
    backgroundImageView->setImage(image);
}

void QivHXMessageToolBar::setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    toolbarBackgroundImage = image;
    toolbarBackgroundImageView->setImage(image);
}

void QivHXMessageToolBar::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
    if (!superview || inputTextView) return;
    inputTextView = ui::makeView<XHMessageTextView>(
        {kFieldMargin, kFieldTop, bounds().width() - 2 * kFieldMargin, kSmallestFieldHeight});
    inputTextView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    inputTextView->setScrollEnabled(true);
    inputTextView->setReturnKeyType(ui::ReturnKeyType::Send);
    inputTextView->setEnablesReturnKeyAutomatically(true);
    inputTextView->setPlaceHolder(base::localizedOr("message.toolBar.inputPlaceHolder", ""));
    inputTextView->setDelegate(weakSelf<ui::TextViewDelegate>());
    inputTextView->setBackgroundColor(gfx::Color::clear());
    inputTextView->layer()->setBorderColor(gfx::Color::fromWhite(0.8, 1));
    inputTextView->layer()->setBorderWidth(0.65);
    inputTextView->layer()->setCornerRadius(6);
    // The field starts 36 high whatever one line measures, so the bar starts
    // from that height and comes back to it when emptied.
    previousTextViewContentHeight_ = std::max(getTextViewContentH(*inputTextView), kSmallestFieldHeight);
    toolbarView->addSubview(inputTextView);
}

double QivHXMessageToolBar::getTextViewContentH(const ui::TextView& textView) const {
    if (version >= 7.0) return std::ceil(textView.sizeThatFits(textView.frame().size).height);
    return textView.contentSize().height;
}

void QivHXMessageToolBar::tellHeight(double height) {
    if (auto d = delegate.lock()) d->didChangeFrameToHeight(height);
}

void QivHXMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
    toHeight = std::clamp(toHeight, kSmallestFieldHeight, std::max(kSmallestFieldHeight, maxTextInputViewHeight_));
    if (toHeight == previousTextViewContentHeight_) return;
    const double change = toHeight - previousTextViewContentHeight_;
    gfx::Rect f = frame();
    f.origin.y -= change;
    f.size.height += change;
    setFrame(f);
    gfx::Rect row = toolbarView->frame();
    row.size.height += change;
    toolbarView->setFrame(row);
    previousTextViewContentHeight_ = toHeight;
    tellHeight(frame().height());
}

void QivHXMessageToolBar::willShowBottomHeight(double bottomHeight) {
    const double toHeight = toolbarView->frame().height() + bottomHeight;
    if (bottomHeight == 0 && frame().height() == toolbarView->frame().height()) return;
    isShowButtomView = bottomHeight != 0;
    gfx::Rect f = frame();
    f.origin.y = f.maxY() - toHeight;
    f.size.height = toHeight;
    setFrame(f);
    tellHeight(toHeight);
}

void QivHXMessageToolBar::willShowBottomView(const std::shared_ptr<ui::View>& bottomView) {
    if (bottomView == activityButtomView) return;
    if (bottomView) {
        willShowBottomHeight(bottomView->frame().height());
        gfx::Rect f = bottomView->frame();
        f.origin.y = toolbarView->frame().maxY();
        bottomView->setFrame(f);
        addSubview(bottomView);
    } else {
        willShowBottomHeight(0);
    }
    if (activityButtomView) activityButtomView->removeFromSuperview();
    activityButtomView = bottomView;
}

void QivHXMessageToolBar::willShowKeyboardFromFrame_toFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame) {
    const double screenHeight = ui::Screen::mainScreen().bounds().height();
    if (beginFrame.origin.y == screenHeight) {
        willShowBottomHeight(endFrame.height());
        if (activityButtomView) {
            activityButtomView->removeFromSuperview();
            activityButtomView = nullptr;
        }
    } else if (endFrame.origin.y == screenHeight) {
        willShowBottomHeight(0);
    } else {
        willShowBottomHeight(endFrame.height());
    }
}

void QivHXMessageToolBar::keyboardWillChangeFrame(const base::Notification& notification) {
    auto info = ui::KeyboardInfo::fromNotification(notification);
    if (!info) return;
    auto self = sharedSelf<QivHXMessageToolBar>();
    ui::View::animate(info->animationDuration, 0,
                      ui::AnimationOption::BeginFromCurrentState | info->animationOptions(),
                      [self, begin = info->frameBegin, end = info->frameEnd] {
                          self->willShowKeyboardFromFrame_toFrame(begin, end);
                      },
                      nullptr);
}

bool QivHXMessageToolBar::endEditing(bool force) {
    const bool ended = ui::View::endEditing(force);
    willShowBottomView(nullptr);
    return ended;
}

bool QivHXMessageToolBar::textViewShouldBeginEditing(ui::TextView& textView) {
    if (auto d = delegate.lock()) d->inputTextViewWillBeginEditing(static_cast<XHMessageTextView&>(textView));
    return true;
}

void QivHXMessageToolBar::textViewDidBeginEditing(ui::TextView& textView) {
    textView.becomeFirstResponder();
    if (auto d = delegate.lock()) d->inputTextViewDidBeginEditing(static_cast<XHMessageTextView&>(textView));
}

void QivHXMessageToolBar::textViewDidEndEditing(ui::TextView& textView) { textView.resignFirstResponder(); }

bool QivHXMessageToolBar::textView_shouldChangeTextInRange(ui::TextView& textView, base::text::Range,
                                                           const std::string& text) {
    if (text != "\n") return true;
    // The return key is off while there is nothing to send.
    if (textView.text().empty()) return false;
    if (auto d = delegate.lock()) {
        d->didSendText(textView.text());
        textView.setText("");
        willShowInputTextViewToHeight(getTextViewContentH(textView));
    }
    return false;
}

void QivHXMessageToolBar::textViewDidChange(ui::TextView& textView) {
    willShowInputTextViewToHeight(getTextViewContentH(textView));
}
