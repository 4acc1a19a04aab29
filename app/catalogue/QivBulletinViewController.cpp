#include "app/catalogue/QivBulletinViewController.hpp"

#include "app/catalogue/QivBulletinDetailViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"

void QivBulletinViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    setTitle("公告列表");
    auto background = ui::makeView<ui::ImageView>(view()->bounds());
    background->setImage(gfx::Image::named("tuijianhuodongbg.jpg"));
    background->setContentMode(gfx::ContentMode::ScaleToFill);
    background->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    view()->addSubview(background);
    auto self = weakSelf<QivBulletinViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, [](QivBulletinViewController& s) {
        if (auto nav = s.navigationController()) nav->popViewControllerAnimated(true);
    })));

    const auto screen = ui::Screen::mainScreen().bounds();
    tableView = ui::makeView<ui::TableView>({0, 64, screen.width(), screen.height() - 64});
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView);
    loadData();
}

void QivBulletinViewController::loadData() {
    ArticleModel::notice_list_allWithcurpage(
        1, {}, base::bind(weakSelf<QivBulletinViewController>(),
                          [](QivBulletinViewController& s, const ArticleModelList& articles) {
                              s.articleList = articles;
                              s.tableView->reloadData();
                          }),
        {});
}

std::shared_ptr<ui::TableViewCell> QivBulletinViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier("ident");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "ident");
    }
    cell->setBackgroundColor(gfx::Color::clear());
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    for (const auto& old : cell->contentView()->subviews()) old->removeFromSuperview();

    const auto& article = articleList[static_cast<std::size_t>(indexPath.section)];
    const double width = table.frame().width() - 24;
    auto title = ui::makeView<ui::Label>({24, 0, width, 29});
    title->setFont(DVUtils::getFontWithPX(20));
    title->setTextColor(gfx::Color::fromRGB(78, 77, 77));
    title->setNumberOfLines(0);
    title->setText(article->article_title);
    cell->contentView()->addSubview(title);
    auto date = ui::makeView<ui::Label>({24, 25, width, 25});
    date->setFont(DVUtils::getFontWithPX(18));
    date->setTextColor(gfx::Color::fromRGB(181, 181, 182));
    date->setNumberOfLines(0);
    date->setText(article->article_time);
    cell->contentView()->addSubview(date);
    return cell;
}

void QivBulletinViewController::tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
    auto detail = std::make_shared<QivBulletinDetailViewController>();
    detail->init();
    detail->model = articleList[static_cast<std::size_t>(indexPath.section)];
    if (auto nav = navigationController()) nav->pushViewController(detail, true);
    table.deselectRowAtIndexPath(indexPath, true);
}

void QivBulletinViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    hideTabBar();
}

void QivBulletinViewController::viewDidAppear(bool) {
    hideTabBar();
}

void QivBulletinViewController::hideTabBar() {
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}
