#pragma once
// A strip of tabs over horizontally paged content. The tabs and pages come
// from a data source, layout options and colours from a delegate (a subclass
// is usually both). Tapping a tab pages to it; swiping the content selects the
// neighbouring tab. Pages are built when they or a neighbour are shown, and
// only the shown page and its two neighbours are kept, so a pager of many
// tabs holds at most three.
//
//   class MyPager : public AddViewPagerController, AddViewPagerDataSource, AddViewPagerDelegate { ... };
//   pager->setDataSource(pager->weakSelf<AddViewPagerDataSource>());
//   pager->reloadData();

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class AddTabView;
class AddViewPagerController;

namespace ui {
class GestureRecognizer;
}

// Numbered as the delegate is asked for them.
enum class ViewPagerOption : int {
    TabHeight = 0,
    TabOffset = 1,
    TabWidth = 2,
    TabLocation = 3,
    StartFromSecondTab = 4,
    CenterCurrentTab = 5,
    FixFormerTabsPositions = 6,
    FixLatterTabsPositions = 7,
};

enum class ViewPagerComponent : int { Indicator = 0, TabsView = 1, Content = 2 };

class AddViewPagerDataSource {
public:
    virtual ~AddViewPagerDataSource() = default;
    virtual std::size_t numberOfTabsForViewPager(AddViewPagerController& pager) = 0;
    virtual std::shared_ptr<ui::View> viewPager_viewForTabAtIndex(AddViewPagerController& pager,
                                                                  std::size_t index) = 0;
    // A page as a controller; asked first. Null: not offered.
    virtual std::shared_ptr<ui::ViewController> viewPager_contentViewControllerForTabAtIndex(
        AddViewPagerController&, std::size_t) {
        return nullptr;
    }
    // A page as a plain view, asked when no controller is offered. Null: not offered.
    virtual std::shared_ptr<ui::View> viewPager_contentViewForTabAtIndex(AddViewPagerController&, std::size_t) {
        return nullptr;
    }
};

class AddViewPagerDelegate {
public:
    virtual ~AddViewPagerDelegate() = default;
    virtual void viewPager_didChangeTabToIndex(AddViewPagerController&, std::size_t) {}
    // Nothing: the delegate leaves the option to its default.
    virtual std::optional<double> viewPager_valueForOption_withDefault(AddViewPagerController&, ViewPagerOption,
                                                                       double) {
        return std::nullopt;
    }
    virtual std::optional<gfx::Color> viewPager_colorForComponent_withDefault(AddViewPagerController&,
                                                                              ViewPagerComponent, gfx::Color) {
        return std::nullopt;
    }
};

class AddViewPagerController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr int kTabsViewTag = 38;
    static constexpr int kContentViewTag = 34;
    static constexpr gfx::Color kSelectedTitleColor = gfx::Color::fromRGB(101, 203, 208);
    static constexpr gfx::Color kTitleColor = gfx::Color::fromRGB(89, 87, 87);
    // The content area keeps this much of the screen's height for the bars above it.
    static constexpr double kContentHeightReserve = 44 + 35;

    void init() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<AddViewPagerDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<AddViewPagerDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    std::shared_ptr<AddViewPagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddViewPagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // y of the strip's top edge in the view; set before the first layout.
    double space = 0;

    // Forgets the options and colours and builds the tabs and pages again.
    void reloadData();
    // Selects a tab and pages to it; an index past the last tab does nothing.
    void selectTabAtIndex(std::size_t index);
    // Asks the delegate again for the width, offset and placement options
    // (not the height) and places the tabs again.
    void setNeedsReloadOptions();
    void setNeedsReloadColors();

    // Options 0 to 5 as stored (asking the delegate first if not yet);
    // NaN for any other.
    double valueForOption(ViewPagerOption option);
    // Clear for an unknown component.
    gfx::Color colorForComponent(ViewPagerComponent component);

    // Options, read through the delegate on first use and stored clamped.
    double tabHeight();
    double tabOffset();
    double tabWidth();
    double tabLocation();
    double startFromSecondTab();
    double centerCurrentTab();
    double fixFormerTabsPositions();
    double fixLatterTabsPositions();
    void setTabHeight(double value);
    void setTabOffset(double value);
    void setTabWidth(double value);
    void setOnOffOption(ViewPagerOption option, double value);

    gfx::Color indicatorColor();
    gfx::Color tabsViewBackgroundColor();
    gfx::Color contentViewBackgroundColor();

    // Null past the last tab; built on first use.
    std::shared_ptr<AddTabView> tabViewAtIndex(std::size_t index);
    std::optional<std::size_t> indexForTabView(const ui::View& tab) const;
    // Null past the last tab; built on first use.
    std::shared_ptr<ui::ViewController> viewControllerAtIndex(std::size_t index);
    std::optional<std::size_t> indexForViewController(const ui::ViewController& page) const;
    // The page in a slot, or null when it is not built (or was released).
    std::shared_ptr<ui::ViewController> loadedPageAtIndex(std::size_t index) const;

    std::size_t tabCount() const { return tabCount_; }
    std::size_t activeTabIndex() const { return activeTabIndex_; }
    std::size_t activeContentIndex() const { return activeContentIndex_; }
    bool isAnimatingToTab() const { return animatingToTab_; }
    const std::shared_ptr<ui::ScrollView>& tabsView() const { return tabsView_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }

    // The content area's paging scroll view.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    bool scrollViewShouldScrollToTop(ui::ScrollView&) override { return false; }

    void handleTapGesture(ui::GestureRecognizer& recognizer);

protected:
    void layoutSubviews();

private:
    struct Options {
        std::optional<double> values[8];
        std::optional<gfx::Color> indicator, tabsBackground, contentBackground;
    };

    // What every new pager starts from, before its first appearance.
    void defaultSettings();
    void defaultSetup();
    void placeTabs();
    double option(ViewPagerOption option, double fallback);
    gfx::Color color(std::optional<gfx::Color>& slot, ViewPagerComponent component, gfx::Color fallback);
    void setActiveTabIndex(std::size_t index);
    void setActiveContentIndex(std::size_t index);
    // Scrolls the strip so that the frame shows where the options want it.
    void bringTabFrameIntoView(const gfx::Rect& frame);
    void showPage(std::size_t index, const std::shared_ptr<ui::ViewController>& page, bool animated);
    void releasePage(std::size_t index);
    void showNeighbours();
    void pageSettled();
    double pageWidth() const;

    std::weak_ptr<AddViewPagerDataSource> dataSource_;
    std::weak_ptr<AddViewPagerDelegate> delegate_;
    Options options_;
    std::shared_ptr<ui::ScrollView> tabsView_;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::vector<std::shared_ptr<AddTabView>> tabs_;
    std::vector<std::shared_ptr<ui::ViewController>> contents_;
    std::size_t tabCount_ = 0;
    std::size_t activeTabIndex_ = 0;
    std::size_t activeContentIndex_ = 0;
    bool animatingToTab_ = false;
    bool defaultSetupDone_ = false;
};
