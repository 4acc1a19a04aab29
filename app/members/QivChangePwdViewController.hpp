#pragma once
// A new login password for the signed-in member: the current one, then the new
// one twice, sent with the session key. Pushed from the mine page; it pops
// itself after a change and leaves the session as it was.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivChangePwdViewController : public ui::ViewController,
                                   public ui::ScrollViewDelegate,
                                   public ui::TextFieldDelegate {
public:
    void viewDidLoad() override;
    void submitBtClicked();
    void backButtonClicked();
    void closeKeyBoard();

    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::TextField> oldpwdField;
    std::shared_ptr<ui::TextField> pwdField;
    std::shared_ptr<ui::TextField> confpwdField;
    std::shared_ptr<ui::Button> submitBt;
};
