#include "platform/ui/GrowingTextView.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

void GrowingTextView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    scrollView_ = makeView<ScrollView>(bounds());
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setScrollEnabled(false);
    addSubview(scrollView_);
    textView_ = makeView<TextView>(bounds());
    textView_->setScrollEnabled(false);
    textView_->setBackgroundColor(gfx::Color::clear());
    textView_->setDelegate(std::static_pointer_cast<GrowingTextView>(sharedView()));
    scrollView_->addSubview(textView_);
    placeholderLabel_ = makeView<Label>();
    placeholderLabel_->setTextColor(gfx::Color::lightGray());
    placeholderLabel_->setFont(textView_->font());
    addSubview(placeholderLabel_);
    minHeight_ = heightForLines(minLines_);
    maxHeight_ = heightForLines(maxLines_);
}

double GrowingTextView::heightForLines(int lines) const {
    auto probe = std::make_shared<TextView>();
    probe->setFont(textView_->font());
    probe->setTextContainerInset(textView_->textContainerInset());
    std::string text = "M";
    for (int i = 1; i < lines; ++i) text.append("\nM");
    probe->setText(text);
    return probe->sizeThatFits({bounds().width(), gfx::Size::unlimited().height}).height;
}

void GrowingTextView::setText(const std::string& text) {
    textView_->setText(text);
    refreshHeight();
}

void GrowingTextView::setFont(const std::optional<gfx::Font>& font) {
    textView_->setFont(font);
    placeholderLabel_->setFont(textView_->font());
    minHeight_ = heightForLines(minLines_);
    maxHeight_ = heightForLines(maxLines_);
    refreshHeight();
}

void GrowingTextView::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    placeholderLabel_->setText(placeholder);
    setNeedsLayout();
}

void GrowingTextView::setMinNumberOfLines(int lines) {
    minLines_ = std::max(1, lines);
    maxLines_ = std::max(maxLines_, minLines_);
    minHeight_ = heightForLines(minLines_);
    maxHeight_ = heightForLines(maxLines_);
    refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int lines) {
    maxLines_ = std::max(minLines_, lines);
    maxHeight_ = heightForLines(maxLines_);
    refreshHeight();
}

void GrowingTextView::refreshHeight() {
    const double fitted = textView_->sizeThatFits({bounds().width(), gfx::Size::unlimited().height}).height;
    const double height = std::clamp(fitted, minHeight_, maxHeight_);
    textView_->setScrollEnabled(fitted > maxHeight_);
    scrollView_->setScrollEnabled(fitted > maxHeight_);
    if (height != bounds().height()) {
        auto self = sharedView();  // a delegate may drop the last other reference
        auto delegate = delegate_.lock();
        if (delegate) delegate->growingTextView_willChangeHeight(*this, height);
        auto frame = this->frame();
        frame.size.height = height;
        setFrame(frame);
        if (delegate) delegate->growingTextView_didChangeHeight(*this, height);
    }
    placeText();
}

void GrowingTextView::placeText() {
    const auto size = bounds().size;
    scrollView_->setFrame({{0, 0}, size});
    const double fitted = textView_->sizeThatFits({size.width, gfx::Size::unlimited().height}).height;
    const double contentHeight = std::max(fitted, size.height);
    textView_->setFrame({0, 0, size.width, contentHeight});
    scrollView_->setContentSize({size.width, contentHeight});
    // The line being typed stays in view.
    scrollView_->setContentOffset({0, contentHeight - size.height});
    placeholderLabel_->setHidden(!textView_->text().empty() || placeholder_.empty());
}

void GrowingTextView::layoutSubviews() {
    placeText();
    const auto& inset = textView_->textContainerInset();
    const double lineHeight = std::ceil(textView_->font().lineHeight());
    placeholderLabel_->setFrame({inset.left + TextView::kLinePadding, inset.top,
                                 std::max(0.0, bounds().width() - inset.left - inset.right - 2 * TextView::kLinePadding),
                                 lineHeight});
}

bool GrowingTextView::textViewShouldBeginEditing(TextView&) {
    auto delegate = delegate_.lock();
    return !delegate || delegate->growingTextViewShouldBeginEditing(*this);
}

void GrowingTextView::textViewDidBeginEditing(TextView&) {
    if (auto delegate = delegate_.lock()) delegate->growingTextViewDidBeginEditing(*this);
}

void GrowingTextView::textViewDidEndEditing(TextView&) {
    if (auto delegate = delegate_.lock()) delegate->growingTextViewDidEndEditing(*this);
}

bool GrowingTextView::textView_shouldChangeTextInRange(TextView&, base::text::Range range, const std::string& text) {
    auto delegate = delegate_.lock();
    return !delegate || delegate->growingTextView_shouldChangeTextInRange(*this, range, text);
}

void GrowingTextView::textViewDidChange(TextView&) {
    refreshHeight();
    if (auto delegate = delegate_.lock()) delegate->growingTextViewDidChange(*this);
}

}  // namespace ui
