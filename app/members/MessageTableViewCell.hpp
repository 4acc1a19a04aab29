#pragma once
// A row of the messages hub: its title on the left, the count of what is new
// on the right (hidden when there is nothing new), a thin line below.

#include <memory>
#include <string>

#include "platform/base/Value.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace ui {
class Label;
}

class MessageTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // `row` holds "title" and "count" ("" for nothing new).
    void refleshData(const base::Value& row, double viewWidth, double viewHeight);

    std::shared_ptr<ui::Label> titleLable;
    std::shared_ptr<ui::Label> countLable;
    std::shared_ptr<ui::View> seplateView;
};
