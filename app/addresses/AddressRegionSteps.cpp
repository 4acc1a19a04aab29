/*
 * Narrows an address down through pushed lists, from province to city to district. The shared base
 * builds the screen, requests the regions under a parent id and fills the rows, while the
 * subclasses decide which parent to ask for and where a tap leads. Loading begins before a step is
 * pushed, so the reply and the view may come in either order. Choices travel forward through
 * setters until the last step hands them over.
 */
#include "app/addresses/AddressRegionSteps.hpp"

#include "app/addresses/AddressHUD.hpp"
#include "app/addresses/NewAddressViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace {

constexpr const char* kRegionCell = "UITableViewCell";

}  // namespace

void AddressRegionStep::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    // The table starts below the bar itself.
    setAutomaticallyAdjustsScrollViewInsets(false);
    setTitle(stepTitle());
    auto self = weakSelf<AddressRegionStep>();
    // This back button and the header's own arrow below run the same handler, and both hold the
    // screen weakly, so neither keeps a popped step alive.
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &AddressRegionStep::buttonClickEvent)));
    const auto bounds = view()->bounds();
    headerView = ui::makeView({0, 0, bounds.width(), 64});
    headerView->setBackgroundColor(gfx::Color::fromRGB(125, 125, 125));
    headerBackButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    headerBackButton->setFrame({0, 24, 51, 33});
    headerBackButton->setImage(gfx::Image::named("Icon_Back_"), ui::ControlState::Normal);
    headerBackButton->addAction(base::bind(self, &AddressRegionStep::buttonClickEvent),
                                ui::ControlEvents::TouchUpInside);
    headerTitleLabel = ui::makeView<ui::Label>({0, 18, bounds.width(), 44});
    headerTitleLabel->setFont(gfx::Font::named("Helvetica-Bold", 17).value_or(gfx::Font::boldSystem(17)));
    headerTitleLabel->setTextAlignment(gfx::TextAlignment::Center);
    headerTitleLabel->setTextColor(gfx::Color::white());
    headerTitleLabel->setText(stepTitle());
    view()->addSubview(headerView);
    view()->addSubview(headerBackButton);
    view()->addSubview(headerTitleLabel);
    tableView = ui::makeView<ui::TableView>({0, 64, bounds.width(), bounds.height() - 64});
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setSeparatorStyle(showsSeparators() ? ui::TableViewCellSeparatorStyle::SingleLine
                                                   : ui::TableViewCellSeparatorStyle::None);
    tableView->setSeparatorColor(gfx::Color::fromRGB(224, 224, 224));
    // Rows past the last draw no separators.
    tableView->setTableFooterView(ui::makeView());
    tableView->registerClass<ui::TableViewCell>(kRegionCell);
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);
}

void AddressRegionStep::buttonClickEvent() { popScreen(*this); }

std::shared_ptr<ui::TableViewCell> AddressRegionStep::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<ui::TableViewCell>(kRegionCell, indexPath);
    cell->setTag(indexPath.row);
    // The subscript is unchecked: it relies on the table's row count coming from this same array,
    // so any change to the array must be followed by a reload.
    cell->textLabel()->setText(array[indexPath.row]->area_name);
    return cell;
}

void AddressRegionStep::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    const auto region = array.at(indexPath.row);
    picked(region);
    table.deselectRowAtIndexPath(indexPath, true);
}

void AddressRegionStep::loadChildren(int parentId) {
    auto self = weakSelf<AddressRegionStep>();
    AddressModel::area_listWithkey(
        DataStore::curMemberKey(), parentId, [] { address_hud::spinner("请求数据中"); },
        [self](const std::vector<AddressModelPtr>& regions) {
            // The HUD sits in the key window, not in this step's view, so it is hidden before
            // asking whether the step still exists; otherwise a step popped during the request
            // would leave the spinner behind.
            address_hud::hide();
            if (auto step = self.lock()) step->arrived(regions);
        },
        [](const base::Error& error) { address_hud::text(error.message()); });
}

void AddressRegionStep::arrived(const std::vector<AddressModelPtr>& regions) {
    array.insert(array.end(), regions.begin(), regions.end());
    // With no table yet, the reply came before viewDidLoad; the rows wait in the array and the
    // table reads them once it is built.
    if (tableView) tableView->reloadData();
}

void AddressProvinceViewController::init() {
    ui::ViewController::init();
    // Provinces are the top level, so the request goes out with parent id 0.
    loadChildren(0);
}

void AddressProvinceViewController::picked(const AddressModelPtr& region) {
    auto city = std::make_shared<AddressCityViewController>();
    city->init();
    city->setProvinceModel(region);
    pushScreen(*this, city);
}

void AddressCityViewController::setProvinceModel(const AddressModelPtr& province) {
    provinceModel_ = province;
    // A null province is stored but sends no request, which leaves the list empty.
    if (province) loadChildren(province->area_id);
}

void AddressCityViewController::picked(const AddressModelPtr& region) {
    auto district = std::make_shared<AddressDistrictViewController>();
    district->init();
    district->setProvinceModel(provinceModel_);
    district->setCityModel(region);
    pushScreen(*this, district);
}

void AddressDistrictViewController::setCityModel(const AddressModelPtr& city) {
    cityModel_ = city;
    if (city) loadChildren(city->area_id);
}

// Searches the navigation stack for the address editor, fills it and then pops to it, which takes
// the region steps above it off in one go. Without a navigation controller, or with no editor on
// the stack, the tap changes nothing.
void AddressDistrictViewController::picked(const AddressModelPtr& region) {
    auto nav = navigationController();
    if (!nav) return;
    for (const auto& controller : nav->viewControllers()) {
        if (auto editor = std::dynamic_pointer_cast<NewAddressViewController>(controller)) {
            editor->setAddress(provinceModel_, cityModel_, region);
            nav->popToViewController(editor, true);
            // Leaving here also ends the loop over a stack that the pop has just changed.
            return;
        }
    }
}
