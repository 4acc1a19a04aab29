#pragma once
// The member's cart: one shared screen, made on first use (storyboard
// "QIVCartCoreStoryboard", scene "cartMainVc") and pushed by every screen
// that opens the cart. This is its frame so far: the title and an empty page;
// its lines come with the checkout's own work.

#include <memory>

#include "platform/ui/ViewController.hpp"

class QIVCartViewController : public ui::ViewController {
public:
    static std::shared_ptr<QIVCartViewController> shareCartVC();

    void init() override;
    void viewDidLoad() override;
};
