/*
 * Shows one chat group and lets the user change it: a table with a member grid in its first row,
 * group facts and links to other screens below, and a footer for clearing messages and leaving or
 * dissolving. One of the init methods must run before the view loads, because loading starts a
 * fetch by the stored group id. The answer replaces chatGroup, and reloadDataSource then derives
 * the user's role and the member list from it and redraws grid, footer and table. A tile's index
 * is its position in dataSource, so a change to that list is followed by a grid rebuild. Requests
 * show a HUD first, and their callbacks hold the screen weakly.
 */
#include "app/contacts/ChatGroupDetailViewController.hpp"

#include <algorithm>

#include "app/contacts/ContactSelectionViewController.hpp"
#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupBansViewController.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/contacts/GroupSettingViewController.hpp"
#include "app/contacts/GroupSubjectChangingViewController.hpp"
#include "app/foundation/UIAlertView+Block.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ChatNotices.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/WorkQueue.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kGroupBansChanged = "GroupBansChanged";
constexpr const char* kDetailCell = "Cell";
constexpr double kDetailRowHeight = 50;

// The values are the table's row numbers, so the order matters. The bans row comes last so that it
// can be left out for non-owners without shifting the others, and the setting, subject and bans
// rows stay adjacent because their titles are looked up by distance from kSettingRow.
enum DetailRow { kGridRow, kIdRow, kCountRow, kSettingRow, kSubjectRow, kBansRow };

std::shared_ptr<ui::Button> detailFooterButton(const gfx::Rect& frame, const char* titleKey, const gfx::Color& color) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(groupText(titleKey), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(color);
    return button;
}

}  // namespace

// Both registrations end here: the chat listener added in initWithGroup and the notification
// observer added in viewDidLoad.
ChatGroupDetailViewController::~ChatGroupDetailViewController() {
    im::ImClient::shared().chatManager().removeListener(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Uses the client's own entry for the group when its list has one. Otherwise it starts from a
// group made from the id alone, which is enough for fetchGroupInfo, since that reads nothing but
// the id.
void ChatGroupDetailViewController::initWithGroupId(const std::string& groupId) {
    const auto groups = im::ImClient::shared().groupManager().groupList();
    auto found = std::find_if(groups.begin(), groups.end(), [&](const im::ImGroup& g) { return g.groupId == groupId; });
    initWithGroup(found != groups.end() ? *found : im::ImGroup::groupWithId(groupId));
}

// The role starts as Member and the list empty, whatever the passed group says. Owner controls
// therefore stay hidden until reloadDataSource has compared the signed-in user with the owner.
void ChatGroupDetailViewController::initWithGroup(const im::ImGroup& group) {
    ui::TableViewController::initWithStyle(ui::TableViewStyle::Plain);
    chatGroup = group;
    dataSource.clear();
    occupantType = OccupantType::Member;
    auto& chat = im::ImClient::shared().chatManager();
    // Removing before adding keeps the screen registered once, even if it is initialised a second
    // time.
    chat.removeListener(this);
    chat.addListener(weakSelf<im::ChatListener>());
}

void ChatGroupDetailViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setBackButton(*this);
    // At this point the footer holds just the clear button; the leave or dissolve button joins it
    // in refreshFooterView, once the role is known.
    tableView()->setTableFooterView(footerView());
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<ChatGroupDetailViewController>(), kGroupBansChanged,
        base::bind(weakSelf<ChatGroupDetailViewController>(),
                   [](ChatGroupDetailViewController& s, const base::Notification&) { s.groupBansChanged(); }));
    fetchGroupInfo();
}

// --- The group

