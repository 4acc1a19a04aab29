#pragma once
// Any member's main page, opened from goods, feeds and lists. Its header and
// lists come with the member pages' own work.

#include "platform/ui/ViewController.hpp"

class QivUserMainViewController : public ui::ViewController {
public:
    void initWithMemberId(int memberId);
    void viewDidLoad() override;

    int memberId() const { return memberId_; }

private:
    int memberId_ = 0;
};
