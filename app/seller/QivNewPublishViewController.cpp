/*
 * Lays out the seller centre and routes its taps. viewDidLoad() builds the header and the two
 * counters first and then fills the header with six buttons from a table, so a button's place,
 * picture, text and handler stand in one row of it. Order, refund and on-sale taps pass isLogin()
 * and push their screen; the publishing taps meet in publish(), which also asks isVip(). Both
 * counters are refilled by requestData(), and their labels are held weakly because the view tree
 * owns them.
 */
#include "app/seller/QivNewPublishViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/PublishModel.hpp"
#include "app/seller/QivNewPublishSelectClassViewController.hpp"
#include "app/seller/QivOnSellClothingViewController.hpp"
#include "app/seller/QivOnSellVideoViewController.hpp"
#include "app/seller/QivPublishSellDrawViewController.hpp"
#include "app/seller/SellerSteps.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

const gfx::Color kCentreRule = gfx::Color::fromRGB(241, 241, 241);
const gfx::Color kCentreInk = gfx::Color::fromRGB(53, 53, 53);
const gfx::Color kCentreCount = gfx::Color::fromRGB(101, 200, 208);

// One entry of the header: the member that will hold its button, its cell in the grid and the
// method a tap runs. The table lies outside the class, so the members and methods it points to
// must be public.
struct CentreEntry {
    std::shared_ptr<IconButton> QivNewPublishViewController::*button;
    int row, place;
    const char* icon;
    const char* title;
    double iconWidth, iconHeight;
    void (QivNewPublishViewController::*action)();
};

// Row is 0 or 1 and place 0 to 2; two entries with the same pair would cover each other. The two
// numbers after the title size the icon alone; the button's own frame is worked out in
// buildEntries().
const CentreEntry kCentreEntries[] = {
    {&QivNewPublishViewController::publishDrawButton, 0, 0, "publish_Draw.png", "上传绘画", 50, 40,
     &QivNewPublishViewController::publishDrawButtonClicked},
    {&QivNewPublishViewController::publishVideoButton, 0, 1, "publish_Video.png", "上传影像", 45, 40,
     &QivNewPublishViewController::publishVideoButtonClicked},
    {&QivNewPublishViewController::publishYCButton, 0, 2, "publish_YC.png", "上传原创", 50, 36,
     &QivNewPublishViewController::publishYCButtonClicked},
    {&QivNewPublishViewController::onSellDrawButton, 1, 0, "onsell_Draw.png", "在售绘画", 50, 40,
     &QivNewPublishViewController::onSellDrawButtonClicked},
    {&QivNewPublishViewController::onSellVideoButton, 1, 1, "onsell_Video.png", "在售影像", 55, 35,
     &QivNewPublishViewController::onSellVideoButtonClicked},
    {&QivNewPublishViewController::onSellYCButton, 1, 2, "onsell_YC.png", "在售原创", 65, 40,
     &QivNewPublishViewController::onSellYCButtonClicked},
};

std::shared_ptr<ui::View> centreFilled(const gfx::Rect& frame, const gfx::Color& color) {
    auto view = ui::makeView<ui::View>(frame);
    view->setBackgroundColor(color);
    return view;
}

std::shared_ptr<ui::Label> centreLabel(const gfx::Rect& frame, const std::string& text, const gfx::Font& font,
                                 const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

// An on-sale list on its first tab; it asks for its first page as it is made.
template <class List>
std::shared_ptr<List> onSale() {
    auto list = ui::makeController<List>();
    list->setState(1);
    return list;
}


}  // namespace

// The scene has to come before the entries, because buildEntries() puts its buttons into the
// header made there.
void QivNewPublishViewController::viewDidLoad() {
    setTitle("发布类别");
    setEdgesForExtendedLayout(ui::RectEdges::None);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivNewPublishViewController>(), &QivNewPublishViewController::buttonClickEvent)));
    buildStoryboardScene();
    buildEntries();
}

// The scene of the storyboard: the header the entries go into, and the order
// and refund entries with their counters under it.
void QivNewPublishViewController::buildStoryboardScene() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    const double width = root->frame().size.width;
    // The height of 225 is the foot of the second button row, 135 + 90. The counters start 10
    // lower, at 235, which leaves a strip of the grey background between them.
    auto header = centreFilled({0, 0, width, 225}, gfx::Color::white());
    root->addSubview(header);
    headerView = header;

    auto counters = centreFilled({0, 235, width, 80}, gfx::Color::white());
    root->addSubview(counters);
    auto self = weakSelf<QivNewPublishViewController>();
    // Builds one half of the counter strip. The count label leaves through countOut as a weak
    // pointer, so it must be added to the button first or it would be gone when this lambda
    // returns.
    auto entry = [&](double x, const char* title, std::weak_ptr<ui::Label>& countOut,
                     void (QivNewPublishViewController::*action)()) {
        auto button = ui::makeView<ui::Button>({x, 0, width / 2, 80});
        auto count = centreLabel({0, 12, width / 2, 30}, "0", gfx::Font::boldSystem(22), kCentreCount);
        button->addSubview(count);
        button->addSubview(centreLabel({0, 46, width / 2, 22}, title, gfx::Font::system(14), kCentreInk));
        button->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        counters->addSubview(button);
        countOut = count;
        return button;
    };
    orderMrgBtn = entry(0, "待发货订单", orderCountLabel, &QivNewPublishViewController::orderMrgBtnClick);
    tuikuanBtn = entry(width / 2, "退款/售后", tuikuanCountLabel, &QivNewPublishViewController::tuikuanBtnClick);
    // Added after both buttons so that the rule is drawn over their shared edge; at width 320 it
    // covers x 159.5 to 160.5.
    counters->addSubview(centreFilled({width / 2 - 0.5, 15, 1, 50}, kCentreRule));
}

