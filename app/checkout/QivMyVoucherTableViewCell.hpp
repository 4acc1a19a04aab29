#pragma once
// One voucher as both voucher lists show it: a rounded white card with a
// coloured strip, the face value and kind on the left of a divider, the title,
// a kind picture and the validity dates on the right.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QivMyVoucherTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QivMyVoucherTableViewCell";
    static constexpr double kRowHeight = 85;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // Lays the row out for its width and height and fills it.
    void refleshData(const VoucherModel& voucher, float cellwidth, float cellheight);

    // "视频券" for 1, "通用券" for 2, nothing for other kinds.
    static std::string typeText(int voucher_type);
    // The kind's picture: kinds 1 to 4 the camera, others the general one.
    static std::string typeImageName(int voucher_type);

    std::shared_ptr<ui::View> liquanBgView, contentBgView, footerView;
    std::shared_ptr<ui::ImageView> leftImgView, lineView, typeView;
    std::shared_ptr<ui::Label> priceLable, voucherCodeLable, voucherTitleLable, startDateLable, endDateLable;
};
