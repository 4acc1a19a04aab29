/*
 * Two switches made in viewDidLoad last as long as the screen and are lent to whichever cell is
 * being filled, so their state never lives in a cell. initWithGroup has to run first, as its owner
 * check decides the rows, the save button and whether a push change is sent at once. A switch
 * change reloads the table, which renews the label and shows or hides the push row. Answers from
 * the group manager come back through showSaved, which takes down the progress display and shows
 * the outcome.
 */
#include "app/contacts/GroupSettingViewController.hpp"

#include "app/contacts/ContactsCommon.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

namespace {
constexpr const char* kSettingCell = "Cell";
// Used to centre the switch; it has to match the height that tableView_heightForRowAtIndexPath
// returns in the header.
constexpr double kSettingRowHeight = 50;
}

void GroupSettingViewController::initWithGroup(const im::ImGroup& shown) {
    ui::TableViewController::initWithStyle(ui::TableViewStyle::Plain);
    group = shown;
    // Worked out once from the copied group; viewDidLoad and the row methods rely on it and do not
    // ask again.
    isOwner = signedInChatUser() == group.owner;
}

void GroupSettingViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(groupText("title.groupSetting"));
    auto self = weakSelf<GroupSettingViewController>();
    navigationItem()->setLeftBarButtonItem(chatBackItem(base::bind(self, &GroupSettingViewController::back)));
    if (!isOwner) {
        auto save = std::make_shared<ui::BarButtonItem>();
        save->initWithTitle(groupText("save"), ui::BarButtonItemStyle::Plain,
                            base::bind(self, [](GroupSettingViewController& s) { s.saveAction(); }));
        navigationItem()->setRightBarButtonItem(save);
    }
    pushSwitch = ui::makeView<ui::Switch>();
    pushSwitch->addAction(base::bind(self, [](GroupSettingViewController& s) { s.pushSwitchChanged(); }),
                          ui::ControlEvents::ValueChanged);
    pushSwitch->setOn(group.isPushNotificationEnabled, true);
    blockSwitch = ui::makeView<ui::Switch>();
    blockSwitch->addAction(base::bind(self, [](GroupSettingViewController& s) { s.blockSwitchChanged(); }),
                           ui::ControlEvents::ValueChanged);
    blockSwitch->setOn(group.isBlocked, true);
    tableView()->setTableFooterView(ui::makeView<ui::View>());
    tableView()->reloadData();
}

void GroupSettingViewController::viewWillDisappear(bool animated) {
    ui::TableViewController::viewWillDisappear(animated);
    hideHud(*this);
}

void GroupSettingViewController::back() { popScreen(*this, true); }

// The owner's single row is the push row. A member has the block row at 0 and the push row at 1,
// so hiding the push row leaves the block row's index unchanged.
bool GroupSettingViewController::isPushRow(int row) const { return isOwner ? row == 0 : row == 1; }

int GroupSettingViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    if (isOwner) return 1;
    // A blocked group raises nothing, so its push row goes while the block is on.
    return blockSwitch && blockSwitch->isOn() ? 1 : 2;
}

std::shared_ptr<ui::TableViewCell> GroupSettingViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier(kSettingCell);
    if (!cell) {
        cell = ui::makeView<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kSettingCell);
    }
    if (!pushSwitch || !blockSwitch) return cell;
    std::shared_ptr<ui::Switch> control;
    if (isPushRow(indexPath.row)) {
        cell->textLabel()->setText(groupText(pushSwitch->isOn() ? "group.setting.receiveAndPrompt"
                                                                : "group.setting.receiveAndUnprompt"));
        control = pushSwitch;
        // A reused cell may still hold the other switch. It is taken out just when this cell is
        // its parent, since it may already sit in another row's cell.
        if (blockSwitch->superview() == cell->contentView()) blockSwitch->removeFromSuperview();
    } else {
        cell->textLabel()->setText(groupText("group.setting.blockMessage"));
        control = blockSwitch;
        if (pushSwitch->superview() == cell->contentView()) pushSwitch->removeFromSuperview();
    }
    // With a table 320 wide and a switch of 51 by 31, x is 320 - (51 + 10) = 259 and y is (50 -
    // 31) / 2 = 9.5, which leaves 10 points free at the right edge.
    const auto size = control->frame().size;
    // Centred in the row; the content view may not have the row's height yet.
    control->setFrame({table.frame().size.width - (size.width + 10), (kSettingRowHeight - size.height) / 2, size.width,
                       size.height});
    control->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin);
    cell->contentView()->addSubview(control);
    cell->contentView()->bringSubviewToFront(control);
    return cell;
}

void GroupSettingViewController::pushSwitchChanged() {
    // The request takes the opposite sense of the switch: on means ignore is false. A member's
    // change waits for saveAction, and the reload below just renews the label.
    if (isOwner) isIgnoreGroup(!pushSwitch->isOn());
    tableView()->reloadData();
}

void GroupSettingViewController::blockSwitchChanged() { tableView()->reloadData(); }

void GroupSettingViewController::showSaved(const im::ImErrorOpt& error) {
    hideHud(*this);
    showHint(*this, groupText(error ? "group.setting.fail" : "group.setting.success"));
}

void GroupSettingViewController::saveAction() {
    auto saved = base::bind(weakSelf<GroupSettingViewController>(),
                            [](GroupSettingViewController& s, const im::ImErrorOpt& error) { s.showSaved(error); });
    if (blockSwitch->isOn() != group.isBlocked) {
        showHudInView(*this, view(), groupText("group.setting.save"));
        base::Callback<void(const im::ImErrorOpt&)> blocked = saved;
        // Block and unblock answer with a group as well as an error; the wrapper drops the group
        // so that showSaved can serve these calls too.
        auto done = [blocked](const std::optional<im::ImGroup>&, const im::ImErrorOpt& error) mutable { blocked(error); };
        auto& groups = im::ImClient::shared().groupManager();
        if (blockSwitch->isOn()) {
            groups.blockGroup(group.groupId, done);
        } else {
            groups.unblockGroup(group.groupId, done);
        }
    }
    // Sent without waiting for the answer to the block request. pushSwitch keeps its state while
    // its row is hidden, so a change made before blocking is still sent.
    if (pushSwitch->isOn() != group.isPushNotificationEnabled) isIgnoreGroup(!pushSwitch->isOn());
}

void GroupSettingViewController::isIgnoreGroup(bool ignore) {
    showHudInView(*this, view(), groupText("group.setting.save"));
    base::Callback<void(const im::ImErrorOpt&)> saved = base::bind(
        weakSelf<GroupSettingViewController>(),
        [](GroupSettingViewController& s, const im::ImErrorOpt& error) { s.showSaved(error); });
    im::ImClient::shared().groupManager().ignoreGroupPushNotification(
        group.groupId, ignore,
        [saved](const std::vector<std::string>&, const im::ImErrorOpt& error) mutable { saved(error); });
}
