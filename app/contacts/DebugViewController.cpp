#include "app/contacts/DebugViewController.hpp"

#include "app/contacts/SettingsParts.hpp"
#include "app/contacts/GroupScreens.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "services/im/ImClient.hpp"

namespace {
constexpr const char* kDebugCell = "Cell";
}

void DebugViewController::viewDidLoad() {
    ui::TableViewController::viewDidLoad();
    setTitle(base::localizedOr("title.debug", ""));
    navigationItem()->setLeftBarButtonItem(
        chatBackItem(base::bind(weakSelf<DebugViewController>(), &DebugViewController::back)));

    // From iOS 7 on the last row draws no line under itself: the footer does.
    auto footer = settingsFooter(view()->frame().size.width, ui::Device::currentDevice().systemVersionNumber() >= 7.0,
                                 base::localizedOr("setting.uploadLog", ""), gfx::Color::fromRGB(87, 186, 205),
                                 base::bind(weakSelf<DebugViewController>(), &DebugViewController::uploadLogAction));
    tableView()->setTableFooterView(footer);
}

void DebugViewController::back() { popScreen(*this, true); }

// No log is collected or sent yet.
void DebugViewController::uploadLogAction() {}

std::shared_ptr<ui::TableViewCell> DebugViewController::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath&) {
    auto cell = settingsCell(table, kDebugCell, ui::TableViewCellStyle::Value1);
    cell->textLabel()->setText(base::localizedOr("setting.sdkVersion", ""));
    cell->detailTextLabel()->setText(im::ImClient::shared().sdkVersion());
    return cell;
}
