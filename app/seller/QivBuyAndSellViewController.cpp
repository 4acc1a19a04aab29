/*
 * Lays two rounded buttons over a full-size picture, and each button pushes its own screen. Both
 * targets are asked to hide the bottom bar, and viewWillAppear shows the tab bar again when the
 * member comes back. On leaving, the page resets the background and shadow images of the
 * navigation bar. If a target screen can't be had, the tap does nothing.
 */
#include "app/seller/QivBuyAndSellViewController.hpp"

#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

const gfx::Color kWayTeal = gfx::Color::fromRGB(101, 200, 208);

std::shared_ptr<ui::Button> wayButton(const gfx::Rect& frame, const char* title, const gfx::Color& fill,
                                      const gfx::Color& ink) {
    auto button = ui::makeView<ui::Button>(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ink, ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::boldSystem(20));
    button->setBackgroundColor(fill);
    // Half the height as radius turns the ends into half circles: a button 50 high gets 25.
    button->layer()->setCornerRadius(frame.size.height / 2);
    button->layer()->setBorderWidth(1.5);
    button->layer()->setBorderColor(kWayTeal);
    button->setClipsToBounds(true);
    return button;
}

}  // namespace

// The tab shows its title before the page is first opened.
void QivBuyAndSellViewController::init() {
    ui::ViewController::init();
    setTitle("买卖");
}

void QivBuyAndSellViewController::viewDidLoad() {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const gfx::Size size = root->frame().size;
    backImg = ui::makeView<ui::ImageView>({0, 0, size.width, size.height});
    backImg->setContentMode(ui::ContentMode::AspectFill);
    backImg->setClipsToBounds(true);
    // The picture follows later size changes of the root view, while the buttons keep the width
    // worked out below.
    backImg->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    backImg->setImage(gfx::Image::named("buyAndSell.png"));
    root->addSubview(backImg);

    // Leaves 50 on each side, so a root view 320 wide gives buttons of 220. The picture is already
    // in place, which puts the buttons above it.
    const double width = size.width - 100;
    upBtn = wayButton({50, 250, width, 50}, "我要买", gfx::Color::white(), kWayTeal);
    downBtn = wayButton({50, 320, width, 50}, "我要卖", kWayTeal, gfx::Color::white());
    auto self = weakSelf<QivBuyAndSellViewController>();
    upBtn->addAction(base::bind(self, &QivBuyAndSellViewController::buy), ui::ControlEvents::TouchUpInside);
    downBtn->addAction(base::bind(self, &QivBuyAndSellViewController::sell), ui::ControlEvents::TouchUpInside);
    root->addSubview(upBtn);
    root->addSubview(downBtn);
}

void QivBuyAndSellViewController::viewWillAppear(bool) {
    // Outside a tab bar controller there is no bar to show, hence the check.
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}

void QivBuyAndSellViewController::viewWillDisappear(bool) {
    if (auto nav = navigationController()) {
        // The bar belongs to the navigation controller, not to this page, so the reset also holds
        // for the screen that comes next.
        nav->navigationBar()->setBackgroundImage(nullptr);
        nav->navigationBar()->setShadowImage(std::nullopt);
    }
}

void QivBuyAndSellViewController::buy() {
    auto mine = ScreenDirectory::shared().minePage();
    if (!mine) return;
    // The flag has to be set before the push, so that it is in place when the screen moves in.
    mine->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, mine);
}

void QivBuyAndSellViewController::sell() {
    auto centre = ui::Storyboard::named("PublishProductStoryboard").instantiate("NewPublishVc");
    if (!centre) return;
    centre->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, centre);
}
