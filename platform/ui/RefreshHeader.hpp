#pragma once
// Pull-to-refresh above the content: pulled down past its height and
// released, it opens and runs its action until endRefreshing.

#include "platform/ui/RefreshComponent.hpp"

namespace ui {

class RefreshHeader : public RefreshComponent {
public:
    static constexpr double kHeight = 54;

    static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(Action action);

protected:
    double pullDistance(const ScrollView& scrollView) const override;
    void addInset(ScrollView& scrollView, double amount) override;
    void revealOpenStrip(ScrollView& scrollView) override;
    void placeInScrollView(ScrollView& scrollView) override;
    std::string textForState(RefreshState state) const override;
};

}  // namespace ui
