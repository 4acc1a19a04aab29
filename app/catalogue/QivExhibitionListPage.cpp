/*
 * Fills one exhibition tab from a member's list, the marketplace's list or the exhibitions search.
 * loadRows picks the source by family and then by intoHome. The answers meet in showRows, which
 * replaces goodList and reloads the table, so a row number is always an index into goodList.
 * Callbacks are bound through a weak self, because an answer may come after the page is gone.
 */
#include "app/catalogue/QivExhibitionListPage.hpp"

#include "app/catalogue/QivPrefaceViewController.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SnsFriendModel.hpp"

namespace {

// The marketplace's list: 2 current, 1 past.
constexpr int kPublicCurrentType = 2;
constexpr int kPublicPastType = 1;
// A member's list: 1 current, 2 past.
constexpr int kMemberCurrentType = 1;
constexpr int kMemberPastType = 2;
// `activity_state` of the records the search finds.
constexpr int kCurrentState = 0;
constexpr int kPastState = 1;
constexpr int kSearchAllClasses = 0;
constexpr int kSearchSort = 1;

}  // namespace

// Used for the two server lists only; the search tells its records apart by activity_state. The
// past tab gives 1 on a public page but 2 on a member page.
int QivExhibitionListPage::type() const {
    if (family_ == Family::Public) return tab_ == Tab::Current ? kPublicCurrentType : kPublicPastType;
    return tab_ == Tab::Current ? kMemberCurrentType : kMemberPastType;
}

void QivExhibitionListPage::loadRows() {
    if (family_ == Family::Member) {
        ExhibitionData();
        return;
    }
    // What the pager handed over is only a first look; the page asks itself.
    goodList.clear();
    // rowCount reads goodList, so the table must hear of the emptied list before it asks for a
    // banner that is gone.
    tableView->reloadData();
    if (intoHome != 0) {
        ExhibitionData();
    } else {
        headerRefresh();
    }
}

// A member page ignores intoHome; a public page asks the server here only when it is 1.
void QivExhibitionListPage::ExhibitionData() {
    auto self = weakSelf<QivExhibitionListPage>();
    auto shown = base::bind(self, &QivExhibitionListPage::showRows);
    if (family_ == Family::Member) {
        SnsFriendModel::friends_exhibitionsWithmember_id(member_id, type(), {}, std::move(shown), {});
    } else if (intoHome == 1) {
        GoodsExhibitionModel::exhibition_listWithtype(type(), {}, std::move(shown), {});
    }
}

void QivExhibitionListPage::headerRefresh() {
    collectionPage = 1;
    download();
}

void QivExhibitionListPage::download() {
    const int state = tab_ == Tab::Current ? kCurrentState : kPastState;
    auto self = weakSelf<QivExhibitionListPage>();
    GoodsModel::search_activity_listWithkey_words(
        key_words, kSearchAllClasses, time_begin, time_end, kSearchSort, collectionPage, {},
        base::bind(self,
                   [state](QivExhibitionListPage& s, const ActivityModelList& found) {
                       HUDHelper::hideHUDForView(s.view(), true);
                       // An empty answer leaves the rows as they are, while an answer holding only
                       // the other tab's state goes on and empties the table.
                       if (found.empty()) return;
                       // The search does not split by state: each tab keeps its own.
                       ActivityModelList mine;
                       // Null records are dropped. With states 0, 1, 0 the current tab keeps the
                       // first and third, in the search's order.
                       for (const auto& activity : found) {
                           if (activity && activity->activity_state == state) mine.push_back(activity);
                       }
                       s.showRows(mine);
                   }),
        base::bind(self, [](QivExhibitionListPage& s, const base::Error&) { HUDHelper::hideHUDForView(s.view(), true); }));
}

void QivExhibitionListPage::showRows(const ActivityModelList& rows) {
    goodList = rows;
    tableView->reloadData();
}

void QivExhibitionListPage::openRow(std::size_t row) {
    auto preface = std::make_shared<QivPrefaceViewController>();
    preface->init();
    // The row must be below goodList.size(). The preface gets intoHome 1 whatever this page's own
    // value is.
    preface->activityModel = goodList[row];
    preface->intoHome = 1;
    push(preface);
}
