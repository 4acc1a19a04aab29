/*
 * Keeps the loaded addresses in addressArray, which backs the table row for row, so a row number
 * is also an index into it. Each load empties the array and the table first, then listArrived
 * fills them or listFailed puts a notice in their place. A tap or a delete button stores its row
 * in selectTag and raises an alert; the answer comes back later and looks the address up again
 * through selected(). Deleting an address or saving one in the editor starts a new load instead of
 * patching the array.
 */
#include "app/addresses/AddressViewController.hpp"

#include "app/addresses/AddressHUD.hpp"
#include "app/addresses/NewAddressViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Storyboard.hpp"

namespace {

// Both alerts report to alertView_clickedButtonAtIndex, which tells them apart by these tags, so
// the two values must differ.
constexpr int kDeleteAlert = 1;
constexpr int kDefaultAlert = 2;
// Shared by the table's height and the bottom bar's position, which keeps the two flush.
constexpr double kBarHeight = 60;

}  // namespace

// initView has to come first: it creates titleLab, which is filled from title() below.
void AddressViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initView();
    setTitle("收货地址");
    titleLab->setText(title());
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<AddressViewController>(), &AddressViewController::backButtonClicked)));
}

// Brings the bar back on every appearance, without animation, in case the screen shown before had
// hidden it.
void AddressViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// Falls back to the bold system font of the same size when Helvetica-Bold is not found. It is
// static because the address editor builds its title with it too.
std::shared_ptr<ui::Label> AddressViewController::makeTitleLab() {
    auto label = ui::makeView<ui::Label>({0, 0, 180, 25});
    label->setFont(gfx::Font::named("Helvetica-Bold", 20).value_or(gfx::Font::boldSystem(20)));
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

void AddressViewController::initView() {
    view()->setBackgroundColor(gfx::Color::fromRGB(240, 239, 245));
    titleLab = makeTitleLab();
    navigationItem()->setTitleView(titleLab);
    // The table starts below the bar itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    const auto bounds = view()->bounds();
    // With bounds 667 high the table gets 667 - 64 - 60 = 543 points and ends at 607, where the
    // bottom bar starts.
    myTableView = ui::makeView<ui::TableView>({0, 64, bounds.width(), bounds.height() - 64 - kBarHeight});
    myTableView->setBackgroundColor(gfx::Color::clear());
    myTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    myTableView->registerClass<AddressTableViewCell>(AddressTableViewCell::kIdentifier);
    // The screen owns the table, so the table gets only weak references back; strong ones would
    // keep both alive for good.
    myTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    myTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    myTableView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(weakSelf<AddressViewController>(), &AddressViewController::getAddressListRequest)));
    view()->addSubview(myTableView);

    // The bar sticks out one point to the left, right and bottom, which puts those border lines
    // off screen and leaves only the top one visible.
    tabBarView = ui::makeView({-1, bounds.height() - kBarHeight, bounds.width() + 2, kBarHeight + 1});
    tabBarView->setBackgroundColor(gfx::Color::white());
    tabBarView->layer()->setBorderWidth(1);
    tabBarView->layer()->setBorderColor(gfx::Color::fromRGB(235, 234, 240));
    view()->addSubview(tabBarView);
    // The bar starts at -1, so 16 here is 15 on screen, and a width of w - 30 leaves 15 on the
    // right as well.
    addAddressBtn = ui::makeView<ui::Button>({16, 9, bounds.width() - 30, 42});
    addAddressBtn->setBackgroundColor(gfx::Color(0.34, 0.70, 0.74, 1));
    addAddressBtn->layer()->setCornerRadius(8);
    addAddressBtn->setTitle("新增收货地址", ui::ControlState::Normal);
    addAddressBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    addAddressBtn->titleLabel()->setFont(gfx::Font::boldSystem(16));
    addAddressBtn->addAction(base::bind(weakSelf<AddressViewController>(), &AddressViewController::addAddress),
                             ui::ControlEvents::TouchUpInside);
    tabBarView->addSubview(addAddressBtn);

    // The first load comes last because it reloads the table and may put a notice in it.
    selectTag = -1;
    addressArray.clear();
    getAddressListRequest();
}

void AddressViewController::backBtn() { backButtonClicked(); }

void AddressViewController::backButtonClicked() { popScreen(*this); }

// The rows give way at once, so no row is offered that a reload may drop.
void AddressViewController::getAddressListRequest() {
    // The array and the table are emptied together: a table still counting old rows would ask for
    // a cell whose index addressArray.at() rejects by throwing.
    addressArray.clear();
    if (myTableView) {
        myTableView->reloadData();
        ListNotice::hide(*myTableView);
    }
    // A visitor has no book to ask for; the server would only refuse.
    if (DataStore::curMemberKey().empty()) {
        // A pull may have started this call, and with no request sent no answer would ever stop
        // its refresh header.
        endRefreshing();
        return;
    }
    // The answer may come after the book was closed, so the handlers hold it weakly.
    auto self = weakSelf<AddressViewController>();
    AddressModel::address_listWithKey(
        DataStore::curMemberKey(), [] { address_hud::spinner("请求数据中"); },
        [self](const std::vector<AddressModelPtr>& addresses) {
            // Outside the check below, so the spinner goes away even if the book is already gone.
            address_hud::hide();
            if (auto book = self.lock()) book->listArrived(addresses);
        },
        [self](const base::Error& error) {
            address_hud::text(error.message());
            if (auto book = self.lock()) book->listFailed();
        });
}

