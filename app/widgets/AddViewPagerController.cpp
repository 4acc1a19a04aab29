#include "app/widgets/AddViewPagerController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/widgets/AddTabView.hpp"
#include "app/widgets/UIColor+Equality.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

constexpr double kDefaultTabHeight = 44;
constexpr double kDefaultTabOffset = 0;
constexpr double kDefaultTabWidth = 128;
constexpr double kDefaultOff = 0;
// Any non-zero value turns an on/off option on.
constexpr double kDefaultFixedPositions = 55;
constexpr double kSmallestTab = 4;
constexpr gfx::Color kDefaultIndicator = gfx::Color::fromRGB(101, 203, 208);

double defaultFor(ViewPagerOption option) {
    switch (option) {
        case ViewPagerOption::TabHeight: return kDefaultTabHeight;
        case ViewPagerOption::TabOffset: return kDefaultTabOffset;
        case ViewPagerOption::TabWidth: return kDefaultTabWidth;
        case ViewPagerOption::FixFormerTabsPositions:
        case ViewPagerOption::FixLatterTabsPositions: return kDefaultFixedPositions;
        default: return kDefaultOff;
    }
}

bool isOn(double value) { return value != 0; }

}  // namespace

void AddViewPagerController::init() {
    ui::ViewController::init();
    defaultSettings();
}

void AddViewPagerController::defaultSettings() {
    // The strip is the view's first subview: it must not be pushed down under the bar.
    setAutomaticallyAdjustsScrollViewInsets(false);
    animatingToTab_ = false;
    defaultSetupDone_ = false;
}

void AddViewPagerController::viewWillAppear(bool) {
    if (!defaultSetupDone_) defaultSetup();
    layoutSubviews();
}

void AddViewPagerController::reloadData() {
    options_ = {};
    defaultSetup();
}

// --- Layout ---

void AddViewPagerController::layoutSubviews() {
    if (!tabsView_ || tabsView_->isHidden()) return;
    const double width = view()->bounds().width();
    tabsView_->setFrame({0, space, width, tabHeight()});
    if (!contentView_) return;
    const double height = ui::Screen::mainScreen().bounds().height() - kContentHeightReserve;
    contentView_->setFrame({0, space + tabsView_->frame().height(), width, height});
    contentView_->setContentSize({width * static_cast<double>(tabCount_), height});
    for (std::size_t i = 0; i < contents_.size(); ++i) {
        if (auto page = contents_[i]; page && page->isViewLoaded()) {
            page->view()->setFrame({width * static_cast<double>(i), 0, width, height});
        }
    }
    contentView_->setContentOffset({width * static_cast<double>(activeContentIndex_), 0});
}

double AddViewPagerController::pageWidth() const {
    if (contentView_) return contentView_->bounds().width();
    return viewIfLoaded() ? viewIfLoaded()->bounds().width() : 0;
}

