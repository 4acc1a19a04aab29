/*
 * Shows the goods of one class in a two-column waterfall, under a top bar, an optional title strip
 * and a class row. The pair gc_id and gc_sort decides what is listed: the segments choose the
 * class, the drop-down sheet chooses the sort or the whole list, and both end in dataLoad. The
 * paging then asks requestPage for the pages and reloads the grid when they arrive. style_ holds
 * what differs between lists, such as the title, heights, insets and top class. Whoever changes
 * the class or the sort must do so before calling dataLoad.
 */
#include "app/catalogue/QivGoodsClassListController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/catalogue/QivSearchViewController.hpp"
#include "app/catalogue/RAMCollectionViewCell.hpp"
#include "app/catalogue/SelectedClassView.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/CartBadge.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

namespace {

const gfx::Color kClassListGrey = gfx::Color::fromRGB(242, 242, 242);
const gfx::Color kClassListTeal = gfx::Color::fromRGB(94, 185, 192);
const gfx::Color kClassListLine = gfx::Color::fromRGB(212, 212, 213);
constexpr double kClassListTopBar = 64;
constexpr double kClassListStrip = 45;
constexpr double kClassListRow = 40;

}  // namespace

// The order matters. The sort and the paging have to be ready before dataLoad asks for the first
// page. The grid is added before initUI adds the bars and the sheet, so that the sheet, added
// last, lies over the grid when it opens.
void QivGoodsClassListController::viewDidLoad() {
    dataArr.clear();
    requestClassData();
    gc_sort = 1;
    setUpPaging();
    dataLoad();
    createCollection();
    initUI();
}

void QivGoodsClassListController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    view()->setBackgroundColor(kClassListGrey);
    // initUI draws its own top bar where the navigation bar would be, so that one is hidden again
    // on each appearance.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    // Asked on each appearance and not just once, so the badge follows changes made to the cart on
    // a screen opened from here.
    requestCartNum();
}

