/*
 * Lays the stack out in two passes over one sorted list: the first sums the visible participants'
 * heights into the view's own frame, the second moves each below the one before.
 */
#include "app/widgets/LinerLayoutVIew.hpp"

#include <cmath>

std::vector<std::shared_ptr<ui::View>> LinerLayoutVIew::paixu() const {
    return LayoutParticipants::sortedSubviews(*this, LayoutParticipants::Axis::Vertical);
}

void LinerLayoutVIew::layoutSubviews() {
    auto sorted = paixu();
    double total = 0;
    for (const auto& view : sorted) {
        // Heights 10.6 and 10.6 give 10, then 20, not 21. The second pass cuts the same way, so
        // the last section ends at this total.
        if (isLayoutParticipant(*view) && !view->isHidden()) total = std::trunc(total + view->frame().height());
    }
    auto own = frame();
    own.size.height = total;
    setFrame(own);

    double top = 0;
    for (const auto& view : sorted) {
        if (!isLayoutParticipant(*view) || view->isHidden()) continue;
        auto f = view->frame();
        f.origin.y = top;
        view->setFrame(f);
        top = std::trunc(top + f.height());
    }
}

void LinerLayoutVIew::participantFrameChanged(ui::View& view) {
    if (participants_.updateExtent(view)) layoutSubviews();
}
