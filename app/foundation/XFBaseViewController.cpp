/*
 * Runs a screen's setup in a fixed sequence and gives it handles on the navigation bar. init puts
 * in the plain back item and then calls the hooks a subclass overrides; viewDidLoad fixes the
 * layout edges and ends with loadData. The bar setters look up the navigation controller on each
 * call, and the bar they change is shared by the stack, so its other screens show the change too.
 */
#include "app/foundation/XFBaseViewController.hpp"

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {
bool isVersion7OrLater() { return ui::Device::currentDevice().systemVersionNumber() >= 7; }
}  // namespace

void XFBaseViewController::init() {
    ui::ViewController::init();
    addNormalBackButton();
    InitController();
}

// The hooks are virtual and run from init, not from a constructor, so the calls reach the
// subclass's overrides. Fields come first because building the views may read them.
void XFBaseViewController::InitController() {
    createFields();
    createViews();
    createEvents();
}

void XFBaseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (isVersion7OrLater()) {
        // The content starts below the bars.
        setEdgesForExtendedLayout(ui::RectEdges::None);
        setAutomaticallyAdjustsScrollViewInsets(false);
        setExtendedLayoutIncludesOpaqueBars(false);
    }
    // When createViews touches view(), this runs before createViews has returned and before
    // createEvents, so an override can rely on createFields alone.
    loadData();
}

void XFBaseViewController::addNormalBackButton() {
    auto back = std::make_shared<ui::BarButtonItem>();
    back->initWithTitle("", ui::BarButtonItemStyle::Plain);
    navigationItem()->setBackBarButtonItem(back);
}

void XFBaseViewController::addBackBarButtonItem() {
    // The handler is bound to a weak reference, so the button does not keep the screen alive.
    setItemWithType(*navigationItem(), XFBarButtonItemType::Left,
                    base::bind(weakSelf<XFBaseViewController>(), &XFBaseViewController::backToPreViewController),
                    "Item_nar_back", "Item_narck", "Item_nar_back");
}

void XFBaseViewController::backToPreViewController() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void XFBaseViewController::setBackBarButtonItemNil() {
    setItemWithType(*navigationItem(), XFBarButtonItemType::Left, {}, "", "", "");
}

void XFBaseViewController::setNavBarHidden(bool hidden) {
    if (auto nav = navigationController()) nav->navigationBar()->setHidden(hidden);
}

void XFBaseViewController::setNavBarTintColor(const gfx::Color& color) {
    auto nav = navigationController();
    if (!nav) return;
    // From version 7 on the tint colour paints the bar's items and the bar tint its background;
    // before that the tint colour painted the background.
    if (isVersion7OrLater()) {
        nav->navigationBar()->setBarTintColor(color);
    } else {
        nav->navigationBar()->setTintColor(color);
    }
}

void XFBaseViewController::setNavBarTitleColor() {
    auto nav = navigationController();
    if (!nav) return;
    // "Arial-Bold" is drawn by the same Liberation Sans Bold as Helvetica's bold;
    // the size 0 it was given means the bar's own title size.
    constexpr double kBarTitleSize = 17;
    ui::TitleTextAttributes attributes;
    attributes.textColor = gfx::Color::white();
    attributes.shadowColor = gfx::Color::white();
    attributes.font = gfx::Font::named("Helvetica-Bold", kBarTitleSize);
    nav->navigationBar()->setTitleTextAttributes(attributes);
}
