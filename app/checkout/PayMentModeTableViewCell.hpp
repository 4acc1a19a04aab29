#pragma once
// A payment method of the older choosing list: the service's picture across
// the row. The two labels are set but never placed, so only the picture shows.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class PayMentModeTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "CustomCellIdentifier";
    static constexpr double kRowHeight = 80;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void bindPayModelWithPm(const PaymentModelPtr& pm);

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> payNameLabel;
    std::shared_ptr<ui::Label> detailLabel;
};
