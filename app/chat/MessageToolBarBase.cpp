/*
 * Keeps the height of an input bar made of a row and, below it, room for the keyboard or a panel.
 * Text changes are measured and clamped, and bar and row then grow by the same amount. Keyboard
 * frames and panels go through willShowBottomHeight, which rebuilds the bar's height from the
 * row's. Both paths move the top edge and tell the delegate the new height. The text path works by
 * difference from previousTextViewContentHeight_, so makeInputTextView has to set that starting
 * height before the first text change.
 */
#include "app/chat/MessageToolBarBase.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/LocalizedStrings.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Screen.hpp"

MessageToolBarBase::~MessageToolBarBase() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The field is shared and may outlive the bar, so it is cut off from it here; it is null when
    // no field was ever assigned.
    if (inputTextView) inputTextView->setDelegate({});
}

void MessageToolBarBase::initWithFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    f.size.height = std::max(f.size.height, kDefaultHeight);
    ui::View::initWithFrame(f);
    maxTextInputViewHeight_ = largestFieldHeight_;
    activityButtomView = nullptr;
    isShowButtomView = false;

    // Added before the row so that it lies beneath it; the flexible mask makes it follow the bar's
    // changing height.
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

    // The handler is bound to a weak reference, so the callback itself does not own the bar.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<MessageToolBarBase>(), ui::KeyboardWillChangeFrameNotification,
        base::bind(weakSelf<MessageToolBarBase>(), &MessageToolBarBase::keyboardWillChangeFrame));
}

void MessageToolBarBase::setFrame(const gfx::Rect& frame) {
    gfx::Rect f = frame;
    // Only the height is raised, not the origin: y 600 with height 20 becomes 600 to 646, so the
    // bottom edge moves down.
    f.size.height = std::max(f.size.height, kDefaultHeight);
    ui::View::setFrame(f);
}

void MessageToolBarBase::setMaxTextInputViewHeight(double height) {
    // Takes effect at the next measuring of the text. A limit under kSmallestFieldHeight still
    // leaves the field at that height, see willShowInputTextViewToHeight.
    maxTextInputViewHeight_ = std::min(height, largestFieldHeight_);
}

void MessageToolBarBase::setBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    // The picture is kept beside the view that shows it; the view is made in initWithFrame, which
    // must have run.
    backgroundImage = image;
    backgroundImageView->setImage(image);
}

void MessageToolBarBase::setToolbarBackgroundImage(const std::shared_ptr<gfx::Image>& image) {
    toolbarBackgroundImage = image;
    toolbarBackgroundImageView->setImage(image);
}

// Neither assigns inputTextView nor adds the field to a view; both are left to the caller.
std::shared_ptr<XHMessageTextView> MessageToolBarBase::makeInputTextView(const gfx::Rect& frame) {
    auto field = ui::makeView<XHMessageTextView>(frame);
    field->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    field->setScrollEnabled(true);
    field->setReturnKeyType(ui::ReturnKeyType::Send);
    field->setEnablesReturnKeyAutomatically(true);
    field->setPlaceHolder(base::localizedOr("message.toolBar.inputPlaceHolder", ""));
    field->setDelegate(weakSelf<ui::TextViewDelegate>());
    field->setBackgroundColor(gfx::Color::clear());
    field->layer()->setBorderColor(gfx::Color::fromWhite(0.8, 1));
    field->layer()->setBorderWidth(0.65);
    field->layer()->setCornerRadius(6);
    // The field starts 36 high whatever one line measures, so the row starts
    // from that height and comes back to it when emptied.
    previousTextViewContentHeight_ = std::max(getTextViewContentH(*field), kSmallestFieldHeight);
    return field;
}

double MessageToolBarBase::getTextViewContentH(const ui::TextView& textView) const {
    // Rounded up to whole points, so fractions in the measure do not count as a change of height:
    // 40.2 and 40.7 both give 41.
    return std::ceil(textView.sizeThatFits(textView.frame().size).height);
}

void MessageToolBarBase::tellHeight(double height) {
    if (auto d = barDelegate()) d->didChangeFrameToHeight(height);
}

// --- Heights

