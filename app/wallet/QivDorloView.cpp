/*
 * Shows rows of packages under a header that names a count, and reports taps by row index. Setup
 * builds the table and header once; after that each bind replaces rows, mode and callback together
 * and reloads. The mode steers the header title, the look of each cell and what happens to a
 * tapped row. The count in the header is not part of a bind: the owner writes it to dorloLabel
 * directly.
 */
#include "app/wallet/QivDorloView.hpp"

#include <algorithm>
#include <cmath>

#include "app/wallet/QivDorloTableViewCell.hpp"
#include "app/wallet/WalletLook.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

void QivDorloView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    tableView = ui::makeView<ui::TableView>(bounds());
    // The view must already be held by a shared pointer here. The table gets weak references only,
    // since the view owns the table and strong ones would form a cycle.
    auto self = sharedSelf<QivDorloView>();
    tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView->setBounces(false);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView->setSeparatorColor(WalletLook::kRuleColor);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setSeparatorInset({});
    tableView->setLayoutMargins({});
    tableView->registerClass<QivDorloTableViewCell>(QivDorloTableViewCell::kReuseIdentifier);
    tableView->setTableHeaderView(makeHeader(frame.size.width));
    addSubview(tableView);
}

std::shared_ptr<ui::View> QivDorloView::makeHeader(double width) {
    auto header = ui::makeView<ui::View>({0, 0, width, 50});
    titleLabel = ui::makeView<ui::Label>({25, 0, 40, 50});
    titleLabel->setFont(gfx::Font::system(16));
    header->addSubview(titleLabel);
    coin_ = ui::makeView<ui::ImageView>({65, 15, 20, 20});
    coin_->setImage(gfx::Image::named("reCharge_dorlo_One.png"));
    header->addSubview(coin_);
    dorloLabel = ui::makeView<ui::Label>({90, 0, 220, 50});
    dorloLabel->setFont(gfx::Font::system(16));
    dorloLabel->setTextAlignment(gfx::TextAlignment::Left);
    dorloLabel->setTextColor(WalletLook::kAccentColor);
    header->addSubview(dorloLabel);
    auto rule = ui::makeView<ui::View>({0, 49.5, ui::Screen::mainScreen().bounds().size.width, 0.5});
    rule->setBackgroundColor(WalletLook::kRuleColor);
    header->addSubview(rule);
    // Called last because it moves all three header views; the frames given above are only
    // provisional.
    showTitle();
    return header;
}

void QivDorloView::showTitle() {
    // The two tables count two kinds of Dorlo: the member's own, spent on
    // gifts, and those received as gifts, exchanged for balance. Each says
    // which it counts ("余额" is the money balance beside them).
    titleLabel->setText(selectType == kExchangeMode ? "收到" : "可用");
    // Rounded up so that a fractional text width doesn't cut the title. With a title 32 wide the
    // coin starts at 25 + 32 + 5 = 62 and the count at 87.
    const double width = std::ceil(titleLabel->sizeThatFits({200, 50}).width);
    titleLabel->setFrame({25, 0, width, 50});
    coin_->setFrame({titleLabel->frame().maxX() + 5, 15, 20, 20});
    const double left = coin_->frame().maxX() + 5;
    // The count takes what is left less a margin of 10, and never a negative width in a very
    // narrow view.
    dorloLabel->setFrame({left, 0, std::max(0.0, bounds().width() - left - 10), 50});
}

void QivDorloView::bindDataWithArr(std::vector<base::Value> rows, int mode, base::Callback<void(int row)> selectItem) {
    array = std::move(rows);
    selectType = mode;
    block = std::move(selectItem);
    // The mode has to be stored by now, as both the title and the reloaded cells read it.
    showTitle();
    tableView->reloadData();
}

std::shared_ptr<ui::TableViewCell> QivDorloView::tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivDorloTableViewCell>(QivDorloTableViewCell::kReuseIdentifier, indexPath);
    const bool exchange = selectType == kExchangeMode;
    // Set in both directions for each cell, because a dequeued one keeps the state of its last
    // use.
    cell->middleImgV->setHidden(!exchange);
    cell->rightImgV->setHidden(!exchange);
    if (exchange) {
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    } else {
        auto marked = ui::makeView<ui::View>();
        marked->setBackgroundColor(WalletLook::kAccentColor.withAlpha(0.15));
        cell->setSelectedBackgroundView(marked);
    }
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(array.size())) {
        cell->bindDataWithDict(array[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

void QivDorloView::tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

void QivDorloView::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    // The mark is cleared before the callback runs, so no exchange row looks chosen while the
    // owner asks for confirmation.
    if (selectType == kExchangeMode) table.deselectRowAtIndexPath(indexPath, false);
    if (block) block(indexPath.row);
}
