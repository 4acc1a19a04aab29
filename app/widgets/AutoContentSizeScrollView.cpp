#include "app/widgets/AutoContentSizeScrollView.hpp"

#include <algorithm>
#include <cmath>

void AutoContentSizeScrollView::layoutSubviews() {
    double bottom = 0;
    for (const auto& view : subviews()) {
        if (!isLayoutParticipant(*view) || view->isHidden()) continue;
        bottom = std::max(bottom, std::trunc(view->frame().origin.y + view->frame().height()));
    }
    setContentSize({contentSize().width, bottom});
}
