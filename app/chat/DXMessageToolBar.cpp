#include "app/chat/DXMessageToolBar.hpp"

#include <algorithm>
#include <cmath>

#include "app/chat/DXChatBarMoreView.hpp"
#include "app/chat/DXRecordView.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"

namespace {

constexpr double kButtonSize = 36;
constexpr double kButtonTop = 5;
constexpr double kHorizontalPadding = 8;
constexpr double kFieldGap = 6;

std::shared_ptr<gfx::Image> barImage(const char* name) { return name ? gfx::Image::named(name) : nullptr; }

}  // namespace

DXMessageToolBar::~DXMessageToolBar() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (inputTextView) inputTextView->setDelegate({});
}

void DXMessageToolBar::initWithFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    f.size.height = std::max(f.size.height, kDefaultHeight);
    ui::View::initWithFrame(f);
    maxTextInputViewHeight_ = kLargestFieldHeight;
    activityButtomView = nullptr;

    backgroundImageView = ui::makeView<ui::ImageView>(bounds());
    backgroundImageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    backgroundImageView->setBackgroundColor(gfx::Color::clear());
    addSubview(backgroundImageView);
    if (auto image = gfx::Image::named("messageToolbarBg")) setBackgroundImage(image->stretchable(0, 10));

    toolbarView = ui::makeView<ui::View>({0, 0, f.size.width, kDefaultHeight});
    toolbarView->setBackgroundColor(gfx::Color::clear());
    toolbarBackgroundImageView = ui::makeView<ui::ImageView>(toolbarView->bounds());
    toolbarBackgroundImageView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth |
                                                    ui::Autoresizing::FlexibleHeight);
    toolbarBackgroundImageView->setBackgroundColor(gfx::Color::clear());
    toolbarView->addSubview(toolbarBackgroundImageView);
    addSubview(toolbarView);

    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<DXMessageToolBar>(), ui::KeyboardWillChangeFrameNotification,
        base::bind(weakSelf<DXMessageToolBar>(), &DXMessageToolBar::keyboardWillChangeFrame));
}

void DXMessageToolBar::setFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    f.size.height = std::max(f.size.height, kDefaultHeight);
    ui::View::setFrame(f);
}

void DXMessageToolBar::setMaxTextInputViewHeight(double height) {
    maxTextInputViewHeight_ = std::min(height, kLargestFieldHeight);
}

void DXMessageToolBar::setBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    backgroundImage = image;
    backgroundImageView->setImage(image);
}

void DXMessageToolBar::setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    toolbarBackgroundImage = image;
    toolbarBackgroundImageView->setImage(image);
}

std::shared_ptr<ui::Button> DXMessageToolBar::makeBarButton(const gfx::Rect& frame, int tag, const char* normal,
                                                            const char* highlighted, ui::AutoresizingMask resizing) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setAutoresizingMask(resizing);
    button->setImage(barImage(normal), ui::ControlState::Normal);
    if (highlighted) button->setImage(barImage(highlighted), ui::ControlState::Highlighted);
    button->setImage(barImage("chatBar_keyboard"), ui::ControlState::Selected);
    button->setTag(tag);
    button->addTarget(sharedSelf<DXMessageToolBar>(), &DXMessageToolBar::buttonAction,
                      ui::ControlEvents::TouchUpInside);
    return button;
}

