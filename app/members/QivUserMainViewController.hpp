#pragma once
// A member's main page, for any member.
// This is its frame so far: the title and an empty page; its content comes
// with the screen's own work.

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"

class QivUserMainViewController : public ui::ViewController {
public:
    void init() override {
        ui::ViewController::init();
        setTitle("个人主页");
    }
    void viewDidLoad() override { view()->setBackgroundColor(gfx::Color::white()); }

    void initWithMemberId(int memberId) {
        init();
        memberId_ = memberId;
    }
    int memberId() const { return memberId_; }

private:
    int memberId_ = 0;
};
