#pragma once
// A row of the city picker: the city's name and the check mark of the chosen
// city. The picker says for every row it hands out whether it is checked.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class CityViewCell : public ui::TableViewCell {
public:
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void refleshData(const AreaModelPtr& area, float cellwidth, float cellheight);
    void checkSelected(bool selected);

    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> checkView;
};
