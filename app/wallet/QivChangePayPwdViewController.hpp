#pragma once
// Sets the pay password anew with a code sent to the signed-in member's bound
// mobile number, else bound e-mail. The account is shown, not typed: a code is
// only ever asked for the member whose session key goes with the new password.
// A member with neither is told to bind one first. Pushed from the mine page;
// it pops itself once the server took the password.

#include <memory>
#include <string>

#include "app/model/MemberModel.hpp"
#include "app/widgets/QivCodeCountdown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivChangePayPwdViewController : public ui::ViewController,
                                      public ui::ScrollViewDelegate,
                                      public ui::TextFieldDelegate {
public:
    static constexpr const char* kBindFirstText = "请先绑定手机号或邮箱";

    void viewDidLoad() override;
    void codeBtClicked();
    void submitBtClicked();
    void backButtonClicked();
    void closeKeyBoard();

    bool textFieldShouldReturn(ui::TextField& field) override;

    // The account codes go to: the member's bound mobile number, else the
    // bound e-mail; empty when neither is bound.
    static std::string memberAccount(const MemberModel* member);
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
    // Without a bound account nothing can be sent: the member is told so.
    // True when the account is there.
    bool hasAccount();

    QivCodeCountdown countdown_;
};