void ChatGroupDetailViewController::fetchGroupInfo() {
    showHudInView(*this, view(), groupText("loadData"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> fetched =
        base::bind(weakSelf<ChatGroupDetailViewController>(),
                   [](ChatGroupDetailViewController& s, const std::optional<im::ImGroup>& group,
                      const im::ImErrorOpt& error) {
                       hideHud(s);
                       // On failure the screen keeps the group it was opened with, and the grid is
                       // not built from it.
                       if (error || !group) {
                           showHint(s, groupText("group.fetchInfoFail"));
                           return;
                       }
                       s.chatGroup = *group;
                       s.reloadDataSource();
                   });
    im::ImClient::shared().groupManager().fetchGroupInfo(
        chatGroup.groupId, true,
        [fetched](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) mutable {
            fetched(group, error);
        });
}

void ChatGroupDetailViewController::reloadDataSource() {
    dataSource.clear();
    // The role is set before the refresh calls below, because the long press, the add tile, the
    // footer button and the number of rows depend on it.
    occupantType = signedInChatUser() == chatGroup.owner ? OccupantType::Owner : OccupantType::Member;
    dataSource = chatGroup.occupants;
    refreshScrollView();
    refreshFooterView();
    // Ends the HUD of the add request, whose success path leaves it up for this call. After a
    // fetch it is already hidden.
    hideHud(*this);
}

// --- The grid

const std::shared_ptr<ui::ScrollView>& ChatGroupDetailViewController::scrollView() {
    // Built on first use, since the table may ask for the grid row's height before the group has
    // arrived. The add button and the long press are created along with it but not attached;
    // refreshScrollView decides on that each time.
    if (!scrollView_) {
        scrollView_ = ui::makeView<ui::ScrollView>({10, 10, view()->frame().size.width - 20, MemberGrid::kTile});
        scrollView_->setTag(0);
        addButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        addButton_->setFrame({0, 0, 50, 50});
        addButton_->setImage(gfx::Image::named("group_participant_add"), ui::ControlState::Normal);
        addButton_->setImage(gfx::Image::named("group_participant_addHL"), ui::ControlState::Highlighted);
        addButton_->addAction(
            base::bind(weakSelf<ChatGroupDetailViewController>(), [](ChatGroupDetailViewController& s) { s.addContact(); }),
            ui::ControlEvents::TouchUpInside);
        longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
        longPress_->setMinimumPressDuration(0.5);
        longPress_->addAction(base::bind(weakSelf<ChatGroupDetailViewController>(),
                                         [](ChatGroupDetailViewController& s, ui::GestureRecognizer& press) {
                                             s.deleteContactBegin(press);
                                         }));
    }
    return scrollView_;
}

void ChatGroupDetailViewController::refreshScrollView() {
    // Has to come first: the call creates longPress_ and addButton_, which the next lines use.
    auto grid = scrollView();
    // The recognizer and the add button are detached on every refresh and put back below when the
    // current role and group style allow it, so a changed role leaves nothing behind.
    grid->removeGestureRecognizer(longPress_);
    addButton_->removeFromSuperview();
    const bool isOwner = occupantType == OccupantType::Owner;
    // The owner can always add members; others can do so just in a private group whose style lets
    // members invite.
    const bool showsAdd =
        isOwner || chatGroup.groupSetting.groupStyle == im::ImGroupStyle::PrivateMemberCanInvite;
    if (isOwner) grid->addGestureRecognizer(longPress_);
    MemberGrid::reset(*grid, tableView()->frame().size.width, dataSource.size());
    auto self = weakSelf<ChatGroupDetailViewController>();
    for (std::size_t k = 0; k < dataSource.size(); ++k) {
        // The tile gets its position k, which later comes back as the index for removing or
        // banning. The closure holds the screen weakly because the screen owns the scroll view and
        // so its tiles; a strong pointer would form a cycle.
        grid->addSubview(MemberGrid::tile(k, dataSource[k], [self](int index) {
            if (auto screen = self.lock()) screen->removeOccupant(index);
        }));
    }
    if (showsAdd) {
        // The add tile takes the slot after the last member: with 5 members in slots 0 to 4, it
        // goes to slot 5.
        addButton_->setFrame(MemberGrid::addTileFrame(dataSource.size()));
        grid->addSubview(addButton_);
    }
    // Comes last because the first row's height is read from the scroll view's frame, and the
    // member count row may have changed too.
    tableView()->reloadData();
}

// --- The footer

const std::shared_ptr<ui::View>& ChatGroupDetailViewController::footerView() {
    if (!footerView_) {
        const double width = tableView()->frame().size.width;
        footerView_ = ui::makeView<ui::View>({0, 0, width, 160});
        footerView_->setBackgroundColor(gfx::Color::clear());
        const auto blue = gfx::Color(87 / 255.0, 186 / 255.0, 205 / 255.0);
        const auto red = gfx::Color(191 / 255.0, 48 / 255.0, 49 / 255.0);
        clearButton_ = detailFooterButton({20, 40, width - 40, 35}, "group.removeAllMessages", blue);
        footerView_->addSubview(clearButton_);
        // The clear button ends at 40 + 35 = 75, so the lower button starts at 105 and ends at 140
        // within the footer's 160. Dissolve and leave share this frame because one of them is
        // shown at a time.
        const gfx::Rect lower{20, clearButton_->frame().maxY() + 30, width - 40, 35};
        dissolveButton_ = detailFooterButton(lower, "group.destroy", red);
        exitButton_ = detailFooterButton(lower, "group.leave", red);
        auto self = weakSelf<ChatGroupDetailViewController>();
        clearButton_->addAction(base::bind(self, [](ChatGroupDetailViewController& s) { s.clearAction(); }),
                                ui::ControlEvents::TouchUpInside);
        dissolveButton_->addAction(base::bind(self, [](ChatGroupDetailViewController& s) { s.dissolveAction(); }),
                                   ui::ControlEvents::TouchUpInside);
        exitButton_->addAction(base::bind(self, [](ChatGroupDetailViewController& s) { s.exitAction(); }),
                               ui::ControlEvents::TouchUpInside);
    }
    return footerView_;
}

void ChatGroupDetailViewController::refreshFooterView() {
    // Calling footerView() first makes sure both buttons exist before either is removed or added.
    auto footer = footerView();
    if (occupantType == OccupantType::Owner) {
        exitButton_->removeFromSuperview();
        footer->addSubview(dissolveButton_);
    } else {
        dissolveButton_->removeFromSuperview();
        footer->addSubview(exitButton_);
    }
}

// --- Rows

int ChatGroupDetailViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The owner gets rows 0 to 5. Others get 0 to 4, which drops the bans row at the end.
    return occupantType == OccupantType::Owner ? 6 : 5;
}

std::shared_ptr<ui::TableViewCell> ChatGroupDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kDetailCell);
    if (!cell) {
        cell = ui::makeView<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Value1, kDetailCell);
    }
    // All rows share one reuse identifier, so a cell may still carry another row's texts, arrow
    // and selection style. They are cleared here, and each case sets just what it needs.
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    // A reused cell may have been the grid row before. Without this step the member grid would
    // stay on top of an ordinary row's text.
    if (scrollView_ && scrollView_->superview() == cell->contentView() && indexPath.row != kGridRow) {
        scrollView_->removeFromSuperview();
    }
    switch (indexPath.row) {
        case kGridRow:
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->contentView()->addSubview(scrollView());
            break;
        case kIdRow:
            cell->textLabel()->setText(groupText("group.id"));
            cell->detailTextLabel()->setText(chatGroup.groupId);
            break;
        case kCountRow:
            cell->textLabel()->setText(groupText("group.occupantCount"));
            cell->detailTextLabel()->setText(base::format("%i / %i", static_cast<int>(chatGroup.occupants.size()),
                                                          chatGroup.groupSetting.groupMaxUsersCount));
            break;
        case kSettingRow:
        case kSubjectRow:
        case kBansRow: {
            static constexpr const char* kTitles[] = {"title.groupSetting", "title.groupSubjectChanging",
                                                      "title.groupBlackList"};
            // The distance from kSettingRow picks the title: the bans row is 5 - 3 = 2, giving
            // "title.groupBlackList". A row added between these three needs a title at the same
            // place in the array.
            cell->textLabel()->setText(groupText(kTitles[indexPath.row - kSettingRow]));
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            break;
        }
        default: break;
    }
    return cell;
}

