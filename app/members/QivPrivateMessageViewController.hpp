#pragma once
// The private messages, first screen of the "私信" tab (storyboard
// "PrivateMessage", scene "PrivateMessage"): it hosts the member's
// conversation list in a container below the navigation bar and above the
// tab bar. Its class operations are the one way from a member's record into a
// one-to-one chat with that member.

#include <cstdint>
#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class NavigationController;
}

class QivPrivateMessageViewController : public ui::ViewController {
public:
    // On, the navigation bar's "通讯录" opens the chat tab controller.
    static constexpr const char* kChatTabsSetting = "chat_tabs";

    void init() override;
    void viewDidLoad() override;

    // Pushes a chat with `member` titled with its nick. Refused with a HUD on
    // the key window when there is no member or it has no chat account, and
    // with an alert when it is the signed-in member (same chat account).
    static void jump2ChatPageWithTargetMember(const MemberModelPtr& member,
                                              const std::shared_ptr<ui::NavigationController>& navigationController);
    // The same, handing `clickCount` to the chat (10 from another member's page).
    static void jump2ChatPageWithTargetMember(const MemberModelPtr& member, std::int32_t clickCount,
                                              const std::shared_ptr<ui::NavigationController>& navigationController);

    std::shared_ptr<ui::View> view2;
    std::shared_ptr<ui::ViewController> chatListVC;

private:
    void addChatTabsButton();
    void openChatTabs();
};
