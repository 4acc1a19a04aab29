#pragma once
// A followed member in the remind-members picker: the tick on the left, then
// avatar, name, sex icon, city and career.

#include <any>
#include <memory>

#include "platform/ui/TableViewCell.hpp"

class CusButton;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelectUserCellDelegate {
public:
    virtual ~SelectUserCellDelegate() = default;
};

class SelectUserCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // A SnsFriendModelPtr; anything else gives empty texts and no tick.
    void refleshData(const std::any& record, double cellwidth, double cellheight, int type);
    void setCheck(bool checked);

    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> cityLable;
    std::shared_ptr<ui::Label> positionLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<CusButton> checkBt;
    std::weak_ptr<SelectUserCellDelegate> selectUserCellDelegate;
};
