#pragma once
// The centred grey time between messages more than a minute apart.

#include <string>

#include "platform/ui/TableViewCell.hpp"

class IMChatTimeCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
};
