/*
 * Hosts the conversation list as a child screen and opens chats with single members. viewDidLoad
 * takes the list from ScreenDirectory, fits it into view2 and, if a setting is on, adds a bar
 * button leading to the chat tabs. The two jump2ChatPageWithTargetMember overloads do not touch
 * the list: chatWith checks the member and makes the chat, then showChat titles and pushes it.
 */
#include "app/members/QivPrivateMessageViewController.hpp"

#include "app/chat/ChatViewController.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/View.hpp"

void QivPrivateMessageViewController::init() {
    ui::ViewController::init();
    setTitle("私信");
}

void QivPrivateMessageViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const auto screen = ui::Screen::mainScreen().bounds();
    // Leaves 64 free above and 49 below: on a screen 568 high the panel is 455 high.
    view2 = ui::makeView<ui::View>({0, 64, screen.size.width, screen.size.height - 64 - 49});
    view2->setBackgroundColor(gfx::Color::red());
    root->addSubview(view2);

    chatListVC = ScreenDirectory::shared().conversationList();
    // Without a list the page keeps its bare panel, and the chat tabs button is not added either.
    if (!chatListVC) return;
    if (auto member = DataStore::getCurMember()) chatListVC->setTitle(member->HX_userName);
    // A child, so the list hears when the tab appears and disappears: it
    // loads and follows the messaging client only then.
    addChildViewController(chatListVC);
    auto list = chatListVC->view();
    // Uses the panel's bounds, which start at 0, since the list is placed inside view2; its frame
    // would shift the list down by another 64.
    list->setFrame(view2->bounds());
    list->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    view2->addSubview(list);
    // Comes last, once the list's view is in place, to complete the move that
    // addChildViewController began.
    chatListVC->didMoveToParentViewController(sharedController());
    if (QivConfig::shared().isOn(kChatTabsSetting)) addChatTabsButton();
}

void QivPrivateMessageViewController::addChatTabsButton() {
    // Tests whether a maker of the tabs is set, without calling it, so no button appears that
    // could lead nowhere.
    if (!ScreenDirectory::shared().chatTabs) return;
    auto button = std::make_shared<ui::BarButtonItem>();
    button->initWithTitle("通讯录", ui::BarButtonItemStyle::Plain,
                          base::bind(weakSelf<QivPrivateMessageViewController>(), &QivPrivateMessageViewController::openChatTabs));
    navigationItem()->setRightBarButtonItem(button);
}

void QivPrivateMessageViewController::openChatTabs() {
    auto nav = navigationController();
    if (!nav) return;
    // The tabs are made anew on each tap, and the maker may still return null, in which case
    // nothing is pushed.
    if (auto tabs = ScreenDirectory::shared().chatTabs()) nav->pushViewController(tabs, true);
}

namespace {

// The chat screen for `member`, or null after telling why there is none.
std::shared_ptr<ChatViewController> chatWith(const MemberModelPtr& member) {
    // A member without a chat account cannot be written to either.
    if (!member || member->HX_userName.empty()) {
        // Shown in the key window because this free function has no screen of its own to show it
        // in.
        HUDHelper::addHUDInView(ui::Application::sharedApplication().keyWindow(), "没有卖家相关信息", 1.5);
        return nullptr;
    }
    const auto me = DataStore::getCurMember();
    // The comparison goes by chat account name, and is made just when there is a signed-in member.
    if (me && me->HX_userName == member->HX_userName) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("提示", "不能和自己聊天", {}, "确定");
        alert->show();
        return nullptr;
    }
    auto chat = std::make_shared<ChatViewController>();
    chat->initWithChatter(member->HX_userName, false);
    return chat;
}

void showChat(const std::shared_ptr<ChatViewController>& chat, const MemberModelPtr& member,
              const std::shared_ptr<ui::NavigationController>& navigationController) {
    chat->setTitle(member->member_nick);
    // Without a navigation controller the chat is not shown, and it is released when the caller
    // returns.
    if (navigationController) navigationController->pushViewController(chat, true);
}

}  // namespace

void QivPrivateMessageViewController::jump2ChatPageWithTargetMember(
    const MemberModelPtr& member, const std::shared_ptr<ui::NavigationController>& navigationController) {
    if (auto chat = chatWith(member)) showChat(chat, member, navigationController);
}

void QivPrivateMessageViewController::jump2ChatPageWithTargetMember(
    const MemberModelPtr& member, std::int32_t clickCount,
    const std::shared_ptr<ui::NavigationController>& navigationController) {
    auto chat = chatWith(member);
    if (!chat) return;
    // Set between making the chat and pushing it, so the value is there before the screen appears.
    // This is why chatWith and showChat are separate steps.
    chat->clickCount = clickCount;
    showChat(chat, member, navigationController);
}