void QivGoodsClassListController::initUI() {
    const double w = ui::Screen::mainScreen().bounds().width();
    auto self = sharedSelf<QivGoodsClassListController>();
    auto topBar = ui::makeView<ui::View>({0, 0, w, kClassListTopBar});
    topBar->setBackgroundColor(gfx::Color::fromRGB(125, 125, 125));
    auto backImage = ui::makeView<ui::ImageView>({25, 35, 10, 20});
    backImage->setImage(gfx::Image::named("back.png"));
    topBar->addSubview(backImage);
    auto backArea = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The arrow is only 10 by 20 points. This clear button, 60 by 30, covers it and the space
    // around it to make it easier to hit.
    backArea->setFrame({0, 30, 60, 30});
    backArea->addTarget(self, &QivGoodsClassListController::onClickBack, ui::ControlEvents::TouchUpInside);
    topBar->addSubview(backArea);
    auto cartImage = ui::makeView<ui::ImageView>({w - 46, 32, 25, 25});
    cartImage->setImage(gfx::Image::named("home_cart.png"));
    topBar->addSubview(cartImage);
    // The box fills the room between the back area and the cart picture. On a screen 375 wide it
    // is 244 wide and ends at 304, 25 points before the cart picture at 329.
    auto searchBox = ui::makeView<ui::ImageView>({60, 32, w - 46 - 25 - 60, 23});
    searchBox->setBackgroundColor(gfx::Color::white());
    searchBox->layer()->setCornerRadius(5);
    // The search button is a child of this image view, so the box itself has to accept touches for
    // the button to get them.
    searchBox->setUserInteractionEnabled(true);
    auto searchImage = gfx::Image::named("search1.png");
    // Wider screens stretch the box's picture but keep its right end whole.
    if (searchImage && w > 375) searchImage = searchImage->resizable({0, 0, 0, 90});
    searchBox->setImage(searchImage);
    auto placeholder = ui::makeView<ui::Label>({searchBox->frame().width() / 8, 0, searchBox->frame().width(), 23});
    placeholder->setText("请输入关键字");
    placeholder->setFont(gfx::Font::system(9));
    placeholder->setTextColor(gfx::Color::fromRGB(159, 159, 160));
    searchBox->addSubview(placeholder);
    auto searchArea = ui::Button::buttonWithType(ui::ButtonType::Custom);
    searchArea->setFrame({0, 0, searchBox->frame().width(), 23});
    searchArea->addTarget(self, &QivGoodsClassListController::onClickSearch, ui::ControlEvents::TouchUpInside);
    searchBox->addSubview(searchArea);
    topBar->addSubview(searchBox);
    auto cartArea = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Wider than the 25 point picture it covers, and added after it so that it lies on top and
    // takes the taps.
    cartArea->setFrame({w - 63, 35, 65, 30});
    cartArea->addTarget(self, &QivGoodsClassListController::onClickShopCartBtn, ui::ControlEvents::TouchUpInside);
    topBar->addSubview(cartArea);
    tipsLabel = ui::makeView<ui::Label>({w - 26, 29, 12, 12});
    tipsLabel->setText("0");
    tipsLabel->setTextColor(gfx::Color::white());
    tipsLabel->setFont(gfx::Font::system(8));
    tipsLabel->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel->setBackgroundColor(kClassListTeal);
    // Half of the 12 point side, which makes the badge a circle together with the clipping below.
    tipsLabel->layer()->setCornerRadius(6);
    tipsLabel->setClipsToBounds(true);
    // Starts hidden, so no "0" shows before the cart count is known; requestCartNum hands this
    // label to cart_badge::load.
    tipsLabel->setHidden(true);
    topBar->addSubview(tipsLabel);
    view()->addSubview(topBar);

    if (style_.titleStrip) addTitleStrip(w);

    selectBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    selectBtn->setFrame({0, classRowTop(), 70, kClassListRow});
    selectBtn->setBackgroundColor(gfx::Color::white());
    selectBtn->titleLabel()->setFont(gfx::Font::system(14));
    selectBtn->addTarget(self, &QivGoodsClassListController::selectBtnClick, ui::ControlEvents::TouchUpInside);
    // 38.5 + 1.5 = 40, so the line sits on the bottom edge of the class row, with 1 point free at
    // either side of the 70 point button.
    selectBtnUnderLineView = ui::makeView<ui::View>({1, 38.5, 68, 1.5});
    selectBtnUnderLineView->setBackgroundColor(kClassListTeal);
    selectBtn->addSubview(selectBtnUnderLineView);
    view()->addSubview(selectBtn);
    // Needs both the button and its line, so it comes after they are made.
    setClassTitle(kClassTitle);

    selectItemView = ui::makeView<SelectedClassView>({0, kSheetWaitingY, w, SelectedClassView::kHeight});
    selectItemView->setBackgroundColor(gfx::Color::white().withAlpha(0.4));
    selectItemView->setHidden(true);
    // Bound through a weak self, since the controller owns the sheet and the sheet keeps this
    // block.
    selectItemView->bindSelectedTagWithBlock(
        base::bind(weakSelf<QivGoodsClassListController>(),
                   [](QivGoodsClassListController& s, int tag, const std::string& text) { s.didSelectTag(tag, text); }));
    view()->addSubview(selectItemView);
}

// The strip naming the list under the top bar: the icon at 18, the divider 8
// points right of it, the title 8 points right of that, a fine line along its
// bottom.
void QivGoodsClassListController::addTitleStrip(double w) {
    titleView_ = ui::makeView<ui::View>({0, kClassListTopBar, w, kClassListStrip});
    titleView_->setBackgroundColor(gfx::Color::white());
    icomImg_ = ui::makeView<ui::ImageView>({18, 13.5, 18, 18});
    icomImg_->setImage(gfx::Image::named(style_.titleIcon));
    titleView_->addSubview(icomImg_);
    lineLabel_ = ui::makeView<ui::Label>({icomImg_->frame().maxX() + 8, 14, 1, 17});
    lineLabel_->setBackgroundColor(kClassListLine);
    titleView_->addSubview(lineLabel_);
    // The icon ends at 18 + 18 = 36 and the divider covers 44 to 45, so the title starts at 53 and
    // takes the rest of the width.
    const double titleX = lineLabel_->frame().maxX() + 8;
    titleLabel_ = ui::makeView<ui::Label>({titleX, 0, w - titleX, kClassListStrip});
    titleLabel_->setText(style_.title);
    titleLabel_->setFont(gfx::Font::boldSystem(16));
    titleLabel_->setTextColor(gfx::Color::fromRGB(60, 60, 62));
    titleView_->addSubview(titleLabel_);
    auto bottomLine = ui::makeView<ui::View>({0, kClassListStrip - 0.5, w, 0.5});
    bottomLine->setBackgroundColor(kClassListLine);
    titleView_->addSubview(bottomLine);
    view()->addSubview(titleView_);
}

