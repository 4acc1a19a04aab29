#pragma once
// The pieces the click-through prototype of buying (cart, order submission,
// order result) shares: fixed placeholder content, no records, no requests.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Action.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Forward.hpp"

class XFBaseViewController;

namespace qiv_prototype {

inline constexpr double kBottomBarHeight = 60;
inline constexpr double kButtonWidth = 70;
inline constexpr double kButtonHeight = 40;
// A button's distance from the right edge.
inline constexpr double kButtonRightInset = 80;

// The height above the bottom bar: the screen less the bars on top and the bottom bar.
double contentHeight();
// The white bottom bar at the foot of `root`, holding one red button; answers the button.
std::shared_ptr<ui::Button> addBottomBar(ui::View& root, const std::string& title, ui::Action<ui::Control> action);
// A red 70 x 40 button with a white title.
std::shared_ptr<ui::Button> redButton(const std::string& title);
// The address block, 80 points high, one button.
std::shared_ptr<ui::Button> addressBlock(double width, ui::Action<ui::Control> action);
// A white block starting with a bold heading 30 points high.
std::shared_ptr<ui::View> headedBlock(double width, double height, const std::string& heading);
// A hairline across `width` at `y`.
std::shared_ptr<ui::View> hairline(double width, double y);
// The goods block: the heading "商品清单" and one goods row.
std::shared_ptr<ui::View> goodsBlock(double width);

}  // namespace qiv_prototype

namespace qiv_prototype {

// The screen's common frame: the black title, the light grey background, the
// back button, and a scroll area above the bottom bar holding `blocks` one
// under the other, 10 points apart.
std::shared_ptr<ui::ScrollView> addOrderScroll(XFBaseViewController& screen, const std::string& title,
                                               const std::vector<std::shared_ptr<ui::View>>& blocks);

}  // namespace qiv_prototype
