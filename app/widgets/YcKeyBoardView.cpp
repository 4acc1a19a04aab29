/*
 * Builds the reply bar and reacts to its text view's edits as that view's delegate. A proposed
 * edit is checked first, and a lone newline becomes a send through the bar's own delegate; after a
 * change the text is measured as a single line to choose between the normal and the enlarged
 * frames. The frames saved on enlarging are the ones put back later.
 */
#include "app/widgets/YcKeyBoardView.hpp"

#include "platform/gfx/TextLayout.hpp"

namespace {

constexpr double kTextSize = 20;

}  // namespace

void YcKeyBoardView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    initTextView(frame);
}

void YcKeyBoardView::initTextView(const gfx::Rect& frame) {
    const double w = frame.width();
    const double h = frame.height();
    textViewWidth_ = w - 20;
    auto self = sharedSelf<YcKeyBoardView>();

    // In a bar 320 wide textViewWidth_ is 300 and the text view spans 10 to 253; the button then
    // spans 263 to 310, leaving 10 at the right.
    textView_ = ui::makeView<ui::TextView>({10, 4, textViewWidth_ - 47 - 10, h - 8});
    textView_->setDelegate(self);
    textView_->setBackgroundColor(gfx::Color::fromRGB(233, 232, 250));
    textView_->setFont(gfx::Font::system(kTextSize));
    addSubview(textView_);

    sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendButton_->setFrame({textView_->frame().maxX() + 10, 4, 47, h - 8});
    sendButton_->setTitle("发送", ui::ControlState::Normal);
    sendButton_->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    sendButton_->setBackgroundColor(gfx::Color::fromRGB(100, 191, 198));
    sendButton_->layer()->setCornerRadius(5);
    sendButton_->layer()->setMasksToBounds(true);
    sendButton_->titleLabel()->setFont(gfx::Font::system(16));
    sendButton_->addTarget(self, &YcKeyBoardView::sendText, ui::ControlEvents::TouchUpInside);
    addSubview(sendButton_);
}

void YcKeyBoardView::sendText() {
    if (auto delegate = delegate_.lock()) delegate->keyBoardViewHide(*this, *textView_);
}

bool YcKeyBoardView::textView_shouldChangeTextInRange(ui::TextView&, base::text::Range, const std::string& text) {
    // Only an edit that is exactly one newline sends; longer text containing one is inserted as it
    // is.
    if (text != "\n") return true;
    sendText();
    return false;
}

void YcKeyBoardView::textViewDidChange(ui::TextView& textView) {
    const double oneLine = gfx::sizeWithFont(textView.text(), gfx::Font::system(kTextSize)).width;
    // isChange_ lets this run once per enlargement. Without it the next keystroke would save the
    // enlarged frames as the originals.
    if (oneLine > textViewWidth_ && !isChange_) {
        originalKey_ = frame();
        const auto& k = originalKey_;
        setFrame({k.origin.x, k.origin.y - k.height() / 2, k.width(), 2 * k.height()});
        originalText_ = textView_->frame();
        auto t = originalText_;
        t.size.height = 1.5 * t.height() + 4;
        textView_->setFrame(t);
        isChange_ = true;
        reduce_ = true;
    }
    // reduce_ is set only after the originals are saved, so short text in a bar that was not
    // enlarged never applies empty frames.
    if (oneLine <= textViewWidth_ && reduce_) {
        setFrame(originalKey_);
        textView_->setFrame(originalText_);
        isChange_ = false;
        reduce_ = false;
    }
}
