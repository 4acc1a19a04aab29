/*
 * Loads one group by id and turns the answer into a joinable, already joined or inactive screen.
 * viewDidLoad places the header and footer and starts fetchGroupInfo, whose callback stores group
 * and fetched_ and lets reloadSubviewsInfo redraw the label, button and rows from them. joinAction
 * later reads the same two fields to choose between joinGroup and the alert, whose answer goes on
 * to applyJoinGroup. The callbacks hold the screen through a weak pointer, so a pending request
 * does not keep it alive.
 */
#include "app/contacts/PublicGroupDetailViewController.hpp"

#include <algorithm>

#include "app/contacts/GroupScreens.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ControlEvents.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TextField.hpp"
#include "services/im/GroupManager.hpp"
#include "services/im/ImClient.hpp"

// Has to run before the view loads, because viewDidLoad starts the fetch with this id.
void PublicGroupDetailViewController::initWithGroupId(const std::string& id) {
    ui::TableViewController::initWithStyle(ui::TableViewStyle::Plain);
    groupId = id;
}

void PublicGroupDetailViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    tableView()->setBackgroundColor(gfx::Color::white());
    tableView()->setTableHeaderView(headerView());
    tableView()->setTableFooterView(footerView());
    setBackButton(*this);
    fetchGroupInfo();
}

// Builds the view on the first call and returns the same one afterwards. nameLabel_ is created in
// here too, which is why nameLabel() calls this first instead of reading a pointer that may still
// be null.
const std::shared_ptr<ui::View>& PublicGroupDetailViewController::headerView() {
    if (!headerView_) {
        headerView_ = ui::makeView<ui::View>({0, 0, 320, 90});
        headerView_->setBackgroundColor(gfx::Color::white());
        auto picture = ui::makeView<ui::ImageView>({20, 20, 50, 50});
        picture->setImage(gfx::Image::named("groupPublicHeader"));
        headerView_->addSubview(picture);
        nameLabel_ = ui::makeView<ui::Label>({80, 20, headerView_->frame().size.width - 100, 30});
        nameLabel_->setBackgroundColor(gfx::Color::clear());
        headerView_->addSubview(nameLabel_);
        auto line = ui::makeView<ui::View>({0, headerView_->frame().size.height - 0.5, headerView_->frame().size.width, 0.5});
        line->setBackgroundColor(gfx::Color::lightGray());
        headerView_->addSubview(line);
    }
    return headerView_;
}

const std::shared_ptr<ui::View>& PublicGroupDetailViewController::footerView() {
    if (!footerView_) {
        footerView_ = ui::makeView<ui::View>({0, 0, 320, 80});
        footerView_->setBackgroundColor(gfx::Color::white());
        auto line = ui::makeView<ui::View>({0, 0, footerView_->frame().size.width, 0.5});
        line->setBackgroundColor(gfx::Color::lightGray());
        footerView_->addSubview(line);
        footerButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The width of 320 less 80 gives a 240 wide button, with a margin of 40 on both sides.
        footerButton_->setFrame({40, 20, footerView_->frame().size.width - 80, 40});
        footerButton_->setTitle(groupText("group.join"), ui::ControlState::Normal);
        footerButton_->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
        // The divisor is written 255.0 to force floating-point division: 87 / 255.0 is about 0.34,
        // while 87 / 255 in integers would be 0.
        footerButton_->setBackgroundColor(gfx::Color(87 / 255.0, 186 / 255.0, 205 / 255.0));
        footerButton_->addAction(base::bind(weakSelf<PublicGroupDetailViewController>(),
                                            [](PublicGroupDetailViewController& s) { s.joinAction(); }),
                                 ui::ControlEvents::TouchUpInside);
        footerButton_->setEnabled(false);
        footerView_->addSubview(footerButton_);
    }
    return footerView_;
}

void PublicGroupDetailViewController::fetchGroupInfo() {
    showHudInView(*this, view(), groupText("loadData"));
    base::Callback<void(const std::optional<im::ImGroup>&, const im::ImErrorOpt&)> fetched = base::bind(
        weakSelf<PublicGroupDetailViewController>(),
        [](PublicGroupDetailViewController& s, const std::optional<im::ImGroup>& found, const im::ImErrorOpt& error) {
            // Both fields are set before reloadSubviewsInfo, which reads them to fill the label,
            // the button and the rows.
            s.group = found;
            // A group that came together with an error is still shown but does not count as
            // fetched, so it cannot be joined.
            s.fetched_ = found && !error;
            s.reloadSubviewsInfo();
            hideHud(s);
        });
    im::ImClient::shared().groupManager().fetchGroupInfo(
        groupId, false,
        [fetched](const std::optional<im::ImGroup>& found, const im::ImErrorOpt& error) mutable { fetched(found, error); });
}

// Looks the group up in the client's own group list. Both the id and the public flag must match,
// and an unknown group counts as not joined.
bool PublicGroupDetailViewController::isJoined(const std::optional<im::ImGroup>& group) {
    if (!group) return false;
    const auto mine = im::ImClient::shared().groupManager().groupList();
    return std::any_of(mine.begin(), mine.end(), [&](const im::ImGroup& g) {
        return g.isPublic == group->isPublic && g.groupId == group->groupId;
    });
}

