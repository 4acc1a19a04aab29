/*
 * Keeps a working copy of the push options in the screen's own fields and edits it there until the
 * save button is pressed. viewDidLoad fills the fields through refreshPushOptions, the switch and
 * the table rows change them, and cellForRow draws from them. savePushOptions reads the client's
 * options again, copies over what differs and sends the result in one update. The fields must
 * therefore be loaded before the table is drawn, and leaving without saving sends nothing.
 */
#include "app/contacts/PushNotificationViewController.hpp"

#include "app/contacts/SettingsParts.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/PushManager.hpp"

namespace {

constexpr const char* kPushOptionCell = "Cell";
constexpr int kPushDisplaySection = 0;
constexpr int kNoDisturbSection = 1;
// Indexed by NoDisturbRow, so the order has to stay all day, night, off. The same number serves as
// table row, title index and client state.
constexpr const char* kNoDisturbTitles[] = {"setting.open", "setting.nightOpen", "setting.close"};

std::string pushText(std::string_view key) { return base::localizedOr(key, ""); }

}  // namespace

void PushNotificationViewController::initWithStyle(ui::TableViewStyle style) {
    ui::TableViewController::initWithStyle(style);
    // refreshPushOptions leaves the hours alone while no-disturb is off, so this starting pair of
    // -1 is what stands for "no hours". A status of -1 equals no row number, so no row carries a
    // check mark until the options are read.
    noDisturbingStart = -1;
    noDisturbingEnd = -1;
    noDisturbingStatus = -1;
}

void PushNotificationViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(pushText("title.apnsSetting"));
    auto save = ui::Button::buttonWithType(ui::ButtonType::Custom);
    save->setFrame({0, 0, 50, 40});
    save->setTitle(pushText("save"), ui::ControlState::Normal);
    save->setTitleColor(gfx::Color::fromWhite(0.16), ui::ControlState::Normal);
    save->addTarget(sharedSelf<PushNotificationViewController>(), &PushNotificationViewController::savePushOptions,
                    ui::ControlEvents::TouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(save);
    navigationItem()->setRightBarButtonItem(item);
    tableView()->setTableFooterView(ui::makeView<ui::View>());
    // The fields are loaded before the reload, because the rows take the check mark straight from
    // noDisturbingStatus.
    refreshPushOptions();
    tableView()->reloadData();
}

// Built on first use and then kept, so the same switch moves between cells and holds its position
// when the table reloads. Both refreshPushOptions and cellForRow go through here, and whichever
// comes first creates it.
const std::shared_ptr<ui::Switch>& PushNotificationViewController::pushDisplaySwitch() {
    if (!pushDisplaySwitch_) {
        pushDisplaySwitch_ = ui::makeView<ui::Switch>();
        pushDisplaySwitch_->addTarget(sharedSelf<PushNotificationViewController>(),
                                      &PushNotificationViewController::pushDisplayChanged,
                                      ui::ControlEvents::ValueChanged);
    }
    return pushDisplaySwitch_;
}

void PushNotificationViewController::refreshPushOptions() {
    // A copy of the client's options: changing the fields below does not touch what the client
    // holds.
    const auto options = im::ImClient::shared().pushManager().pushOptions();
    nickName = options.nickname;
    pushDisplayStyle = static_cast<int>(options.displayStyle);
    noDisturbingStatus = static_cast<int>(options.noDisturbStatus);
    // Hours mean something only while no-disturb is on; off keeps -1 and -1.
    if (options.noDisturbStatus != im::ImPushNoDisturbStatus::Off) {
        noDisturbingStart = options.noDisturbingStartH;
        noDisturbingEnd = options.noDisturbingEndH;
    }
    // Any style other than 0 shows as on, while pushDisplayChanged writes back only 0 or 1.
    pushDisplaySwitch()->setOn(pushDisplayStyle != 0, true);
}

void PushNotificationViewController::pushDisplayChanged(ui::Switch& control) { pushDisplayStyle = control.isOn() ? 1 : 0; }

// Sets state and hours together, since savePushOptions notices a new choice by its hours. The
// three rows use distinct pairs for this: -1 and -1 for off, 22 and 7 for night, 0 and 24 for all
// day. The reload moves the check mark; nothing is sent yet.
void PushNotificationViewController::setNoDisturbing(int status, int start, int end) {
    noDisturbingStatus = status;
    noDisturbingStart = start;
    noDisturbingEnd = end;
    tableView()->reloadData();
}

