#pragma once
// A row of the personal settings page: a name on the left, a value on the
// right, an optional 35 x 35 picture and a disclosure arrow. Fill the labels,
// then lay it out with refleshView.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class SettingItemView : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;
    void refleshView();

    std::shared_ptr<ui::Label> itemLable;
    std::shared_ptr<ui::Label> valueLable;
    // The row's own picture (the sex icon), not the button's image view.
    std::shared_ptr<ui::ImageView> itemImageView;
    std::shared_ptr<ui::ImageView> arrawView;
};