// The layout below the top bar hangs on this value: 64 + 45 = 109 with the title strip, 64 without
// it.
double QivGoodsClassListController::stripBottom() const {
    return kClassListTopBar + (style_.titleStrip ? kClassListStrip : 0);
}

// Room for a filter row is left above the class row. With the strip and a filter row of 40 the
// class row starts at 149; without either it starts at 64.
double QivGoodsClassListController::classRowTop() const { return stripBottom() + style_.filterRowHeight; }

// Just under the class row.
double QivGoodsClassListController::sheetShownY() const {
    // A list with the strip and no filter row uses the fixed kSheetShownY; other layouts work it
    // out. With no strip and no filter row that is 64 + 40 = 104.
    return style_.titleStrip && style_.filterRowHeight == 0 ? kSheetShownY : classRowTop() + kClassListRow;
}

// The text itself decides the look: kClassTitle means no choice has been made and is black, and
// other titles are teal. Callers must therefore pass exactly kClassTitle to get the unchosen look.
void QivGoodsClassListController::setClassTitle(const std::string& title) {
    const bool whole = title == kClassTitle;
    selectBtn->setTitle(title, ui::ControlState::Normal);
    selectBtn->setTitleColor(whole ? gfx::Color::black() : kClassListTeal, ui::ControlState::Normal);
    // With stripeMarksChoice the line appears under a chosen title; without it the line appears
    // under kClassTitle and goes away once something is chosen.
    selectBtnUnderLineView->setHidden(style_.stripeMarksChoice ? whole : !whole);
}

void QivGoodsClassListController::createCollection() {
    const auto screen = ui::Screen::mainScreen().bounds();
    // The grid starts at the lower edge of the class row and takes the rest of the screen: with no
    // strip and no filter row it starts at 104 and is 563 high on a screen of 667.
    const double top = classRowTop() + kClassListRow;
    collectionViewLayout = std::make_shared<ui::WaterfallLayout>();
    collectionViewLayout->setColumnCount(2);
    // The left inset comes from style_, while the right one is fixed at 6. The 50 at the bottom
    // lets the last goods scroll clear of the screen's edge.
    collectionViewLayout->setSectionInset({5, style_.leftInset, 50, 6});
    collectionViewLayout->setColumnSpacing(style_.gap);
    collectionViewLayout->setItemSpacing(style_.gap);
    collectionViewLayout->setDelegate(weakSelf<ui::WaterfallLayoutDelegate>());
    collectionView = ui::makeView<ui::CollectionView>();
    collectionView->initWithFrame_collectionViewLayout({0, top, screen.width(), screen.height() - top},
                                                       collectionViewLayout);
    collectionView->setBackgroundColor(kClassListGrey);
    collectionView->registerClass<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier);
    collectionView->setDataSource(weakSelf<ui::CollectionViewDataSource>());
    collectionView->setDelegate(weakSelf<ui::CollectionViewDelegate>());
    auto self = weakSelf<QivGoodsClassListController>();
    collectionView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, [](QivGoodsClassListController& s) { s.dataRefresh(); })));
    collectionView->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, [](QivGoodsClassListController& s) { s.dataNextPage(); })));
    view()->addSubview(collectionView);
}

void QivGoodsClassListController::requestClassData() {
    GoodsClassModel::getGoodsClass(
        {}, base::bind(weakSelf<QivGoodsClassListController>(), &QivGoodsClassListController::createTopSelectedBarWithArr),
        {});
}

