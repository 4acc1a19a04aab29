#pragma once
// The private messages, first screen of the "私信" tab (storyboard
// "PrivateMessage", scene "PrivateMessage"). The conversation list inside it
// comes with the chat's own work.

#include "platform/ui/ViewController.hpp"

class QivPrivateMessageViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;
};
