/*
 * Fills in what the shared on-sale list leaves open for originals: the title and tabs, the
 * request, the row and the footer. Loading, paging, ticking and batch actions stay in the base
 * class.
 */
#include "app/seller/QivOnSellClothingViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"

const QivOnSellListViewController::Kind& QivOnSellClothingViewController::kind() const {
    // Static because it is handed out by reference. The order of the tabs matters, since a tab's
    // index plus 1 is the type requested.
    static const Kind kind{"在售原创", {"待审核", "正在出售", "已经出售", "已经下架"}, 2, 3};
    return kind;
}

void QivOnSellClothingViewController::requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                       QivFaileBlock failed) {
    GoodsModel::member_onsell_clothesWithkey(DataStore::curMemberKey(), type, curpage, std::move(start), std::move(done), std::move(failed));
}

std::shared_ptr<OnSellRowBase> QivOnSellClothingViewController::makeRow() const {
    auto row = std::make_shared<QivOnSellClothingTableViewCell>();
    row->initWithStyle(ui::TableViewCellStyle::Default, OnSellRowBase::kIdentifier);
    return row;
}

std::shared_ptr<OnSellFooterBase> QivOnSellClothingViewController::makeFooter() {
    qivFooterView = std::make_shared<QivFooterView>();
    qivFooterView->init();
    return qivFooterView;
}

void QivOnSellClothingViewController::createViews() {
    // The base sets up its own back button here, so the one below has to come after it to stay.
    QivOnSellListViewController::createViews();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivOnSellClothingViewController>(), &QivOnSellClothingViewController::buttonClickEvent)));
}

void QivOnSellClothingViewController::buttonClickEvent() { popScreen(*this); }
