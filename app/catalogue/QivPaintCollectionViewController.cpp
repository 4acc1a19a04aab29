/*
 * Shows the goods in goodList as a two-column waterfall, filled from one of two sources. For a
 * search the caller puts the first page there before the view loads, and collectionPage reads on
 * with the filters held in the public fields. For an exhibition there are no sort tabs, and the
 * argument-free download() asks for the goods and replaces the list. A tab, a pull-down and a
 * pull-up all lead to one of these sources, and the grid is redrawn when goods arrive.
 */
#include "app/catalogue/QivPaintCollectionViewController.hpp"

#include <array>

#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kPaintGridGrey = gfx::Color::fromRGB(242, 242, 242);
constexpr double kPaintGridTop = 64;
constexpr double kPaintGridStripHeight = 37;

// A price bound as typed: its leading decimal number, 0 without one.
Money paintGridPriceBound(const std::string& text) { return Money::fromLeadingYuan(text).value_or(Money{}); }

}  // namespace

void QivPaintCollectionViewController::viewDidLoad() {
    static const std::array<const char*, 4> kTitles = {"绘画", "影像", "原创", "展览作品列表"};
    // The category is the index, so 2 gives the title 原创; a category outside 0 to 3 leaves the
    // title untouched.
    if (categoryType >= 0 && categoryType < static_cast<int>(kTitles.size())) setTitle(kTitles[categoryType]);
    view()->setBackgroundColor(kPaintGridGrey);
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto self = weakSelf<QivPaintCollectionViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(self, [](QivPaintCollectionViewController& s, ui::Control&) { s.backButtonClicked(); })));
    // Sort 1 belongs to the first tab, the one createScrollView shows as selected.
    CurSort_ID = 1;
    // Paging is set up before the tabs and the grid, since their handlers go through
    // collectionPage.
    setUpPaging();
    if (categoryType != kExhibitionCategory) createScrollView();
    createCollection();
    if (categoryType == kExhibitionCategory) {
        // Runs after createCollection, because didLoadExhibition reloads the collection view. The
        // list is emptied so that the exhibition's answer alone fills it.
        goodList.clear();
        download();
    }
}

void QivPaintCollectionViewController::backButtonClicked() { popScreen(*this); }

void QivPaintCollectionViewController::createScrollView() {
    const double width = ui::Screen::mainScreen().bounds().width();
    // Four tabs share the width: 90 points each on a 360-point screen.
    const double tabWidth = width / categoryNames_.size();
    sortStrip = ui::makeView<ui::View>({0, kPaintGridTop, width, kPaintGridStripHeight});
    sortStrip->setBackgroundColor(gfx::Color::white());
    for (std::size_t i = 0; i < categoryNames_.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({tabWidth * static_cast<double>(i), 0, tabWidth, 35});
        button->setTitle(categoryNames_[i], ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::fromRGB(89, 87, 87), ui::ControlState::Normal);
        button->setTitleColor(gfx::Color::fromRGB(101, 203, 208), ui::ControlState::Selected);
        button->titleLabel()->setFont(gfx::Font::system(15));
        // The tags run from 100 to 103, and clickSort turns them back into sorts 1 to 4.
        button->setTag(kFirstSortTag + static_cast<int>(i));
        button->addTarget(sharedSelf<QivPaintCollectionViewController>(), &QivPaintCollectionViewController::clickSort,
                          ui::ControlEvents::TouchUpInside);
        sortStrip->addSubview(button);
        sortButtons.push_back(button);
    }
    tempButton = sortButtons.front();
    tempButton->setSelected(true);
    // Two points high from y = 35, where the buttons end, down to the strip's lower edge at 37.
    sortLine = ui::makeView<ui::View>({0, 35, tabWidth, 2});
    sortLine->setBackgroundColor(gfx::Color::fromRGB(101, 203, 208));
    sortStrip->addSubview(sortLine);
    view()->addSubview(sortStrip);
}

void QivPaintCollectionViewController::createCollection() {
    const auto screen = ui::Screen::mainScreen().bounds();
    // With the tabs the grid starts at 64 + 37 = 101, without them at 64; its height is what is
    // left of the screen below that.
    const double top = categoryType == kExhibitionCategory ? kPaintGridTop : kPaintGridTop + kPaintGridStripHeight;
    auto layout = std::make_shared<ui::WaterfallLayout>();
    layout->setColumnCount(2);
    layout->setSectionInset({5, 7, 50, 6});
    layout->setColumnSpacing(7);
    layout->setItemSpacing(7);
    // The layout, the collection view and the refresh blocks get weak references: this controller
    // holds the collection view, and strong ones back to it would form a cycle.
    layout->setDelegate(weakSelf<ui::WaterfallLayoutDelegate>());
    collectionView = ui::makeView<ui::CollectionView>();
    collectionView->initWithFrame_collectionViewLayout({0, top, screen.width(), screen.height() - top}, layout);
    collectionView->setBackgroundColor(kPaintGridGrey);
    collectionView->registerClass<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier);
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    auto self = weakSelf<QivPaintCollectionViewController>();
    collectionView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, [](QivPaintCollectionViewController& s) { s.headerRefresh(); })));
    collectionView->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, [](QivPaintCollectionViewController& s) { s.footerRefresh(); })));
    view()->addSubview(collectionView);
    // Goods handed over by a search show at once, without a request.
    collectionView->reloadData();
}