void DXMessageToolBar::willMoveToSuperview(const std::shared_ptr<ui::View>& superview) {
    if (!superview) return;
    // The owner adds the bar once; a second entry keeps the row it has.
    if (!inputTextView) {
        const double width = bounds().width();
        styleChangeButton = makeBarButton({kHorizontalPadding, kButtonTop, kButtonSize, kButtonSize}, kStyleTag,
                                          "chatBar_record", nullptr, ui::Autoresizing::FlexibleTopMargin);
        styleChangeButton->setImage(barImage("chatBar_keyboard"), ui::ControlState::Selected);
        moreButton = makeBarButton({width - kHorizontalPadding - kButtonSize, kButtonTop, kButtonSize, kButtonSize},
                                   kMoreTag, "chatBar_more", "chatBar_moreSelected",
                                   ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin);
        faceButton = makeBarButton({moreButton->frame().minX() - kHorizontalPadding - kButtonSize, kButtonTop,
                                    kButtonSize, kButtonSize},
                                   kFaceTag, "chatBar_face", "chatBar_faceSelected",
                                   ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin);

        const double fieldX = styleChangeButton->frame().maxX() + kFieldGap;
        // Left of the field the toggle; right of it the more button and 20,
        // the emoji button and 12.
        const double fieldWidth = width - styleChangeButton->frame().maxX() - (kButtonSize + 20) - (kButtonSize + 12);
        inputTextView = ui::makeView<XHMessageTextView>({fieldX, kButtonTop, fieldWidth, kSmallestFieldHeight});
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
        // The field starts 36 high whatever one line measures, so the row
        // starts from that height and comes back to it when emptied.
        previousTextViewContentHeight_ = std::max(getTextViewContentH(*inputTextView), kSmallestFieldHeight);

        recordButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        recordButton->setFrame(inputTextView->frame());
        recordButton->titleLabel()->setFont(gfx::Font::system(15));
        recordButton->setTitleColor(gfx::Color::darkGray(), ui::ControlState::Normal);
        if (auto bg = gfx::Image::named("chatBar_recordBg")) {
            recordButton->setBackgroundImage(bg->stretchable(10, 10), ui::ControlState::Normal);
        }
        if (auto bg = gfx::Image::named("chatBar_recordSelectedBg")) {
            recordButton->setBackgroundImage(bg->stretchable(10, 10), ui::ControlState::Highlighted);
        }
        recordButton->setTitle(base::localizedOr("message.toolBar.record.touch", ""), ui::ControlState::Normal);
        recordButton->setTitle(base::localizedOr("message.toolBar.record.send", ""), ui::ControlState::Highlighted);
        recordButton->setHidden(true);
        auto self = sharedSelf<DXMessageToolBar>();
        recordButton->addTarget(self, &DXMessageToolBar::recordButtonTouchDown, ui::ControlEvents::TouchDown);
        recordButton->addTarget(self, &DXMessageToolBar::recordButtonTouchUpOutside,
                                ui::ControlEvents::TouchUpOutside);
        recordButton->addTarget(self, &DXMessageToolBar::recordButtonTouchUpInside, ui::ControlEvents::TouchUpInside);
        recordButton->addTarget(self, &DXMessageToolBar::recordDragOutside, ui::ControlEvents::TouchDragExit);
        recordButton->addTarget(self, &DXMessageToolBar::recordDragInside, ui::ControlEvents::TouchDragEnter);
    }

    if (!moreView) {
        auto more = std::make_shared<DXChatBarMoreView>();
        more->initWithFrame({0, kDefaultHeight, bounds().width(), kMorePanelHeight}, DXChatBarMoreView::kChatTypeGroup);
        more->setBackgroundColor(gfx::Color::lightGray());
        more->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
        moreView = more;
    }
    if (!faceView) {
        auto face = ui::makeView<DXFaceView>({0, kDefaultHeight, bounds().width(), kFacePanelHeight});
        face->setDelegate(weakSelf<DXFaceDelegate>());
        face->setBackgroundColor(gfx::Color::fromRGB(240, 242, 247));
        face->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
        faceView = face;
    }
    if (!recordView) recordView = ui::makeView<DXRecordView>({90, 130, 140, 140});

    toolbarView->addSubview(styleChangeButton);
    toolbarView->addSubview(moreButton);
    toolbarView->addSubview(faceButton);
    toolbarView->addSubview(inputTextView);
    toolbarView->addSubview(recordButton);
}

double DXMessageToolBar::getTextViewContentH(const ui::TextView& textView) const {
    return std::ceil(textView.sizeThatFits(textView.frame().size).height);
}

