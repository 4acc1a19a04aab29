/*
 * Keeps two parallel vectors behind the table, the section titles and the rows of names under
 * them, and redraws from them. A refresh, either the one started at load or a pull, asks the
 * contact manager for the names, has them split into letter sections and reloads the table; a
 * deletion edits the rows in place. The row count method doubles as the bounds check for the cell,
 * delete and header methods. A section may be empty and still keep its place, so the two vectors
 * have to stay matched by index.
 */
#include "app/contacts/BlackListViewController.hpp"

#include <algorithm>

#include "app/contacts/ChineseToPinyin.hpp"
#include "app/foundation/UIViewController+HUD.hpp"
#include "app/widgets/BaseTableViewCell.hpp"
#include "app/widgets/ChatRefreshDrop.hpp"
#include "app/widgets/LetterSectionHeader.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ContactManager.hpp"
#include "services/im/ImClient.hpp"

namespace {
constexpr const char* kBlockedCell = "Cell";
}

void BlackListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(base::localizedOr("friend.black", ""));
    auto root = view();
    tableView = ui::makeView<ui::TableView>(root->bounds());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::white());
    tableView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight | ui::Autoresizing::FlexibleWidth);
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView->setTableFooterView(ui::makeView<ui::View>());
    root->addSubview(tableView);
    // The drop view sits inside the table so that it moves with the content. It learns of
    // scrolling only through the two scroll methods below, which pass the table's events on.
    slimeView = makeChatRefreshDrop(root->bounds().size.width, weakSelf<ui::RefreshDropViewDelegate>());
    tableView->addSubview(slimeView);
    // Loads the list as a pull would, once.
    slimeView->setLoadingWithExpansion();
}

void BlackListViewController::reloadDataSource() {
    im::ImErrorOpt error;
    auto blocked = im::ImClient::shared().contactManager().fetchBlockedList(error);
    // A missing result is the failure; an empty list is a valid answer, goes on below and clears
    // the table.
    if (!blocked) {
        showHint(*this, base::localizedOr("friend.blackFetchFail", ""));
        return;
    }
    // The call also refills sectionTitles, so rows and titles change together before the table is
    // asked to reload.
    dataSource = sortDataArray(*blocked);
    tableView->reloadData();
}

std::vector<std::vector<std::string>> BlackListViewController::sortDataArray(
    const std::vector<std::string>& names) {
    // The key function returns the name itself, since the items being sorted are plain names.
    auto sections = PinyinSections<std::string>::make(names, [](const std::string& name) { return name; });
    sectionTitles = std::move(sections.titles);
    return std::move(sections.sections);
}

int BlackListViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside the list counts as having no rows, which lets callers test a row against
    // this count before they index dataSource.
    if (section < 0 || section >= static_cast<int>(dataSource.size())) return 0;
    return static_cast<int>(dataSource[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> BlackListViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<BaseTableViewCell>(table.dequeueReusableCellWithIdentifier(kBlockedCell));
    if (!cell) {
        cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, kBlockedCell);
    }
    cell->imageView()->setImage(gfx::Image::named("chatListCellHead.png"));
    // A row past the end still gets a cell, because the table needs one; only the name is left
    // unset.
    if (indexPath.row < tableView_numberOfRowsInSection(table, indexPath.section)) {
        cell->textLabel()->setText(
            dataSource[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

void BlackListViewController::tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                           const ui::IndexPath& indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (indexPath.row < 0 || indexPath.row >= tableView_numberOfRowsInSection(table, indexPath.section)) return;
    auto& section = dataSource[static_cast<std::size_t>(indexPath.section)];
    // The server is asked first and the row goes only when no error comes back, so a refused
    // unblock leaves the list as it was.
    if (auto error = im::ImClient::shared().contactManager().unblockBuddy(section[static_cast<std::size_t>(indexPath.row)])) {
        showHint(*this, error->description);
        return;
    }
    // The section stays even when its last name goes. Removing it would shift the later sections
    // away from their titles: with B and C at 0 and 1, dropping B would show C's names under B.
    section.erase(section.begin() + indexPath.row);
    table.reloadData();
}

std::vector<std::string> BlackListViewController::sectionIndexTitlesForTableView(ui::TableView&) {
    return filledSectionTitles(sectionTitles, dataSource);
}

int BlackListViewController::tableView_sectionForSectionIndexTitle(ui::TableView&, const std::string& title, int index) {
    return sectionTitled(sectionTitles, title, index);
}

std::optional<double> BlackListViewController::tableView_heightForHeaderInSection(ui::TableView& table, int section) {
    // An emptied section takes no header space, so it disappears from view while keeping its
    // index.
    return tableView_numberOfRowsInSection(table, section) > 0 ? kLetterSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> BlackListViewController::tableView_viewForHeaderInSection(ui::TableView& table, int section) {
    if (tableView_numberOfRowsInSection(table, section) == 0 || section >= static_cast<int>(sectionTitles.size())) {
        return nullptr;
    }
    return makeLetterSectionHeader(sectionTitles[static_cast<std::size_t>(section)], table.frame().size.width);
}

void BlackListViewController::scrollViewDidScroll(ui::ScrollView&) {
    // The table gets its delegate in viewDidLoad before the drop view is made, so a scroll event
    // can find this pointer still null.
    if (slimeView) slimeView->scrollViewDidScroll();
}

void BlackListViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (slimeView) slimeView->scrollViewDidEndDraging();
}

void BlackListViewController::slimeRefreshStartRefresh(ui::RefreshDropView& refreshView) {
    reloadDataSource();
    // Reached after a failed read too, since reloadDataSource returns normally in both cases;
    // otherwise the drop would go on showing its loading state.
    refreshView.endRefresh();
}
