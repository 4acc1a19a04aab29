#pragma once
// Sets the pay password anew with an SMS code: the member types the account
// (mobile number or e-mail), asks for a code, and sends it with the new
// password. The server takes the password only when the account is one bound
// to the member whose session key goes with it, and says so otherwise.
// Pushed from the mine page; it pops itself once the server took the password.

#include <memory>
#include <string>

#include "app/widgets/QivCodeCountdown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivChangePayPwdViewController : public ui::ViewController,
                                      public ui::ScrollViewDelegate,
                                      public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;
    void codeBtClicked();
    void submitBtClicked();
    void backButtonClicked();
    void closeKeyBoard();

    bool textFieldShouldReturn(ui::TextField& field) override;

    // Seconds left before a new code may be asked for.
    int count() const { return countdown_.count(); }

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextField> userField;
    std::shared_ptr<ui::TextField> codeField;
    std::shared_ptr<ui::Button> codeBt;
    std::shared_ptr<ui::TextField> pwdField;
    std::shared_ptr<ui::TextField> confpwdField;
    std::shared_ptr<ui::Button> submitBt;

private:
    // An empty account is named before anything is sent. True when typed.
    bool hasAccount();

    QivCodeCountdown countdown_;
};
