#pragma once
// Sets the pay password anew with an SMS code sent to the signed-in member's
// account. The account is shown, not typed: a code is only ever asked for the
// member whose session key goes with the new password. Pushed from the mine
// page; it pops itself once the server took the password.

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

    // The account codes go to: the member's mobile number, else e-mail, else name.
    static std::string memberAccount();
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
    QivCodeCountdown countdown_;
};
