#pragma once
// The withdrawal form: amount, payee's name, account (Alipay, WeChat or the
// opening bank) and, for a bank card, the card number. It checks its own
// input in a fixed order and calls confirmBlock only when all is well.

#include <memory>

#include "app/wallet/WalletLook.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

class QivWithDrawBottomView : public ui::View, public ui::TextFieldDelegate {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    // 1 Alipay, 2 bank card, 3 WeChat; what was typed stays.
    void setSelectType(int type);
    int selectType() const { return selectType_; }
    void bindConfirmWithDrawWithBlock(base::Callback<void()> block) { confirmBlock = std::move(block); }
    void submitBtClicked();
    // What the form holds now.
    WalletLook::Withdrawal withdrawal() const;
    // The first problem of the form in check order, or null.
    const char* firstProblem() const;
    void closeKeyBoard();
    void clearFields();

    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    std::shared_ptr<ui::TextField> balanceField;
    std::shared_ptr<ui::TextField> nameTextF;
    std::shared_ptr<ui::TextField> banckTextF;
    std::shared_ptr<ui::TextField> numTextF;
    std::shared_ptr<ui::Label> bankLabel;
    std::shared_ptr<ui::Label> cardLabel;
    std::shared_ptr<ui::Button> submitBt;
    base::Callback<void()> confirmBlock;

private:
    void createSubViews();

    int selectType_ = 1;
};
