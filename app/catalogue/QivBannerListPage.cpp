/*
 * Runs a screen of full-width banners in which the section number, not the row number, picks the
 * banner, both for drawing and for taps. viewDidLoad sets up the table first and then starts
 * loading, so a table is there for the rows to land in. Cells are reused but their image is made
 * afresh each time. A footer strip under each section parts the banners, and push opens a further
 * screen without the bottom bar.
 */
#include "app/catalogue/QivBannerListPage.hpp"

#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

void QivBannerListPage::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    createTableView();
    loadRows();
}

void QivBannerListPage::createTableView() {
    const auto screen = ui::Screen::mainScreen().bounds();
    tableView = ui::makeView<ui::TableView>({0, kTableTop, screen.width(), screen.height() - kHeightReserve});
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);
}

std::optional<double> QivBannerListPage::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return rowHeightForWidth(ui::Screen::mainScreen().bounds().width());
}

std::shared_ptr<ui::TableViewCell> QivBannerListPage::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("ident");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "ident");
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A reused cell still holds the banner of its earlier section; without this the image views
    // would pile up in it.
    for (const auto& old : cell->contentView()->subviews()) old->removeFromSuperview();
    const double width = ui::Screen::mainScreen().bounds().width();
    // Uses the same function as the row height answer, so the image fills the row exactly.
    auto banner = ui::makeView<ui::ImageView>({0, 0, width, rowHeightForWidth(width)});
    ui::setImageWithURL(banner, bannerAt(static_cast<std::size_t>(indexPath.section)));
    cell->contentView()->addSubview(banner);
    return cell;
}

std::shared_ptr<ui::View> QivBannerListPage::tableView_viewForFooterInSection(ui::TableView&, int) {
    auto strip = ui::makeView<ui::View>({0, 0, ui::Screen::mainScreen().bounds().width(), kFooterHeight});
    strip->setBackgroundColor(kFooterColor);
    return strip;
}

void QivBannerListPage::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
    const auto row = static_cast<std::size_t>(indexPath.section);
    // A section beyond the present row count opens nothing, but the selection is cleared either
    // way.
    if (row < rowCount()) openRow(row);
    table.deselectRowAtIndexPath(indexPath, true);
}

void QivBannerListPage::push(const std::shared_ptr<ui::ViewController>& screen) {
    // Set before the push, so that the screen already carries the setting when the transition
    // starts. Without a navigation controller nothing is shown.
    screen->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}
