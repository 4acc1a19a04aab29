#pragma once
// Linking a QQ, WeChat or Sina Weibo account that belongs to no member: register
// a new account carrying it, or sign in to an existing one in the login
// screen's linking mode. Once a member is stored and the screen shows again,
// the linking is done and the whole login flow closes.

#include <memory>

#include "app/shell/QivLoginViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

class AuthorizeViewController : public ui::ViewController, public QivSocialAccount {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void registerBtnClick();
    void bindBtnClick();
    void backButtonClicked();

    std::shared_ptr<ui::Button> registerBtn;
    std::shared_ptr<ui::Button> bindBtn;
};
