/*
 * Builds a row of equal tabs from an array of objects and moves the chosen look between them. A
 * tab's tag ties it to its entry: initWithFrame sets it, and redraw and statusButtonClicked turn
 * it back into an index. No chosen index is stored; it shows only in the drawing and in the bar's
 * position. A tap redraws the tabs, slides the bar and then tells the delegate.
 */
#include "app/orders/OrderTabView.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/Screen.hpp"

const gfx::Color OrderTabView::kCaptionColor = gfx::Color(0.57, 0.57, 0.57, 1);
const gfx::Color OrderTabView::kAccentColor = gfx::Color(0.47, 0.80, 0.82, 1);

namespace {

// A missing key or a value that isn't a string gives an empty text, so a faulty entry still makes
// a tab.
std::string tabText(const base::Value& tab, const char* key) {
    const auto it = tab.find(key);
    return it != tab.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

void OrderTabView::initWithFrame(const gfx::Rect& frame, base::Value imageArray) {
    ui::View::initWithFrame(frame);
    // Anything but an array counts as no tabs. This has to come before tabWidth, which divides by
    // the number of entries.
    imageArray_ = imageArray.is_array() ? std::move(imageArray) : base::Value::array();
    const double w = tabWidth();
    const double h = frame.height();
    auto self = sharedSelf<OrderTabView>();
    for (std::size_t i = 0; i < imageArray_.size(); ++i) {
        auto tab = ui::makeView<ImageLableButton>({i * w, 6, w, h});
        // Index 2 gets tag 8890. It must be set before redraw, which finds the entry through the
        // tag.
        tab->setTag(kTabTagBase + static_cast<int>(i));
        redraw(*tab, false);
        tab->addTarget(self, &OrderTabView::statusButtonClicked, ui::ControlEvents::TouchUpInside);
        addSubview(tab);
    }
    // Only the look is set; the delegate isn't told about this first choice, so the list has to
    // start its own first load.
    if (auto first = tabAt(0)) redraw(*first, true);
    lineView_ = ui::makeView({0, h - kBarHeight, w, kBarHeight});
    lineView_->setBackgroundColor(kAccentColor);
    addSubview(lineView_);
    bottomView_ = ui::makeView({0, h - 1, ui::Screen::mainScreen().bounds().width(), 1});
    bottomView_->setBackgroundColor(kAccentColor);
    addSubview(bottomView_);
}

std::shared_ptr<ImageLableButton> OrderTabView::tabAt(int index) {
    if (index < 0 || index >= static_cast<int>(imageArray_.size())) return nullptr;
    // The cast gives null if the tagged view is not a tab.
    return std::dynamic_pointer_cast<ImageLableButton>(viewWithTag(kTabTagBase + index));
}

double OrderTabView::tabWidth() const {
    // Five tabs in 375 points are 75 wide each; with none the full width is returned, which avoids
    // dividing by zero.
    return imageArray_.empty() ? bounds().width() : bounds().width() / static_cast<double>(imageArray_.size());
}

void OrderTabView::redraw(ImageLableButton& button, bool chosen) const {
    const int index = button.tag() - kTabTagBase;
    if (index < 0 || index >= static_cast<int>(imageArray_.size())) return;
    const auto& tab = imageArray_[static_cast<std::size_t>(index)];
    button.refleshWithImageNamed(tabText(tab, chosen ? "selectedimg" : "img"), tabText(tab, "title"),
                                 DVUtils::getFontWithPX(14), chosen ? kAccentColor : kCaptionColor);
}

void OrderTabView::statusButtonClicked(ImageLableButton& button) {
    // Clears all tabs, as the one chosen before isn't remembered. The cast skips the bar and the
    // bottom line, which are subviews too.
    for (const auto& subview : subviews()) {
        if (auto tab = std::dynamic_pointer_cast<ImageLableButton>(subview)) redraw(*tab, false);
    }
    // After the loop, which has just drawn this tab as not chosen.
    redraw(button, true);
    const int index = button.tag() - kTabTagBase;
    const double w = tabWidth();
    const double h = bounds().height();
    ui::View::beginAnimations("View Flip");
    ui::View::setAnimationDuration(kLineSlideSeconds);
    // Set between begin and commit so that the move is animated; for tab 2 at 75 points the bar
    // goes to x 150.
    lineView_->setFrame({index * w, h - kBarHeight, w, kBarHeight});
    ui::View::commitAnimations();
    // The delegate is held weakly, so it may be gone by now; the tab still changes its look then.
    if (auto d = delegate()) d->statusButtonClickedWithTag(index);
}
