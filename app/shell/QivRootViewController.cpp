#include "app/shell/QivRootViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "services/im/CallManager.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

struct Tab {
    const char* title;
    const char* image;
    const char* selectedImage;
    const char* storyboard;  // empty: made in code
    const char* identifier;
};

constexpr Tab kTabs[QivRootViewController::kTabCount] = {
    {"首页", "index_1", "index_2", "HomePage", "NewHomePage"},
    {"买卖", "publish_1", "publish_2", "QivBuyAndSellViewController", "BuyAndSell"},
    {"个人主页", "mine_1", "mine_2", "", ""},
    {"朋友圈", "artcircle_1", "artcircle_2", "ArtCircles", "ArtCircles"},
    {"私信", "letter_1", "letter_2", "PrivateMessage", "PrivateMessage"},
};

// A first screen whose storyboard is not there still gives its tab a page.
std::shared_ptr<ui::ViewController> orBlank(std::shared_ptr<ui::ViewController> screen, const Tab& tab) {
    if (screen) return screen;
    screen = std::make_shared<ui::ViewController>();
    screen->init();
    screen->setTitle(tab.title);
    return screen;
}

}  // namespace

void QivRootViewController::init() {
    ui::TabBarController::init();
    Controllers stacks;
    for (int i = 0; i < kTabCount; ++i) {
        auto nav = std::make_shared<ui::NavigationController>();
        nav->init();
        stacks.push_back(nav);
    }
    setViewControllers(std::move(stacks));
}

void QivRootViewController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    chatterStr.clear();
    registerNotifications();
    auto self = weakSelf<QivRootViewController>();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(sharedSelf<QivRootViewController>(), "setupUnreadMessageCount",
                       base::bind(self, [](QivRootViewController& r, const base::Notification&) {
                           r.setupUnreadMessageCount();
                       }));
    makeFirstScreens();
    for (std::size_t i = 0; i < viewControllers().size() && i < firstScreens_.size(); ++i) {
        if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(viewControllers()[i])) {
            nav->pushViewController(firstScreens_[i], false);
        }
    }
    vc5 = firstScreens_[kPrivateMessageTab];

    auto& appearance = ui::TabBarItem::appearance();
    appearance.setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    appearance.setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
    tabBar()->setTintColor(gfx::Color::black());
    tabBar()->setBarTintColor(gfx::Color::white());

    setupUnreadMessageCount();
    giveTabBarItems();
    setDelegate(weakSelf<ui::TabBarControllerDelegate>());
    registerNotifications();
    center.addObserver(sharedSelf<QivRootViewController>(), "callOutWithChatter",
                       base::bind(self, &QivRootViewController::callOutWithChatter));
    center.addObserver(sharedSelf<QivRootViewController>(), "callControllerClose",
                       base::bind(self, &QivRootViewController::callControllerClose));
}

void QivRootViewController::makeFirstScreens() {
    firstScreens_.clear();
    for (int i = 0; i < kTabCount; ++i) {
        const Tab& tab = kTabs[i];
        std::shared_ptr<ui::ViewController> screen;
        if (*tab.storyboard) {
            screen = ui::Storyboard::named(tab.storyboard).instantiate(tab.identifier);
        } else {
            screen = ScreenDirectory::shared().ownMainPage();
        }
        firstScreens_.push_back(orBlank(std::move(screen), tab));
    }
}

void QivRootViewController::giveTabBarItems() {
    for (int i = 0; i < kTabCount && i < static_cast<int>(firstScreens_.size()); ++i) {
        const Tab& tab = kTabs[i];
        auto item = std::make_shared<ui::TabBarItem>();
        item->initWithTitle(tab.title, gfx::Image::named(tab.image), gfx::Image::named(tab.selectedImage));
        firstScreens_[i]->setTabBarItem(item);
    }
    refreshTabBar();
}

void QivRootViewController::setBadge(int unread) {
    if (!vc5) return;
    auto nav = vc5->navigationController();
    if (!nav) return;
    nav->tabBarItem()->setBadgeValue(unread < 1 ? std::nullopt : std::optional(std::to_string(unread)));
}

bool QivRootViewController::tabBarController_shouldSelectViewController(
    ui::TabBarController& tabs, const std::shared_ptr<ui::ViewController>& controller) {
    const auto& stacks = tabs.viewControllers();
    auto found = std::find(stacks.begin(), stacks.end(), controller);
    if (found == stacks.end()) return true;
    selectIndex_ = static_cast<int>(found - stacks.begin());
    if (selectIndex_ == 0) return true;
    if (!DataStore::getCurMember()) {
        toLoginWith(controller);
        return false;
    }
    if (selectIndex_ == kPrivateMessageTab) base::NotificationCenter::defaultCenter().post("refleshMemberModel");
    return true;
}

void QivRootViewController::toLoginWith(const std::shared_ptr<ui::ViewController>&) {
    QivLoginViewController::presentLogin(*this, weakSelf<QivLoginViewControllerDelegate>());
}

void QivRootViewController::loginSuccess() {
    if (selectIndex_ == 2) base::NotificationCenter::defaultCenter().post("refleshMainView");
    setSelectedIndex(selectIndex_);
}

void QivRootViewController::registerNotifications() {
    unregisterNotifications();
    auto& client = im::ImClient::shared();
    client.chatManager().addListener(weakSelf<im::ChatListener>());
    client.callManager().addListener(weakSelf<im::CallListener>());
}

void QivRootViewController::unregisterNotifications() {
    auto& client = im::ImClient::shared();
    client.chatManager().removeListener(this);
    client.callManager().removeListener(this);
}