void DXMessageToolBar::tellHeight(double height) {
    if (auto d = currentDelegate()) d->didChangeFrameToHeight(height);
}

// --- Modes

void DXMessageToolBar::showsTalkButton(bool talk) {
    auto self = sharedSelf<DXMessageToolBar>();
    ui::View::animate(kModeSwitchSeconds, 0, ui::AnimationOptions{}, [self, talk] {
        self->recordButton->setHidden(!talk);
        self->inputTextView->setHidden(talk);
    }, {});
}

void DXMessageToolBar::buttonAction(ui::Button& button) {
    button.setSelected(!button.isSelected());
    const bool selected = button.isSelected();
    switch (button.tag()) {
        case kStyleTag:
            if (selected) {
                faceButton->setSelected(false);
                moreButton->setSelected(false);
                willShowBottomView(nullptr);
                inputTextView->setText("");
                textViewDidChange(*inputTextView);
                inputTextView->resignFirstResponder();
            } else {
                inputTextView->becomeFirstResponder();
            }
            showsTalkButton(selected);
            if (auto d = currentDelegate()) d->didStyleChangeToRecord(selected);
            break;
        case kFaceTag:
            if (selected) {
                moreButton->setSelected(false);
                if (styleChangeButton->isSelected()) {
                    styleChangeButton->setSelected(false);
                } else {
                    inputTextView->resignFirstResponder();
                }
                willShowBottomView(faceView);
                showsTalkButton(false);
            } else if (styleChangeButton->isSelected()) {
                willShowBottomView(nullptr);
            } else {
                inputTextView->becomeFirstResponder();
            }
            break;
        case kMoreTag:
            if (selected) {
                faceButton->setSelected(false);
                if (styleChangeButton->isSelected()) {
                    styleChangeButton->setSelected(false);
                } else {
                    inputTextView->resignFirstResponder();
                }
                willShowBottomView(moreView);
                showsTalkButton(false);
            } else {
                styleChangeButton->setSelected(false);
                inputTextView->becomeFirstResponder();
            }
            break;
        default:
            break;
    }
}

// --- Heights

void DXMessageToolBar::willShowBottomView(const std::shared_ptr<ui::View>& bottomView) {
    if (activityButtomView && bottomView == activityButtomView) return;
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

void DXMessageToolBar::willShowBottomHeight(double bottomHeight) {
    if (bottomHeight == 0 && frame().height() == toolbarView->frame().height()) return;
    const double toHeight = toolbarView->frame().height() + bottomHeight;
    gfx::Rect f = frame();
    f.origin.y = f.maxY() - toHeight;
    f.size.height = toHeight;
    setFrame(f);
    tellHeight(toHeight);
}

void DXMessageToolBar::willShowKeyboardFromFrame_toFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame) {
    const double screenHeight = ui::Screen::mainScreen().bounds().height();
    if (beginFrame.origin.y == screenHeight) {
        willShowBottomHeight(endFrame.height());
        if (activityButtomView) {
            activityButtomView->removeFromSuperview();
            activityButtomView = nullptr;
        }
    } else if (endFrame.origin.y == screenHeight) {
        // The keyboard's fall may be told after a panel took its place: the
        // panel keeps its room.
        willShowBottomHeight(activityButtomView ? activityButtomView->frame().height() : 0);
    } else {
        willShowBottomHeight(endFrame.height());
    }
}

void DXMessageToolBar::keyboardWillChangeFrame(const base::Notification& notification) {
    auto info = ui::KeyboardInfo::fromNotification(notification);
    if (!info) return;
    auto self = sharedSelf<DXMessageToolBar>();
    ui::View::animate(info->animationDuration, 0,
                      ui::AnimationOption::BeginFromCurrentState | info->animationOptions(),
                      [self, begin = info->frameBegin, end = info->frameEnd] {
                          self->willShowKeyboardFromFrame_toFrame(begin, end);
                      },
                      {});
}

