/*
 * Builds a two-row table from dataArray and keeps one checked row at most: a tap rewrites the
 * check marks, records the title in sex and reloads the table. The confirm button passes sex to
 * the delegate and then pops, while the back button only pops. Taps therefore change nothing
 * outside the page until the choice is confirmed.
 */
#include "app/shell/QivSexViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/shell/SexCell.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivSexViewController::viewDidLoad() {
    setTitle("性别");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivSexViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivSexViewController::backButtonClicked)));
    confirmButton = QivConfirmBarButton::make(base::bind(self, &QivSexViewController::editClicked));
    navigationItem()->setRightBarButtonItem(confirmButton.item);
    // "check" is empty for a row that is not chosen and "1" for the chosen one. The row count is
    // this array's size, so it is filled before the table gets its data source.
    dataArray = {base::Value{{"title", "男"}, {"check", ""}}, base::Value{{"title", "女"}, {"check", ""}}};
    gfx::Size size = view()->frame().size;
    mTableView = ui::makeView<ui::TableView>();
    mTableView->initWithFrame_style({0, 0, size.width, size.height}, ui::TableViewStyle::Plain);
    mTableView->registerClass<SexCell>("SexCell");
    mTableView->setBackgroundColor(gfx::Color::clear());
    mTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(mTableView);
}

std::shared_ptr<ui::TableViewCell> QivSexViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<SexCell>("SexCell", indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView()->setBackgroundColor(gfx::Color::white());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->refleshData(dataArray[static_cast<std::size_t>(indexPath.row)],
                      static_cast<float>(view()->frame().size.width), 40);
    return cell;
}

void QivSexViewController::tableView_didSelectRowAtIndexPath(ui::TableView& tableView,
                                                            const ui::IndexPath& indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataArray.size())) return;
    // Clearing every row first keeps the choice single: tapping 女 after 男 leaves the checks as ""
    // and "1".
    for (auto& row : dataArray) row["check"] = "";
    auto& chosen = dataArray[static_cast<std::size_t>(indexPath.row)];
    sex = chosen.value("title", std::string());
    chosen["check"] = "1";
    tableView.reloadData();
}

void QivSexViewController::editClicked() {
    // The delegate is held weakly, so when its owner is gone the page just pops.
    if (auto receiver = delegate.lock()) receiver->sexConfirm(sex);
    backButtonClicked();
}

void QivSexViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