std::optional<double> ChatGroupDetailViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
    // The scroll view is created 10 points down, so while it keeps that offset, the extra 40 leave
    // 30 points below the grid.
    if (indexPath.row == kGridRow) return scrollView()->frame().size.height + 40;
    return kDetailRowHeight;
}

// Pushes a screen for the setting, subject and bans rows, handing it the current chatGroup. For
// the grid, id and count rows next stays null, and the tap merely clears the selection.
void ChatGroupDetailViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    std::shared_ptr<ui::ViewController> next;
    if (indexPath.row == kSettingRow) {
        auto settings = std::make_shared<GroupSettingViewController>();
        settings->initWithGroup(chatGroup);
        next = settings;
    } else if (indexPath.row == kSubjectRow) {
        auto subject = std::make_shared<GroupSubjectChangingViewController>();
        subject->initWithGroup(chatGroup);
        next = subject;
    } else if (indexPath.row == kBansRow && occupantType == OccupantType::Owner) {
        auto bans = std::make_shared<GroupBansViewController>();
        bans->initWithGroup(chatGroup);
        next = bans;
    }
    if (next) pushScreen(*this, next);
}

// --- Adding users

void ChatGroupDetailViewController::addContact() {
    // Current occupants are handed over as the blocked names. The choice comes back through
    // viewController_didFinishSelectedSources, as this screen is the delegate.
    auto selection = std::make_shared<ContactSelectionViewController>();
    selection->initWithBlockSelectedUsernames(chatGroup.occupants);
    selection->delegate = weakSelf<IMChooseViewDelegate>();
    pushScreen(*this, selection);
}

