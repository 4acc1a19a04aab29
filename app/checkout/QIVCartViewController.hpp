#pragma once
// The member's one shared cart (storyboard "QIVCartCoreStoryboard", scene
// "cartMainVc"). Its lines and their editing come with the checkout's own work.

#include <memory>

#include "platform/ui/ViewController.hpp"

class QIVCartViewController : public ui::ViewController {
public:
    // Made on first use and the same screen on every later call.
    static std::shared_ptr<QIVCartViewController> shareCartVC();

    void init() override;
    void viewDidLoad() override;
};