void DXMessageToolBar::willShowInputTextViewToHeight(double toHeight) {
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

bool DXMessageToolBar::endEditing(bool force) {
    const bool ended = ui::View::endEditing(force);
    faceButton->setSelected(false);
    moreButton->setSelected(false);
    willShowBottomView(nullptr);
    return ended;
}

void DXMessageToolBar::cancelTouchRecord() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) {
        record->recordButtonTouchUpInside();
        record->removeFromSuperview();
    }
}

// --- Text

bool DXMessageToolBar::textViewShouldBeginEditing(ui::TextView& textView) {
    if (auto d = currentDelegate()) d->inputTextViewWillBeginEditing(static_cast<XHMessageTextView&>(textView));
    faceButton->setSelected(false);
    styleChangeButton->setSelected(false);
    moreButton->setSelected(false);
    return true;
}

void DXMessageToolBar::textViewDidBeginEditing(ui::TextView& textView) {
    textView.becomeFirstResponder();
    if (auto d = currentDelegate()) d->inputTextViewDidBeginEditing(static_cast<XHMessageTextView&>(textView));
}

void DXMessageToolBar::textViewDidEndEditing(ui::TextView& textView) { textView.resignFirstResponder(); }

void DXMessageToolBar::sendWholeText() {
    auto d = currentDelegate();
    if (!d) return;
    d->didSendText(inputTextView->text());
    inputTextView->setText("");
    willShowInputTextViewToHeight(getTextViewContentH(*inputTextView));
}

bool DXMessageToolBar::textView_shouldChangeTextInRange(ui::TextView&, base::text::Range, const std::string& text) {
    if (text != "\n") return true;
    // The Send key is off while the field is empty; spaces alone still go.
    if (!inputTextView->text().empty()) sendWholeText();
    return false;
}

void DXMessageToolBar::textViewDidChange(ui::TextView& textView) {
    willShowInputTextViewToHeight(getTextViewContentH(textView));
}

void DXMessageToolBar::selectedFacialView(const std::optional<std::string>& text, bool isDelete) {
    std::string current = inputTextView->text();
    if (!isDelete && text && !text->empty()) {
        current += *text;
    } else {
        const std::size_t units = base::text::length(current);
        auto face = std::dynamic_pointer_cast<DXFaceView>(faceView);
        if (units >= 2 && face && face->stringIsFace(base::text::substringFrom(current, units - 2))) {
            current = base::text::substringTo(current, units - 2);
        } else if (!current.empty()) {
            // One whole character, never half of a pair of units.
            current = DXFaceView::textAfterDelete(current);
        }
    }
    inputTextView->setText(current);
    textViewDidChange(*inputTextView);
}

void DXMessageToolBar::sendFace() {
    if (!inputTextView->text().empty()) sendWholeText();
}

// --- Press-to-talk

void DXMessageToolBar::recordButtonTouchDown() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonTouchDown();
    if (auto d = currentDelegate(); d && recordView) d->didStartRecordingVoiceAction(*recordView);
}

void DXMessageToolBar::recordButtonTouchUpOutside() {
    if (auto d = currentDelegate(); d && recordView) d->didCancelRecordingVoiceAction(*recordView);
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonTouchUpOutside();
    if (recordView) recordView->removeFromSuperview();
}

void DXMessageToolBar::recordButtonTouchUpInside() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonTouchUpInside();
    if (auto d = currentDelegate(); d && recordView) d->didFinishRecoingVoiceAction(*recordView);
    if (recordView) recordView->removeFromSuperview();
}

void DXMessageToolBar::recordDragOutside() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonDragOutside();
    if (auto d = currentDelegate(); d && recordView) d->didDragOutsideAction(*recordView);
}

void DXMessageToolBar::recordDragInside() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonDragInside();
    if (auto d = currentDelegate(); d && recordView) d->didDragInsideAction(*recordView);
}
