#pragma once
// The seller's videos on sale, by review state; videos are not sold out, so there is no sold tab.

#include <memory>

#include "app/seller/QivOnSellListViewController.hpp"

class QivOnSellVideoViewController : public QivOnSellListViewController {
public:
    std::shared_ptr<OnSellFooterBase> footer() const override { return footerView; }

    std::shared_ptr<QivOnSellVideoFooterView> footerView;

protected:
    const Kind& kind() const override;
    void requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                     QivFaileBlock failed) override;
    std::shared_ptr<OnSellRowBase> makeRow() const override;
    std::shared_ptr<OnSellFooterBase> makeFooter() override;
};