void AddViewPagerController::defaultSetup() {
    for (const auto& tab : tabs_) {
        if (tab) tab->removeFromSuperview();
    }
    for (std::size_t i = 0; i < contents_.size(); ++i) releasePage(i);
    if (tabsView_) tabsView_->setContentSize({});
    tabs_.clear();
    contents_.clear();

    auto source = dataSource();
    tabCount_ = source ? source->numberOfTabsForViewPager(*this) : 0;
    tabs_.assign(tabCount_, nullptr);
    contents_.assign(tabCount_, nullptr);
    activeTabIndex_ = 0;
    activeContentIndex_ = 0;

    const auto& root = view();
    tabsView_ = std::dynamic_pointer_cast<ui::ScrollView>(root->viewWithTag(kTabsViewTag));
    if (!tabsView_) {
        tabsView_ = ui::makeView<ui::ScrollView>({0, 55, root->bounds().width(), tabHeight()});
        tabsView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        tabsView_->setBackgroundColor(tabsViewBackgroundColor());
        tabsView_->setScrollsToTop(false);
        tabsView_->setShowsHorizontalScrollIndicator(false);
        tabsView_->setShowsVerticalScrollIndicator(false);
        tabsView_->setTag(kTabsViewTag);
        root->insertSubview(tabsView_, 0);
    }
    placeTabs();
    for (std::size_t i = 0; i < tabCount_; ++i) {
        auto tab = tabViewAtIndex(i);
        tabsView_->addSubview(tab);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(sharedSelf<AddViewPagerController>(), &AddViewPagerController::handleTapGesture);
        tab->addGestureRecognizer(tap);
    }

    contentView_ = std::dynamic_pointer_cast<ui::ScrollView>(root->viewWithTag(kContentViewTag));
    if (!contentView_) {
        contentView_ = ui::makeView<ui::ScrollView>(root->bounds());
        contentView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        contentView_->setBackgroundColor(contentViewBackgroundColor());
        contentView_->setPagingEnabled(true);
        contentView_->setShowsHorizontalScrollIndicator(false);
        contentView_->setShowsVerticalScrollIndicator(false);
        contentView_->setScrollsToTop(false);
        contentView_->setTag(kContentViewTag);
        contentView_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
        root->insertSubview(contentView_, 0);
    }
    layoutSubviews();
    selectTabAtIndex(isOn(startFromSecondTab()) ? 1 : 0);
    defaultSetupDone_ = true;
}

void AddViewPagerController::placeTabs() {
    if (!tabsView_) return;
    const double stripWidth = tabsView_->bounds().width();
    const double width = tabWidth();
    const bool centred = isOn(centerCurrentTab());
    double x = 0;
    if (isOn(fixFormerTabsPositions())) x = centred ? (stripWidth - width) / 2 : tabOffset();
    for (std::size_t i = 0; i < tabCount_; ++i) {
        auto tab = tabViewAtIndex(i);
        auto frame = tab->frame();
        tab->setFrame({x, frame.origin.y, width, frame.height()});
        x += width;
    }
    if (isOn(fixLatterTabsPositions())) x += centred ? (stripWidth - width) / 2 : stripWidth - width - tabOffset();
    tabsView_->setContentSize({x, tabHeight()});
}

// --- Options and colours ---

double AddViewPagerController::option(ViewPagerOption which, double fallback) {
    auto& slot = options_.values[static_cast<int>(which)];
    if (!slot) {
        double value = fallback;
        if (auto d = delegate()) value = d->viewPager_valueForOption_withDefault(*this, which, fallback).value_or(fallback);
        switch (which) {
            case ViewPagerOption::TabHeight: setTabHeight(value); break;
            case ViewPagerOption::TabOffset: setTabOffset(value); break;
            case ViewPagerOption::TabWidth: setTabWidth(value); break;
            default: setOnOffOption(which, value);
        }
    }
    return *slot;
}

double AddViewPagerController::tabHeight() { return option(ViewPagerOption::TabHeight, kDefaultTabHeight); }
double AddViewPagerController::tabOffset() { return option(ViewPagerOption::TabOffset, kDefaultTabOffset); }
double AddViewPagerController::tabWidth() { return option(ViewPagerOption::TabWidth, kDefaultTabWidth); }
double AddViewPagerController::tabLocation() { return option(ViewPagerOption::TabLocation, kDefaultOff); }
double AddViewPagerController::startFromSecondTab() {
    return option(ViewPagerOption::StartFromSecondTab, kDefaultOff);
}
double AddViewPagerController::centerCurrentTab() { return option(ViewPagerOption::CenterCurrentTab, kDefaultOff); }
double AddViewPagerController::fixFormerTabsPositions() {
    return option(ViewPagerOption::FixFormerTabsPositions, kDefaultFixedPositions);
}
double AddViewPagerController::fixLatterTabsPositions() {
    return option(ViewPagerOption::FixLatterTabsPositions, kDefaultFixedPositions);
}

