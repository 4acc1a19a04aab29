/*
 * Loads one of two lists of comment records and shows it in a table that has no selection handler.
 * commentType, set by initWithType before the view loads, decides the title, the server call and
 * the wording for an empty list. loadingData sends the request, and its outcome comes back through
 * didLoad or didFail, which reveal the table. The height and cell methods then read dataArray by
 * row.
 */
#include "app/members/QivNewCommentViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/members/NewCommentCell.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

constexpr const char* kNewCommentCellIdentifier = "NewCommentCell";

}  // namespace

// Has to run before viewDidLoad, which reads commentType once for the title and the request. The
// type starts at 0, which matches neither kind: no title is set and nothing is requested.
void QivNewCommentViewController::initWithType(std::int32_t type) {
    ViewController::init();
    commentType = type;
}

void QivNewCommentViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (commentType == kReplies) setTitle("新回复");
    if (commentType == kComments) setTitle("新评论");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivNewCommentViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivNewCommentViewController& s) { popScreen(s); })));
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mTableView->registerClass<NewCommentCell>(kNewCommentCellIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    // The table stays hidden during the first load, so that an empty list is not shown before the
    // outcome is known; didLoad and didFail reveal it.
    mTableView->setHidden(true);
    view()->addSubview(mTableView);
    loadingData();
}

void QivNewCommentViewController::loadingData() {
    auto self = weakSelf<QivNewCommentViewController>();
    // Both kinds of request share these two callbacks. Each is moved in one branch, and at most
    // one branch runs, so neither is used after its move.
    auto start = RequestHUD::spinner(self, "加载中。。。");
    auto done = RequestHUD::hidingSpinner(self, &QivNewCommentViewController::didLoad);
    if (commentType == kReplies) {
        SnsFriendModel::member_new_respondsWithkey(DataStore::curMemberKey(), std::move(start), std::move(done),
                                                   RequestHUD::failureText(self, &QivNewCommentViewController::didFail));
    } else if (commentType == kComments) {
        SnsFriendModel::member_new_commentsWithkey(DataStore::curMemberKey(), std::move(start), std::move(done),
                                                   RequestHUD::failureText(self, &QivNewCommentViewController::didFail));
    }
}

void QivNewCommentViewController::didLoad(const std::vector<SnsCommentModelPtr>& comments) {
    mTableView->setHidden(false);
    // The rows change only when a list arrives, so the table never asks for one that has gone.
    dataArray.clear();
    // Null records are dropped here because the height and cell methods dereference their record
    // without a check. Three records with one null among them give two rows.
    for (const auto& comment : comments) {
        if (comment) dataArray.push_back(comment);
    }
    mTableView->reloadData();
    // Picked by type, but used just when no record was left after the filtering, so a list made up
    // of nulls counts as empty too.
    const char* nothing = commentType == kReplies ? ListNotice::kNoNewReplies : ListNotice::kNoNewComments;
    ListNotice::show(*mTableView, dataArray.empty() ? nothing : "");
}

// The error's text shows for a while; the list says so for as long as it has nothing.
void QivNewCommentViewController::didFail(const base::Error&) {
    // Rows already on hand stay as they are, and the failure notice is not laid over them.
    if (!dataArray.empty()) return;
    mTableView->setHidden(false);
    ListNotice::show(*mTableView, ListNotice::kLoadFailedNoPull);
}

// Measured at the view's width, the same width the cell is later laid out with. If the two
// differed, the text could wrap into more lines than the row has room for.
double QivNewCommentViewController::getCellHeight(const SnsCommentModel& comment) {
    return NewCommentCell::heightFor(comment, view()->frame().width());
}

std::optional<double> QivNewCommentViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
    // Relies on didLoad having kept null records out of dataArray.
    return getCellHeight(*dataArray[static_cast<std::size_t>(indexPath.row)]);
}

std::shared_ptr<ui::TableViewCell> QivNewCommentViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<NewCommentCell>(kNewCommentCellIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const auto& comment = dataArray[static_cast<std::size_t>(indexPath.row)];
    const double width = view()->frame().width();
    // The cell gets the very height the table reserved for its row, since both come from
    // getCellHeight.
    cell->refleshData(comment, width, getCellHeight(*comment), 1);
    return cell;
}
