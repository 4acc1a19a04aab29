#include "app/widgets/HorizontalAutoContentScrollView.hpp"

#include <algorithm>
#include <cmath>

void HorizontalAutoContentScrollView::layoutSubviews() {
    double right = 0;
    for (const auto& view : subviews()) {
        if (!isLayoutParticipant(*view) || view->isHidden()) continue;
        right = std::max(right, std::trunc(view->frame().origin.x + view->frame().width()));
    }
    setContentSize({right, contentSize().height});
}
