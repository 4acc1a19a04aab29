#pragma once
// A member's originals (artist-made clothing), "原创系列", as a grid of goods
// tiles (see QivMemberWorksGrid); a tile opens the original's detail. The
// member pages open it from the originals tile with the member's number.

#include "app/catalogue/QivMemberWorksGrid.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"

class QivZsClothiesCollectionViewController : public QivMemberWorksGrid {
public:
    QivZsClothiesCollectionViewController()
        : QivMemberWorksGrid(Series{"原创系列", "", QivPaintDetailViewController::kOriginal, 0, false}) {}

    // The works the server lists for a member's page (the only kind asked for).
    static constexpr int gc_sort = 1;

protected:
    void requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done, QivFaileBlock failed) override;
};
