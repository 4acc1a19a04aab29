/*
 * Shows three counter rows and leads from each to its list. viewDidLoad fills the rows with zeros,
 * builds the table and asks the server; the answer passes through refleshData and setRows into
 * dataArray, from which the table draws. Later appearances repeat the request. The row titles
 * serve as keys as well as text: setRows writes them and the selection handler compares them to
 * choose the next screen.
 */
#include "app/members/QivMessageViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/members/MessageTableViewCell.hpp"
#include "app/members/QivNewCommentViewController.hpp"
#include "app/members/QivNewFollowerViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

constexpr const char* kMessageCellIdentifier = "MessageTableViewCell";

// The count is kept as text, and zero or less becomes an empty string: 3 gives "3", 0 gives "".
base::Value messageRow(const char* title, int count) {
    return {{"title", title}, {"count", count > 0 ? std::to_string(count) : std::string()}};
}

}  // namespace

void QivMessageViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("消息");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivMessageViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivMessageViewController& s) { popScreen(s); })));
    // The table takes its row count from dataArray, so the rows come before it. They show without
    // numbers until an answer arrives, and stay that way if the request fails.
    setRows(0, 0, 0);
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style(view()->bounds(), ui::TableViewStyle::Plain);
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    mTableView->setTableFooterView(ui::makeView<ui::View>(gfx::Rect{}));
    mTableView->registerClass<MessageTableViewCell>(kMessageCellIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(mTableView);
    loadingData();
}

void QivMessageViewController::viewWillAppear(bool) {
    // viewDidLoad has already asked by the first appearance; without the flag the first showing
    // would send two requests.
    if (appeared_) loadingData();
    appeared_ = true;
}

void QivMessageViewController::loadingData() {
    auto self = weakSelf<QivMessageViewController>();
    SnsFriendModel::member_new_messagesWithkey(
        DataStore::curMemberKey(), RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, [](QivMessageViewController& s, const SnsFriendModelPtr& counters) {
            // An answer without counters leaves the rows as they were.
            if (counters) s.refleshData(*counters);
        }),
        RequestHUD::failureText(self));
}

void QivMessageViewController::refleshData(const SnsFriendModel& counters) {
    setRows(counters.new_comments_num, counters.new_attentions_num, counters.new_responds_num);
    mTableView->reloadData();
}

void QivMessageViewController::setRows(int comments, int attentions, int responds) {
    // The order here is the order on screen. A title changed here has to change in
    // tableView_didSelectRowAtIndexPath too, or its row finds no screen to open.
    dataArray = {messageRow("新评论", comments), messageRow("新关注", attentions), messageRow("新回复", responds)};
}

std::shared_ptr<ui::TableViewCell> QivMessageViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<MessageTableViewCell>(kMessageCellIdentifier, indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->countLable->setTextAlignment(gfx::TextAlignment::Right);
    cell->refleshData(dataArray[static_cast<std::size_t>(indexPath.row)], view()->frame().width(), kRowHeight);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void QivMessageViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The choice goes by title, not by row number, so reordering the rows in setRows does not
    // affect it.
    const std::string title = dataArray[static_cast<std::size_t>(indexPath.row)].value("title", std::string());
    std::shared_ptr<ui::ViewController> next;
    if (title == "新关注") {
        next = std::make_shared<QivNewFollowerViewController>();
        next->init();
    } else if (title == "新评论" || title == "新回复") {
        auto comments = std::make_shared<QivNewCommentViewController>();
        // 1 and 3 are the kComments and kReplies of QivNewCommentViewController. The type is set
        // before the push because that screen's viewDidLoad picks its title and request by it.
        comments->initWithType(title == "新评论" ? 1 : 3);
        next = comments;
    }
    pushScreen(*this, next);
}
