#pragma once
// A row of the mine page's menu: its name on the left, a count text on the
// right, and a switch that rows of type "2" show instead of an arrow.

#include <memory>

#include "platform/base/Value.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivMineTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // The row's "name" and "namecount", laid out for a row of that size.
    void refleshData(const base::Value& row, float cellwidth, float cellheight);

    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> countLable;
    std::shared_ptr<ui::Switch> switchView;
    // Told the switch's new state when the member turns it.
    base::Callback<void(bool on)> switchChanged;
};