std::optional<bool> ChatGroupDetailViewController::viewController_didFinishSelectedSources(
    IMChooseViewController&, const std::vector<std::any>& sources) {
    // The group may be filled exactly to its limit: with 198 members and a limit of 200, choosing
    // 2 passes, while choosing 3 gives 201 and is refused before any request is sent.
    if (static_cast<int>(sources.size()) + chatGroup.groupOccupantsCount > chatGroup.groupSetting.groupMaxUsersCount) {
        showOkAlert(groupText("group.maxUserCount"), "");
        return false;
    }
    showHudInView(*this, view(), groupText("group.addingOccupant"));
    std::vector<std::string> names;
    for (const auto& source : sources) {
        // Sources that are not an ImBuddy are skipped without a message, although they counted
        // towards the limit above.
        if (const auto* buddy = std::any_cast<im::ImBuddy>(&source)) names.push_back(buddy->username);
    }
    const std::string welcome = base::format(groupText("group.somebodyInvite"), signedInChatUser(), chatGroup.groupSubject);
    const std::string groupId = chatGroup.groupId;
    // Runs on the main thread and does nothing to a screen that is gone. Failure hides the HUD
    // here; success leaves that to reloadDataSource.
    base::Callback<void(const im::ImGroupResult&)> added = base::bind(
        weakSelf<ChatGroupDetailViewController>(), [](ChatGroupDetailViewController& s, const im::ImGroupResult& result) {
            if (result.error || !result.group) {
                hideHud(s);
                showHint(s, result.error ? result.error->description : groupText("group.fetchInfoFail"));
                return;
            }
            s.chatGroup = *result.group;
            s.reloadDataSource();
        });
    // The client's add waits for the hub's answer: off the main thread.
    base::WorkQueue::global().async([names, groupId, welcome, added]() mutable {
        auto result = im::ImClient::shared().groupManager().addOccupants(names, groupId, welcome);
        // The result goes back to the main run loop because the callback touches views and
        // chatGroup.
        base::RunLoop::main().post([added, result]() mutable { added(result); });
    });
    return true;
}

