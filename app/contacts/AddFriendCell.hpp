#pragma once
// The row of the add-friend screen: a person row with an "add" badge at its
// right end.

#include <memory>

#include "app/widgets/BaseTableViewCell.hpp"
#include "platform/ui/Label.hpp"

class AddFriendCell : public BaseTableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> addLabel;
};
