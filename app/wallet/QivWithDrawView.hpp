#pragma once
// The head of the wallet's withdraw tab: the dorlo the member received, what
// they are worth in the balance, and the button that exchanges them all.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class QivWithDrawView : public ui::View {
public:
    // The view as its nib lays it out, `width` wide and 130 high.
    static std::shared_ptr<QivWithDrawView> loadFromNib(double width);

    void bindClickHuanBtnWithBlock(base::Callback<void()> block) { huanBlock = std::move(block); }
    void rechargeBtnClick();
    void relayoutSubViews();
    // The count and its value in the balance.
    void showReceivedDorlo(int count);

    void willMoveToSuperview(const std::shared_ptr<ui::View>& superview) override;

    std::shared_ptr<ui::View> leftBgView;
    std::shared_ptr<ui::Button> rechargeBtn;
    std::shared_ptr<ui::Label> dorloCountLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::ImageView> leftArrawImgV;
    std::shared_ptr<ui::ImageView> rightArrawImgV;
    base::Callback<void()> huanBlock;
};
