/*
 * Builds a search bar from a background, a text field with a magnifying glass and a cancel button
 * that starts hidden, then passes editing events and the button's tap to a weakly held delegate.
 * initWithFrame has to run before the cancel button is shown or laid out, since it creates it. The
 * other methods reach the field through textField(), so they cope with a field that has left the
 * bar.
 */
#include "platform/ui/SearchBar.hpp"

#include <algorithm>

#include "platform/gfx/Canvas.hpp"

namespace ui {
namespace {

// Margins in points: a bar of 320 by 44 gets a field of 304 by 32.
constexpr double kSearchFieldInsetX = 8;
constexpr double kSearchFieldInsetY = 6;
constexpr double kSearchCancelWidth = 50;

// The magnifying glass at the start of the search field, which keeps the
// placeholder and the typed text off the field's left edge whatever its border.
class SearchGlass : public View {
public:
    // Wider than the drawing, which ends near 20.5, so the remaining width keeps the text clear of
    // the handle.
    static constexpr gfx::Size kSize{28, 16};

protected:
    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        const gfx::Color ink = gfx::Color::fromRGB(142, 142, 147);
        // A corner radius of half the side turns the square into a circle; the handle starts just
        // inside its edge so that no gap shows.
        canvas.strokeRoundedRect({{9, 1.5}, {10, 10}}, 5, ink, 1.5);
        canvas.strokeLine({16.8, 9.8}, {20.5, 13.5}, ink, 1.8);
    }
};

}  // namespace

void SearchBar::initWithFrame(const gfx::Rect& frame) {
    // Runs first because the sizes below are read from bounds().
    View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::fromRGB(201, 201, 206));
    const auto size = bounds().size;

    auto background = makeView<SearchBarBackground>(bounds());
    background->setBackgroundColor(gfx::Color::fromRGB(201, 201, 206));
    // The background follows the bar's size through this mask, while the field's width and the
    // button's frame are set in layoutSubviews.
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(background);

    auto field = makeView<SearchBarTextField>(
        {{kSearchFieldInsetX, kSearchFieldInsetY}, {size.width - 2 * kSearchFieldInsetX, size.height - 2 * kSearchFieldInsetY}});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setBackgroundColor(gfx::Color::white());
    field->setFont(gfx::Font::system(14));
    field->setReturnKeyType(ReturnKeyType::Search);
    auto glass = makeView<SearchGlass>({{0, 0}, SearchGlass::kSize});
    glass->setUserInteractionEnabled(false);  // a tap on it edits the field
    field->setLeftView(glass);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setDelegate(sharedSelf<SearchBar>());
    field->addTarget(sharedSelf<SearchBar>(), &SearchBar::fieldChanged, ControlEvents::EditingChanged);
    addSubview(field);
    // This reference is weak: the bar's subviews keep the field alive once this method returns.
    field_ = field;

    cancel_ = Button::buttonWithType(ButtonType::Custom);
    cancel_->setTitle("取消", ControlState::Normal);
    cancel_->setTitleColor(gfx::Color::fromRGB(0, 122, 255), ControlState::Normal);
    cancel_->titleLabel()->setFont(gfx::Font::system(15));
    cancel_->setHidden(true);
    cancel_->addTarget(sharedSelf<SearchBar>(), &SearchBar::cancelTapped, ControlEvents::TouchUpInside);
    addSubview(cancel_);
}

std::shared_ptr<SearchBarTextField> SearchBar::textField() const {
    auto field = field_.lock();
    // A field that was removed or moved into another view no longer counts as this bar's. Callers
    // then read an empty text or do nothing.
    return field && field->superview().get() == this ? field : nullptr;
}

std::string SearchBar::text() const {
    auto field = textField();
    return field ? field->text() : std::string();
}

void SearchBar::setText(const std::string& text) {
    if (auto field = textField()) field->setText(text);
}

void SearchBar::setPlaceholder(const std::string& placeholder) {
    if (auto field = textField()) field->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancel_ = shows;
    cancel_->setHidden(!shows);
    // The field's width depends on showsCancel_, so a new layout is needed; the second argument is
    // ignored.
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    const auto size = bounds().size;
    cancel_->setFrame({{size.width - kSearchCancelWidth, 0}, {kSearchCancelWidth, size.height}});
    // The field keeps where a screen put it and ends before the cancel button.
    if (auto field = textField()) {
        auto frame = field->frame();
        // Without the button the right margin mirrors the left. In a bar 320 wide with the field
        // at 8, the right edge is 312 and the width 304; with the button they are 270 and 262. A
        // field placed further right than that edge gets width 0, not a negative one.
        const double right = showsCancel_ ? size.width - kSearchCancelWidth : size.width - frame.origin.x;
        frame.size.width = std::max(0.0, right - frame.origin.x);
        field->setFrame(frame);
    }
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
    auto d = delegate_.lock();
    // With no delegate, editing is allowed.
    return d ? d->searchBarShouldBeginEditing(*this) : true;
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
    if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
    return true;
}

void SearchBar::fieldChanged() {
    if (auto d = delegate_.lock()) d->searchBar_textDidChange(*this, text());
}

void SearchBar::cancelTapped() {
    // Only reports the tap: the text and the button stay as they are until the delegate changes
    // them.
    if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
}

}  // namespace ui
