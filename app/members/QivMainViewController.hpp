#pragma once
// The signed-in member's own main page, first screen of the "个人主页" tab.
// Its header and lists come with the member pages' own work.

#include "platform/ui/ViewController.hpp"

class QivMainViewController : public ui::ViewController {
public:
    // 0 stands for the signed-in member (0 again when nobody is signed in).
    void initWithMemberId(int memberId);
    void init() override;
    void viewDidLoad() override;

    int memberId() const { return memberId_; }

private:
    int memberId_ = 0;
};
