#include "app/catalogue/QivNewVrViewController.hpp"

#include <algorithm>

#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivVRWebViewController.hpp"
#include "app/catalogue/QivVrCollectionViewCell.hpp"
#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

constexpr double kVrHallTop = 64;
constexpr double kVrGridSide = 18;
constexpr double kVrGridTop = 84;
constexpr double kVrGridSpacing = 5;
constexpr double kVrColumns = 4;
// Banner proportions: 106 wide to 88 high.
constexpr double kVrBannerWidth = 106;
constexpr double kVrBannerHeight = 88;

}  // namespace

gfx::Size QivNewVrViewController::itemSizeForScreenWidth(double screenWidth) {
    const float width = static_cast<float>((screenWidth - 2 * kVrGridSide) / kVrColumns - kVrGridSpacing);
    return {width, width / kVrBannerWidth * kVrBannerHeight};
}

void QivNewVrViewController::viewDidLoad() {
    setTitle("VR展厅");
    view()->setBackgroundColor(gfx::Color::fromRGB(241, 241, 241));
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivNewVrViewController>(), &QivNewVrViewController::backButtonClicked)));
    const auto screen = ui::Screen::mainScreen().bounds();
    const gfx::Size backdrop{screen.width(), screen.height() - kVrHallTop};
    backImgV = ui::makeView<ui::ImageView>({{0, kVrHallTop}, backdrop});
    backImgV->setImage(gfx::Image::named("vr_back.png"));
    view()->addSubview(backImgV);
    createUI();
    requestData();
}

void QivNewVrViewController::createUI() {
    const auto screen = ui::Screen::mainScreen().bounds();
    const double gridWidth = screen.width() - 2 * kVrGridSide;
    const double rowWidth = kVrColumns * itemSizeForScreenWidth(screen.width()).width + (kVrColumns - 1) * kVrGridSpacing;
    // What four items and their spacing leave of the grid's width, half on each side.
    const double margin = std::max(0.0, (gridWidth - rowWidth) / 2);
    auto layout = std::make_shared<ui::WaterfallLayout>();
    layout->setColumnCount(static_cast<int>(kVrColumns));
    layout->setColumnSpacing(kVrGridSpacing);
    layout->setItemSpacing(kVrGridSpacing);
    layout->setSectionInset({0, margin, 0, margin});
    layout->setDelegate(weakSelf<ui::WaterfallLayoutDelegate>());
    collectView = ui::makeView<ui::CollectionView>();
    collectView->initWithFrame_collectionViewLayout(
        {kVrGridSide, kVrGridTop, screen.width() - 2 * kVrGridSide, screen.height() - kVrGridTop - 20}, layout);
    collectView->setBackgroundColor(gfx::Color::clear());
    collectView->setShowsVerticalScrollIndicator(false);
    collectView->registerClass<QivVrCollectionViewCell>(QivVrCollectionViewCell::kIdentifier);
    collectView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    view()->addSubview(collectView);
}

void QivNewVrViewController::requestData() {
    auto self = weakSelf<QivNewVrViewController>();
    VrExhibitionModel::vrexhibition_listWithtype(
        VrExhibitionModel::kCurrentType,
        RequestHUD::spinner(self, kLoadingText),
        RequestHUD::hidingSpinner(self,
                                  [](QivNewVrViewController& s, const VrExhibitionModelList& halls) {
                                      s.goodList = halls;
                                      s.collectView->reloadData();
                                  }),
        RequestHUD::failureText(self, kFailureSeconds));
}

std::shared_ptr<ui::CollectionViewCell> QivNewVrViewController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell =
        collectionView.dequeueReusableCell<QivVrCollectionViewCell>(QivVrCollectionViewCell::kIdentifier, indexPath);
    cell->bindGiftDataWithGm(*goodList[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

double QivNewVrViewController::collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&,
                                                                              ui::WaterfallLayout&,
                                                                              const ui::IndexPath&) {
    return itemSizeForScreenWidth(ui::Screen::mainScreen().bounds().width()).height;
}

void QivNewVrViewController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                     const ui::IndexPath& indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.item());
    if (item >= goodList.size()) return;
    auto web = std::make_shared<QivVRWebViewController>();
    web->init();
    web->vrModel = goodList[item];
    web->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(web, true);
}

void QivNewVrViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    hideTabBar();
}

void QivNewVrViewController::viewDidAppear(bool) { hideTabBar(); }

void QivNewVrViewController::hideTabBar() {
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivNewVrViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
