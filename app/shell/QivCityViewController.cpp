#include "app/shell/QivCityViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/AreaModel.hpp"
#include "app/shell/CityViewCell.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivCityViewController::viewDidLoad() {
    setTitle("城市");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivCityViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivCityViewController::backButtonClicked)));
    confirmButton = QivConfirmBarButton::make(base::bind(self, &QivCityViewController::confirmClicked));
    navigationItem()->setRightBarButtonItem(confirmButton.item);
    gfx::Size size = view()->frame().size;
    tableView = ui::makeView<ui::TableView>();
    tableView->initWithFrame_style({0, 0, size.width, size.height}, ui::TableViewStyle::Plain);
    tableView->registerClass<CityViewCell>("CityViewCell");
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);
    loadCities();
}

void QivCityViewController::loadCities() {
    auto self = weakSelf<QivCityViewController>();
    AreaModel::getAllCities(
        RequestHUD::spinner(self, "加载中。。。"),
        RequestHUD::hidingSpinner(self, [](QivCityViewController& page, const CapCitiesGroupList& groups) {
            page.cityArray.insert(page.cityArray.end(), groups.begin(), groups.end());
            page.tableView->reloadData();
        }),
        RequestHUD::failureText(self));
}

AreaModelPtr QivCityViewController::cityAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(cityArray.size())) return nullptr;
    const auto& cities = cityArray[static_cast<std::size_t>(indexPath.section)]->cities;
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(cities.size())) return nullptr;
    return cities[static_cast<std::size_t>(indexPath.row)];
}

int QivCityViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(cityArray.size())) return 0;
    return static_cast<int>(cityArray[static_cast<std::size_t>(section)]->cities.size());
}

std::shared_ptr<ui::TableViewCell> QivCityViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<CityViewCell>("CityViewCell", indexPath);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setTextColor(gfx::Color::black());
    cell->textLabel()->setFont(gfx::Font::system(18));
    auto city = cityAt(indexPath);
    cell->refleshData(city, static_cast<float>(view()->frame().size.width), static_cast<float>(kRowHeight));
    // Of a hot city listed twice, only the tapped occurrence carries the check.
    cell->checkSelected(selectedCity && city && city->area_id == selectedCity->area_id &&
                        indexPath.section == check_section && indexPath.row == indexRow);
    return cell;
}

std::vector<std::string> QivCityViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    std::vector<std::string> titles;
    for (const auto& group : cityArray) titles.push_back(group->cap == AreaModel::kHotCitiesCap ? "热" : group->cap);
    return titles;
}

std::shared_ptr<ui::View> QivCityViewController::tableView_viewForHeaderInSection(ui::TableView&, int section) {
    auto header = ui::makeView<ui::View>({0, 0, view()->frame().size.width, 20});
    header->setBackgroundColor(gfx::Color::fromWhite(0.9));
    auto label = ui::makeView<ui::Label>({13, 0, 250, 20});
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::black());
    label->setFont(gfx::Font::system(12));
    if (section >= 0 && section < static_cast<int>(cityArray.size())) {
        label->setText(cityArray[static_cast<std::size_t>(section)]->cap);
    }
    header->addSubview(label);
    return header;
}

void QivCityViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto city = cityAt(indexPath);
    if (!city) return;
    check_section = indexPath.section;
    indexRow = indexPath.row;
    selectedCity = city;
    table.reloadData();
}

void QivCityViewController::confirmClicked() {
    if (auto receiver = delegate.lock()) receiver->cityConfirm(selectedCity);
    backButtonClicked();
}

void QivCityViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
