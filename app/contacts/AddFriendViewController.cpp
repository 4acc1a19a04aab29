/*
 * Takes a typed name through search, row tap, message alert and sending. searchAction makes the
 * name the only entry of dataSource; a tap stores selectedIndexPath and either explains why no
 * request is needed or opens the alert. The alert's callback reads that stored path back, builds
 * the message and passes both to sendFriendApplyAtIndexPath, which closes the screen on success.
 */
#include "app/contacts/AddFriendViewController.hpp"

#include <algorithm>

#include "app/contacts/AddFriendCell.hpp"
#include "app/contacts/ApplyViewController.hpp"
#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kAddFriendCell = "AddFriendCell";

std::string addText(std::string_view key) { return base::localizedOr(key, ""); }

void promptAlert(const std::string& message) { showOkAlert(addText("prompt"), message); }

}  // namespace

void AddFriendViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    dataSource.clear();
}

void AddFriendViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    // Keeps the content from running under the navigation bar, so the search field near the top
    // stays visible.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    view()->setBackgroundColor(gfx::Color::white());
    setTitle(addText("friend.add"));
    auto self = weakSelf<AddFriendViewController>();

    auto search = ui::Button::buttonWithType(ui::ButtonType::Custom);
    search->setFrame({0, 0, 60, 44});
    search->setTitle(addText("search"), ui::ControlState::Normal);
    search->setTitleColor(gfx::Color::fromRGB(32, 134, 158), ui::ControlState::Normal);
    search->setTitleColor(gfx::Color::white(), ui::ControlState::Highlighted);
    search->addAction(base::bind(self, &AddFriendViewController::searchAction), ui::ControlEvents::TouchUpInside);
    auto searchItem = std::make_shared<ui::BarButtonItem>();
    searchItem->initWithCustomView(search);
    navigationItem()->setRightBarButtonItem(searchItem);
    navigationItem()->setLeftBarButtonItem(chatBackItem(base::bind(self, [](AddFriendViewController& s) {
        if (auto nav = s.navigationController()) nav->popViewControllerAnimated(true);
    })));

    auto table = tableView();
    const double width = table->frame().size.width;
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // This 60-point band leaves room for the search field: 10 above it, 40 for the field and 10
    // below.
    headerView = ui::makeView<ui::View>({0, 0, width, 60});
    headerView->setBackgroundColor(gfx::Color::fromWhite(0.88));
    table->setTableHeaderView(headerView);
    auto footer = ui::makeView<ui::View>();
    footer->setBackgroundColor(gfx::Color::fromWhite(0.88));
    table->setTableFooterView(footer);
    table->registerClass<AddFriendCell>(kAddFriendCell);

    textField = ui::makeView<ui::TextField>({10, 10, view()->frame().size.width - 20, 40});
    textField->layer()->setBorderColor(gfx::Color::lightGray());
    textField->layer()->setBorderWidth(0.5);
    textField->layer()->setCornerRadius(3);
    // An empty 5-point view serves as padding, so the text does not touch the field's left border.
    textField->setLeftView(ui::makeView<ui::View>({0, 0, 5, 30}));
    textField->setLeftViewMode(ui::TextFieldViewMode::Always);
    textField->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    textField->setFont(gfx::Font::system(15));
    textField->setBackgroundColor(gfx::Color::white());
    textField->setPlaceholder(addText("friend.inputNameToSearch"));
    textField->setReturnKeyType(ui::ReturnKeyType::Done);
    textField->setDelegate(weakSelf<ui::TextFieldDelegate>());
    // Added to the table, not to headerView, so the field's frame is in table coordinates and it
    // scrolls with the rows. Changing the header's height does not move it.
    table->addSubview(textField);
}

// The return key only closes the keyboard; the search itself starts from the bar button.
bool AddFriendViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// Each early return leaves the previous result row in place. Whether the user is already a buddy
// is not checked here but when the row is tapped.
void AddFriendViewController::searchAction() {
    textField->resignFirstResponder();
    const std::string name = textField->text();
    if (name.empty()) return;
    if (name == signedInChatUser()) {
        promptAlert(addText("friend.notAddSelf"));
        return;
    }
    // Reads the in-memory list of the shared request screen, not the store, so only requests
    // loaded or received there count. Group requests from the same user are passed over, because
    // they do not stand for a friendship.
    for (const auto& request : ApplyViewController::shareController()->dataSource) {
        if (request->style == ApplyEntity::Friend && request->applicantUsername == name) {
            promptAlert(base::format(addText("friend.repeatInvite"), name));
            return;
        }
    }
    // Replaces the whole list, so the table has at most one row and a new search drops the last
    // result.
    dataSource = {name};
    tableView()->reloadData();
}

