#include "platform/ui/MouseWheel.hpp"

#include <algorithm>

#include "platform/ui/ScrollView.hpp"

namespace ui {

bool scrollWithWheel(const std::shared_ptr<View>& hit, gfx::Point delta) {
    for (auto view = hit; view; view = view->superview()) {
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scrollView || !scrollView->isScrollEnabled()) continue;
        gfx::Point from = scrollView->contentOffset();
        gfx::Point low = scrollView->minimumContentOffset();
        gfx::Point high = scrollView->maximumContentOffset();
        gfx::Point to{std::clamp(from.x + delta.x, low.x, std::max(low.x, high.x)),
                      std::clamp(from.y + delta.y, low.y, std::max(low.y, high.y))};
        if (to.x == from.x && to.y == from.y) continue;
        scrollView->setContentOffset(to);
        return true;
    }
    return false;
}

}  // namespace ui
