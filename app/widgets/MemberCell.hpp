#pragma once
// A member row of the follow and search lists: avatar, name, sex icon, city,
// career, and the follow button on the right.

#include <any>
#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/TableViewCell.hpp"

class CusButton;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class MemberCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // A MemberModelPtr or a SnsFriendModelPtr; anything else gives an empty row.
    void refleshData(const std::any& record, double cellwidth, double cellheight, int type);
    // The follow button: "已关注" on grey once followed, else "关注" on blue.
    static void showFollowed(ui::Button& button, bool followed);

    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::Label> cityLable;
    std::shared_ptr<ui::Label> positionLable;
    std::shared_ptr<CusButton> addBt;
};