// An entry counts as a buddy with any follow state but None. Being in the buddy list is not
// enough, since a user with a pending request can be listed there too.
bool AddFriendViewController::didBuddyExist(const std::string& username) const {
    const auto buddies = im::ImClient::shared().contactManager().buddyList();
    return std::any_of(buddies.begin(), buddies.end(), [&](const im::ImBuddy& buddy) {
        return buddy.username == username && buddy.followState != im::ImBuddyFollowState::None;
    });
}

// The counterpart of didBuddyExist: follow state None together with a pending approval means a
// request is waiting for an answer. An entry with None and nothing pending matches neither test,
// so a new request may be sent to that user.
bool AddFriendViewController::hasSendBuddyRequest(const std::string& username) const {
    const auto buddies = im::ImClient::shared().contactManager().buddyList();
    return std::any_of(buddies.begin(), buddies.end(), [&](const im::ImBuddy& buddy) {
        return buddy.username == username && buddy.followState == im::ImBuddyFollowState::None &&
               buddy.isPendingApproval;
    });
}

std::shared_ptr<ui::TableViewCell> AddFriendViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<AddFriendCell>(kAddFriendCell, indexPath);
    cell->imageView()->setImage(gfx::Image::named("chatListCellHead.png"));
    // An index outside the list gives a cell whose text is not set here, instead of reading past
    // the end.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource.size())) {
        cell->textLabel()->setText(dataSource[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

void AddFriendViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Remembered because the alert's callback reports only a button index, not the row the alert
    // was opened for.
    selectedIndexPath = indexPath;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    const std::string& name = dataSource[static_cast<std::size_t>(indexPath.row)];
    if (didBuddyExist(name)) {
        showOkAlert(base::format(addText("friend.repeat"), name), "");
    } else if (hasSendBuddyRequest(name)) {
        showOkAlert(base::format(addText("friend.repeatApply"), name), "");
    } else {
        showMessageAlertView();
    }
}

void AddFriendViewController::showMessageAlertView() {
    messageAlert_ = std::make_shared<ui::AlertView>();
    messageAlert_->initWithTitle("", addText("saySomething"), weakSelf<ui::AlertViewDelegate>(), addText("cancel"),
                                 {addText("ok")});
    // This style gives the alert the text field that the callback reads at index 0.
    messageAlert_->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    messageAlert_->show();
}

void AddFriendViewController::alertView_clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) {
    // Only the first button after cancel goes on to send; any other button, or no remembered row,
    // ends here.
    if (buttonIndex != alertView.firstOtherButtonIndex() || !selectedIndexPath) return;
    auto field = alertView.textFieldAtIndex(0);
    const std::string typed = field ? field->text() : std::string();
    const std::string me = signedInChatUser();
    // With nothing typed, a localized sentence naming the sender is used. Otherwise the sender's
    // name goes in front: "li" typing "hi" sends "li：hi".
    const std::string message =
        typed.empty() ? base::format(addText("friend.somebodyInvite"), me) : base::format("%@：%@", me, typed);
    sendFriendApplyAtIndexPath(*selectedIndexPath, message);
}

void AddFriendViewController::sendFriendApplyAtIndexPath(const ui::IndexPath& indexPath, const std::string& message) {
    // Checked again, since the path was stored at the tap and the list may have been replaced
    // since.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource.size())) return;
    // A copy, so the name does not depend on the list staying unchanged during the call.
    const std::string name = dataSource[static_cast<std::size_t>(indexPath.row)];
    if (name.empty()) return;
    showHudInView(*this, view(), addText("friend.sendApply"));
    auto error = im::ImClient::shared().contactManager().sendFriendRequest(name, message);
    // The call returns its result directly, so the HUD is removed here once, ahead of the branch,
    // for success and failure alike.
    hideHud(*this);
    // A failure keeps the screen and its row, so the user can tap again.
    if (error) {
        showHint(*this, addText("friend.sendApplyFail"));
        return;
    }
    showHint(*this, addText("friend.sendApplySuccess"));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
