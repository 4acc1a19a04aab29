/*
 * Builds a two-tab pager whose pages come from the subclass through makePage. viewDidLoad sets
 * what the base needs first: the space above the tabs, the data source, the delegate and the
 * titles. Each viewWillAppear then calls loadContent, but only the first one gets as far as
 * reloadData, guarded by isReloadData. The viewPager_ methods answer for the tab labels, pages,
 * sizes and colours.
 */
#include "app/catalogue/QivExhibitionPager.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr std::size_t kExhibitionTabs = 2;
constexpr double kPagerTabHeight = 44;
constexpr double kPagerTabOffset = 38;
// The header bar starts at 64 and is 45 high, so the tabs begin at 109, exactly at its lower edge.
constexpr double kTabsBelowHeader = 109;
constexpr double kTabsBelowBar = 64;
constexpr gfx::Color kPagerStripColor = gfx::Color::fromRGB(249, 249, 249);
constexpr gfx::Color kPagerContentColor = gfx::Color::fromRGB(89, 87, 87);
constexpr gfx::Color kPagerIndicatorColor = gfx::Color::fromRGB(77, 170, 54);

}  // namespace

void QivExhibitionPager::viewDidLoad() {
    if (intoHome == 1) {
        space = kTabsBelowHeader;
        addHeaderBar();
    } else {
        space = kTabsBelowBar;
    }
    view()->setBackgroundColor(gfx::Color::white());
    // The controller is its own data source and delegate; weak references keep it from owning
    // itself.
    setDataSource(weakSelf<AddViewPagerDataSource>());
    setDelegate(weakSelf<AddViewPagerDelegate>());
    titleArray = {"正在展览", "往期展览"};
    setTitle(pagerTitle());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivExhibitionPager>(), &QivExhibitionPager::backButtonClicked)));
}

void QivExhibitionPager::addHeaderBar() {
    const double width = ui::Screen::mainScreen().bounds().width();
    headerBar = ui::makeView<ui::View>({0, kHeaderTop, width, kHeaderHeight});
    headerBar->setBackgroundColor(kHeaderColor);
    auto icon = ui::makeView<ui::ImageView>({11, 8, 29, 29});
    icon->setImage(gfx::Image::named("图层 10"));
    headerBar->addSubview(icon);
    auto rule = ui::makeView<ui::View>({icon->frame().maxX() + 8, 11, 1, 22});
    rule->setBackgroundColor(gfx::Color::lightGray());
    headerBar->addSubview(rule);
    // The icon ends at 11 + 29 = 40, the rule stands at 48 and is 1 wide, so the title starts at
    // 59.
    auto title = ui::makeView<ui::Label>({rule->frame().maxX() + 10, 0, width - 100, kHeaderHeight});
    title->setText(pagerTitle());
    title->setTextColor(kHeaderTextColor);
    title->setFont(DVUtils::getFontWithPX(24));
    headerBar->addSubview(title);
    view()->addSubview(headerBar);
}

void QivExhibitionPager::viewWillAppear(bool animated) {
    // Other screens, such as QivGoodsClassListController, hide the navigation bar, so it is
    // brought back on every appearance rather than once in viewDidLoad.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    AddViewPagerController::viewWillAppear(animated);
    if (hidesRootTabBar()) hideTabBar();
    loadContent();
}

// Repeats the hiding done in viewWillAppear, so that the bar is also hidden if it was shown again
// during the transition.
void QivExhibitionPager::viewDidAppear(bool) {
    if (hidesRootTabBar()) hideTabBar();
}

void QivExhibitionPager::hideTabBar() {
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivExhibitionPager::loadContent() { setNumberOfTabs(kExhibitionTabs); }

// The count is stored on every call, but the pager is built once. Coming back from a pushed screen
// therefore keeps the existing pages instead of making new ones through makePage.
void QivExhibitionPager::setNumberOfTabs(std::size_t count) {
    numberOfTabs = count;
    if (isReloadData) return;
    // Set before reloadData, so a call that comes back here during the build cannot start a second
    // one.
    isReloadData = true;
    reloadData();
}

void QivExhibitionPager::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::shared_ptr<ui::View> QivExhibitionPager::viewPager_viewForTabAtIndex(AddViewPagerController&,
                                                                          std::size_t index) {
    auto label = ui::makeView<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    // An index without a title gives an empty label rather than a read past the end of titleArray.
    label->setText(index < titleArray.size() ? titleArray[index] : std::string());
    label->setFont(gfx::Font::system(15));
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setTextColor(kTitleColor);
    label->setTag(static_cast<int>(index));
    // Comes after the text and the font, since the label takes its size from both.
    label->sizeToFit();
    return label;
}

std::shared_ptr<ui::ViewController> QivExhibitionPager::viewPager_contentViewControllerForTabAtIndex(
    AddViewPagerController&, std::size_t index) {
    return makePage(index);
}

std::optional<double> QivExhibitionPager::viewPager_valueForOption_withDefault(AddViewPagerController&,
                                                                               ViewPagerOption option,
                                                                               double fallback) {
    switch (option) {
        case ViewPagerOption::TabHeight: return kPagerTabHeight;
        case ViewPagerOption::TabOffset: return kPagerTabOffset;
        // Half the screen each, so the two tabs fill the strip: 187.5 points on a screen 375 wide.
        case ViewPagerOption::TabWidth: return ui::Screen::mainScreen().bounds().width() / 2;
        // Switches travel as numbers, like the sizes: 1.0 is on and 0.0 is off.
        case ViewPagerOption::CenterCurrentTab: return 1.0;
        case ViewPagerOption::TabLocation:
        case ViewPagerOption::StartFromSecondTab:
        case ViewPagerOption::FixFormerTabsPositions:
        case ViewPagerOption::FixLatterTabsPositions: return 0.0;
        default: return fallback;
    }
}

std::optional<gfx::Color> QivExhibitionPager::viewPager_colorForComponent_withDefault(
    AddViewPagerController&, ViewPagerComponent component, gfx::Color fallback) {
    switch (component) {
        case ViewPagerComponent::Indicator: return kPagerIndicatorColor;
        case ViewPagerComponent::TabsView: return kPagerStripColor;
        case ViewPagerComponent::Content: return kPagerContentColor;
        default: return fallback;
    }
}

// Lets a subclass split the mixed goodList between its two pages. Null records are skipped and the
// order is kept: states 0, 1, 0 asked for state 0 give the first and third. goodList itself is not
// changed.
ActivityModelList QivExhibitionPager::recordsOfState(int state) const {
    ActivityModelList records;
    for (const auto& activity : goodList) {
        if (activity && activity->activity_state == state) records.push_back(activity);
    }
    return records;
}