void QivNewPublishViewController::buildEntries() {
    auto header = headerView.lock();
    // Without a header there is nothing to hold the buttons, and the button members stay unset.
    if (!header) return;
    const double W = ui::Screen::mainScreen().bounds().width();
    for (int row = 0; row < 2; ++row) {
        const double top = row == 0 ? 10 : 135;
        for (int place = 1; place < 3; ++place) {
            // The rule takes the 1 point that the button to its left leaves free: at W = 375,
            // place 1 puts it at 124 to 125, while the first button ends at 124 and the second
            // starts at 125. Its 70 points are centred on the button's 90.
            header->addSubview(centreFilled({place * W / 3 - 1, top + 10, 1, 70}, kCentreRule));
        }
    }
    // The first row ends at 100 and the second begins at 135, so a band from 110 to 125 keeps 10
    // clear on both sides.
    header->addSubview(centreFilled({0, 110, W, 15}, kCentreRule));
    auto self = weakSelf<QivNewPublishViewController>();
    for (const auto& e : kCentreEntries) {
        auto button = ui::makeView<IconButton>({e.place * W / 3, e.row == 0 ? 10.0 : 135.0, W / 3 - 1, 90});
        button->refleshDataWithIconNamed(e.icon, e.title, 15, 10, e.iconWidth, e.iconHeight);
        button->nameLable()->setFont(gfx::Font::system(16));
        button->nameLable()->setTextColor(gfx::Color::black());
        button->addAction(base::bind(self, e.action), ui::ControlEvents::TouchUpInside);
        header->addSubview(button);
        // Stores the button in the member that the table row points to; the dot binds tighter than
        // ->*, so e.button is read first.
        this->*e.button = button;
    }
}

void QivNewPublishViewController::viewWillAppear(bool) {
    // Asked on appearance rather than once at loading, so the numbers also follow a login or work
    // on orders done on a pushed screen.
    requestData();
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivNewPublishViewController::requestData() {
    auto member = DataStore::getCurMember();
    // Signed out, both counters go to 0 at once and no request is sent, so the numbers of an
    // earlier member don't linger.
    if (!member) {
        if (auto count = orderCountLabel.lock()) count->setText("0");
        if (auto count = tuikuanCountLabel.lock()) count->setText("0");
        return;
    }
    PublishModel::member_onsell_countWithkey(
        member->key, {},
        base::bind(weakSelf<QivNewPublishViewController>(),
                   [](QivNewPublishViewController& s, const std::shared_ptr<PublishModel>& counts) {
                       // An answer without counts leaves the numbers in view as they are. The
                       // labels are locked one by one because the view tree may have dropped them
                       // by the time the answer comes.
                       if (!counts) return;
                       if (auto count = s.orderCountLabel.lock()) count->setText(std::to_string(counts->delivery));
                       if (auto count = s.tuikuanCountLabel.lock()) count->setText(std::to_string(counts->refund));
                   }),
        {});
}

// Asks and acts: callers must return on false, because the login screen has then been pushed. The
// tapped entry isn't taken up again after the login, so the member taps it once more.
bool QivNewPublishViewController::isLogin() {
    if (DataStore::isLogin()) return true;
    pushScreen(*this, ui::makeController<QivLoginViewController>());
    return false;
}

// Gates publish(); the order, refund and on-sale entries open without it.
bool QivNewPublishViewController::isVip() const { return SellerSteps::isVip(); }

void QivNewPublishViewController::orderMrgBtnClick() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, ScreenDirectory::shared().sellerOrders());
}

void QivNewPublishViewController::tuikuanBtnClick() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, ScreenDirectory::shared().sellerRefunds());
}

void QivNewPublishViewController::publishDrawButtonClicked() { publish(1); }
void QivNewPublishViewController::publishVideoButtonClicked() { publish(2); }
void QivNewPublishViewController::publishYCButtonClicked() { publish(3); }

void QivNewPublishViewController::publish(int publishType) {
    if (!isLogin()) return;
    if (isVip()) {
        auto choice = std::dynamic_pointer_cast<QivNewPublishSelectClassViewController>(
            ui::Storyboard::named("PublishProductStoryboard").instantiate("NewPublishSelectClassVc"));
        // The cast gives null when the scene is of another class, and the tap then does nothing.
        if (!choice) return;
        // Set before the push, so the screen doesn't come up with its default publishType of 0,
        // which is none of the three kinds.
        choice->publishType = publishType;
        publishSelectClassVc = choice;
        choice->setHidesBottomBarWhenPushed(true);
        pushScreen(*this, choice);
        return;
    }
    // Verified by the refresh: the class choice opens on the next tap.
    SellerSteps::refreshVerification(weakSelf<ui::ViewController>(), {});
}

void QivNewPublishViewController::onSellDrawButtonClicked() {
    if (!isLogin()) return;
    // Each tap makes a new list, so it starts on its first tab; MyImagesvc holds the latest one.
    MyImagesvc = onSale<QivPublishSellDrawViewController>();
    SellerSteps::openHidingTabBar(*this, MyImagesvc);
}

void QivNewPublishViewController::onSellVideoButtonClicked() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, onSale<QivOnSellVideoViewController>());
}

void QivNewPublishViewController::onSellYCButtonClicked() {
    if (!isLogin()) return;
    SellerSteps::openHidingTabBar(*this, onSale<QivOnSellClothingViewController>());
}

void QivNewPublishViewController::buttonClickEvent() { popScreen(*this); }
