#include "app/catalogue/QivZsVideosListViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"

void QivZsVideosListViewController::viewDidLoad() {
    createCollection();
    dataLoad();
    setTitle("视频系列");
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(
        weakSelf<QivZsVideosListViewController>(), [](QivZsVideosListViewController& s, ui::Control&) { s.onClickBack(); })));
}

void QivZsVideosListViewController::createCollection() {
    collectionViewLayout = std::make_shared<ui::WaterfallLayout>();
    collectionViewLayout->setColumnCount(2);
    collectionViewLayout->setSectionInset({5, 7, 50, 6});
    // What the insets and the two columns of (width - 20) / 2 leave between them.
    collectionViewLayout->setColumnSpacing(7);
    collectionViewLayout->setItemSpacing(7);
    collectionViewLayout->setDelegate(weakSelf<ui::WaterfallLayoutDelegate>());
    collectionView = ui::makeView<ui::CollectionView>();
    collectionView->initWithFrame_collectionViewLayout(view()->bounds(), collectionViewLayout);
    collectionView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    collectionView->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    collectionView->registerClass<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier);
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    auto self = weakSelf<QivZsVideosListViewController>();
    collectionView->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivZsVideosListViewController::dataRefresh)));
    collectionView->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivZsVideosListViewController::dataNextPage)));
    view()->addSubview(collectionView);
    setUpPaging();
}

// A failed page is quiet here and told in the older twin; either way the
// next pull asks for it again.
void QivZsVideosListViewController::setUpPaging() {
    auto self = weakSelf<QivZsVideosListViewController>();
    PagedListRules rules;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    paging.setUp(self, rules,
                 base::bind(self,
                            [](QivZsVideosListViewController& s, int page, QivListBlock<GoodsModel> done,
                               QivFaileBlock failed) {
                                SnsFriendModel::friends_videosWithmember_id(
                                    s.member_id, RequestHUD::spinner(s.weakSelf<QivZsVideosListViewController>(),
                                                                     s.twin_.spinnerText),
                                    page, std::move(done), std::move(failed));
                            }),
                 base::bind(self,
                            [](QivZsVideosListViewController& s, int, bool) {
                                RequestHUD::hide(s);
                                s.collectionView->reloadData();
                            }),
                 base::bind(self, [](QivZsVideosListViewController& s, const base::Error& error) {
                     if (s.twin_.older) {
                         RequestHUD::showFailure(s, error.message());
                     } else {
                         RequestHUD::hide(s);
                     }
                 }));
}

void QivZsVideosListViewController::dataLoad() { paging.reload(); }

void QivZsVideosListViewController::dataRefresh() {
    paging.reload();
    collectionView->refreshHeader()->endRefreshing();
}

void QivZsVideosListViewController::dataNextPage() {
    paging.loadNextPage();
    collectionView->refreshFooter()->endRefreshing();
}

void QivZsVideosListViewController::onClickBack() { popScreen(*this); }

std::shared_ptr<ui::CollectionViewCell> QivZsVideosListViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier, indexPath);
    if (!twin_.older) cell->setFenlei(1);
    cell->setModel(*goodsListArr.at(static_cast<std::size_t>(indexPath.item())));
    return cell;
}

double QivZsVideosListViewController::collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&,
                                                                                     ui::WaterfallLayout& layout,
                                                                                     const ui::IndexPath& indexPath) {
    return RAMCollectionViewCell::heightForGoods(*goodsListArr.at(static_cast<std::size_t>(indexPath.item())),
                                                 layout.itemWidth());
}

void QivZsVideosListViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                            const ui::IndexPath& indexPath) {
    if (goodsListArr.empty()) return;
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    // The older twin opened it by the video flag alone.
    if (twin_.older) {
        detail->isVedio = 1;
    } else {
        detail->categoryType = QivPaintDetailViewController::kVideo;
    }
    detail->goods = goodsListArr.at(static_cast<std::size_t>(indexPath.item()));
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
}

void QivUserVideoListViewController::initWithNick(const std::string& nick, int memberId) {
    init();
    nick_ = nick;
    member_id = memberId;
}

void QivUserVideoListViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    setTitle(nick_ + "的影像");
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(
        weakSelf<QivUserVideoListViewController>(),
        [](QivUserVideoListViewController& s, ui::Control&) { s.backButtonClicked(); })));
    createCollection();
    dataRefresh();
}

void QivUserVideoListViewController::viewWillAppear(bool animated) {
    QivZsVideosListViewController::viewWillAppear(animated);
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
}
