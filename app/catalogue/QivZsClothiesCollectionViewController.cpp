/*
 * Serves the grid's page requests with a member's clothes, sending the member's number, the fixed
 * gc_sort and the page, and handing on the grid's callbacks.
 */
#include "app/catalogue/QivZsClothiesCollectionViewController.hpp"

#include "app/model/SnsFriendModel.hpp"

void QivZsClothiesCollectionViewController::requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done,
                                                        QivFaileBlock failed) {
    SnsFriendModel::friends_clothesWithmember_id(member_id, gc_sort, page, std::move(start), std::move(done),
                                                 std::move(failed));
}
