#pragma once
// One goods line of the order confirmation: picture, name, chosen
// specifications, unit price and quantity.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class FirmOrderTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "kCell";
    static constexpr double kRowHeight = 100;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void bindCartModelWithCm(const CartModel& line);

    // "  颜色红  尺寸L": two spaces before each pair, name and value run together.
    static std::string specText(const CartModel& line);

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> nameLabel, detailLabel, priceLabel, numLabel;
};
