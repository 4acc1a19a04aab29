/*
 * Keeps the pending friend and group requests in one shared list, shows them and sends the user's
 * answers. addNewApply puts an incoming request at the top of dataSource and, when someone is
 * signed in, into InvitationManager; viewDidLoad fills the list again from that store. An answer
 * goes to the chat service first, and only when no error comes back does the request leave both
 * list and store. The list in memory is emptied when a chat login is about to start.
 */
#include "app/contacts/ApplyViewController.hpp"

#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableView.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kApplyCellIdentifier = "ApplyFriendCell";

std::string applyText(std::string_view key) { return base::localizedOr(key, ""); }

// A missing key and a value that is not a string both read as empty, so a request whose username
// is a number is dropped by addNewApply.
std::string textOf(const base::Value& request, const char* key) {
    auto field = request.find(key);
    return field != request.end() && field->is_string() ? field->get<std::string>() : std::string();
}

// The integer value of the request's kind; anything but a number counts as 0.
int styleOf(const base::Value& request) {
    auto field = request.find("applyStyle");
    if (field == request.end() || !field->is_number()) return 0;
    // A fractional number is cut towards zero: 1.9 counts as 1.
    return field->is_number_integer() ? field->get<int>() : static_cast<int>(field->get<double>());
}

struct ApplyShared {
    std::shared_ptr<ApplyViewController> instance;
    ApplyShared() {
        // The reset drops the instance, and the next shareController call builds a new one. The
        // only holder is a function static, so capturing this stays valid and the reset is
        // registered once.
        base::registerTestReset("ApplyViewController", [this] { instance.reset(); });
    }
};

// The service call that answers one request; none when the kind needs none.
im::ImErrorOpt answerRequest(const ApplyEntity& entity, bool accept) {
    auto& client = im::ImClient::shared();
    switch (entity.style) {
        case ApplyEntity::Friend:
            return accept ? client.contactManager().acceptFriendRequest(entity.applicantUsername)
                          : client.contactManager().rejectFriendRequest(entity.applicantUsername, "");
        case ApplyEntity::GroupInvitation:
            return accept ? client.groupManager().acceptInvitation(entity.groupId, entity.applicantUsername)
                          : client.groupManager().rejectInvitation(entity.groupId, entity.applicantUsername, "");
        case ApplyEntity::JoinGroup:
            return accept ? client.groupManager().acceptApplication(entity.groupId, entity.groupSubject,
                                                                    entity.applicantUsername)
                          : client.groupManager().rejectApplication(entity.groupId, entity.groupSubject,
                                                                    entity.applicantUsername, "");
        // No error counts as success, so answer removes a request of an unknown kind without any
        // service call.
        default: return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<ApplyViewController> ApplyViewController::shareController() {
    static ApplyShared shared;
    auto& instance = shared.instance;
    // True on the first call and again after a test reset, so style and observer are set up once
    // for each instance.
    if (!instance) {
        instance = std::make_shared<ApplyViewController>();
        instance->initWithStyle(ui::TableViewStyle::Plain);
        // Before the list exists there is nothing to drop, so observing from here on is enough.
        base::NotificationCenter::defaultCenter().addObserver(
            instance, std::string(MemberModel::kChatLoginWillStartNotification),
            base::bind(instance, [](ApplyViewController& list, const base::Notification&) { list.clear(); }));
    }
    return instance;
}

void ApplyViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    dataSource.clear();
}

void ApplyViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(applyText("title.apply"));
    auto table = tableView();
    table->setTableFooterView(ui::makeView<ui::View>());
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);

    navigationItem()->setLeftBarButtonItem(
        chatBackItem(base::bind(weakSelf<ApplyViewController>(), &ApplyViewController::back)));

    // Replaces whatever dataSource gathered before the view was loaded; entries that were never
    // stored disappear here.
    loadDataSourceFromLocalDB();
}

void ApplyViewController::reload() {
    // A table not made yet shows the list when it first loads.
    if (isViewLoaded()) tableView()->reloadData();
}

