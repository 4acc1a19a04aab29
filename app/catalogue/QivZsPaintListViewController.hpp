#pragma once
// A member's paintings, "绘画系列", as a grid of goods tiles (see
// QivMemberWorksGrid); a tile opens the painting's detail. The member pages
// open it from the paintings tile with the member's number.

#include "app/catalogue/QivMemberWorksGrid.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"

class QivZsPaintListViewController : public QivMemberWorksGrid {
public:
    QivZsPaintListViewController() : QivMemberWorksGrid(Series{"绘画系列", "", QivPaintDetailViewController::kPainting, 0, false}) {}

    // The works the server lists for a member's page (the only kind asked for).
    static constexpr int gc_sort = 1;

protected:
    void requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done, QivFaileBlock failed) override;
};
