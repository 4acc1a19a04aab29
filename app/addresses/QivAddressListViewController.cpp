/*
 * Fetches the member's addresses, shows them as table rows and lets each row edit or delete its
 * own. loadingData makes the request, listArrived stores the result in dataArray and reloads the
 * table, and the table then fills its cells from dataArray by row. Both buttons of a row carry
 * that row's address, so their handlers act on the address found on the tapped button and not on a
 * row index. A save in the form leads to a new fetch, while a successful delete only drops the
 * entry from dataArray.
 */
#include "app/addresses/QivAddressListViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/addresses/QivAddressAddViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/QivConfirmBarButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

const gfx::Color kRowButton = gfx::Color(0.34, 0.70, 0.74, 1);

std::shared_ptr<ui::Label> listBoxLabel() {
    auto label = ui::makeView<ui::Label>();
    label->setFont(DVUtils::getFontWithPX(24));
    label->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    return label;
}

std::shared_ptr<CusButton> listRowButton(const char* title) {
    auto button = ui::makeView<CusButton>();
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->setBackgroundColor(kRowButton);
    button->titleLabel()->setFont(DVUtils::getFontWithPX(22));
    return button;
}

// Reads the address a row button carries. Both casts are the pointer forms, so a sender that is no
// CusButton, or whose data is empty or of another type, gives null instead of throwing. The click
// handlers do nothing on null.
AddressModelPtr addressOf(const ui::Control& sender) {
    const auto* button = dynamic_cast<const CusButton*>(&sender);
    const auto* address = button ? std::any_cast<AddressModelPtr>(&button->data()) : nullptr;
    return address ? *address : nullptr;
}

}  // namespace

// Builds the views of a cell without any frames; refleshData places them once the cell's width is
// known. The labels go into the bordered box, the buttons straight into the content view below it.
void QivAddressCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(gfx::Color::white());
    contentBgView = ui::makeView();
    contentBgView->setBackgroundColor(gfx::Color::white());
    contentBgView->layer()->setBorderWidth(0.5);
    contentBgView->layer()->setBorderColor(gfx::Color::fromWhite(0.8));
    contentView()->addSubview(contentBgView);
    nameLable = listBoxLabel();
    addressLable = listBoxLabel();
    phoneLable = listBoxLabel();
    for (const auto& label : {nameLable, addressLable, phoneLable}) contentBgView->addSubview(label);
    editButton = listRowButton("编辑");
    deleteButton = listRowButton("删除");
    contentView()->addSubview(editButton);
    contentView()->addSubview(deleteButton);
}

// Runs for new and reused cells alike, so everything that depends on the address must be set here.
// The address must not be null.
void QivAddressCell::refleshData(const AddressModelPtr& address, double cellwidth, double cellheight) {
    contentBgView->setFrame({22, 25, cellwidth - 44, 79});
    // 44 is the box's two side margins of 22, and 20 the labels' two insets of 10: a cell 320 wide
    // gives a box of 276 and labels of 256.
    const double inner = cellwidth - 44 - 20;
    nameLable->setFrame({10, 6, inner, 20});
    addressLable->setFrame({10, 30, inner, 20});
    phoneLable->setFrame({10, 54, inner, 20});
    nameLable->setText(address->true_name);
    addressLable->setText(address->province_name + address->city_name + address->area_info + address->address);
    phoneLable->setText(address->tel_phone);
    const double below = contentBgView->frame().maxY();
    // Centres the 26 high buttons in the strip under the box. The box ends at 25 + 79 = 104, so in
    // a cell 147 high they start at 104 + (147 - 104 - 26) / 2 = 112.5.
    const double top = below + (cellheight - below - 26) / 2;
    editButton->setFrame({cellwidth - 115, top, 40, 26});
    deleteButton->setFrame({cellwidth - 60, top, 40, 26});
    // A reused cell's buttons still hold the address of the row they served before; without this a
    // tap would edit or delete that one.
    editButton->setData(address);
    deleteButton->setData(address);
}

void QivAddressListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("地址管理");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivAddressListViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivAddressListViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("添加"));

    mTableView = ui::makeView<ui::TableView>(view()->bounds());
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->setSeparatorInset({});
    mTableView->setLayoutMargins({});
    mTableView->setTableFooterView(ui::makeView());
    mTableView->registerClass<QivAddressCell>(QivAddressCell::kIdentifier);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivAddressListViewController::loadingData)));
    // Stays hidden until listArrived has rows to show.
    mTableView->setHidden(true);
    view()->addSubview(mTableView);
    loadingData();
    // The form edits a copy, so a save leaves the objects in dataArray as they were; only a new
    // fetch brings the change into the rows.
    base::NotificationCenter::defaultCenter().addObserver(
        self.lock(), QivAddressAddViewController::kAddressSaved,
        base::bind(self, [](QivAddressListViewController& s, const base::Notification&) { s.loadingData(); }));
}

std::shared_ptr<ui::BarButtonItem> QivAddressListViewController::rightButtonWithTitle(
    const std::string& title) {
    auto made = QivConfirmBarButton::make(
        base::bind(weakSelf<QivAddressListViewController>(), &QivAddressListViewController::editClicked),
        title);
    made.button->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    return made.item;
}

void QivAddressListViewController::backButtonClicked() { popScreen(*this); }

// Serves the first load, a pull on the header and the notification after a save. Both outcomes end
// the header's refreshing, which a pull has started.
void QivAddressListViewController::loadingData() {
    auto self = weakSelf<QivAddressListViewController>();
    AddressModel::address_listWithKey(
        DataStore::curMemberKey(), RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, &QivAddressListViewController::listArrived),
        RequestHUD::failureText(self, &QivAddressListViewController::listFailed));
}

// Replaces the list instead of adding to it, so repeated loads do not double the rows. dataArray
// is set before reloadData because the reload takes its row count and cells from it.
void QivAddressListViewController::listArrived(const std::vector<AddressModelPtr>& addresses) {
    dataArray = addresses;
    mTableView->setHidden(false);
    mTableView->reloadData();
    mTableView->refreshHeader()->endRefreshing();
}

// Leaves dataArray alone, so the rows of the last successful load stay.
void QivAddressListViewController::listFailed(const base::Error&) { mTableView->refreshHeader()->endRefreshing(); }

std::shared_ptr<ui::TableViewCell> QivAddressListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivAddressCell>(QivAddressCell::kIdentifier, indexPath);
    // 147 must match tableView_heightForRowAtIndexPath, or the buttons are no longer centred under
    // the box.
    cell->refleshData(dataArray.at(indexPath.row), view()->bounds().width(), 147);
    if (cell->wired) return cell;
    // A reused row is wired once.
    cell->wired = true;
    // Wiring once is enough because the actions do not capture an address: they read it from the
    // button, where refleshData renews it for each row shown. Adding them again on reuse would run
    // the handler more than once for one tap.
    auto self = weakSelf<QivAddressListViewController>();
    cell->editButton->addAction(base::bind(self, &QivAddressListViewController::editButtonClicked),
                                ui::ControlEvents::TouchUpInside);
    cell->deleteButton->addAction(base::bind(self, &QivAddressListViewController::deleteButtonClicked),
                                  ui::ControlEvents::TouchUpInside);
    return cell;
}

void QivAddressListViewController::editClicked() { openForm(nullptr); }

void QivAddressListViewController::editButtonClicked(ui::Control& sender) {
    if (auto address = addressOf(sender)) openForm(address);
}

// Null comes from "添加", a row's address from its edit button. The form gets its address before the
// push, so it is there when the form's view loads.
void QivAddressListViewController::openForm(const AddressModelPtr& address) {
    auto form = std::make_shared<QivAddressAddViewController>();
    form->initWithAddressModel(address);
    pushScreen(*this, form);
}

// The success handler captures the address itself, so the right entry goes even if the cell shows
// another row by the time the answer arrives. On failure the list is unchanged.
void QivAddressListViewController::deleteButtonClicked(ui::Control& sender) {
    auto address = addressOf(sender);
    if (!address) return;
    auto self = weakSelf<QivAddressListViewController>();
    AddressModel::address_delWithKey(
        DataStore::curMemberKey(), address->address_id, RequestHUD::spinner(self, "操作中。。。"),
        RequestHUD::hidingSpinner(self, [address](QivAddressListViewController& s, const std::string&) { s.deleted(address); }),
        RequestHUD::failureText(self));
}

// Compares pointers, not ids: std::remove moves the kept entries forward and erase cuts off the
// rest. If dataArray no longer holds this very object, nothing is erased.
void QivAddressListViewController::deleted(const AddressModelPtr& address) {
    dataArray.erase(std::remove(dataArray.begin(), dataArray.end(), address), dataArray.end());
    mTableView->reloadData();
}
