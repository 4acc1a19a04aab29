#pragma once
// What the order and refund lists of both sides share in paging: an empty
// page says "没有更多数据" and is asked again, and every reply first takes the
// list's spinner away, so the pager's text shows over the list.

#include <memory>
#include <utility>

#include "app/QivCore/PagedList.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "platform/ui/TableView.hpp"

namespace order_paging {

inline constexpr const char* kBusyText = "请求数据中";

inline PagedListRules rules() {
    PagedListRules rules;
    rules.emptyPage = PagedListRules::EmptyPage::saysNoMoreAndAsksAgain;
    return rules;
}

// The pager's reply block (a page or a failure), run once the spinner has gone.
template <class Screen, class Block>
auto afterSpinner(const std::weak_ptr<Screen>& screen, Block block) {
    return RequestHUD::hidingSpinner(
        screen, [block = std::move(block)](Screen&, const auto& reply) mutable { block(reply); });
}

// The grouped table of a list under its tab bar: no indicators, no lines
// between rows, nothing after the last section.
std::shared_ptr<ui::TableView> makeListTable(const gfx::Rect& frame);
// Both pulls of the list's table have ended.
void endRefreshing(ui::TableView& table);

}  // namespace order_paging