// Turns the class tree into the row of segments. It can run again with a new tree, as the old
// control is removed before the new one is made.
void QivGoodsClassListController::createTopSelectedBarWithArr(const GoodsClassModelPtr& tree) {
    // Kept before the check below, so a tree too short for this list is still cached.
    if (tree) cache[kClassTreeKey] = tree;
    // treeIndex counts from 0, so an index of 2 needs at least three entries in gc1. Without them
    // the screen keeps its class row with no segments.
    if (!tree || tree->gc1.size() <= style_.treeIndex) return;
    dataArr = tree->gc1[style_.treeIndex]->gc2;
    titleArr.clear();
    // Titles follow the order of dataArr, which lets segmentedControlChangedValue use the
    // segment's number as an index into dataArr.
    for (const auto& cls : dataArr) titleArr.push_back(cls->gc_name);
    const double w = ui::Screen::mainScreen().bounds().width();
    if (segmentedControl) segmentedControl->removeFromSuperview();
    segmentedControl = std::make_shared<ui::SegmentedControl>();
    segmentedControl->initWithItems(titleArr);
    segmentedControl->setLook(ui::SegmentedControl::Look::Stripe);
    segmentedControl->setFont(gfx::Font::system(14));
    // Starts where the 70 point selectBtn ends and fills the rest of the same row.
    segmentedControl->setFrame({70, classRowTop(), w - 70, kClassListRow});
    segmentedControl->setTintColor(kClassListTeal);
    segmentedControl->setBackgroundColor(gfx::Color::white());
    segmentedControl->addTarget(sharedSelf<QivGoodsClassListController>(),
                                &QivGoodsClassListController::segmentedControlChangedValue,
                                ui::ControlEvents::ValueChanged);
    // The segments arrive after the sheet is in place; adding them on top would cover the sheet
    // when it opens.
    view()->insertSubviewBelow(segmentedControl, selectItemView);
}

void QivGoodsClassListController::segmentedControlChangedValue(ui::SegmentedControl& control) {
    const int index = control.selectedSegmentIndex();
    // The cleared state has a negative index, and that or a number beyond the classes changes
    // nothing.
    if (index < 0 || index >= static_cast<int>(dataArr.size())) return;
    // Only the step from the whole list to a single class resets the sort to 1 and the title to
    // match. Going from one class to another keeps the sort already chosen, so this test has to
    // come before gc_id is overwritten.
    if (gc_id == style_.topClassId) {
        gc_sort = 1;
        setClassTitle("最新");
    }
    gc_id = dataArr[static_cast<std::size_t>(index)]->gc_id;
    dataLoad();
}

// The sheet's hidden flag doubles as its open or closed state, so there is no second flag to keep
// in step.
void QivGoodsClassListController::selectBtnClick() {
    if (selectItemView->isHidden()) {
        selectItemView->setHidden(false);
        slideSheet(sheetShownY(), false);
    } else {
        slideSheet(kSheetHiddenY, false);
        selectItemView->setHidden(true);
    }
}

void QivGoodsClassListController::slideSheet(double y, bool hideAfter) {
    auto frame = selectItemView->frame();
    frame.origin.y = y;
    // Only y differs from the present frame. The block holds its own copies of the sheet pointer
    // and the frame, so it does not depend on the controller.
    ui::View::animate(0.3, [sheet = selectItemView, frame] { sheet->setFrame(frame); });
    if (hideAfter) selectItemView->setHidden(true);
}

// Handles a choice in the sheet. The tag for the whole list goes back to the top class; other tags
// are sorts and need a class to work on.
void QivGoodsClassListController::didSelectTag(int tag, const std::string& title) {
    setClassTitle(title);
    if (tag == SelectedClassView::kAllTag) {
        gc_id = style_.topClassId;
        gc_sort = 1;
        // No segment may stay marked while the whole list is shown; the negative index this leaves
        // is what the other branch looks for.
        if (segmentedControl) segmentedControl->setSelectedSegmentIndex(ui::SegmentedControl::NoSegment);
    } else {
        // A sort chosen from the whole list falls to the first class, and the segment is marked to
        // agree with gc_id. If a class is already selected, or the classes have not arrived, gc_id
        // stays as it is.
        if (segmentedControl && segmentedControl->selectedSegmentIndex() < 0 && !dataArr.empty()) {
            segmentedControl->setSelectedSegmentIndex(0);
            gc_id = dataArr.front()->gc_id;
        }
        // Sort tags follow kAllTag, so kAllTag + 2 gives sort 2.
        gc_sort = tag - SelectedClassView::kAllTag;
    }
    dataLoad();
    slideSheet(sheetShownY(), true);
}

