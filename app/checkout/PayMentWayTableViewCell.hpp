#pragma once
// A payment method of the picker: the service's icon and the method's name.

#include <memory>
#include <string_view>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class PayMentWayTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "CustomCellIdentifier";
    static constexpr double kRowHeight = 100;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;
    // Both labels show the method's name; the icon follows its code and stays
    // as it was for a code the app does not know.
    void bindPayModelWithPm(const PaymentModelPtr& pm);

    // The icon of "alipay", "wxpay" or "ylpay"; null for any other code.
    static std::shared_ptr<gfx::Image> iconForCode(std::string_view code);

    std::shared_ptr<ui::ImageView> iconImageView;
    std::shared_ptr<ui::Label> payNameLabel;
    std::shared_ptr<ui::Label> detailLabel;
};
