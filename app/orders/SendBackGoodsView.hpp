#pragma once
// A small form for sending returned goods back: a field for the number the
// buyer types and cancel and confirm buttons, whose handling the owner binds.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/View.hpp"

class SendBackGoodsView : public ui::View {
public:
    static constexpr double kWidth = 280;
    static constexpr double kHeight = 150;

    void initWithFrame(const gfx::Rect& frame) override;
    void bindCancelBtnWithBlock(base::Callback<void()> block) { cancelBlock = std::move(block); }
    void bindConfirmBtnWithBlock(base::Callback<void()> block) { confirmBlock = std::move(block); }
    // The buttons' actions: each runs its block, when one is bound.
    void cancel() { cancelBlock(); }
    void confirm() { confirmBlock(); }

    std::shared_ptr<ui::TextField> numLabel;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::Button> confirmButton;
    base::Callback<void()> cancelBlock;
    base::Callback<void()> confirmBlock;
};