void AddViewPagerController::setTabHeight(double value) {
    options_.values[static_cast<int>(ViewPagerOption::TabHeight)] =
        std::min(std::max(value, kSmallestTab), view()->bounds().height());
}

void AddViewPagerController::setTabWidth(double value) {
    options_.values[static_cast<int>(ViewPagerOption::TabWidth)] =
        std::min(std::max(value, kSmallestTab), view()->bounds().width());
}

void AddViewPagerController::setTabOffset(double value) {
    const double most = view()->bounds().width() - tabWidth();
    options_.values[static_cast<int>(ViewPagerOption::TabOffset)] = std::min(std::max(value, 0.0), most);
}

void AddViewPagerController::setOnOffOption(ViewPagerOption which, double value) {
    options_.values[static_cast<int>(which)] = isOn(value) ? 1.0 : 0.0;
}

double AddViewPagerController::valueForOption(ViewPagerOption which) {
    switch (which) {
        case ViewPagerOption::TabHeight: return tabHeight();
        case ViewPagerOption::TabOffset: return tabOffset();
        case ViewPagerOption::TabWidth: return tabWidth();
        case ViewPagerOption::TabLocation: return tabLocation();
        case ViewPagerOption::StartFromSecondTab: return startFromSecondTab();
        case ViewPagerOption::CenterCurrentTab: return centerCurrentTab();
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

gfx::Color AddViewPagerController::color(std::optional<gfx::Color>& slot, ViewPagerComponent component,
                                         gfx::Color fallback) {
    if (!slot) {
        slot = fallback;
        if (auto d = delegate()) slot = d->viewPager_colorForComponent_withDefault(*this, component, fallback).value_or(fallback);
    }
    return *slot;
}

gfx::Color AddViewPagerController::indicatorColor() {
    return color(options_.indicator, ViewPagerComponent::Indicator, kDefaultIndicator);
}
gfx::Color AddViewPagerController::tabsViewBackgroundColor() {
    return color(options_.tabsBackground, ViewPagerComponent::TabsView, gfx::Color::white());
}
gfx::Color AddViewPagerController::contentViewBackgroundColor() {
    return color(options_.contentBackground, ViewPagerComponent::Content, gfx::Color::white());
}

gfx::Color AddViewPagerController::colorForComponent(ViewPagerComponent component) {
    switch (component) {
        case ViewPagerComponent::Indicator: return indicatorColor();
        case ViewPagerComponent::TabsView: return tabsViewBackgroundColor();
        case ViewPagerComponent::Content: return contentViewBackgroundColor();
        default: return gfx::Color::clear();
    }
}

void AddViewPagerController::setNeedsReloadOptions() {
    auto d = delegate();
    if (!d) return;
    for (auto which : {ViewPagerOption::TabWidth, ViewPagerOption::TabOffset, ViewPagerOption::CenterCurrentTab,
                       ViewPagerOption::FixFormerTabsPositions, ViewPagerOption::FixLatterTabsPositions}) {
        options_.values[static_cast<int>(which)].reset();
        option(which, defaultFor(which));
    }
    placeTabs();
}

void AddViewPagerController::setNeedsReloadColors() {
    auto d = delegate();
    if (!d) return;
    auto ask = [&](ViewPagerComponent component, gfx::Color fallback) {
        return d->viewPager_colorForComponent_withDefault(*this, component, fallback).value_or(fallback);
    };
    if (auto indicator = ask(ViewPagerComponent::Indicator, kDefaultIndicator);
        !isEqualToColor(indicator, indicatorColor())) {
        for (const auto& tab : tabs_) {
            if (tab) tab->setIndicatorColor(indicator);
        }
        options_.indicator = indicator;
    }
    if (auto strip = ask(ViewPagerComponent::TabsView, gfx::Color::white());
        !isEqualToColor(strip, tabsViewBackgroundColor())) {
        if (tabsView_) tabsView_->setBackgroundColor(strip);
        options_.tabsBackground = strip;
    }
    if (auto content = ask(ViewPagerComponent::Content, gfx::Color::white());
        !isEqualToColor(content, contentViewBackgroundColor())) {
        if (contentView_) contentView_->setBackgroundColor(content);
        options_.contentBackground = content;
    }
}

// --- Tabs and pages ---

std::shared_ptr<AddTabView> AddViewPagerController::tabViewAtIndex(std::size_t index) {
    if (index >= tabCount_) return nullptr;
    if (!tabs_[index]) {
        auto source = dataSource();
        auto content = source ? source->viewPager_viewForTabAtIndex(*this, index) : nullptr;
        if (!content) content = ui::makeView<ui::View>();
        content->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        auto tab = ui::makeView<AddTabView>({0, 0, tabWidth(), tabHeight()});
        tab->addSubview(content);
        tab->setIndicatorColor(indicatorColor());
        content->setCenter(tab->bounds().center());
        tabs_[index] = tab;
    }
    return tabs_[index];
}

std::optional<std::size_t> AddViewPagerController::indexForTabView(const ui::View& tab) const {
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i].get() == &tab) return i;
    }
    return std::nullopt;
}

