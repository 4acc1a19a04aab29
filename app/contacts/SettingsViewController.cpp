/*
 * Shows the chat settings as one table whose rows either carry a switch or open another page, with
 * a logout button in the footer. Each switch is made when first needed, kept in a field and moved
 * into whichever cell shows its row; its change handler writes the new value straight to the chat
 * manager or the user defaults. refreshConfig goes the other way for two of them. Logging out ends
 * in a notification that does not depend on the screen still being there.
 */
#include "app/contacts/SettingsViewController.hpp"

#include "app/contacts/BlackListViewController.hpp"
#include "app/contacts/DebugViewController.hpp"
#include "app/contacts/EditNicknameViewController.hpp"
#include "app/contacts/PushNotificationViewController.hpp"
#include "app/contacts/SettingsParts.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/UserDefaults.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

constexpr const char* kSettingsCell = "Cell";
constexpr const char* kSettingsLoginStateChange = "loginStateChange";

std::string settingText(std::string_view key) { return base::localizedOr(key, ""); }

// These are the table's row numbers and also the indexes of kRowTitles, so both lists must keep
// the same order. A new row needs an entry in each, a higher kRowCount, and a case in cellForRow
// or didSelectRow.
enum SettingsRow { kAutoLogin = 0, kApns, kBlacklist, kDebug, kUseIp, kDeleteConversation, kPushName, kShowCallInfo };
// The array size is fixed by kRowCount: too many titles do not compile, but too few leave null
// pointers at the end, which must not reach settingText.
constexpr const char* kRowTitles[SettingsViewController::kRowCount] = {
    "setting.autoLogin", "title.apnsSetting", "title.buddyBlock", "title.debug",
    "setting.useIp",     "setting.deleteConWhenLeave", "setting.iospushname", "setting.showCallInfo"};

}  // namespace

void SettingsViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(settingText("title.setting"));
    auto table = tableView();
    table->setBackgroundColor(gfx::Color::white());
    // The footer takes its width from the view, so it is built here, once the view is loaded.
    table->setTableFooterView(footerView());
}

// --- The switches

std::shared_ptr<ui::Switch> SettingsViewController::makeSwitch(bool on,
                                                               void (SettingsViewController::*changed)(ui::Switch&)) {
    auto control = ui::makeView<ui::Switch>();
    // Set before the handler is attached, so the starting position is not written back as if the
    // user had chosen it.
    control->setOn(on);
    control->addTarget(sharedSelf<SettingsViewController>(), changed, ui::ControlEvents::ValueChanged);
    return control;
}

const std::shared_ptr<ui::Switch>& SettingsViewController::autoLoginSwitch() {
    // Off until refreshConfig reads the client's setting.
    if (!autoLoginSwitch_) autoLoginSwitch_ = makeSwitch(false, &SettingsViewController::autoLoginChanged);
    return autoLoginSwitch_;
}

const std::shared_ptr<ui::Switch>& SettingsViewController::ipSwitch() {
    // Starts off like the automatic-login switch and gets its real position from refreshConfig.
    if (!ipSwitch_) ipSwitch_ = makeSwitch(false, &SettingsViewController::useIpChanged);
    return ipSwitch_;
}

const std::shared_ptr<ui::Switch>& SettingsViewController::delConversationSwitch() {
    if (!delConversationSwitch_) {
        delConversationSwitch_ =
            makeSwitch(im::ImClient::shared().chatManager().isAutoDeleteConversationWhenLeaveGroup(),
                       &SettingsViewController::delConversationChanged);
    }
    return delConversationSwitch_;
}

const std::shared_ptr<ui::Switch>& SettingsViewController::showCallInfoSwitch() {
    if (!showCallInfoSwitch_) {
        showCallInfoSwitch_ = makeSwitch(base::UserDefaults::standard().boolForKey(kShowCallInfoKey),
                                         &SettingsViewController::showCallInfoChanged);
    }
    return showCallInfoSwitch_;
}

// Goes through the accessors, so it works before the rows have ever been drawn: a missing switch
// is created and set, and the cell picks it up later.
void SettingsViewController::refreshConfig() {
    auto& chat = im::ImClient::shared().chatManager();
    autoLoginSwitch()->setOn(chat.isAutoLoginEnabled(), true);
    ipSwitch()->setOn(chat.isUseIp(), true);
    tableView()->reloadData();
}

void SettingsViewController::autoLoginChanged(ui::Switch& control) {
    im::ImClient::shared().chatManager().setIsAutoLoginEnabled(control.isOn());
}

