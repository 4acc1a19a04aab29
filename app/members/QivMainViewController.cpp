#include "app/members/QivMainViewController.hpp"

#include "app/model/DataStore.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

void QivMainViewController::initWithMemberId(int memberId) {
    init();
    memberId_ = memberId != 0 ? memberId : DataStore::curMemberId();
}

void QivMainViewController::init() {
    ui::ViewController::init();
    setTitle("个人主页");
}

void QivMainViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}
