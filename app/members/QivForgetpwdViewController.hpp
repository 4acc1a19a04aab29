#pragma once
// A new login password for a member who cannot sign in: by mobile number with
// an SMS code and the new password twice, or by a reset mail to the account's
// e-mail address. The root of a modal account flow; it closes itself when done.

#include "app/members/QivPhoneFormViewController.hpp"

class QivForgetpwdViewController : public QivPhoneFormViewController {
public:
    void viewDidLoad() override;
    void submitBtClicked() override;

    // Runs once the flow has closed after a new password was set by mobile,
    // with the number and the server's text: the login beneath shows both.
    base::Callback<void(const std::string& account, const std::string& text)> didResetPassword;

protected:
    void requestCode(const std::string& number, QivStartBlock start, QivTextBlock success,
                     QivFaileBlock failure) override;

private:
    void submitPhone();
    void submitMail();
};