void PublicGroupDetailViewController::reloadSubviewsInfo() {
    nameLabel()->setText(group ? shownGroupName(*group) : std::string());
    const bool joined = isJoined(group);
    // A group that could not be fetched has no style to join by.
    footerButton()->setEnabled(fetched_ && !joined);
    // The title is kept per button state. A joined group has its button disabled, so its text
    // belongs to Disabled; otherwise the text goes to Normal. footerButton_ can be used directly
    // here because the footerButton() call above has built it.
    if (joined) {
        footerButton_->setTitle(groupText("group.joined"), ui::ControlState::Disabled);
    } else {
        footerButton_->setTitle(groupText("group.join"), ui::ControlState::Normal);
    }
    tableView()->reloadData();
}

// Measures the text at 15 points, wrapped to a width of 220 with no limit on height. Up to 30 the
// row keeps the standard 50; above that it gets the measured height plus 20. A text 18 high gives
// 50 and one 54 high gives 74, and since 30 + 20 is also 50 the height does not jump at the limit.
double PublicGroupDetailViewController::descriptionHeight(const std::string& description) {
    const auto size = gfx::sizeWithFont(description, gfx::Font::system(15), {220, gfx::Size::unlimited().height},
                                        gfx::LineBreakMode::CharWrap);
    return size.height > 30 ? size.height + 20 : 50;
}

std::shared_ptr<ui::TableViewCell> PublicGroupDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("DetailCell");
    if (!cell) {
        cell = ui::makeView<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Value1, "DetailCell");
    }
    // Cells are reused between the two rows, so both branches set both labels and no text is left
    // from the other row.
    if (indexPath.row == 0) {
        cell->textLabel()->setText(groupText("group.owner"));
        cell->detailTextLabel()->setText(group ? group->owner : std::string());
    } else {
        cell->textLabel()->setText(groupText("group.describe"));
        cell->detailTextLabel()->setText(group ? group->groupDescription : std::string());
    }
    return cell;
}

std::optional<double> PublicGroupDetailViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row == 0) return 50;
    // Measures the same text the cell shows, so a change to what row 1 displays has to be made
    // here as well. Until a group is known the text is empty.
    return descriptionHeight(group ? group->groupDescription : std::string());
}

void PublicGroupDetailViewController::joinAction() {
    // Both tests are needed: group can be set while fetched_ is false, when an error came with it,
    // and the switch below reads through group.
    if (!group || !fetched_) return;
    switch (group->groupSetting.groupStyle) {
        case im::ImGroupStyle::PublicJoinNeedApproval: showMessageAlertView(); break;
        case im::ImGroupStyle::PublicOpenJoin: joinGroup(groupId); break;
        // Groups of other styles cannot be joined from here, so the tap does nothing.
        default: break;
    }
}

void PublicGroupDetailViewController::showMessageAlertView() {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", groupText("saySomething"), weakSelf<ui::AlertViewDelegate>(), groupText("cancel"),
                         {groupText("ok")});
    // This style gives the alert the text field that alertView_clickedButtonAtIndex reads at index
    // 0, so it is set before the alert shows.
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
}

void PublicGroupDetailViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Index 0 is the cancel button. The group is tested again because its subject goes into the
    // request.
    if (buttonIndex == 0 || !group) return;
    auto field = alert.textFieldAtIndex(0);
    // Without a text field the request still goes out, with an empty message.
    applyJoinGroup(groupId, group->groupSubject, field ? field->text() : std::string());
}

void PublicGroupDetailViewController::joinGroup(const std::string& id) {
    showHudInView(*this, view(), groupText("group.join.ongoing"));
    base::Callback<void(const im::ImErrorOpt&)> joined =
        base::bind(weakSelf<PublicGroupDetailViewController>(),
                   [](PublicGroupDetailViewController& s, const im::ImErrorOpt& error) {
                       hideHud(s);
                       if (error) {
                           // On failure the screen stays and the button is left as it was, so the
                           // member can try again. Only a successful join leaves the screen.
                           showHint(s, groupText("group.join.fail"));
                           return;
                       }
                       popScreen(s, true);
                   });
    im::ImClient::shared().groupManager().joinPublicGroup(
        id, [joined](const std::optional<im::ImGroup>&, const im::ImErrorOpt& error) mutable { joined(error); });
}

// Sends the request to join with the member's message. Unlike joinGroup it keeps the screen open
// on either outcome, since sending a request does not yet make the member part of the group.
void PublicGroupDetailViewController::applyJoinGroup(const std::string& id, const std::string& groupName,
                                                     const std::string& message) {
    showHudInView(*this, view(), groupText("group.sendingApply"));
    base::Callback<void(const im::ImErrorOpt&)> sent =
        base::bind(weakSelf<PublicGroupDetailViewController>(),
                   [](PublicGroupDetailViewController& s, const im::ImErrorOpt& error) {
                       hideHud(s);
                       showHint(s, error ? error->description : groupText("group.sendApplyRepeat"));
                   });
    im::ImClient::shared().groupManager().applyJoinPublicGroup(
        id, groupName, message,
        [sent](const std::optional<im::ImGroup>&, const im::ImErrorOpt& error) mutable { sent(error); });
}
