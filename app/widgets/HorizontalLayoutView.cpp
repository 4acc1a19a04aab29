#include "app/widgets/HorizontalLayoutView.hpp"

#include <cmath>

std::vector<std::shared_ptr<ui::View>> HorizontalLayoutView::sortedByLeftEdge() const {
    return LayoutParticipants::sortedSubviews(*this, LayoutParticipants::Axis::Horizontal);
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

// At once, so the row's own width (and the scroller's content that follows
// it) is right when read straight after the change.
void HorizontalLayoutView::participantFrameChanged(ui::View& view) {
    if (participants_.updateExtent(view)) layoutSubviews();
}
