#pragma once
// The private messages, first screen of the "私信" tab (storyboard
// "PrivateMessage", scene "PrivateMessage"): it hosts the member's
// conversation list in a container below the navigation bar and above the
// tab bar.

#include <memory>

#include "platform/ui/ViewController.hpp"

class QivPrivateMessageViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;

    std::shared_ptr<ui::View> view2;
    std::shared_ptr<ui::ViewController> chatListVC;
};
