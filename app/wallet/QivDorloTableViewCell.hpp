#pragma once
// One dorlo package: the dorlo count at the left, its price (or what it
// exchanges into) in a pill at the right; the exchange rows show an arrow and
// a coin between them.

#include <memory>

#include "platform/base/Value.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivDorloTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DorloCell";

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // Shows the row's "dorloCount" and "money" texts.
    void bindDataWithDict(const base::Value& row);

    std::shared_ptr<ui::Label> leftLabel;
    std::shared_ptr<ui::Label> rightLabel;
    std::shared_ptr<ui::ImageView> middleImgV;
    std::shared_ptr<ui::ImageView> rightImgV;

protected:
    void layoutSubviews() override;
};
