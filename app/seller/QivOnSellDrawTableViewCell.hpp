#pragma once
// A row of the seller's on-sale lists: the goods' picture, name, author,
// publishing time and price, a tick for batch actions and an edit button.
// The row only shows and reports its taps with its goods; the list ticks it.

#include <memory>

#include "app/model/GoodsModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class OnSellRowBase : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 110;
    static constexpr const char* kIdentifier = "onSellDrawTableViewCell";

    using GoodsBlock = base::Callback<void(const GoodsModelPtr& goods)>;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    void bindCheckBtnClickBlockWithBlock(GoodsBlock block) { checkBtnClickBlock = std::move(block); }
    void bindEditBtnClickBlockWithBlock(GoodsBlock block) { editBtnClickBlock = std::move(block); }
    void bindGoodsModelWithGm(const GoodsModelPtr& gm);

    void checkBtnClick() { checkBtnClickBlock(curGm); }
    void editBtnClick() { editBtnClickBlock(curGm); }

    GoodsModelPtr curGm;
    std::shared_ptr<ui::ImageView> leftImageView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> authorLabel;
    std::shared_ptr<ui::Label> publishTimeLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<ui::Button> checkBtn;
    std::shared_ptr<ui::ImageView> checkStateImageView;
    std::shared_ptr<ui::Button> editBtn;
    GoodsBlock checkBtnClickBlock;
    GoodsBlock editBtnClickBlock;
};

// Paintings.
class QivOnSellDrawTableViewCell : public OnSellRowBase {};
// Originals.
class QivOnSellClothingTableViewCell : public OnSellRowBase {};
// Videos.
class QivOnSellVideoTableViewCell : public OnSellRowBase {};
