#include "app/members/QivUserMainViewController.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivUserMainViewController::initWithMemberId(int memberId) {
    ui::ViewController::init();
    memberId_ = memberId;
    setTitle("个人主页");
}

void QivUserMainViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::white()); }