std::shared_ptr<ui::ViewController> AddViewPagerController::viewControllerAtIndex(std::size_t index) {
    if (index >= tabCount_) return nullptr;
    if (!contents_[index]) {
        auto source = dataSource();
        auto page = source ? source->viewPager_contentViewControllerForTabAtIndex(*this, index) : nullptr;
        if (!page) {
            auto content = source ? source->viewPager_contentViewForTabAtIndex(*this, index) : nullptr;
            page = std::make_shared<ui::ViewController>();
            page->init();
            if (content) {
                content->setFrame(contentView_ ? contentView_->bounds() : view()->bounds());
                page->setView(content);
            }
        }
        contents_[index] = page;
    }
    return contents_[index];
}

std::optional<std::size_t> AddViewPagerController::indexForViewController(const ui::ViewController& page) const {
    for (std::size_t i = 0; i < contents_.size(); ++i) {
        if (contents_[i].get() == &page) return i;
    }
    return std::nullopt;
}

std::shared_ptr<ui::ViewController> AddViewPagerController::loadedPageAtIndex(std::size_t index) const {
    return index < contents_.size() ? contents_[index] : nullptr;
}

void AddViewPagerController::showPage(std::size_t index, const std::shared_ptr<ui::ViewController>& page,
                                      bool animated) {
    const double width = pageWidth();
    const double height = contentView_->bounds().height();
    if (page->parentViewController().get() != this) {
        addChildViewController(page);
        page->view()->setFrame({width * static_cast<double>(index), 0, width, height});
        contentView_->addSubview(page->view());
        page->didMoveToParentViewController(sharedController());
        // A page that joins a pager on screen appears with it.
        if (isVisible()) {
            page->beginAppearanceTransition(true, false);
            page->endAppearanceTransition();
        }
    }
    if (animated) {
        contentView_->setContentOffset({width * static_cast<double>(index), 0}, true);
    }
}

void AddViewPagerController::releasePage(std::size_t index) {
    if (index >= contents_.size() || !contents_[index]) return;
    auto page = std::move(contents_[index]);
    contents_[index] = nullptr;
    if (page->parentViewController().get() != this) return;
    if (page->isVisible()) {
        page->beginAppearanceTransition(false, false);
        page->endAppearanceTransition();
    }
    page->willMoveToParentViewController(nullptr);
    if (page->isViewLoaded()) page->view()->removeFromSuperview();
    page->removeFromParentViewController();
}

// --- Selection ---

void AddViewPagerController::selectTabAtIndex(std::size_t index) {
    if (index >= tabCount_) return;
    animatingToTab_ = true;
    setActiveTabIndex(index);
    setActiveContentIndex(index);
    if (auto d = delegate()) d->viewPager_didChangeTabToIndex(*this, activeTabIndex_);
    // The data source's own label colours give way to the pager's.
    for (std::size_t j = 0; j < tabs_.size(); ++j) {
        if (!tabs_[j]) continue;
        for (const auto& sub : tabs_[j]->subviews()) {
            if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
                label->setTextColor(j == index ? kSelectedTitleColor : kTitleColor);
            }
        }
    }
}

