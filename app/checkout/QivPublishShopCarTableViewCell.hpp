#pragma once
// The prototype cart's row: a goods row with a select mark, "使用礼券" and a
// quantity stepper that does nothing. Edit mode hides the quantity, the
// stepper and the gift controls.

#include <memory>

#include "platform/base/Callback.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivPublishShopProductView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QivPublishShopCarTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QivPublishShopCarTableViewCell";

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    bool isChange() const { return isChange_; }
    void setIsChange(bool isChange);

    void selectButton();
    void giftButton();
    void addButton() {}
    void subButton() {}

    std::shared_ptr<ui::Button> selectBut, giftBut, addBut, subBut;
    std::shared_ptr<ui::ImageView> selectImg, giftImg, proImgView;
    std::shared_ptr<ui::Label> proNameLabel, nameLabel, sizeLabel, textureLabel, priceLabel, numberLabel;
    bool isSelect = false;
    base::Callback<void()> shopCarSelectButtonBlock;
    base::Callback<void()> shopCarGiftButtonBlock;

private:
    std::shared_ptr<QivPublishShopProductView> product_;
    bool isChange_ = false;
};
