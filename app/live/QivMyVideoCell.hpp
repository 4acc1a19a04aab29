#pragma once
// One bought video: its thumbnail, name, author, publishing time and price,
// with a check mark in front while the list is being edited.

#include <memory>

#include "app/model/GoodsModel.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class QivMyVideoCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "QivMyVideoCell";
    static constexpr double kRowHeight = 113;
    static constexpr double kThumbSide = 61;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // Lays the row out for `cellwidth` × `cellheight` and fills it; every call
    // replaces the picture and the texts.
    void refleshData(const GoodsModel& goods, float cellwidth, float cellheight, bool edit);

    // On the cell itself, not its content view.
    std::shared_ptr<ui::ImageView> selectedView;
    std::shared_ptr<ui::ImageView> thumbView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> authorLable;
    std::shared_ptr<ui::Label> publicTimeLable;
    std::shared_ptr<ui::Label> priceLable;
};