// --- Removing and banning

void ChatGroupDetailViewController::deleteContactBegin(ui::GestureRecognizer& press) {
    // A long press reports several states during one touch; reacting to Began alone opens a single
    // sheet for it.
    if (press.state() != ui::GestureRecognizerState::Began || !scrollView_) return;
    std::shared_ptr<ContactView> pressed;
    for (const auto& subview : scrollView_->subviews()) {
        const auto point = press.locationInView(subview.get());
        // The add button is a subview of the grid as well; the cast leaves it out, so pressing it
        // finds no tile. The point is taken in each subview's own coordinates, which is why it is
        // tested against bounds and not frame.
        auto tile = std::dynamic_pointer_cast<ContactView>(subview);
        if (tile && subview->bounds().contains(point)) {
            pressed = tile;
            break;
        }
    }
    // A press between tiles or on the user's own tile opens no sheet, so owners can't remove or
    // ban themselves this way.
    if (!pressed || pressed->remark() == signedInChatUser()) return;
    // Kept until the sheet answers, since the sheet's callback reports a button index and not the
    // tile it was opened for.
    selectedContact = pressed;
    sheet_ = std::make_shared<ui::ActionSheet>();
    sheet_->initWithTitle(std::nullopt, weakSelf<ui::ActionSheetDelegate>(), groupText("cancel"), std::nullopt,
                          {groupText("delete"), groupText("friend.block")});
    sheet_->showInView(view());
}

void ChatGroupDetailViewController::actionSheet_clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    // Taking the tile out of the member makes it serve one answer; a further callback finds null
    // and returns.
    auto tile = std::move(selectedContact);
    selectedContact.reset();
    if (!tile) return;
    // Counted from the first of the sheet's other buttons, in the order given when it was built: 0
    // is delete, 1 is block. Other values, such as cancel, fall through with no effect.
    const int choice = buttonIndex - sheet.firstOtherButtonIndex();
    if (choice == 0) {
        tile->deleteAction();
    } else if (choice == 1) {
        banOccupant(tile->index);
    }
}