// Every page of the class and sort shown, under the indicator; a new class or
// sort starts again at page 1 and drops what the old one still had out.
void QivGoodsClassListController::setUpPaging() {
    auto self = weakSelf<QivGoodsClassListController>();
    PagedListRules rules;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    paging.setUp(self, rules,
                 base::bind(self,
                            [](QivGoodsClassListController& s, int page, QivListBlock<GoodsModel> done,
                               QivFaileBlock failed) {
                                QivFunction::showIndicatorInView(s.view(), "");
                                // The class and sort are read when the page is asked for, not when
                                // the paging is set up, so one setup serves later choices too.
                                s.requestPage(s.gc_id, s.gc_sort, page, std::move(done), std::move(failed));
                            }),
                 RequestHUD::hidingIndicator(self, [](QivGoodsClassListController& s, int, bool) {
                     // The page number and the flag are not used: the grid is reloaded whole, as
                     // its cells and heights are read from goodsListArr.
                     s.collectionView->reloadData();
                 }),
                 RequestHUD::hidingIndicator(self));
}

void QivGoodsClassListController::dataLoad() { paging.reload(); }

void QivGoodsClassListController::dataRefresh() {
    dataLoad();
    // The header closes as soon as the reload has been started; the wait itself is shown by the
    // indicator of setUpPaging. The footer in dataNextPage works the same way.
    collectionView->refreshHeader()->endRefreshing();
}

void QivGoodsClassListController::dataNextPage() {
    paging.loadNextPage();
    collectionView->refreshFooter()->endRefreshing();
}

std::shared_ptr<ui::CollectionViewCell> QivGoodsClassListController::collectionView_cellForItemAtIndexPath(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCell<RAMCollectionViewCell>(RAMCollectionViewCell::kIdentifier, indexPath);
    // A fenlei of 0 means the list has none to give, and the cell is left alone.
    if (style_.fenlei != 0) cell->setFenlei(style_.fenlei);
    // The item must lie inside goodsListArr, which is not checked here, so a change to the list
    // has to be followed by a reload of the grid.
    cell->setModel(*goodsListArr[static_cast<std::size_t>(indexPath.item())]);
    return cell;
}

double QivGoodsClassListController::collectionView_layout_heightForItemAtIndexPath(ui::CollectionView&,
                                                                                   ui::WaterfallLayout& layout,
                                                                                   const ui::IndexPath& indexPath) {
    // Measured from the same goods the cell will show, at the column's real width, so the height
    // fits the content once two columns, insets and gaps have taken their share.
    return RAMCollectionViewCell::heightForGoods(*goodsListArr[static_cast<std::size_t>(indexPath.item())],
                                                 layout.itemWidth());
}

void QivGoodsClassListController::collectionView_didSelectItemAtIndexPath(ui::CollectionView&,
                                                                          const ui::IndexPath& indexPath) {
    // A tap can still land on a cell after the list has been emptied and before the grid has
    // caught up.
    if (goodsListArr.empty()) return;
    auto detail = std::make_shared<QivPaintDetailViewController>();
    detail->init();
    // The detail screen serves several kinds of goods, so the list tells it which kind through
    // style_.
    detail->categoryType = style_.detailCategory;
    detail->isVedio = style_.detailIsVideo;
    detail->goods = goodsListArr[static_cast<std::size_t>(indexPath.item())];
    detail->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, detail);
}

void QivGoodsClassListController::onClickBack() { popScreen(*this); }

void QivGoodsClassListController::onClickSearch() {
    auto search = std::make_shared<QivSearchViewController>();
    search->init();
    search->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, search);
}

bool QivGoodsClassListController::isLogin() { return QivLoginViewController::signedInOrLogin(*this); }

void QivGoodsClassListController::onClickShopCartBtn() {
    // Without a login the tap ends here. The cart controller comes from shareCartVC, unlike the
    // search and detail screens, which are made anew for each tap.
    if (!isLogin()) return;
    pushScreen(*this, QIVCartViewController::shareCartVC());
}

void QivGoodsClassListController::requestCartNum() { cart_badge::load(tipsLabel); }
