#include "app/widgets/HorizontalLayoutView.hpp"

#include <algorithm>
#include <cmath>

std::vector<std::shared_ptr<ui::View>> HorizontalLayoutView::sortedByLeftEdge() const {
    auto sorted = subviews();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a->frame().origin.x < b->frame().origin.x; });
    return sorted;
}

void HorizontalLayoutView::layoutSubviews() {
    double total = 0;
    for (const auto& view : sortedByLeftEdge()) {
        if (!isLayoutParticipant(*view) || view->isHidden()) continue;
        auto f = view->frame();
        f.origin.x = total;
        view->setFrame(f);
        total = std::trunc(total + f.width());
    }
    auto own = frame();
    own.size.width = total;
    setFrame(own);
}

void HorizontalLayoutView::participantFrameChanged(ui::View& view) {
    if (participants_.updateExtent(view)) setNeedsLayout();
}
