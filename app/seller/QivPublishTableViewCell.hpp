#pragma once
// A row of the earlier seller entry list: a title, a count at the right, an
// arrow and a rule under it.

#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivPublishTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> countLabel;
};
