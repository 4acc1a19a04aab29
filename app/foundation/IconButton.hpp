#pragma once
// A tappable tile: an icon above a one-word title (the mine page's cart,
// likes, orders ... tiles). Give the button its final frame first: the fill
// operations place the icon and title from the frame at the time of the call.
//
//   auto tile = ui::makeView<IconButton>({0, 0, 80, 80});
//   tile->refleshDataWithIconNamed("mine_cart", "购物车", 0, 0, 30, 30);
//   tile->addAction(base::bind(self, &MineScreen::openCart), ui::ControlEvents::TouchUpInside);

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class IconButton : public ui::Button {
public:
    void initWithFrame(const gfx::Rect& frame) override;

    // The icon imgW x imgH centred 30 points from the top; the title centred
    // with its line's centre 20 points above the bottom, wrapping around that
    // line when long. icon_x and splate are not used.
    void refleshDataWithIconNamed(const std::string& iconName, const std::string& name, float icon_x, float splate,
                                  float imgW, float imgH);
    // The same with a 48 x 48 icon centred 35 points from the top.
    void refleshDataWithIconNamed(const std::string& iconName, const std::string& name, float icon_x, float splate);

    void updateName(const std::string& name);
    // Counts written into the title ("订单(3)") come through here.
    void updateOrderName(const std::string& name);

    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }

private:
    void place(const std::string& iconName, const std::string& name, gfx::Size iconSize, double iconCenterY);

    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLable_;
};
