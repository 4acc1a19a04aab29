#pragma once
// The bar under the seller's on-sale lists: select all, and the batch
// buttons the review state offers (delete awaiting review, take off the
// shelf on sale, put back on the shelf or delete off the shelf). It shows and
// reports; the list asks for confirmation and sends the request.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

// What the three footers share; they differ only in the states they handle.
class OnSellFooterBase : public ui::View {
public:
    static constexpr double kHeight = 50;

    void init();
    void layoutSubviews() override;

    void bindDelBtnClickBlockWithBlock(base::Callback<void()> block) { delBtnClickBlock = std::move(block); }
    void bindOffShelvesBtnClickBlockWithBlock(base::Callback<void()> block) { offShelvesBtnClickBlock = std::move(block); }
    void bindOnShelvesBtnClickBlockWithBlock(base::Callback<void()> block) { onShelvesBtnClickBlock = std::move(block); }
    void bindAllGoodsBtnClickBlockWithBlock(base::Callback<void()> block) { allGoodsBtnClickBlock = std::move(block); }

    // Shows the buttons of a review state; any other state leaves them as they are.
    virtual void setState(int state);

    void oneDelBtnClick() { delBtnClickBlock(); }
    void fourDelBtnClick() { delBtnClickBlock(); }
    void offShelvesBtnClick() { offShelvesBtnClickBlock(); }
    void onShelvesBtnClick() { onShelvesBtnClickBlock(); }
    void allGoodsBtnClick() { allGoodsBtnClickBlock(); }

    std::shared_ptr<ui::Button> allGoodsBtn;
    std::shared_ptr<ui::Label> allGoodsLabel;
    std::shared_ptr<ui::ImageView> checkImageView;
    std::shared_ptr<ui::Button> oneDelBtn;
    std::shared_ptr<ui::Button> offShelvesBtn;
    std::shared_ptr<ui::Button> onShelvesBtn;
    std::shared_ptr<ui::Button> fourDelBtn;

    base::Callback<void()> delBtnClickBlock;
    base::Callback<void()> offShelvesBtnClickBlock;
    base::Callback<void()> onShelvesBtnClickBlock;
    base::Callback<void()> allGoodsBtnClickBlock;

protected:
    void show(bool oneDel, bool offShelves, bool onShelves, bool fourDel);
};

// The paintings list's footer (review states 1 to 4).
class OnSellFooterView : public OnSellFooterBase {};

// The originals list's footer (review states 1 to 4).
class QivFooterView : public OnSellFooterBase {};

// The videos list's footer: its off-the-shelf state is 3, and it has no 4.
class QivOnSellVideoFooterView : public OnSellFooterBase {
public:
    void setState(int state) override;
};
