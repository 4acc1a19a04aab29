#pragma once
// The two-tab pagers of exhibitions: "正在展览" and "往期展览", each tab a list
// page. Opened from the home page or a member page (`intoHome` 1) a header
// bar with the pager's title sits under the navigation bar; opened from the
// search the tabs start right under it. Members of the family say their
// title, their pages and whether the root tab bar is hidden.

#include <memory>
#include <string>
#include <vector>

#include "app/widgets/AddViewPagerController.hpp"
#include "app/catalogue/QivExhibitionFilters.hpp"
#include "app/model/ActivityModel.hpp"

class QivExhibitionPager : public AddViewPagerController,
                           public AddViewPagerDataSource,
                           public AddViewPagerDelegate,
                           public QivExhibitionFilters {
public:
    static constexpr double kHeaderTop = 64;
    static constexpr double kHeaderHeight = 45;
    static constexpr gfx::Color kHeaderColor{0.98, 0.98, 0.98};
    static constexpr gfx::Color kHeaderTextColor = gfx::Color::fromRGB(77, 77, 77);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Sets the two tabs; the first time, the pager is built with them.
    void loadContent();
    void setNumberOfTabs(std::size_t count);
    void backButtonClicked();

    std::size_t numberOfTabsForViewPager(AddViewPagerController&) override { return numberOfTabs; }
    std::shared_ptr<ui::View> viewPager_viewForTabAtIndex(AddViewPagerController&, std::size_t index) override;
    std::shared_ptr<ui::ViewController> viewPager_contentViewControllerForTabAtIndex(AddViewPagerController&,
                                                                                    std::size_t index) override;
    std::optional<double> viewPager_valueForOption_withDefault(AddViewPagerController&, ViewPagerOption option,
                                                               double fallback) override;
    std::optional<gfx::Color> viewPager_colorForComponent_withDefault(AddViewPagerController&,
                                                                      ViewPagerComponent component,
                                                                      gfx::Color fallback) override;

    // The exhibitions a search found, both states together.
    ActivityModelList goodList;
    std::vector<std::string> titleArray;
    std::size_t numberOfTabs = 0;
    bool isReloadData = false;
    // The header bar under the navigation bar, when there is one.
    std::shared_ptr<ui::View> headerBar;

protected:
    // "展览", or "VR展厅".
    virtual std::string pagerTitle() const { return "展览"; }
    // A new page for tab 0 (current) or 1 (past), given its records and filters.
    virtual std::shared_ptr<ui::ViewController> makePage(std::size_t index) = 0;
    virtual bool hidesRootTabBar() const { return true; }
    // The search's exhibitions of one state (0 current, 1 past), in order.
    ActivityModelList recordsOfState(int state) const;
    // A new page of that class with this pager's filters.
    template <class Page>
    std::shared_ptr<Page> makeExhibitionPage() {
        auto page = std::make_shared<Page>();
        page->init();
        page->exhibitionFilters() = exhibitionFilters();
        return page;
    }

private:
    void addHeaderBar();
    void hideTabBar();
};
