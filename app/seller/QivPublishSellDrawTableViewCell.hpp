#pragma once
// A placeholder of the on-sale row from before it was designed: coloured
// blocks where the tick and the picture go, and sample texts.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivPublishSellDrawTableViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    std::shared_ptr<ui::Button> selectBut;
    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> creatLabel;
    std::shared_ptr<ui::Label> timeLabel;
    std::shared_ptr<ui::Label> priceLabel;
};
