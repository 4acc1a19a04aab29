#include "app/members/QivPrivateMessageViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"

void QivPrivateMessageViewController::init() {
    ui::ViewController::init();
    setTitle("私信");
}

void QivPrivateMessageViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const auto screen = ui::Screen::mainScreen().bounds();
    view2 = ui::makeView<ui::View>({0, 64, screen.size.width, screen.size.height - 64 - 49});
    view2->setBackgroundColor(gfx::Color::red());
    root->addSubview(view2);

    chatListVC = ScreenDirectory::shared().conversationList();
    if (!chatListVC) return;
    if (auto member = DataStore::getCurMember()) chatListVC->setTitle(member->HX_userName);
    // A child, so the list hears when the tab appears and disappears: it
    // loads and follows the messaging client only then.
    addChildViewController(chatListVC);
    auto list = chatListVC->view();
    list->setFrame(view2->bounds());
    list->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    view2->addSubview(list);
    chatListVC->didMoveToParentViewController(sharedController());
}
