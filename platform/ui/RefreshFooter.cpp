#include "platform/ui/RefreshFooter.hpp"

#include "platform/ui/ScrollView.hpp"

namespace ui {

std::shared_ptr<RefreshFooter> RefreshFooter::footerWithRefreshingBlock(Action action) {
    auto footer = makeView<RefreshFooter>({0, 0, 0, kHeight});
    footer->setRefreshingAction(std::move(action));
    return footer;
}

void RefreshFooter::endRefreshingWithNoMoreData() {
    if (state() == RefreshState::Refreshing) {
        closeStrip(RefreshState::NoMoreData);
    } else {
        setState(RefreshState::NoMoreData);
    }
}

void RefreshFooter::resetNoMoreData() {
    if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

double RefreshFooter::spareHeight(const ScrollView& scrollView) {
    const gfx::EdgeInsets& inset = scrollView.contentInset();
    double visible = scrollView.bounds().height() - inset.top - inset.bottom;
    return std::max(0.0, visible - scrollView.contentSize().height);
}

double RefreshFooter::pullDistance(const ScrollView& scrollView) const {
    // Measured from the resting end of the content.
    return scrollView.contentOffset().y - scrollView.maximumContentOffset().y;
}

double RefreshFooter::openAmount(const ScrollView& scrollView) const {
    return bounds().height() + spareHeight(scrollView);
}

void RefreshFooter::addInset(ScrollView& scrollView, double amount) {
    gfx::EdgeInsets inset = scrollView.contentInset();
    inset.bottom += amount;
    scrollView.setContentInset(inset);
}

void RefreshFooter::revealOpenStrip(ScrollView& scrollView) {
    scrollView.setContentOffset({scrollView.contentOffset().x, scrollView.maximumContentOffset().y});
}

void RefreshFooter::placeInScrollView(ScrollView& scrollView) {
    double y = scrollView.contentSize().height + (isRefreshing() ? 0 : spareHeight(scrollView));
    setFrame({0, y, scrollView.bounds().width(), kHeight});
}

bool RefreshFooter::canPull(const ScrollView& scrollView) const { return scrollView.contentSize().height > 0; }

std::string RefreshFooter::textForState(RefreshState state) const {
    switch (state) {
        case RefreshState::Pulling: return "松开加载更多";
        case RefreshState::Refreshing: return "正在加载…";
        case RefreshState::NoMoreData: return "没有更多数据了";
        case RefreshState::Idle: break;
    }
    return "上拉加载更多";
}

}  // namespace ui
