#pragma once
// Pull-to-refresh below the content ("load more"): pulled up past the end of
// the content by its height and released, it opens and runs its action. Once
// told there is no more data it stays closed and says so until reset.

#include "platform/ui/RefreshComponent.hpp"

namespace ui {

class RefreshFooter : public RefreshComponent {
public:
    static constexpr double kHeight = 44;

    static std::shared_ptr<RefreshFooter> footerWithRefreshingBlock(Action action);

    // Ends a refresh (if any) and shows "no more data"; pulls do nothing then.
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

protected:
    double pullDistance(const ScrollView& scrollView) const override;
    double openAmount(const ScrollView& scrollView) const override;
    void addInset(ScrollView& scrollView, double amount) override;
    void revealOpenStrip(ScrollView& scrollView) override;
    void placeInScrollView(ScrollView& scrollView) override;
    std::string textForState(RefreshState state) const override;
    // Nothing to load more of while the content is empty.
    bool canPull(const ScrollView& scrollView) const override;

private:
    // The height the content leaves free when it is shorter than the view.
    static double spareHeight(const ScrollView& scrollView);
};

}  // namespace ui
