/*
 * Shows the records it was given as member rows and serves as its own data source and delegate.
 * Row count, cells and taps all go by dataArray, so a row's number is its record's index.
 */
#include "app/widgets/UserSearchTableView.hpp"

#include "app/widgets/CusButton.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/MemberCell.hpp"

void UserSearchTableView::setDataArray(std::vector<std::any> records) {
    dataArray = std::move(records);
    ListNotice::show(*this, dataArray.empty() ? ListNotice::kNoMembersFound : "");
}

void UserSearchTableView::initWithFrame_style(const gfx::Rect& frame, ui::TableViewStyle style) {
    TableView::initWithFrame_style(frame, style);
    dataArray.clear();
    // The name must match the one used to dequeue cells, and the class has to be registered before
    // the first row is asked for.
    registerClass<MemberCell>("MemberCell");
    // Weak references, so the table does not keep itself alive.
    setDelegate(weakSelf<ui::TableViewDelegate>());
    setDataSource(weakSelf<ui::TableViewDataSource>());
}

std::shared_ptr<ui::TableViewCell> UserSearchTableView::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<MemberCell>("MemberCell", indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    const auto& record = dataArray[static_cast<std::size_t>(indexPath.row)];
    cell->addBt->setData(record);
    cell->refleshData(record, tableView.frame().width(), 60, 1);
    // Comes after the cell is filled, so the button ends up hidden whatever filling did to it.
    cell->addBt->setHidden(true);
    return cell;
}

void UserSearchTableView::tableView_didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    // With three records only rows 0 to 2 reach the block; a tap on a row past the end just
    // deselects it.
    if (clickCellBlock && indexPath.row < static_cast<int>(dataArray.size())) {
        clickCellBlock(dataArray[static_cast<std::size_t>(indexPath.row)]);
    }
}
