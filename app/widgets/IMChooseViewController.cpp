#include "app/widgets/IMChooseViewController.hpp"

#include <algorithm>

#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/LetterSectionHeader.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {
constexpr const char* kChooseCell = "Cell";
}

void IMChooseViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(ui::RectEdges::None);
    indexCollation = &ui::IndexedCollation::currentCollation();

    auto self = weakSelf<IMChooseViewController>();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 60, 40});
    button->setBackgroundColor(gfx::Color::clear());
    if (defaultEditing) {
        button->setTitle(base::localizedOr("down", ""), ui::ControlState::Normal);
        button->addAction(base::bind(self, [](IMChooseViewController& s) { s.doneAction(); }),
                          ui::ControlEvents::TouchUpInside);
    } else {
        button->setTitle(base::localizedOr("choose", ""), ui::ControlState::Normal);
        button->setTitle(base::localizedOr("down", ""), ui::ControlState::Selected);
        button->addAction(base::bind(self, [](IMChooseViewController& s, ui::Control& sender) {
                              if (auto* b = dynamic_cast<ui::Button*>(&sender)) s.chooseAction(*b);
                          }),
                          ui::ControlEvents::TouchUpInside);
    }
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(button);
    navigationItem()->setRightBarButtonItem(item);

    view()->addSubview(tableView());
    tableView()->setEditing(defaultEditing, false);
    if (viewDidLoadBlock) viewDidLoadBlock(*this);
    loadDataSource();
}

const std::shared_ptr<ui::TableView>& IMChooseViewController::tableView() {
    if (!tableView_) {
        const auto size = view()->frame().size;
        tableView_ = ui::makeView<ui::TableView>({0, 0, size.width, size.height});
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        tableView_->setBackgroundColor(gfx::Color::white());
        tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        tableView_->setAllowsMultipleSelectionDuringEditing(true);
        tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
        tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
        tableView_->setTableFooterView(ui::makeView<ui::View>());
    }
    return tableView_;
}

std::vector<std::vector<IMChooseViewController::Record>> IMChooseViewController::sortRecords(
    const std::vector<Record>& records) {
    const auto& collation = indexCollation ? *indexCollation : ui::IndexedCollation::currentCollation();
    sectionTitles = collation.sectionTitles();
    std::vector<std::vector<Record>> sections(sectionTitles.size());
    if (objectComparisonStringBlock) {
        for (const auto& record : records) {
            const int section = sectionForString(objectComparisonStringBlock(record));
            if (section >= 0 && section < static_cast<int>(sections.size())) {
                sections[static_cast<std::size_t>(section)].push_back(record);
            }
        }
    }
    if (comparisonObjectSelector) {
        for (auto& section : sections) std::stable_sort(section.begin(), section.end(), comparisonObjectSelector);
    }
    return sections;
}

int IMChooseViewController::sectionForString(const std::optional<std::string>& text) const {
    if (!text || text->empty()) return -1;
    const auto& collation = indexCollation ? *indexCollation : ui::IndexedCollation::currentCollation();
    // The collation files by letter whatever its case.
    return collation.sectionForObject(*text);
}

void IMChooseViewController::loadDataSource() {
    auto d = delegate.lock();
    if (!d) return;
    showHudInView(*this, view(), base::localizedOr("loadData", ""));
    auto records = d->viewControllerLoadDataSource(*this);
    if (records) {
        for (auto& section : sortRecords(*records)) dataSource.push_back(std::move(section));
    }
    hideHud(*this);
    tableView()->reloadData();
}

void IMChooseViewController::chooseAction(ui::Button& sender) {
    sender.setSelected(!sender.isSelected());
    if (sender.isSelected()) {
        tableView()->setEditing(true, true);
    } else {
        tableView()->setEditing(false, true);
        doneAction();
    }
}

void IMChooseViewController::doneAction() {
    if (auto d = delegate.lock()) {
        std::vector<Record> chosen;
        for (const auto& indexPath : selectedIndexPaths) {
            if (const auto* record = recordAt(indexPath)) chosen.push_back(*record);
        }
        auto answer = d->viewController_didFinishSelectedSources(*this, chosen);
        if (answer && !*answer) return;
    }
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool IMChooseViewController::sectionShows(int section) const {
    if (showAllIndex) return true;
    return section >= 0 && section < static_cast<int>(dataSource.size()) &&
           !dataSource[static_cast<std::size_t>(section)].empty();
}

const IMChooseViewController::Record* IMChooseViewController::recordAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(dataSource.size())) return nullptr;
    const auto& section = dataSource[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(section.size())) return nullptr;
    return &section[static_cast<std::size_t>(indexPath.row)];
}

int IMChooseViewController::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(dataSource.size()); }

int IMChooseViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(dataSource.size())) return 0;
    return static_cast<int>(dataSource[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> IMChooseViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    if (cellForRowAtIndexPath) return cellForRowAtIndexPath(table, indexPath);
    auto cell = table.dequeueReusableCellWithIdentifier(kChooseCell);
    if (!cell) {
        cell = ui::makeView<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Subtitle, kChooseCell);
    }
    return cell;
}

std::vector<std::string> IMChooseViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    if (showAllIndex) return sectionTitles;
    return filledSectionTitles(sectionTitles, dataSource);
}

int IMChooseViewController::tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) {
    return sectionTitled(sectionTitles, title, index);
}

std::optional<double> IMChooseViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    if (heightForRowAtIndexPathCompletion) {
        if (const auto* record = recordAt(indexPath)) return heightForRowAtIndexPathCompletion(*record);
    }
    return kRowHeight;
}

std::optional<double> IMChooseViewController::tableView_heightForHeaderInSection(ui::TableView&, int section) {
    return sectionShows(section) ? kLetterSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> IMChooseViewController::tableView_viewForHeaderInSection(ui::TableView& table, int section) {
    if (!sectionShows(section) || section < 0 || section >= static_cast<int>(sectionTitles.size())) return nullptr;
    return makeLetterSectionHeader(sectionTitles[static_cast<std::size_t>(section)], table.frame().size.width);
}

void IMChooseViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    if (didSelectRowAtIndexPathCompletion) {
        if (const auto* record = recordAt(indexPath)) didSelectRowAtIndexPathCompletion(*record);
        return;
    }
    if (std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath) == selectedIndexPaths.end()) {
        selectedIndexPaths.push_back(indexPath);
    }
}

void IMChooseViewController::tableView_didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    auto found = std::find(selectedIndexPaths.begin(), selectedIndexPaths.end(), indexPath);
    if (found != selectedIndexPaths.end()) selectedIndexPaths.erase(found);
}
