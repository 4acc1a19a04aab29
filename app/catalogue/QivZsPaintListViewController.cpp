/*
 * Serves the grid's page requests with a member's paintings; the callbacks are moved into the
 * model's request, so they cannot be used here afterwards.
 */
#include "app/catalogue/QivZsPaintListViewController.hpp"

#include "app/model/SnsFriendModel.hpp"

void QivZsPaintListViewController::requestPage(int page, QivStartBlock start, QivListBlock<GoodsModel> done,
                                               QivFaileBlock failed) {
    SnsFriendModel::friends_paintingsWithmember_id(member_id, gc_sort, page, std::move(start), std::move(done),
                                                   std::move(failed));
}