// Ignores anything that is not a filled object with a username. A request already listed is
// refreshed and moved to the top; otherwise a new entity is made, stored and put first.
void ApplyViewController::addNewApply(const base::Value& request) {
    if (!request.is_object() || request.empty()) return;
    const std::string username = textOf(request, "username");
    if (username.empty()) return;
    const int style = styleOf(request);

    // The test comes before the decrement, so the unsigned index never wraps inside the loop: size
    // 3 visits 2, 1, 0, and size 0 visits nothing. New entries go in at the front, so of several
    // matches the one nearest the end is found first.
    for (auto index = dataSource.size(); index-- > 0;) {
        auto entry = dataSource[index];
        if (entry->style != style || entry->applicantUsername != username) continue;
        // A group request names its group: each one is a request of its own.
        if (style != ApplyEntity::Friend && request.contains("groupname")) break;
        // The store keeps the first text and place; only the row is refreshed.
        entry->reason = textOf(request, "applyMessage");
        // Moves the entry to the top: A, B, C with a match on B becomes B, A, C. The local shared
        // pointer keeps the entity alive between erase and insert.
        dataSource.erase(dataSource.begin() + static_cast<std::ptrdiff_t>(index));
        dataSource.insert(dataSource.begin(), entry);
        reload();
        return;
    }

    auto entity = std::make_shared<ApplyEntity>();
    entity->applicantUsername = username;
    entity->style = style;
    entity->reason = textOf(request, "applyMessage");
    // The store files requests under this name, and loading and removing use the signed-in name
    // too, so all three must agree.
    entity->receiverUsername = signedInChatUser();
    entity->groupId = textOf(request, "groupId");
    entity->groupSubject = textOf(request, "groupname");
    // With nobody signed in there is no list to keep it in; it shows until the next reload.
    if (!entity->receiverUsername.empty()) {
        InvitationManager::sharedInstance().addInvitation(*entity, entity->receiverUsername);
    }
    dataSource.insert(dataSource.begin(), entity);
    reload();
}

void ApplyViewController::loadDataSourceFromLocalDB() {
    // Emptied first, so that with nobody signed in, or nothing returned by the store, no rows of
    // an earlier user remain.
    dataSource.clear();
    const std::string user = signedInChatUser();
    if (!user.empty()) {
        auto stored = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(user);
        if (stored) dataSource = std::move(*stored);
    }
    reload();
}

// Empties only the list in memory. The store is left alone, so a later loadDataSourceFromLocalDB
// can bring the requests back.
void ApplyViewController::clear() {
    dataSource.clear();
    reload();
}

void ApplyViewController::back() {
    // Posted before the screen is popped, and also when there is no navigation controller.
    base::NotificationCenter::defaultCenter().post("setupUntreatedApplyCount");
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ApplyViewController::applyCellAddFriendAtIndexPath(const ui::IndexPath& indexPath) { answer(indexPath, true); }

void ApplyViewController::applyCellRefuseFriendAtIndexPath(const ui::IndexPath& indexPath) {
    answer(indexPath, false);
}

// Both buttons end here. The row comes from the index path saved in the cell, so it is checked
// against the current list before use.
void ApplyViewController::answer(const ui::IndexPath& indexPath, bool accept) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return;
    // Holds the entity itself, not its position, so it stays valid during the service call even if
    // the list changes.
    auto entity = dataSource[static_cast<std::size_t>(indexPath.row)];
    showHudInView(*this, view(), applyText("sendingApply"));
    auto error = answerRequest(*entity, accept);
    hideHud(*this);
    // On failure both the row and its stored copy stay, so the user can answer again.
    if (error) {
        showHint(*this, applyText(accept ? "acceptFail" : "rejectFail"));
        return;
    }
    // Compares pointers, so exactly this entry goes, even if it has moved to another row or
    // another entry has the same contents.
    std::erase(dataSource, entity);
    if (const std::string user = signedInChatUser(); !user.empty()) {
        InvitationManager::sharedInstance().removeInvitation(*entity, user);
    }
    reload();
}

int ApplyViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(dataSource.size());
}

std::shared_ptr<ui::TableViewCell> ApplyViewController::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& indexPath) {
    // No class is registered for this identifier here, so a cell is made by hand when there is
    // none to reuse. Delegate and selection style do not depend on the row and are set only then.
    auto cell = std::dynamic_pointer_cast<ApplyFriendCell>(table.dequeueReusableCellWithIdentifier(kApplyCellIdentifier));
    if (!cell) {
        cell = std::make_shared<ApplyFriendCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kApplyCellIdentifier);
        cell->delegate = weakSelf<ApplyFriendCellDelegate>();
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // Set on each use: a reused cell still carries its former index path, and its buttons would
    // answer the wrong request.
    cell->indexPath = indexPath;
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return cell;
    const ApplyEntity& entity = *dataSource[static_cast<std::size_t>(indexPath.row)];
    if (entity.style == ApplyEntity::Friend) {
        cell->titleLabel->setText(entity.applicantUsername);
        cell->headerImageView->setImage(gfx::Image::named("chatListCellHead"));
    } else {
        cell->titleLabel->setText(applyText("title.groupApply"));
        cell->headerImageView->setImage(gfx::Image::named("groupPrivateHeader"));
    }
    cell->contentLabel->setText(entity.reason);
    // The frames depend on whether there is a request text, so a reused cell needs a new layout
    // pass after its text changes.
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> ApplyViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= dataSource.size()) return std::nullopt;
    // Measures the same reason that the cell shows, so a changed reason needs a reload for the
    // height to follow.
    return ApplyFriendCell::heightWithContent(dataSource[static_cast<std::size_t>(indexPath.row)]->reason);
}

void ApplyViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // A tap on the row only clears the highlight; requests are answered through the two buttons.
    table.deselectRowAtIndexPath(indexPath, true);
}
