#include "app/seller/QivOnSellVideoViewController.hpp"

#include "app/model/DataStore.hpp"
#include "platform/ui/TableViewCell.hpp"

const QivOnSellListViewController::Kind& QivOnSellVideoViewController::kind() const {
    static const Kind kind{"在售视频", {"待审核", "正在出售", "已经下架"}, 1, 0};
    return kind;
}

void QivOnSellVideoViewController::requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                       QivFaileBlock failed) {
    GoodsModel::member_onsell_videosWithkey(DataStore::curMemberKey(), type, curpage, std::move(start), std::move(done), std::move(failed));
}

std::shared_ptr<OnSellRowBase> QivOnSellVideoViewController::makeRow() const {
    auto row = std::make_shared<QivOnSellVideoTableViewCell>();
    row->initWithStyle(ui::TableViewCellStyle::Default, OnSellRowBase::kIdentifier);
    return row;
}

std::shared_ptr<OnSellFooterBase> QivOnSellVideoViewController::makeFooter() {
    footerView = std::make_shared<QivOnSellVideoFooterView>();
    footerView->init();
    return footerView;
}
