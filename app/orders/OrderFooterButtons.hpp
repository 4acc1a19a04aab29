#pragma once
// The action buttons of the order and refund row footers: bordered text
// buttons, packed from the right edge in a fixed order, the ones hidden
// taking no room. The footers act by a button's title, so the title is all a
// button carries.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace order_footer {

inline constexpr double kHeight = 100;
// The white part; what is under it is the gap to the next order.
inline constexpr double kPanelHeight = 85;

// A button titled `title`; `primary` ones are filled with the accent colour.
std::shared_ptr<ui::Button> makeButton(const std::string& title, bool primary);
// The time line at the top left.
std::shared_ptr<ui::Label> makeInfoLabel();
// The white panel with its top line, behind everything of a footer.
std::shared_ptr<ui::View> makePanel(double width);
// Lays the shown buttons out from the right edge, in the given order's reverse.
void packButtons(const std::vector<std::shared_ptr<ui::Button>>& inOrder, double width, double y);

}  // namespace order_footer
