/*
 * Supplies the paintings' part of an on-sale list whose common flow belongs to the base class: the
 * titles, the goods request, the row and the footer.
 */
#include "app/seller/QivPublishSellDrawViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"

// A function static is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const QivOnSellListViewController::Kind& QivPublishSellDrawViewController::kind() const {
    static const Kind kind{"在售绘画", {"待审核", "正在出售", "已经出售", "已经下架"}, 0, 3};
    return kind;
}

void QivPublishSellDrawViewController::requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                       QivFaileBlock failed) {
    GoodsModel::member_onsell_paintingsWithkey(DataStore::curMemberKey(), type, curpage, std::move(start), std::move(done), std::move(failed));
}

std::shared_ptr<OnSellRowBase> QivPublishSellDrawViewController::makeRow() const {
    auto row = std::make_shared<QivOnSellDrawTableViewCell>();
    row->initWithStyle(ui::TableViewCellStyle::Default, OnSellRowBase::kIdentifier);
    return row;
}

// The footer is kept in footerView as well as returned, because footer() hands out that member and
// gives null until this has run.
std::shared_ptr<OnSellFooterBase> QivPublishSellDrawViewController::makeFooter() {
    footerView = std::make_shared<OnSellFooterView>();
    footerView->init();
    return footerView;
}

void QivPublishSellDrawViewController::setTitleStr(const std::string& title) {
    titleStr = title;
    setNavTitle(*navigationItem(), title, gfx::Color::black());
}
