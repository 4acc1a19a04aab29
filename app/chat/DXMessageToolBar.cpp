/*
 * Builds the chat's input row and its panels when the bar enters a superview, then switches
 * between typing, talking, emoji and the further message kinds. The selected flags of the three
 * round buttons hold the current mode, and buttonAction keeps at most one of them set. Emoji keys
 * edit the field's text directly and then report the change as typing would. Presses on the talk
 * button go both to the recording overlay, which shows the state, and to the delegate, which does
 * the recording. The buttons exist only after willMoveToSuperview, and the mode methods rely on
 * them.
 */
#include "app/chat/DXMessageToolBar.hpp"

#include <algorithm>
#include <cmath>

#include "app/chat/DXChatBarMoreView.hpp"
#include "app/chat/DXRecordView.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Layer.hpp"

namespace {

constexpr double kButtonSize = 36;
constexpr double kButtonTop = 5;
constexpr double kHorizontalPadding = 8;
constexpr double kFieldGap = 6;

std::shared_ptr<gfx::Image> barImage(const char* name) { return name ? gfx::Image::named(name) : nullptr; }

}  // namespace

// The selected picture is the keyboard for each of these buttons, because a second tap leads back
// to typing. The tag is what buttonAction uses to tell them apart.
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
    // No superview means the bar is being taken out; there is nothing to build then.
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
        // At a width of 320 the toggle ends at 44, the emoji button starts at 232 and the more
        // button at 276. The field then starts at 50 and is 320 - 44 - 56 - 48 = 172 wide, ending
        // at 222, 10 short of the emoji button. This pointer also marks the whole row as built, so
        // everything in the row belongs in this block.
        inputTextView = makeInputTextView({fieldX, kButtonTop, fieldWidth, kSmallestFieldHeight});

        recordButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The talk button lies exactly over the field and starts hidden; showsTalkButton shows one
        // of the two and hides the other.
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

    // A panel set beforehand is kept. The one made here is of the group kind, so it has no call
    // buttons and sets its own height to 80. The colour has to come after initWithFrame, which
    // makes the background clear. No delegate is set here, and its buttons do nothing until it has
    // one.
    if (!moreView) {
        auto more = std::make_shared<DXChatBarMoreView>();
        more->initWithFrame({0, kDefaultHeight, bounds().width(), kMorePanelHeight}, DXChatBarMoreView::kChatTypeGroup);
        more->setBackgroundColor(gfx::Color::lightGray());
        more->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
        moreView = more;
    }
    if (!faceView) {
        auto face = ui::makeView<DXFaceView>({0, kDefaultHeight, bounds().width(), kFacePanelHeight});
        // The bar owns the emoji panel, so the panel points back only weakly; a strong pointer
        // would keep both alive for good.
        face->setDelegate(weakSelf<DXFaceDelegate>());
        face->setBackgroundColor(gfx::Color::fromRGB(240, 242, 247));
        face->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
        faceView = face;
    }
    // Only made here, not added to the bar: the delegate receives it when a press starts, and the
    // end of the press takes it off whatever view it is on.
    if (!recordView) recordView = ui::makeView<DXRecordView>({90, 130, 140, 140});

    toolbarView->addSubview(styleChangeButton);
    toolbarView->addSubview(moreButton);
    toolbarView->addSubview(faceButton);
    toolbarView->addSubview(inputTextView);
    toolbarView->addSubview(recordButton);
}

// --- Modes

void DXMessageToolBar::showsTalkButton(bool talk) {
    auto self = sharedSelf<DXMessageToolBar>();
    ui::View::animate(kModeSwitchSeconds, 0, ui::AnimationOptions{}, [self, talk] {
        self->recordButton->setHidden(!talk);
        self->inputTextView->setHidden(talk);
    }, {});
}

// The flag is flipped first, so "selected" below is the mode being entered, not the one being
// left. Each case that enters a mode clears the other two buttons, which keeps a single mode
// active.
void DXMessageToolBar::buttonAction(ui::Button& button) {
    button.setSelected(!button.isSelected());
    const bool selected = button.isSelected();
    switch (button.tag()) {
        case kStyleTag:
            // Talking closes any open panel and drops the unsent draft. textViewDidChange is
            // called by hand so that the bar handles the emptied field like an edit.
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
                // In talk mode the field has already given up the keyboard, so clearing the toggle
                // is enough. Otherwise the field may still have it and must resign before the
                // panel is shown.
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

// Without clearing these flags, the next tap on the emoji or more button would flip it to
// unselected and open no panel. The talk toggle keeps its state.
bool DXMessageToolBar::endEditing(bool force) {
    faceButton->setSelected(false);
    moreButton->setSelected(false);
    return MessageToolBarBase::endEditing(force);
}

// Ends only what is seen of a press: the overlay is reset and removed, but the delegate is not
// told, so the caller has to stop the recording itself.
void DXMessageToolBar::cancelTouchRecord() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) {
        record->recordButtonTouchUpInside();
        record->removeFromSuperview();
    }
}

// --- Text

bool DXMessageToolBar::textViewShouldBeginEditing(ui::TextView& textView) {
    // Called for its effects; its answer is dropped, as editing may start in any mode. Clearing
    // the flags makes the buttons agree with the keyboard coming up.
    MessageToolBarBase::textViewShouldBeginEditing(textView);
    faceButton->setSelected(false);
    styleChangeButton->setSelected(false);
    moreButton->setSelected(false);
    return true;
}

// Only a non-empty face with isDelete false is appended; any other call deletes. A face is looked
// for in the last two units: "hi😊" has 4, the text from 2 on is "😊", and if the keyboard has that
// face "hi" remains. For "abc" the tail "bc" is no face, so one character goes and "ab" remains.
// Empty text stays empty.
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

// Letting go outside the button cancels, letting go inside finishes. In both the overlay is
// removed last, after the delegate has used it, and goes even when there is no delegate.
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

// Crossing the button's edge only updates the overlay and tells the delegate; where the finger is
// lifted decides between cancel and finish.
void DXMessageToolBar::recordDragOutside() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonDragOutside();
    if (auto d = currentDelegate(); d && recordView) d->didDragOutsideAction(*recordView);
}

void DXMessageToolBar::recordDragInside() {
    if (auto record = std::dynamic_pointer_cast<DXRecordView>(recordView)) record->recordButtonDragInside();
    if (auto d = currentDelegate(); d && recordView) d->didDragInsideAction(*recordView);
}
