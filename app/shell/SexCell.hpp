#pragma once
// A row of the sex picker: the sex icon, "男" or "女", and a check mark on
// the chosen row.

#include <memory>

#include "platform/base/Value.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class SexCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    // The row's "title" and "check" ("1" for the chosen row).
    void refleshData(const base::Value& row, float cellwidth, float cellheight);
    void checkSelected(bool selected);

    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> checkView;
};
