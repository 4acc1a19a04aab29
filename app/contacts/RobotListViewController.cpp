/*
 * Fetches the robots from the service and shows them in a table backed by dataSource. viewDidLoad
 * and the pull-down control both start reloadDataSource, whose answer comes back to robotsArrived;
 * that method alone refills the list and reloads the table. Rows, taps and the row count read the
 * same vector, so it and the table have to change together. The callbacks hold the screen weakly,
 * so an answer may come after it has gone.
 */
#include "app/contacts/RobotListViewController.hpp"

#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/RobotManager.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/ListSearch.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kRobotCell = "GroupCell";

// The row and the title of the opened chat both use this, so they show the same name; an empty
// nickname falls back to the username.
const std::string& shownName(const im::ImRobot& robot) {
    return robot.nickname.empty() ? robot.username : robot.nickname;
}

}  // namespace

RobotListViewController::~RobotListViewController() {
    // A long list is let go off the main thread.
    if (!dataSource.empty()) base::WorkQueue::global().async([robots = std::move(dataSource)] {});
    // Removed by raw pointer, since no shared pointer to the screen can be had any more once its
    // destructor runs.
    im::ImClient::shared().chatManager().removeListener(this);
}

void RobotListViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    dataSource.clear();
}

void RobotListViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    auto& chat = im::ImClient::shared().chatManager();
    // Removing first keeps the screen registered once even if viewDidLoad runs again.
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
    setTitle(base::localizedOr("title.robotlist", ""));
    // slimeView() builds the drop here, after the view exists, because it takes its width from the
    // view's bounds.
    setUpChatListTable(*tableView(), nullptr, slimeView());
    navigationItem()->setLeftBarButtonItem(chatBackItem(base::bind(
        weakSelf<RobotListViewController>(), [](RobotListViewController& screen) {
            if (auto nav = screen.navigationController()) nav->popViewControllerAnimated(true);
        })));
    reloadDataSource();
}

const std::shared_ptr<ui::RefreshDropView>& RobotListViewController::slimeView() {
    if (!slimeView_) {
        slimeView_ = makeChatRefreshDrop(view()->bounds().size.width, weakSelf<ui::RefreshDropViewDelegate>());
    }
    return slimeView_;
}

void RobotListViewController::reloadDataSource() {
    // A pull can start a new fetch while an earlier one still shows its notice, so that one is
    // taken down before the next goes up.
    hideHud(*this);
    showHudInView(*this, view(), base::localizedOr("loadData", ""));
    base::Callback<void(const std::vector<im::ImRobot>&, const im::ImErrorOpt&)> arrived = base::bind(weakSelf<RobotListViewController>(), &RobotListViewController::robotsArrived);
    im::ImClient::shared().contactManager().fetchRobots(
        [arrived](const std::vector<im::ImRobot>& robots, const im::ImErrorOpt& error) mutable { arrived(robots, error); });
}

// A successful answer replaces the whole list, even with an empty one. On an error the client's
// own list is used, and if that is empty too, the rows already on screen stay.
void RobotListViewController::robotsArrived(const std::vector<im::ImRobot>& robots, const im::ImErrorOpt& error) {
    hideHud(*this);
    if (!error) {
        dataSource = robots;
        tableView()->reloadData();
        RobotManager::sharedInstance().addRobotsToMemory(robots);
        return;
    }
    auto earlier = im::ImClient::shared().contactManager().robotList();
    if (earlier.empty()) return;
    dataSource = std::move(earlier);
    tableView()->reloadData();
}

std::shared_ptr<ui::TableViewCell> RobotListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kRobotCell));
    if (!cell) {
        cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kRobotCell);
    }
    cell->imageView()->setImage(gfx::Image::named("chatListCellHead"));
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size())) {
        cell->textLabel()->setText(shownName(dataSource[static_cast<std::size_t>(indexPath.row)]));
    }
    return cell;
}

void RobotListViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Guards the vector access below against a row that is no longer in the list.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    const auto& robot = dataSource[static_cast<std::size_t>(indexPath.row)];
    // The chat is opened by username, the robot's identity; the nickname is used for the title
    // only. Without a chat screen from the directory the tap does nothing more.
    auto chat = ScreenDirectory::shared().chat(robot.username, im::ImConversationType::Chat);
    if (!chat) return;
    chat->setTitle(shownName(robot));
    pushScreen(*this, chat);
}

void RobotListViewController::scrollViewDidScroll(ui::ScrollView&) {
    // Tests the field instead of calling slimeView(), so a scroll event never creates the control.
    if (slimeView_) slimeView_->scrollViewDidScroll();
}

void RobotListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView_) slimeView_->scrollViewDidEndDraging();
}

void RobotListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    reloadDataSource();
    // The drop closes as soon as the fetch has started, not when it ends; from then on the loading
    // notice shows the progress.
    refreshView.endRefresh();
}
