#pragma once
// A payout of the member's money balance to an Alipay account or a bank card,
// on a screen of its own. Needs no arguments; closes 1.5 s after the server
// took the request.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

class QivWithDrawCashViewController : public ui::ViewController,
                                      public ui::ScrollViewDelegate,
                                      public ui::TextFieldDelegate {
public:
    static constexpr int kAlipayTag = 101;
    static constexpr int kBankTag = 102;

    void viewDidLoad() override;
    void selecteBtnClick(ui::Control& sender);
    void submitBtClicked();
    void backButtonClicked();
    void closeKeyBoard();

    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::Label> balanceLable;
    std::shared_ptr<ui::Button> alpayBtn;
    std::shared_ptr<ui::Button> bankBtn;
    std::shared_ptr<ui::TextField> balanceField;
    std::shared_ptr<ui::TextField> nameTextF;
    std::shared_ptr<ui::TextField> banckTextF;
    std::shared_ptr<ui::TextField> numTextF;
    std::shared_ptr<ui::Label> bankLabel;
    std::shared_ptr<ui::Label> cardLabel;
    std::shared_ptr<ui::Button> submitBt;

private:
    void initSubView();
    void placeSubmit();
    // The withdrawal is out: a second tap waits for it.
    bool sending_ = false;
};
