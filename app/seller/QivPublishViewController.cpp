/*
 * Shows a strip of three publishing buttons above a table of five entries and opens the screen
 * that belongs to each tap. A button's tag travels to the terms page as its state, while a table
 * row is matched by its index. Every tap that opens a screen passes through signedIn first and
 * stops there when nobody is signed in. The stored member is the shared state: it gives the order
 * count, which is read again each time the table reloads on appearing.
 */
#include "app/seller/QivPublishViewController.hpp"

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/seller/QivOnSellClothingViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/QivPublishInstroViewController.hpp"
#include "app/seller/QivPublishSellDrawViewController.hpp"
#include "app/seller/QivPublishTableViewCell.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"

namespace {

// The position in this array is the row number used everywhere else: the count texts for rows 3
// and 4, the switch in didSelectRow and the fixed row count of 5. Adding or moving a title means
// changing all of them together, since the array is indexed without a range check.
const char* const kEntryTitles[] = {"在售绘画", "在售视频", "在售服装", "订单管理", "我的退款单"};

}  // namespace

void QivPublishViewController::createViews() {
    setNavTitle(*navigationItem(), "发布类别", gfx::Color::black());
    setRightButton();
    auto root = view();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double W = screen.width(), H = screen.height();
    // The height taken by the navigation bar and the status bar. The table's height leaves out
    // this, the 40-point strip and a further 49 at the bottom: on a 667-point screen with a
    // 20-point status bar, N is 64 and the table gets 667 - 64 - 40 - 49 = 514.
    const double N = 44 + ui::Application::sharedApplication().statusBarFrame().height();
    auto strip = ui::makeView<ui::View>({0, 0, W, 40});
    strip->setBackgroundColor(gfx::Color::white());
    root->addSubview(strip);
    const char* const kinds[] = {"绘画", "影像", "原创"};
    for (int i = 0; i < 3; ++i) {
        // W is a double, so the thirds are not rounded: at a width of 375 the buttons start at 0,
        // 125 and 250.
        auto kind = ui::makeView<ui::Button>({i * W / 3, 0, W / 3, 40});
        kind->setTitle(kinds[i], ui::ControlState::Normal);
        kind->setTitleColor(gfx::Color::fromRGB(53, 53, 53), ui::ControlState::Normal);
        // Tags start at 1, and buttonClick passes them on unchanged, so the order of the kinds
        // above decides the state that the terms page receives.
        kind->setTag(i + 1);
        // The target is held weakly because this controller owns the buttons through kindButtons;
        // a strong reference back would keep both alive.
        kind->addAction(base::bind(weakSelf<QivPublishViewController>(), &QivPublishViewController::buttonClick),
                        ui::ControlEvents::TouchUpInside);
        strip->addSubview(kind);
        kindButtons.push_back(kind);
    }
    for (double x : {W / 3, 2 * W / 3}) {
        auto rule = ui::makeView<ui::View>({x, 10, 0.5, 20});
        rule->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
        strip->addSubview(rule);
    }
    tableView = ui::makeView<ui::TableView>({0, 40, W, H - N - 40 - 49});
    tableView->setShowsHorizontalScrollIndicator(false);
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->registerClass<QivPublishTableViewCell>(kCellIdentifier);
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    root->addSubview(tableView);
}

void QivPublishViewController::setRightButton() {
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithImage(gfx::Image::named("publistShop"), ui::BarButtonItemStyle::Plain,
                        base::bind(weakSelf<QivPublishViewController>(),
                                   &QivPublishViewController::jumpToDeptInfoViewController));
    navigationItem()->setRightBarButtonItem(item);
}

// Reloading on each appearance lets the order count follow a sign-in or refresh that happened
// while another screen was in front.
void QivPublishViewController::viewDidAppear(bool) { tableView->reloadData(); }

std::shared_ptr<ui::TableViewCell> QivPublishViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    // Cells are reused, so each branch below must set the count text; a row that skipped it could
    // show the count of the row that used the cell before. With no stored member, row 3 falls back
    // to 0.
    auto cell = table.dequeueReusableCell<QivPublishTableViewCell>(kCellIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    const int row = indexPath.row;
    cell->titleLabel->setText(kEntryTitles[row]);
    if (row == 3) {
        // The stored member's count: the record the last sign-in or refresh wrote.
        auto member = DataStore::getCurMember();
        cell->countLabel->setText("待发货：" + std::to_string(member ? member->member_order : 0));
    } else if (row == 4) {
        cell->countLabel->setText("需处理：0");
    } else {
        cell->countLabel->setText("0");
    }
    return cell;
}

// Presenting the login does not wait for its outcome: the call returns false at once and the
// caller drops its action, so the member has to tap again after signing in. The login gets its own
// navigation controller, which gives it a bar to tint. Without a navigation controller here
// nothing is presented, but the answer is still false.
bool QivPublishViewController::signedIn() {
    if (DataStore::isLogin()) return true;
    auto login = ui::makeController<QivLoginViewController>();
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(login);
    nav->navigationBar()->setBarTintColor(gfx::Color::fromRGB(125, 125, 125));
    if (auto own = navigationController()) own->presentViewController(nav, true);
    return false;
}

void QivPublishViewController::buttonClick(ui::Control& button) {
    if (!signedIn()) return;
    auto terms = ui::makeController<QivPublishInstroViewController>();
    terms->state = button.tag();
    pushScreen(*this, terms);
}

void QivPublishViewController::jumpToDeptInfoViewController() {
    if (!signedIn()) return;
    auto cart = ui::Storyboard::named("PublishShopCar").instantiate("PublishShopCar");
    // Nothing is pushed when the storyboard yields no controller.
    if (!cart) return;
    cart->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, cart);
}

// Each case only chooses the next screen; the null check, the hidden bottom bar and the push are
// shared below. An index outside 0 to 4 returns without opening anything.
void QivPublishViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (!signedIn()) return;
    std::shared_ptr<ui::ViewController> next;
    switch (indexPath.row) {
        case 0: {
            auto paintings = ui::makeController<QivPublishSellDrawViewController>();
            paintings->setTitleStr("在售绘画");
            next = paintings;
            break;
        }
        // Each kind's own list, so the goods listed are of the row's kind.
        case 1: next = ui::makeController<QivOnSellVideoViewController>(); break;
        case 2: next = ui::makeController<QivOnSellClothingViewController>(); break;
        case 3: next = ScreenDirectory::shared().sellerOrders(); break;
        case 4: next = ScreenDirectory::shared().sellerRefunds(); break;
        default: return;
    }
    if (!next) return;
    // This has to be set before the push, which is when the flag takes effect.
    next->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, next);
}