std::shared_ptr<ui::CollectionViewCell> QivPaintCollectionViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier, indexPath);
    cell->setFenlei(categoryType);
    // The list must hold no null entry: it is dereferenced here, for the tile's height and on a
    // tap.
    cell->setModel(*goodList[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

double QivPaintCollectionViewController::collectionView_layout_heightForItemAtIndexPath(
    ui::CollectionView&, ui::WaterfallLayout& layout, const ui::IndexPath& indexPath) {
    // The height is worked out from the same goods the cell shows and from the layout's column
    // width, so tile and content agree.
    return RAMCollectionViewCell::heightForGoods(*goodList[static_cast<std::size_t>(indexPath.item())],
                                                 layout.itemWidth());
}

void QivPaintCollectionViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                               const ui::IndexPath& indexPath) {
    const auto& goods = goodList[static_cast<std::size_t>(indexPath.item())];
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    detail->goods = goods;
    detail->intoHome = intoHome;
    // Taken from the goods themselves and not from this grid's category; it counts from 0 where
    // gc_id_1 counts from 1, so a gc_id_1 of 3 gives 2.
    detail->categoryType = goods->gc_id_1 - 1;
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
}

void QivPaintCollectionViewController::clickSort(ui::Button& button) {
    // A tap on the tab already chosen sends no request; a pull-down is the way to load the same
    // sort again.
    if (&button == tempButton.get()) return;
    tempButton->setSelected(false);
    // The button comes as a plain reference, so the loop finds the shared pointer that tempButton
    // needs to hold.
    for (const auto& b : sortButtons) {
        if (b.get() == &button) tempButton = b;
    }
    tempButton->setSelected(true);
    // Tag 100 gives 100 - 99 = sort 1, and tag 103 gives sort 4.
    download(button.tag() - (kFirstSortTag - 1));
    auto target = sortLine->frame();
    target.origin.x = button.frame().minX();
    // The block has its own hold on the line and a finished frame in which x alone differs, so it
    // reads nothing from the controller. On a 360-point screen the third tab moves the line to x =
    // 180.
    ui::View::animate(1.0, [line = sortLine, target] { line->setFrame(target); });
}

// The grid opens on the first page its caller handed over; pulling up pages on
// through the same search, and a sort or a pull-down starts it again. An empty
// page leaves the grid as it is.
void QivPaintCollectionViewController::setUpPaging() {
    auto self = weakSelf<QivPaintCollectionViewController>();
    PagedListRules rules;
    rules.emptyReload = PagedListRules::EmptyReload::keepsShownList;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    // The first block asks for a page, the second redraws the grid. The filters and CurSort_ID are
    // read when a page is asked for, not now, so a change of sort needs no new setup.
    collectionPage.setUp(
        self, rules,
        base::bind(self,
                   [](QivPaintCollectionViewController& s, int page, QivListBlock<GoodsModel> done,
                      QivFaileBlock failed) {
                       GoodsModel::search_goods_listWithkey_words(
                           s.key_words, s.gc_id, paintGridPriceBound(s.goods_price_low),
                           paintGridPriceBound(s.goods_price_up), s.city_id, s.time_begin, s.time_end,
                           s.CurSort_ID, page, {}, std::move(done), std::move(failed));
                   }),
        base::bind(self,
                   [](QivPaintCollectionViewController& s, int, bool) { s.collectionView->reloadData(); }));
    collectionPage.adopt(1);
}

void QivPaintCollectionViewController::download(int sort) {
    // Stored before the reload, because the page block reads the sort from this field.
    CurSort_ID = sort;
    collectionPage.reload();
}

void QivPaintCollectionViewController::download() {
    // Without an exhibition there is no id to ask for, and the grid stays as it is.
    if (!activityModel) return;
    auto self = weakSelf<QivPaintCollectionViewController>();
    GoodsExhibitionModel::exhibition_goodslistWithactivity_id(
        activityModel->activity_id, {},
        base::bind(self, &QivPaintCollectionViewController::didLoadExhibition),
        base::bind(self, [](QivPaintCollectionViewController& s, const base::Error& error) {
            HUDHelper::addHUDInView(s.view(), error.message(), 1.5);
        }));
}

void QivPaintCollectionViewController::didLoadExhibition(const GoodsModelList& goods) {
    // An empty answer keeps the goods already shown, so a pull-down does not blank the grid.
    if (goods.empty()) return;
    goodList = goods;
    collectionView->reloadData();
}

void QivPaintCollectionViewController::headerRefresh() {
    if (categoryType == kExhibitionCategory) {
        download();
    } else {
        // The same sort again, so the tab and its underline stay right.
        download(CurSort_ID);
    }
    // Ends the header at once and not on the answer, so it also closes when download() sent
    // nothing or the request fails.
    collectionView->refreshHeader()->endRefreshing();
}

void QivPaintCollectionViewController::footerRefresh() {
    // An exhibition is asked for without a page number, so pulling up has nothing to load and just
    // closes the footer.
    if (categoryType != kExhibitionCategory) collectionPage.loadNextPage();
    collectionView->refreshFooter()->endRefreshing();
}
