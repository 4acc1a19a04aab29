/*
 * Specialises the shared on-sale list through the hooks below, which the base class calls while it
 * builds and loads; a tap on the back button pops the screen.
 */
#pragma once
// The seller's originals (artist-made clothing) on sale, by review state.

#include <memory>

#include "app/seller/QivOnSellListViewController.hpp"

class QivOnSellClothingViewController : public QivOnSellListViewController {
public:
    // Null until makeFooter() has run, which the base checks for.
    std::shared_ptr<OnSellFooterBase> footer() const override { return qivFooterView; }

    std::shared_ptr<QivFooterView> qivFooterView;

    void buttonClickEvent();

protected:
    void createViews() override;
    const Kind& kind() const override;
    void requestList(int type, int curpage, QivStartBlock start, QivListBlock<GoodsModel> done,
                     QivFaileBlock failed) override;
    std::shared_ptr<OnSellRowBase> makeRow() const override;
    std::shared_ptr<OnSellFooterBase> makeFooter() override;
};