void SettingsViewController::useIpChanged(ui::Switch& control) {
    im::ImClient::shared().chatManager().setIsUseIp(control.isOn());
}

void SettingsViewController::delConversationChanged(ui::Switch& control) {
    im::ImClient::shared().chatManager().setIsAutoDeleteConversationWhenLeaveGroup(control.isOn());
}

void SettingsViewController::showCallInfoChanged(ui::Switch& control) {
    // This flag belongs to the app and not to the chat client, so it goes to the user defaults and
    // is written out at once.
    auto& defaults = base::UserDefaults::standard();
    defaults.setBool(control.isOn(), kShowCallInfoKey);
    defaults.synchronize();
}

// --- The rows

std::shared_ptr<ui::TableViewCell> SettingsViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = settingsCell(table, kSettingsCell, ui::TableViewCellStyle::Default);
    // A reused cell drops the switch of the row it showed before.
    for (const auto& control : {autoLoginSwitch_, ipSwitch_, delConversationSwitch_, showCallInfoSwitch_}) {
        if (control && control->superview() == cell->contentView()) control->removeFromSuperview();
    }
    const int row = indexPath.row;
    // Keeps the index into kRowTitles within its bounds.
    if (row < 0 || row >= kRowCount) return cell;
    cell->textLabel()->setText(settingText(kRowTitles[row]));
    std::shared_ptr<ui::Switch> control;
    switch (row) {
        case kAutoLogin: control = autoLoginSwitch(); break;
        case kUseIp: control = ipSwitch(); break;
        case kDeleteConversation: control = delConversationSwitch(); break;
        case kShowCallInfo: control = showCallInfoSwitch(); break;
        default: break;
    }
    // No switch means the row opens a page, hence the arrow. The rows that get here are the four
    // that didSelectRow handles, and the two switches have to stay in step.
    if (!control) {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    // A recycled cell may still have the arrow of a page row.
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    placeSwitch(*cell, control, table.frame().size.width);
    return cell;
}

void SettingsViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    std::shared_ptr<ui::ViewController> next;
    switch (indexPath.row) {
        case kApns: {
            // The object is made first and initialised after: initWithStyle also puts the
            // no-disturb fields into their unset state.
            auto push = std::make_shared<PushNotificationViewController>();
            push->initWithStyle(ui::TableViewStyle::Plain);
            next = push;
            break;
        }
        case kBlacklist: {
            auto blocked = std::make_shared<BlackListViewController>();
            blocked->init();
            next = blocked;
            break;
        }
        case kDebug: {
            auto debug = std::make_shared<DebugViewController>();
            debug->initWithStyle(ui::TableViewStyle::Plain);
            next = debug;
            break;
        }
        case kPushName: {
            auto name = std::make_shared<EditNicknameViewController>();
            name->init();
            next = name;
            break;
        }
        // Rows with a switch do nothing on a tap, so next is always set when pushScreen is
        // reached.
        default: return;
    }
    pushScreen(*this, next);
}

// --- Logging out

const std::shared_ptr<ui::View>& SettingsViewController::footerView() {
    if (!footerView_) {
        footerView_ = settingsFooter(view()->frame().size.width, true,
                                     base::format(settingText("setting.loginUser"), ChatNotices::chatUserName()),
                                     gfx::Color::fromRGB(254, 100, 80),
                                     base::bind(weakSelf<SettingsViewController>(), &SettingsViewController::logoutAction));
    }
    return footerView_;
}

void SettingsViewController::logoutAction() {
    showHudInView(*this, view(), settingText("setting.logoutOngoing"));
    // A plain weak pointer instead of a bound method, because part of the answer has to run
    // without the screen. Each use of the screen below checks for it first.
    std::weak_ptr<SettingsViewController> weak = weakSelf<SettingsViewController>();
    im::ImClient::shared().chatManager().logoff(
        true, [weak](const std::optional<base::Value>&, const im::ImErrorOpt& error) {
            auto screen = weak.lock();
            if (screen) hideHud(*screen);
            // Logged off already counts as logged off.
            if (error && error->code != im::ImErrorCode::NotLoggedIn) {
                if (screen) showHint(*screen, error->description);
                return;
            }
            // The session ended whether or not the screen is still there.
            if (const auto& clear = ChatHooks::shared().clearRequests) clear();
            base::NotificationCenter::defaultCenter().post(base::Notification::withValue(kSettingsLoginStateChange, false));
        });
}
