#include "platform/ui/RefreshHeader.hpp"

#include "platform/ui/ScrollView.hpp"

namespace ui {

std::shared_ptr<RefreshHeader> RefreshHeader::headerWithRefreshingBlock(Action action) {
    auto header = makeView<RefreshHeader>({0, -kHeight, 0, kHeight});
    header->setRefreshingAction(std::move(action));
    return header;
}

double RefreshHeader::pullDistance(const ScrollView& scrollView) const {
    return -(scrollView.contentOffset().y + scrollView.contentInset().top);
}

void RefreshHeader::addInset(ScrollView& scrollView, double amount) {
    gfx::EdgeInsets inset = scrollView.contentInset();
    inset.top += amount;
    scrollView.setContentInset(inset);
}

void RefreshHeader::revealOpenStrip(ScrollView& scrollView) {
    scrollView.setContentOffset({scrollView.contentOffset().x, -scrollView.contentInset().top});
}

void RefreshHeader::placeInScrollView(ScrollView& scrollView) {
    setFrame({0, -kHeight, scrollView.bounds().width(), kHeight});
}

std::string RefreshHeader::textForState(RefreshState state) const {
    switch (state) {
        case RefreshState::Pulling: return "松开刷新";
        case RefreshState::Refreshing: return "正在刷新…";
        case RefreshState::Idle:
        case RefreshState::NoMoreData: break;
    }
    return "下拉刷新";
}

}  // namespace ui
