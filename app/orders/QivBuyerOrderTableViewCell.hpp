#pragma once
// One goods line of an order or a refund on the buyer's order list: picture,
// name, price, and the lines its class has (a painting's size, material and
// count, clothing's two specifications and count, a video's running time).

#include <cstddef>
#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivBuyerOrderTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QivBuyerOrderTableViewCell";
    static constexpr double kHeight = 125;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void bindGoodsModelWithGm(const GoodsModel& gm);
    // "name:value" of the goods' specification at `index`; "" past the last.
    static std::string specText(const GoodsModel& gm, std::size_t index);

    std::shared_ptr<ui::ImageView> leftImageView;
    std::shared_ptr<ui::Label> goodsNameLabel;
    std::shared_ptr<ui::Label> sizeLabel;
    std::shared_ptr<ui::Label> colorLabel;
    std::shared_ptr<ui::Label> numLabel;
    std::shared_ptr<ui::Label> priceLabel;

protected:
    void layoutSubviews() override;
};
