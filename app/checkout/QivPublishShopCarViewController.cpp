/*
 * Shows the prototype cart as a table with one flag, isChange, deciding between buying and
 * editing. createViews builds the table and the two red buttons, then calls setRightBarButton to
 * bring the bar item and buttons in line with the flag. A tap on the bar item runs
 * modifyButtonClick, which flips the flag, repeats that step and reloads the table so that the
 * rows pick up the new mode as they are handed out.
 */
#include "app/checkout/QivPublishShopCarViewController.hpp"

#include "app/checkout/QivPrototypeParts.hpp"
#include "app/checkout/QivPublishShopCarTableViewCell.hpp"
#include "app/checkout/QivPublishShopProductView.hpp"
#include "app/checkout/QivSubmitOrderViewController.hpp"
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivPublishShopCarViewController::createViews() {
    setNavTitle(*navigationItem(), "购物车", gfx::Color::black());
    auto root = view();
    root->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    addBackBarButtonItem();
    const double w = root->bounds().width();
    auto self = weakSelf<QivPublishShopCarViewController>();

    tableView = ui::makeView<ui::TableView>({0, 0, w, qiv_prototype::contentHeight()});
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setShowsHorizontalScrollIndicator(false);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::clear());
    // The class has to be registered under this identifier before the table asks for rows, since
    // the row method gets its cells by dequeuing with it.
    tableView->registerClass<QivPublishShopCarTableViewCell>(QivPublishShopCarTableViewCell::kIdentifier);
    // The screen holds the table, so the table gets weak references back and does not keep the
    // screen alive.
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    root->addSubview(tableView);

    payButton = qiv_prototype::addBottomBar(*root, "立即购买",
                                            base::bind(self, &QivPublishShopCarViewController::payButtonClick));
    deleteButton = qiv_prototype::redButton("删除");
    deleteButton->setFrame({w - qiv_prototype::kButtonRightInset, 10, qiv_prototype::kButtonWidth,
                            qiv_prototype::kButtonHeight});
    deleteButton->addAction(base::bind(self, &QivPublishShopCarViewController::deleteButtonClick),
                            ui::ControlEvents::TouchUpInside);
    deleteButton->setHidden(true);
    root->addSubview(deleteButton);
    // Comes last because it shows and hides payButton and deleteButton, which must exist by then.
    setRightBarButton();
}

// Derives everything from isChange, so it can be called again at any time: the item names what a
// tap will do, \"取消\" while editing and \"编辑\" otherwise, and exactly one of the two red buttons
// is visible.
void QivPublishShopCarViewController::setRightBarButton() {
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithTitle(isChange ? "取消" : "编辑", ui::BarButtonItemStyle::Plain,
                        base::bind(weakSelf<QivPublishShopCarViewController>(),
                                   &QivPublishShopCarViewController::modifyButtonClick));
    navigationItem()->setRightBarButtonItem(item);
    payButton->setHidden(isChange);
    deleteButton->setHidden(!isChange);
}

void QivPublishShopCarViewController::modifyButtonClick() {
    // The flag flips first, since both calls below lead to code that reads it.
    isChange = !isChange;
    setRightBarButton();
    tableView->reloadData();
}

void QivPublishShopCarViewController::payButtonClick() {
    // Without a navigation stack the tap has no effect.
    if (auto nav = navigationController()) nav->pushViewController(ui::makeController<QivSubmitOrderViewController>(), true);
}

std::shared_ptr<ui::TableViewCell> QivPublishShopCarViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivPublishShopCarTableViewCell>(QivPublishShopCarTableViewCell::kIdentifier,
                                                                          indexPath);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::white());
    // Passed on for every row handed out, because a dequeued cell may still carry the mode it had
    // when last shown.
    cell->setIsChange(isChange);
    return cell;
}

std::optional<double> QivPublishShopCarViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                        const ui::IndexPath&) {
    // The same constant the cell lays its content out with; a different height here would cut off
    // or stretch away from the controls and the dividing line.
    return QivPublishShopProductView::kRowHeight;
}
