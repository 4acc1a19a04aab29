#pragma once
// A one-field text page of the member's profile: a multi-line field under the
// navigation bar and "确定" on the right of the bar. It loads no text and
// keeps none: the member's profile text is edited in the personal settings,
// and "确定" leaves everything as it is.

#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/ViewController.hpp"

class QivUserProfileViewController : public ui::ViewController, public ui::TextViewDelegate {
public:
    void viewDidLoad() override;

    std::shared_ptr<ui::BarButtonItem> rightButtonWithTitle(const std::string& title);
    void editClicked() {}
    void backButtonClicked();

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextView> textView;
};
