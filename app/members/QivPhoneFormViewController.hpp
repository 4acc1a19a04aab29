#pragma once
// What registration and the forgotten password share: a mobile form (number,
// SMS code with its countdown, password twice, submit) and an e-mail form, one
// visible at a time, chosen by two buttons at the top. The screens fill the
// e-mail form, ask for their own kind of SMS code and submit their own way.

#include <memory>
#include <string>

#include "app/QivCore/QivOperation.hpp"
#include "app/widgets/QivCodeCountdown.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivPhoneFormViewController : public ui::ViewController,
                                   public ui::TextFieldDelegate,
                                   public ui::ScrollViewDelegate {
public:
    static constexpr int kMailButtonTag = 333;

    // Selects the e-mail form when the sender has tag 333, else the mobile form.
    void changeBtnSelectedStatus(ui::Control& sender);
    void codeBtClicked();
    virtual void submitBtClicked() = 0;
    virtual void closeKeyBoard();
    void backButtonClicked();
    // Seconds before a new SMS code may be asked for.
    int count() const { return countdown_.count(); }
    bool isPhoneMode() const { return phoneBtn && phoneBtn->isSelected(); }

    // ui::TextFieldDelegate: the number field takes digits only, eleven at most.
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::Button> phoneBtn;
    std::shared_ptr<ui::Button> mailBtn;
    std::shared_ptr<ui::View> phoneView;
    std::shared_ptr<ui::View> mailView;
    std::shared_ptr<ui::TextField> userField;
    std::shared_ptr<ui::TextField> codeField;
    std::shared_ptr<ui::Button> codeBt;
    std::shared_ptr<ui::TextField> pwdField;
    std::shared_ptr<ui::TextField> confpwdField;
    std::shared_ptr<ui::Button> submitBt;
    std::shared_ptr<ui::TextField> mailTextF;
    std::shared_ptr<ui::Button> mailSubmitBtn;

protected:
    // Title, back button, page, mode buttons and the mobile form; the e-mail
    // form's panel is made empty and hidden for the screen to fill.
    void buildForms(const std::string& title, const std::string& phoneTitle, const std::string& mailTitle);
    // The mobile panel: number, SMS code with its button, password twice, submit.
    void initPhoneSubView();
    // The server operation that sends a code to `number`.
    virtual void requestCode(const std::string& number, QivStartBlock start, QivTextBlock success,
                             QivFaileBlock failure) = 0;
    // An input problem's text for 1 s.
    void showProblem(const std::string& text);
    // The server's answer for 1.5 s, then the flow closes.
    void showMessageThenClose(const std::string& text);
    // Closes the flow the screen is the root of, then runs `then` (at once
    // when the screen is not presented).
    void dismissFlow(ui::ViewController::Completion then = {});

private:
    QivCodeCountdown countdown_;
};