void PushNotificationViewController::savePushOptions() {
    auto& push = im::ImClient::shared().pushManager();
    // Read afresh, so the comparison is with what the client holds now and options this screen
    // does not edit go back unchanged.
    auto options = push.pushOptions();
    bool changed = false;
    if (static_cast<int>(options.displayStyle) != pushDisplayStyle) {
        options.displayStyle = static_cast<im::ImPushDisplayStyle>(pushDisplayStyle);
        changed = true;
    }
    // An empty name counts as "not set here" and never overwrites the one in the options.
    if (!nickName.empty() && nickName != options.nickname) {
        options.nickname = nickName;
        changed = true;
    }
    // The state goes with its hours; it is not compared on its own.
    if (options.noDisturbingStartH != noDisturbingStart || options.noDisturbingEndH != noDisturbingEnd) {
        // For example, with stored hours 0 and 24 and the night row picked, 22 differs from 0, so
        // state 1 goes out with hours 22 and 7.
        options.noDisturbStatus = static_cast<im::ImPushNoDisturbStatus>(noDisturbingStatus);
        options.noDisturbingStartH = noDisturbingStart;
        options.noDisturbingEndH = noDisturbingEnd;
        changed = true;
    }
    // Nothing differs, so the screen closes at once with no request and no waiting notice.
    if (!changed) {
        popScreen(*this, true);
        return;
    }
    showHudInView(*this, view(), pushText("wait"));
    // Bound weakly, so a pending update does not keep the screen alive. The waiting notice is
    // taken down first on both outcomes, before either the hint or the pop.
    base::Callback<void(bool)> saved =
        base::bind(weakSelf<PushNotificationViewController>(), [](PushNotificationViewController& screen, bool ok) {
            hideHud(screen);
            // Options the service did not take keep the screen, so they can be sent again.
            if (!ok) {
                showHint(screen, pushText("setting.pushSaveFail"));
                return;
            }
            popScreen(screen, true);
        });
    // Only success or failure matters here: an empty error is passed on as true, and the options
    // handed back are ignored.
    push.updatePushOptions(options, [saved](const im::ImPushOptions&, const im::ImErrorOpt& error) mutable {
        saved(!error);
    });
}

// --- The rows

std::shared_ptr<ui::TableViewCell> PushNotificationViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = settingsCell(table, kPushOptionCell, ui::TableViewCellStyle::Default);
    auto control = pushDisplaySwitch();
    // A recycled cell may still hold the switch from the display row, and a no-disturb row would
    // then show it. The superview check leaves the switch alone when it sits in some other cell.
    if (control->superview() == cell->contentView()) control->removeFromSuperview();
    // Cleared for each cell, because a recycled one can bring along the check mark of an earlier
    // row.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    if (indexPath.section == kPushDisplaySection) {
        cell->textLabel()->setText(pushText("setting.showDetail"));
        placeSwitch(*cell, control, table.frame().size.width);
        return cell;
    }
    // kOff is the last index of kNoDisturbTitles, so this keeps the lookup below inside the array.
    if (indexPath.row < 0 || indexPath.row > kOff) return cell;
    cell->textLabel()->setText(pushText(kNoDisturbTitles[indexPath.row]));
    if (indexPath.row == noDisturbingStatus) cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    return cell;
}

std::optional<std::string> PushNotificationViewController::tableView_titleForHeaderInSection(ui::TableView&,
                                                                                              int section) {
    if (section != kNoDisturbSection) return std::nullopt;
    return pushText("setting.notDisturb");
}

std::optional<double> PushNotificationViewController::tableView_heightForHeaderInSection(ui::TableView&,
                                                                                         int section) {
    return section == kNoDisturbSection ? 30 : 0;
}

void PushNotificationViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != kNoDisturbSection) return;
    // Off and night take effect on the tap. All day waits for the alert's answer, so until then
    // the old row keeps its check mark.
    switch (indexPath.row) {
        case kOff: setNoDisturbing(kOff, -1, -1); break;
        // The end hour is smaller than the start because the period runs past midnight, from 22 to
        // 7 the next morning.
        case kNight: setNoDisturbing(kNight, 22, 7); break;
        case kAllDay: {
            // All day silences every notice: asked first.
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle(pushText("prompt"), pushText("setting.sureNotDisturb"), {}, pushText("no"),
                                 {pushText("yes")});
            alert->setHandler(base::bind(weakSelf<PushNotificationViewController>(),
                                         [](PushNotificationViewController& screen, int index, ui::AlertView& shown) {
                                             // Only the "yes" button applies the choice; with
                                             // another answer the fields stay as they were. The
                                             // weak binding lets the screen go away while the
                                             // alert is still up.
                                             if (index == shown.firstOtherButtonIndex()) {
                                                 screen.setNoDisturbing(kAllDay, 0, 24);
                                             }
                                         }));
            alert->show();
            break;
        }
        default: break;
    }
}