void MessageToolBarBase::willShowInputTextViewToHeight(double toHeight) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow: a limit of 20 gives the range 36 to 36.
    toHeight = std::clamp(toHeight, kSmallestFieldHeight, std::max(kSmallestFieldHeight, maxTextInputViewHeight_));
    if (toHeight == previousTextViewContentHeight_) return;
    // From 36 to 54 the change is 18: a bar at y 600 and 46 high goes to y 582 and 64 high, its
    // bottom still at 646. The row grows by the same 18, so the room below it stays as it was.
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

void MessageToolBarBase::willShowBottomHeight(double bottomHeight) {
    if (bottomHeight == 0 && frame().height() == toolbarView->frame().height()) return;
    isShowButtomView = bottomHeight != 0;
    const double toHeight = toolbarView->frame().height() + bottomHeight;
    gfx::Rect f = frame();
    // Must come before the height is set, since maxY is read from the old one. A bar at y 600, 46
    // high, with 300 below becomes 346 high at y 300; the bottom stays at 646.
    f.origin.y = f.maxY() - toHeight;
    f.size.height = toHeight;
    setFrame(f);
    tellHeight(toHeight);
}

void MessageToolBarBase::willShowBottomView(const std::shared_ptr<ui::View>& bottomView) {
    // Only a panel that is already up returns here; null with no panel goes on, to give back the
    // room the keyboard took.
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
    // Still the old panel at this point. The new one cannot be removed by mistake, as showing the
    // same panel again returned at the top.
    if (activityButtomView) activityButtomView->removeFromSuperview();
    activityButtomView = bottomView;
}

void MessageToolBarBase::willShowKeyboardFromFrame(const gfx::Rect& beginFrame, const gfx::Rect& endFrame) {
    const double screenHeight = ui::Screen::mainScreen().bounds().height();
    // On a screen 800 high, a keyboard going from y 800 to 500 is rising, from 500 to 800 falling,
    // and from 500 to 460 changing its height while up. A rising keyboard takes the panel's place.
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

void MessageToolBarBase::keyboardWillChangeFrame(const base::Notification& notification) {
    auto info = ui::KeyboardInfo::fromNotification(notification);
    if (!info) return;
    auto self = sharedSelf<MessageToolBarBase>();
    // The frame changes run inside the animation with the keyboard's own duration and options, so
    // the bar moves along with it. The block holds the bar and copies of both frames.
    ui::View::animate(info->animationDuration, 0,
                      ui::AnimationOption::BeginFromCurrentState | info->animationOptions(),
                      [self, begin = info->frameBegin, end = info->frameEnd] {
                          self->willShowKeyboardFromFrame(begin, end);
                      },
                      {});
}

bool MessageToolBarBase::endEditing(bool force) {
    const bool ended = ui::View::endEditing(force);
    // Runs whether or not anything was being edited; the result tells only what the base class
    // ended.
    willShowBottomView(nullptr);
    return ended;
}

// --- Text

bool MessageToolBarBase::textViewShouldBeginEditing(ui::TextView& textView) {
    // The cast is unchecked, so this delegate may only be set on an XHMessageTextView.
    if (auto d = barDelegate()) d->inputTextViewWillBeginEditing(static_cast<XHMessageTextView&>(textView));
    return true;
}

void MessageToolBarBase::textViewDidBeginEditing(ui::TextView& textView) {
    textView.becomeFirstResponder();
    if (auto d = barDelegate()) d->inputTextViewDidBeginEditing(static_cast<XHMessageTextView&>(textView));
}

void MessageToolBarBase::textViewDidEndEditing(ui::TextView& textView) { textView.resignFirstResponder(); }

void MessageToolBarBase::sendWholeText() {
    auto d = barDelegate();
    // Without a delegate the text stays in the field. With one, the text is handed over before the
    // field is emptied, and the row is then measured again to shrink back.
    if (!d) return;
    d->didSendText(inputTextView->text());
    inputTextView->setText("");
    willShowInputTextViewToHeight(getTextViewContentH(*inputTextView));
}

bool MessageToolBarBase::textView_shouldChangeTextInRange(ui::TextView&, base::text::Range, const std::string& text) {
    // Only a lone line break counts as Return; longer text with line breaks in it is inserted as
    // usual. The false below keeps the break itself out of the field.
    if (text != "\n") return true;
    // The Send key is off while the field is empty; spaces alone still go.
    if (!inputTextView->text().empty()) sendWholeText();
    return false;
}

void MessageToolBarBase::textViewDidChange(ui::TextView& textView) {
    willShowInputTextViewToHeight(getTextViewContentH(textView));
}
