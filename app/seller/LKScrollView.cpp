/*
 * Lays out equal-width title buttons with an underline and keeps both in step with a pager that
 * reports its scrolling here. Setting the names rebuilds the buttons and selects the first. After
 * that a tap goes through changed, which also tells the callbacks; code goes through selectTitle,
 * which tells nobody; a swipe goes through the scroll methods in the order begin, scroll, end. The
 * arithmetic takes a page to be as wide as the main screen, so page k at k * W maps to button k at
 * k * W / n.
 */
#include "app/seller/LKScrollView.hpp"

#include <algorithm>
#include <cmath>

#include "app/foundation/UIView+Additions.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kStripTeal = gfx::Color::fromRGB(101, 200, 208);

double stripWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

std::shared_ptr<LKScrollView> LKScrollView::scrollWithFrame(const gfx::Rect& frame,
                                                            const std::vector<std::string>& names, int flag) {
    // The strip must belong to a shared_ptr before its buttons are built, since addScroll1 takes a
    // weak reference to it; hence the separate initWithFrame.
    auto strip = std::make_shared<LKScrollView>();
    strip->initWithFrame(frame, names, flag);
    return strip;
}

void LKScrollView::initWithFrame(const gfx::Rect& frame, const std::vector<std::string>& names, int) {
    ui::View::initWithFrame(frame);
    setXl_buttonNames(names);
}

void LKScrollView::setXl_buttonNames(const std::vector<std::string>& names) {
    xl_buttonNames_ = names;
    addScroll1();
}

void LKScrollView::addScroll1() {
    // The main screen's width sets the layout, not the frame passed in: 375 points and three names
    // give buttons 125 wide at 0, 125 and 250.
    const double W = stripWidth();
    if (scroll1_) {
        removeAllSubviews(*scroll1_);
    } else {
        scroll1_ = ui::makeView<ui::ScrollView>({0, 0, W, kStripHeight});
    }
    // Cleared before the early return, so that an emptied strip has no buttons and selectTitle and
    // the scroll methods stop before they reach the missing underline.
    buttons_.clear();
    view2_.reset();
    // An empty strip has nothing to select or underline.
    if (xl_buttonNames_.empty()) return;
    const auto n = static_cast<double>(xl_buttonNames_.size());
    const double width = W / n;
    scroll1_->setContentSize({width * n, 0});
    scroll1_->setBackgroundColor(gfx::Color::clear());
    scroll1_->setShowsHorizontalScrollIndicator(false);
    scroll1_->setShowsVerticalScrollIndicator(false);
    scroll1_->setBounces(false);
    scroll1_->setContentOffset({0, 0});
    scroll1_->setScrollsToTop(false);
    // Weak, because the strip owns the buttons and the buttons own this action; a strong reference
    // would keep the strip alive in a cycle.
    auto self = weakSelf<LKScrollView>();
    for (std::size_t i = 0; i < xl_buttonNames_.size(); ++i) {
        auto button = ui::makeView<ui::Button>({static_cast<double>(i) * width, 0, width, kStripHeight});
        button->titleLabel()->setFont(gfx::Font::system(16));
        button->setTag(static_cast<int>(i));
        button->setTitle(xl_buttonNames_[i], ui::ControlState::Normal);
        button->setTitleColor(i == 0 ? kStripTeal : gfx::Color::black(), ui::ControlState::Normal);
        button->setTitleColor(kStripTeal, ui::ControlState::Selected);
        button->setSelected(i == 0);
        button->addAction(base::bind(self, [](LKScrollView& s, ui::Control& sender) {
                              if (auto* tapped = dynamic_cast<ui::Button*>(&sender)) s.changed(*tapped);
                          }),
                          ui::ControlEvents::TouchUpInside);
        scroll1_->addSubview(button);
        buttons_.push_back(button);
    }
    x0_ = 0;
    view2_ = ui::makeView<ui::View>({x0_, buttons_[0]->frame().height() - kUnderlineHeight, width, kUnderlineHeight});
    view2_->setBackgroundColor(kStripTeal);
    scroll1_->insertSubview(view2_, 0);
    if (!scroll1_->superview()) addSubview(scroll1_);
}

void LKScrollView::changed(ui::Button& tapped) {
    for (const auto& button : buttons_) {
        if (button.get() != &tapped && button->isSelected()) button->setSelected(false);
        button->setTitleColor(button.get() == &tapped ? chosenColor() : normalColor(), ui::ControlState::Normal);
    }
    tapped.setSelected(true);
    const double x = tapped.frame().origin.x;
    auto underline = view2_;
    // Only the translation moves it: the frame of a translated view is its
    // moved box, and setting it back would add the move to its centre.
    ui::View::animate(kSlideSeconds, [underline, x] {
        if (!underline) return;
        underline->setTransform(gfx::AffineTransform::makeTranslation(x, 0));
    });
    // The strip already shows the new choice when the callbacks run, so selectedIndex() called
    // from one gives the tapped index.
    const int index = tapped.tag();
    selectOrderEventClick(index);
    selectedBlock(tapped.titleLabel()->text(), index);
}

void LKScrollView::selectTitle(int index) {
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
    const auto& chosen = buttons_[static_cast<std::size_t>(index)];
    for (const auto& button : buttons_) {
        button->setSelected(button == chosen);
        button->setTitleColor(button == chosen ? chosenColor() : normalColor(), ui::ControlState::Normal);
    }
    if (view2_) view2_->setTransform(gfx::AffineTransform::makeTranslation(chosen->frame().origin.x, 0));
}

int LKScrollView::selectedIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isSelected()) return static_cast<int>(i);
    }
    return -1;
}

void LKScrollView::scrollViewWillBeginDragging(ui::ScrollView& pager) {
    // The page the drag starts from, rounded down: offset 750 on a screen 375 wide gives 2.
    // scrollViewDidScroll takes the chosen colour off that button.
    x_ = static_cast<int>(pager.contentOffset().x / stripWidth());
}

void LKScrollView::scrollViewDidScroll(ui::ScrollView& pager) {
    if (buttons_.empty()) return;
    // A pager with more pages than there are names would otherwise index past the end of buttons_.
    const int at = std::clamp(x_, 0, static_cast<int>(buttons_.size()) - 1);
    buttons_[static_cast<std::size_t>(at)]->setTitleColor(normalColor(), ui::ControlState::Normal);
    const double n = static_cast<double>(buttons_.size());
    view2_->setTransform(gfx::AffineTransform::makeTranslation(pager.contentOffset().x / n, 0));
}

void LKScrollView::scrollViewDidEndDecelerating(ui::ScrollView& pager) {
    const double n = static_cast<double>(buttons_.size());
    if (buttons_.empty()) return;
    // Both sides are cut to whole points before comparing: with width 320 and three names, page 1
    // gives 320 / 3 = 106.67 and button 1 starts at 106.67, both 106. An offset matching no button
    // leaves none selected.
    const auto rest = static_cast<long long>(pager.contentOffset().x / n);
    for (const auto& button : buttons_) {
        ui::View::animate(kSettleSeconds, [button] { button->setTransform(gfx::AffineTransform()); });
        if (button->isSelected()) button->setSelected(false);
        if (static_cast<long long>(button->frame().origin.x) == rest) {
            button->setSelected(true);
            button->setTitleColor(chosenColor(), ui::ControlState::Normal);
            auto underline = view2_;
            const double x = button->frame().origin.x;
            ui::View::animate(kSettleSeconds, [underline, x] {
                if (underline) underline->setTransform(gfx::AffineTransform::makeTranslation(x, 0));
            });
        }
    }
}
