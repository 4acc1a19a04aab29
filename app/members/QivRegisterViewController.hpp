#pragma once
// Registration, as the root of a modal account flow: by mobile number with an
// SMS code (which signs the new member in) or by e-mail address (the server
// answers with a text and nobody is signed in). A platform account handed
// over from a refused platform login is linked to the new member.

#include <memory>

#include "app/members/QivPhoneFormViewController.hpp"
#include "app/shell/QivLoginViewController.hpp"

class QivRegisterViewController : public QivPhoneFormViewController, public QivSocialAccount {
public:
    static constexpr int kMobileType = 0;
    static constexpr int kMailType = 2;

    void viewDidLoad() override;
    void submitBtClicked() override;
    void closeKeyBoard() override;

    std::shared_ptr<ui::TextField> pwdTextF;
    std::shared_ptr<ui::TextField> confPwdTextF;
    // Runs once the flow has closed after a registration that signed the new
    // member in: the login beneath closes as after its own login.
    base::Callback<void()> didSignIn;

protected:
    void requestCode(const std::string& number, QivStartBlock start, QivTextBlock success,
                     QivFaileBlock failure) override;

private:
    void initMailSubView();
};
