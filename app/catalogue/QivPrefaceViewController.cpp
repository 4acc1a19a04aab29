/*
 * Builds an exhibition's preface screen: a navigation bar with back and skip, a web page over most
 * of the view, and an enter button below it. viewDidLoad makes the bar first, then the body. Skip
 * and enter both run clickOK, which hands the exhibition, the good and the home flag to a new
 * works grid and pushes it. activityModel must be set before the view loads, because createMainUI
 * reads the page's address once.
 */
#include "app/catalogue/QivPrefaceViewController.hpp"

#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr gfx::Color kPrefaceGrey = gfx::Color::fromRGB(241, 241, 241);
constexpr gfx::Color kPrefaceTeal = gfx::Color::fromRGB(101, 203, 208);
constexpr gfx::Color kSkipTitleColor = gfx::Color::fromRGB(114, 113, 113);
constexpr gfx::Color kPrefaceRuleColor{0.9, 0.91, 0.91};
constexpr double kPrefaceTop = 64;
// Below the page: the button's 40 points with 70 above the screen's bottom edge.
constexpr double kPrefaceBelowPage = 150;
constexpr double kEnterWidth = 120;
constexpr double kEnterHeight = 40;

}  // namespace

void QivPrefaceViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    createNavBar();
    createMainUI();
}

void QivPrefaceViewController::createNavBar() {
    setTitle("展览前言");
    // Bound weakly, so the back button, which the screen holds through its navigation item, does
    // not hold the screen in turn.
    auto self = weakSelf<QivPrefaceViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivPrefaceViewController::backButtonClicked)));
    skipButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    skipButton->setFrame({0, 0, 40, 40});
    skipButton->setTitle("跳过", ui::ControlState::Normal);
    skipButton->titleLabel()->setFont(DVUtils::getFontWithPX(24));
    skipButton->setTitleColor(kSkipTitleColor, ui::ControlState::Normal);
    skipButton->setTag(kSkipButtonTag);
    skipButton->addTarget(sharedSelf<QivPrefaceViewController>(), &QivPrefaceViewController::clickOK,
                          ui::ControlEvents::TouchUpInside);
    auto skipItem = std::make_shared<ui::BarButtonItem>();
    skipItem->initWithCustomView(skipButton);
    navigationItem()->setRightBarButtonItem(skipItem);
}

void QivPrefaceViewController::createMainUI() {
    const auto screen = ui::Screen::mainScreen().bounds();
    auto rule = ui::makeView<ui::ImageView>({0, kPrefaceTop, screen.width(), 1});
    rule->setBackgroundColor(kPrefaceRuleColor);
    view()->addSubview(rule);

    // The height leaves out 150 points, not the page's own top. On a 568-point screen the page is
    // 418 high and runs from 64 to 482; the button starts at 568 - 70 = 498, so 16 points stay
    // free between them.
    mainWebView = ui::makeView<ui::WebView>({0, kPrefaceTop, screen.width(), screen.height() - kPrefaceBelowPage});
    mainWebView->setBackgroundColor(kPrefaceGrey);
    view()->addSubview(mainWebView);
    view()->setBackgroundColor(kPrefaceGrey);
    // The preface is the server's page: nothing else may load in its place.
    page = QivCheckedWebPage::attach(mainWebView, view(), QivCheckedWebPage::Spinner::Hidden);
    // Without a model the page gets an empty address instead of reading through a null pointer.
    page->load(activityModel ? activityModel->activity_deurl : std::string());

    enterButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    enterButton->setFrame({screen.width() - kEnterWidth - 12, screen.height() - 70, kEnterWidth, kEnterHeight});
    enterButton->setTitle("进入作品", ui::ControlState::Normal);
    enterButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    enterButton->titleLabel()->setFont(DVUtils::getFontWithPX(25));
    enterButton->setBackgroundColor(kPrefaceTeal);
    enterButton->setTag(kEnterButtonTag);
    enterButton->addTarget(sharedSelf<QivPrefaceViewController>(), &QivPrefaceViewController::clickOK,
                           ui::ControlEvents::TouchUpInside);
    view()->addSubview(enterButton);
}

// Runs again on the way back from the works grid, so the bars are put right after whatever the
// grid did with them. Either controller may be missing.
void QivPrefaceViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    view()->setBackgroundColor(kPrefaceGrey);
}

void QivPrefaceViewController::clickOK() {
    // A new grid for each tap. Its fields are filled before the push, so they are in place when
    // the grid comes on screen.
    auto works = std::make_shared<QivPaintCollectionViewController>();
    works->init();
    works->activityModel = activityModel;
    works->good = good;
    works->categoryType = QivPaintCollectionViewController::kExhibitionCategory;
    works->intoHome = intoHome;
    if (auto nav = navigationController()) nav->pushViewController(works, true);
}

void QivPrefaceViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