void AddViewPagerController::setActiveTabIndex(std::size_t index) {
    if (auto old = tabViewAtIndex(activeTabIndex_)) old->setSelected(false);
    auto tab = tabViewAtIndex(index);
    if (tab) tab->setSelected(true);
    activeTabIndex_ = index;
    if (tab) bringTabFrameIntoView(tab->frame());
}

void AddViewPagerController::bringTabFrameIntoView(const gfx::Rect& frame) {
    if (!tabsView_) return;
    const double stripWidth = tabsView_->bounds().width();
    double x = 0;
    if (isOn(centerCurrentTab())) {
        x = std::max(0.0, frame.origin.x + frame.width() / 2 - stripWidth / 2);
        const double contentWidth = tabsView_->contentSize().width;
        if (x + stripWidth > contentWidth) x = contentWidth - stripWidth;
    } else {
        x = frame.origin.x - tabOffset();
    }
    tabsView_->scrollRectToVisible({x, frame.origin.y, stripWidth, frame.height()}, false);
}

void AddViewPagerController::setActiveContentIndex(std::size_t index) {
    auto page = viewControllerAtIndex(index);
    if (!page) return;  // past the last tab: selection never asks for one
    const auto old = static_cast<long long>(activeContentIndex_);
    const auto i = static_cast<long long>(index);
    if (i == old) {
        showPage(index, page, false);
        // Nothing moves, so no animation will end the selection.
        animatingToTab_ = false;
    } else {
        showPage(index, page, true);
    }
    // Pages more than one tab away from the shown one are let go.
    for (std::size_t j = 0; j < contents_.size(); ++j) {
        if (std::llabs(static_cast<long long>(j) - i) > 1) releasePage(j);
    }
    activeContentIndex_ = index;
    showNeighbours();
}

void AddViewPagerController::showNeighbours() {
    // Ready beside the shown page, so that a swipe finds them in place.
    const auto shown = static_cast<long long>(activeContentIndex_);
    for (long long n : {shown - 1, shown + 1}) {
        if (n < 0) continue;
        if (auto page = viewControllerAtIndex(static_cast<std::size_t>(n))) showPage(static_cast<std::size_t>(n), page, false);
    }
}

void AddViewPagerController::handleTapGesture(ui::GestureRecognizer& recognizer) {
    auto tab = recognizer.view();
    if (!tab) return;
    auto index = indexForTabView(*tab);
    if (index && *index != activeTabIndex_) selectTabAtIndex(*index);
}

// --- Swiping ---

void AddViewPagerController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    if (&scrollView == contentView_.get()) showNeighbours();
}

void AddViewPagerController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != contentView_.get() || animatingToTab_) return;
    auto tab = tabViewAtIndex(activeTabIndex_);
    const double width = scrollView.bounds().width();
    if (!tab || width <= 0) return;
    const auto f = tab->frame();
    const double moved = (scrollView.contentOffset().x - width * static_cast<double>(activeContentIndex_)) / width;
    bringTabFrameIntoView({f.origin.x + f.width() * moved, f.origin.y, f.width(), f.height()});
}

void AddViewPagerController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) {
    if (&scrollView == contentView_.get() && !decelerate) pageSettled();
}

void AddViewPagerController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView == contentView_.get()) pageSettled();
}

void AddViewPagerController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    if (&scrollView == contentView_.get()) animatingToTab_ = false;
}

void AddViewPagerController::pageSettled() {
    const double width = pageWidth();
    if (tabCount_ == 0 || width <= 0) return;
    const double page = std::round(contentView_->contentOffset().x / width);
    selectTabAtIndex(static_cast<std::size_t>(std::clamp(page, 0.0, static_cast<double>(tabCount_ - 1))));
}
