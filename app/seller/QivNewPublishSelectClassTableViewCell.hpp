#pragma once
// A row of the class choice: the class's picture over the whole row.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivNewPublishSelectClassTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> imgV;
};