// Asks the server to remove the member at this position. The name is read from dataSource now,
// while the index travels with the callback so that occupantChanged can drop the same tile.
void ChatGroupDetailViewController::removeOccupant(int index) {
    if (index < 0 || index >= static_cast<int>(dataSource.size())) return;
    showHudInView(*this, view(), groupText("group.removingOccupant"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> removed =
        base::bind(weakSelf<ChatGroupDetailViewController>(),
                   [index](ChatGroupDetailViewController& s, const std::optional<im::ImGroup>& group,
                           const im::ImErrorOpt& error) { s.occupantChanged(index, group, error); });
    im::ImClient::shared().groupManager().removeOccupants(
        {dataSource[static_cast<std::size_t>(index)]}, chatGroup.groupId,
        [removed](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) mutable {
            removed(group, error);
        });
}

// Works like removeOccupant but blocks the member instead. Both share occupantChanged, because a
// banned member also leaves the grid.
void ChatGroupDetailViewController::banOccupant(int index) {
    if (index < 0 || index >= static_cast<int>(dataSource.size())) return;
    showHudInView(*this, view(), groupText("group.ban.adding"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> banned =
        base::bind(weakSelf<ChatGroupDetailViewController>(),
                   [index](ChatGroupDetailViewController& s, const std::optional<im::ImGroup>& group,
                           const im::ImErrorOpt& error) { s.occupantChanged(index, group, error); });
    im::ImClient::shared().groupManager().blockOccupants(
        {dataSource[static_cast<std::size_t>(index)]}, chatGroup.groupId,
        [banned](const std::optional<im::ImGroup>& group, const im::ImErrorOpt& error) mutable {
            banned(group, error);
        });
}

// Common end of removing and banning. An error, or an answer without a group, shows a hint and
// leaves the group and grid as they were.
void ChatGroupDetailViewController::occupantChanged(int index, const std::optional<im::ImGroup>& group,
                                                    const im::ImErrorOpt& error) {
    hideHud(*this);
    if (error || !group) {
        showHint(*this, error ? error->description : groupText("group.fetchInfoFail"));
        return;
    }
    chatGroup = *group;
    // Takes out the one entry instead of copying the occupants again: index 1 of a, b, c leaves a,
    // c. The grid rebuild that follows gives c the index 1, so later taps match the list again.
    if (index >= 0 && index < static_cast<int>(dataSource.size())) dataSource.erase(dataSource.begin() + index);
    refreshScrollView();
}

void ChatGroupDetailViewController::groupBansChanged() {
    // Rebuilds from the chatGroup already held here; no request is sent, and the role and footer
    // stay as they are.
    dataSource = chatGroup.occupants;
    refreshScrollView();
}

// --- Clearing, dissolving, leaving

void ChatGroupDetailViewController::clearAction() {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(groupText("prompt"), groupText("sureToDelete"), {}, groupText("cancel"), {groupText("ok")});
    const std::string groupId = chatGroup.groupId;
    // Index 0 is cancel and 1 is ok. The screen deletes nothing itself: it posts the group id,
    // copied beforehand, and leaves the clearing to whoever observes the notification.
    showAlertViewWithCompleteBlock(*alert, base::bind(weakSelf<ChatGroupDetailViewController>(), [groupId](int index) {
                                       if (index != 1) return;
                                       base::NotificationCenter::defaultCenter().post(
                                           base::Notification::withValue("RemoveAllMessages", base::Value(groupId)));
                                   }));
}

namespace {

// The group is gone for this member: the chat below and this screen close,
// even when this screen went before the answer.
void groupLeft(const std::weak_ptr<ChatGroupDetailViewController>& weak, const std::string& groupId,
               const im::ImErrorOpt& error, const char* failKey) {
    // The screen is needed just for the HUD and the hint. If it is gone, a failure passes
    // silently, while a success still reaches the notice below.
    if (auto screen = weak.lock()) {
        hideHud(*screen);
        if (error) {
            showHint(*screen, groupText(failKey));
            return;
        }
    }
    if (!error) ChatNotices::postExitGroup(groupId);
}

}  // namespace

// Passes a plain weak pointer and a copy of the group id instead of using base::bind as the other
// requests do, because groupLeft has to run even when the screen no longer exists.
void ChatGroupDetailViewController::dissolveAction() {
    showHudInView(*this, view(), groupText("group.destroy"));
    std::weak_ptr<ChatGroupDetailViewController> weak = weakSelf<ChatGroupDetailViewController>();
    im::ImClient::shared().groupManager().destroyGroup(
        chatGroup.groupId, [weak, groupId = chatGroup.groupId](const im::ImErrorOpt& error) {
            groupLeft(weak, groupId, error, "group.destroyFail");
        });
}

// Takes the same path as dissolveAction, with leaveGroup as the request and its own failure text.
// The HUD stays up until groupLeft hides it.
void ChatGroupDetailViewController::exitAction() {
    showHudInView(*this, view(), groupText("group.leave"));
    std::weak_ptr<ChatGroupDetailViewController> weak = weakSelf<ChatGroupDetailViewController>();
    im::ImClient::shared().groupManager().leaveGroup(
        chatGroup.groupId, [weak, groupId = chatGroup.groupId](const im::ImErrorOpt& error) {
            groupLeft(weak, groupId, error, "group.leaveFail");
        });
}
