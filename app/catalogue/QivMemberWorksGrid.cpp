/*
 * Shows one member's works as a waterfall, with goodsListArr shared by the paging that fills it
 * and the data source, layout and tap methods that read it by item index. A load or a pull goes
 * through paging to the subclass's requestPage, and the answer comes back to the callbacks of
 * setUpPaging, which reload the grid. The series_ record carries what differs between the grids,
 * so the code here branches only on its fields.
 */
#include "app/catalogue/QivMemberWorksGrid.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

namespace {

const gfx::Color kWorksGridBackground = gfx::Color::fromRGB(242, 242, 242);

}  // namespace

void QivMemberWorksGrid::viewDidLoad() {
    // Has to come before dataLoad: it creates the collection view that an arriving page reloads,
    // and it sets up the paging that dataLoad uses.
    createCollection();
    dataLoad();
    setTitle(series_.title);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivMemberWorksGrid>(), [](QivMemberWorksGrid& s, ui::Control&) { s.onClickBack(); })));
}

void QivMemberWorksGrid::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    view()->setBackgroundColor(kWorksGridBackground);
}

void QivMemberWorksGrid::createCollection() {
    collectionViewLayout = std::make_shared<ui::WaterfallLayout>();
    collectionViewLayout->setColumnCount(2);
    // On a view 375 wide the side insets take 7 and 6 and the column spacing 7, which leaves two
    // columns of 177.5. A change to one of these numbers changes the tile width and with it the
    // tile heights.
    collectionViewLayout->setSectionInset({5, 7, 50, 6});
    // What the insets and the two columns of (width - 20) / 2 leave between them.
    collectionViewLayout->setColumnSpacing(7);
    collectionViewLayout->setItemSpacing(7);
    collectionViewLayout->setDelegate(weakSelf<ui::WaterfallLayoutDelegate>());
    collectionView = ui::makeView<ui::CollectionView>();
    collectionView->initWithFrame_collectionViewLayout(view()->bounds(), collectionViewLayout);
    collectionView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    collectionView->setBackgroundColor(kWorksGridBackground);
    collectionView->registerClass<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier);
    // The controller owns the collection view, so the view gets weak references back, here and in
    // the refresh blocks; strong ones would form a cycle and keep both alive.
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    auto self = weakSelf<QivMemberWorksGrid>();
    collectionView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivMemberWorksGrid::dataRefresh)));
    collectionView->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivMemberWorksGrid::dataNextPage)));
    view()->addSubview(collectionView);
    setUpPaging();
}

// A failed page is quiet here and told in the older video twin; either way
// the next pull asks for it again, and no pull skips a page that never came.
void QivMemberWorksGrid::setUpPaging() {
    auto self = weakSelf<QivMemberWorksGrid>();
    PagedListRules rules;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    // The three callbacks ask for a page, take note of one that came and handle one that failed.
    // They capture the controller weakly, as paging is its own member and would otherwise keep its
    // owner alive.
    paging.setUp(self, rules,
                 base::bind(self,
                            [](QivMemberWorksGrid& s, int page, QivListBlock<GoodsModel> done, QivFaileBlock failed) {
                                // The spinner is handed over as the start block, and done and
                                // failed are moved into the request, so this lambda must not use
                                // them afterwards.
                                s.requestPage(page, RequestHUD::spinner(s.weakSelf<QivMemberWorksGrid>(),
                                                                        s.series_.spinnerText),
                                              std::move(done), std::move(failed));
                            }),
                 base::bind(self,
                            [](QivMemberWorksGrid& s, int, bool) {
                                // The page number and the replaced flag are ignored: whether the
                                // page was added or took the place of the list, the whole grid is
                                // read again from goodsListArr.
                                RequestHUD::hide(s);
                                s.collectionView->reloadData();
                            }),
                 base::bind(self, [](QivMemberWorksGrid& s, const base::Error& error) {
                     if (s.series_.older) {
                         RequestHUD::showFailure(s, error.message());
                     } else {
                         RequestHUD::hide(s);
                     }
                 }));
}

void QivMemberWorksGrid::dataLoad() { paging.reload(); }

// The pull indicator closes without waiting for the page callback; the spinner from setUpPaging
// marks the wait instead. The same holds for dataNextPage.
void QivMemberWorksGrid::dataRefresh() {
    paging.reload();
    collectionView->refreshHeader()->endRefreshing();
}

void QivMemberWorksGrid::dataNextPage() {
    paging.loadNextPage();
    collectionView->refreshFooter()->endRefreshing();
}

void QivMemberWorksGrid::onClickBack() { popScreen(*this); }

std::shared_ptr<ui::CollectionViewCell> QivMemberWorksGrid::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier, indexPath);
    // Zero means the series sets no mark. Cells are reused, but one grid has a single value for
    // all its tiles, so no tile inherits a mark from another kind.
    if (series_.fenlei) cell->setFenlei(series_.fenlei);
    // at() throws when the index lies beyond the list, so a change to goodsListArr has to be
    // followed by reloadData before the view asks for cells again. The entry is dereferenced and
    // must not be null.
    cell->setModel(*goodsListArr.at(static_cast<std::size_t>(indexPath.item())));
    return cell;
}

double QivMemberWorksGrid::collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&,
                                                                          ui::WaterfallLayout& layout,
                                                                          const ui::IndexPath& indexPath) {
    // Measured with the layout's own column width and the same index as the cell, so that the
    // height belongs to the goods drawn there.
    return RAMCollectionViewCell::heightForGoods(*goodsListArr.at(static_cast<std::size_t>(indexPath.item())),
                                                 layout.itemWidth());
}

void QivMemberWorksGrid::collectionView_didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) {
    // Without goods the at() below would throw.
    if (goodsListArr.empty()) return;
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    // The older twin opened it by the video flag alone.
    if (series_.older) {
        detail->isVedio = 1;
    } else {
        detail->categoryType = series_.categoryType;
    }
    // The detail gets the pointer the list holds, not a separate record.
    detail->goods = goodsListArr.at(static_cast<std::size_t>(indexPath.item()));
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
}