// getAddressListRequest is public and can get here for a visitor before initView has made the
// table, hence the checks.
void AddressViewController::endRefreshing() {
    if (myTableView && myTableView->refreshHeader()) myTableView->refreshHeader()->endRefreshing();
}

// The rows went when the load began, so there is never anything to keep: the
// book says it failed, and pulling it down asks again.
void AddressViewController::listFailed() {
    endRefreshing();
    ListNotice::show(*myTableView, ListNotice::kLoadFailed);
}

// The table takes its row count from addressArray, so the reload must follow the insert.
void AddressViewController::listArrived(const std::vector<AddressModelPtr>& addresses) {
    endRefreshing();
    addressArray.insert(addressArray.end(), addresses.begin(), addresses.end());
    myTableView->reloadData();
    // A book with no address says so; "新增收货地址" below adds the first.
    ListNotice::show(*myTableView, addressArray.empty() ? ListNotice::kNoAddresses : "");
}

std::shared_ptr<ui::TableViewCell> AddressViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<AddressTableViewCell>(AddressTableViewCell::kIdentifier, indexPath);
    // A dequeued cell may have served another row before, so its tag, delegate and address are all
    // set anew each time.
    cell->setTag(indexPath.row);
    cell->myDelegate = weakSelf<AddressTableViewCellDelegate>();
    cell->setAddress(*addressArray.at(indexPath.row));
    return cell;
}

void AddressViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(addressArray.size())) return;
    if (isFromGood) {
        // Holding the pointer here keeps the address alive even if the callback makes the list
        // reload and empties the array.
        const auto address = addressArray[indexPath.row];
        if (selectNewAddressBlockEvent) selectNewAddressBlockEvent(address);
        popScreen(*this);
        return;
    }
    // The alert does not carry the row, so it is kept here until the answer arrives.
    selectTag = indexPath.row;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", "是否设为默认地址？", weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {"确定"});
    alert->setTag(kDefaultAlert);
    alert->show();
}

// Only asks; the request goes out from alertView_clickedButtonAtIndex once the member confirms.
void AddressViewController::deleteAddress(int row) {
    if (row < 0 || row >= static_cast<int>(addressArray.size())) return;
    selectTag = row;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("删除", "您确定删除", weakSelf<ui::AlertViewDelegate>(), std::string("取消"), {"确定"});
    alert->setTag(kDeleteAlert);
    alert->show();
}

// Checks the range at the time of the answer. With selectTag 2 and a list emptied by a reload, 2
// >= 0 gives nullptr and the alert is ignored; the initial -1 gives nullptr too.
AddressModelPtr AddressViewController::selected() const {
    if (selectTag < 0 || selectTag >= static_cast<int>(addressArray.size())) return nullptr;
    return addressArray[selectTag];
}

void AddressViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Index 1 is "确定"; the cancel button comes before it as 0.
    if (index != 1) return;
    const auto address = selected();
    if (!address) return;
    auto self = weakSelf<AddressViewController>();
    // These two capture nothing, so they work whether or not the book is still open.
    auto start = [] { address_hud::spinner("请求数据中"); };
    auto failure = [](const base::Error& error) { address_hud::text(error.message()); };
    if (alert.tag() == kDeleteAlert) {
        AddressModel::address_delWithKey(DataStore::curMemberKey(), address->address_id, start,
                                         [self](const std::string&) {
                                             address_hud::text("删除成功");
                                             // The row leaves the list through a fresh load, so
                                             // the book shows what the server now holds.
                                             if (auto book = self.lock()) book->getAddressListRequest();
                                         },
                                         failure);
    } else if (alert.tag() == kDefaultAlert) {
        // Nothing in addressArray changes here, and the list is not loaded again.
        AddressModel::modify_defaut_addressWithKey(DataStore::curMemberKey(), address->address_id, start,
                                                   [](const AddressModelPtr&) {
                                                       address_hud::text("设置成功");
                                                   },
                                                   failure);
    }
}

void AddressViewController::addAddress() { openEditor(nullptr); }

void AddressViewController::editAddress(int row) {
    if (row < 0 || row >= static_cast<int>(addressArray.size())) return;
    selectTag = row;
    openEditor(addressArray[row]);
}

// A null address skips editAddress and leaves the editor in its adding mode. The address must be
// handed over before the push, since the editor reads it when its view loads.
void AddressViewController::openEditor(const AddressModelPtr& address) {
    auto editor = std::dynamic_pointer_cast<NewAddressViewController>(
        ui::Storyboard::named(NewAddressViewController::kStoryboard)
            .instantiate(NewAddressViewController::kIdentifier));
    // The cast gives null if the storyboard's screen is of another type; then nothing opens.
    if (!editor) return;
    if (address) editor->editAddress(address);
    editor->changeAddressInfoEvent = base::bind(weakSelf<AddressViewController>(), &AddressViewController::getAddressListRequest);
    pushScreen(*this, editor);
}
