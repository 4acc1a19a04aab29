#pragma once
// The seller's paintings on sale, by review state.

#include <memory>
#include <string>

#include "app/seller/QivOnSellListViewController.hpp"

class QivPublishSellDrawViewController : public QivOnSellListViewController {
public:
    std::shared_ptr<OnSellFooterBase> footer() const override { return footerView; }

    std::shared_ptr<OnSellFooterView> footerView;

    // The navigation title in black (the oldest seller centre names the list this way).
    void setTitleStr(const std::string& title);
    std::string titleStr;

protected:
    const Kind& kind() const override;
    void requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                     QivFaileBlock failed) override;
    std::shared_ptr<OnSellRowBase> makeRow() const override;
    std::shared_ptr<OnSellFooterBase> makeFooter() override;
};
