/*
 * Shows the cart as one block per store, with a bar below for selecting everything, the total, and
 * settling or deleting. Each time the screen appears, PullRefresh fetches the cart, and
 * confWithDatas throws the old blocks away and builds new ones in storeControllers. Every block
 * reports changes to totalsChanged, which works out the whole bar again from the blocks, so no
 * running totals are kept. Deleting and settling both start from the ids getAllSelectedIds
 * collects. initView has to run before the other methods that touch the views.
 */
#include "app/checkout/QIVCartViewController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/checkout/CartItemViewController.hpp"
#include "app/checkout/FirmOrderViewController.hpp"
#include "app/checkout/StoreItemViewController.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr const char* kEmptyCartText = "购物车还是空的";
constexpr double kCartTopBar = 64;
constexpr double kCartBottomBar = 50;
const gfx::Color kCartGrey = gfx::Color::fromRGB(242, 242, 244);
const gfx::Color kCartAccent = gfx::Color::fromRGB(94, 185, 192);

std::string cartSettleTitle(int count) { return "结算:(" + std::to_string(count) + ")"; }

}  // namespace

// Nothing is kept here between calls, so a caller wanting the same cart again must hold on to it.
// When the storyboard yields no screen of this class, one is made by hand, and only on that path
// is init called here.
std::shared_ptr<QIVCartViewController> QIVCartViewController::shareCartVC() {
    auto screen = std::dynamic_pointer_cast<QIVCartViewController>(
        ui::Storyboard::named("QIVCartCoreStoryboard").instantiate("cartMainVc"));
    if (screen) return screen;
    screen = std::make_shared<QIVCartViewController>();
    screen->init();
    return screen;
}

void QIVCartViewController::init() {
    ui::ViewController::init();
    setTitle("购物车");
    setHidesBottomBarWhenPushed(true);
}

// Creates the views that the rest of the class uses without checking for null, so it must come
// before initWdigets, initEvent and the first PullRefresh. Sizes are taken from the main screen
// once and are not worked out again later.
void QIVCartViewController::initView() {
    auto root = view();
    root->setBackgroundColor(kCartGrey);
    const auto screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width();
    const double h = screen.height();
    auto self = weakSelf<QIVCartViewController>();

    // The screen's own top bar: the navigation bar is hidden while the cart shows.
    auto top = ui::makeView({0, 0, w, kCartTopBar});
    top->setBackgroundColor(kCartAccent);
    root->addSubview(top);
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame({4, 20, 44, 44});
    back->setImage(gfx::Image::named("back"), ui::ControlState::Normal);
    back->addAction(base::bind(self, &QIVCartViewController::backBtnClick), ui::ControlEvents::TouchUpInside);
    top->addSubview(back);
    auto title = ui::makeView<ui::Label>({w / 2 - 60, 32, 120, 20});
    title->setText("购物车");
    title->setFont(gfx::Font::boldSystem(17));
    title->setTextColor(gfx::Color::white());
    title->setTextAlignment(gfx::TextAlignment::Center);
    top->addSubview(title);
    editAllBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    editAllBtn->setFrame({w - 84, 26, 76, 32});
    editAllBtn->addAction(base::bind(self, &QIVCartViewController::editAllBTNCLick), ui::ControlEvents::TouchUpInside);
    top->addSubview(editAllBtn);

    // The scroll view fills what the two bars leave: on a screen 667 high, 667 - 64 - 50 gives
    // 553.
    mainScrollView = ui::makeView<AutoContentSizeScrollView>({0, kCartTopBar, w, h - kCartTopBar - kCartBottomBar});
    mainScrollView->setBackgroundColor(kCartGrey);
    root->addSubview(mainScrollView);
    // Height 0 is only a start; confWithDatas asks for a layout once the store blocks are in.
    rootLinerView = ui::makeView<LinerLayoutVIew>({0, 0, w, 0});
    rootLinerView->setTag(kLayoutParticipantTag);
    mainScrollView->addSubview(rootLinerView);
    emptyLabel = ui::makeView<ui::Label>({0, 120, w, 24});
    emptyLabel->setText(kEmptyCartText);
    emptyLabel->setTextAlignment(gfx::TextAlignment::Center);
    emptyLabel->setTextColor(gfx::Color::fromRGB(150, 150, 153));
    emptyLabel->setHidden(true);
    mainScrollView->addSubview(emptyLabel);

    auto bottom = ui::makeView({0, h - kCartBottomBar, w, kCartBottomBar});
    bottom->setBackgroundColor(gfx::Color::white());
    root->addSubview(bottom);
    selectAllbtn = CartItemViewController::makeCheckButton({10, 13, 24, 24});
    auto selectAllTitle = ui::makeView<ui::Label>({40, 15, 40, 20});
    selectAllTitle->setText("全选");
    selectAllTitle->setFont(gfx::Font::system(14));
    bottom->addSubview(selectAllTitle);
    selectAllbtn->addAction(base::bind(self, &QIVCartViewController::selectAllClick), ui::ControlEvents::TouchUpInside);
    bottom->addSubview(selectAllbtn);
    // The total runs from x 86 to w - 120, which leaves 10 points before the settle button at w -
    // 110.
    totalFeeLabel = ui::makeView<ui::Label>({86, 15, w - 206, 20});
    totalFeeLabel->setTextColor(gfx::Color::fromRGB(230, 60, 60));
    totalFeeLabel->setFont(gfx::Font::boldSystem(15));
    totalFeeLabel->setText("¥0.00");
    bottom->addSubview(totalFeeLabel);
    jiesuanBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    jiesuanBtn->setFrame({w - 110, 0, 110, kCartBottomBar});
    jiesuanBtn->setBackgroundColor(kCartAccent);
    jiesuanBtn->setTitle(cartSettleTitle(0), ui::ControlState::Normal);
    jiesuanBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    jiesuanBtn->addAction(base::bind(self, &QIVCartViewController::jiesuanBTNClick), ui::ControlEvents::TouchUpInside);
    bottom->addSubview(jiesuanBtn);
    // The edit panel covers the settle button while edit-all is on.
    state2View = ui::makeView({w - 110, 0, 110, kCartBottomBar});
    state2View->setBackgroundColor(gfx::Color::fromRGB(230, 60, 60));
    delMoreBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    delMoreBtn->setFrame({0, 0, 110, kCartBottomBar});
    delMoreBtn->setTitle("删除", ui::ControlState::Normal);
    delMoreBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    delMoreBtn->addAction(base::bind(self, &QIVCartViewController::delMoreClick), ui::ControlEvents::TouchUpInside);
    state2View->addSubview(delMoreBtn);
    state2View->setHidden(true);
    bottom->addSubview(state2View);

    // Added to the root last, so the grey sheet lies over both bars and the list while onDeling
    // shows it.
    indicatorView = ui::makeView({0, 0, w, h});
    indicatorView->setBackgroundColor(gfx::Color::black().withAlpha(0.2));
    indicatorView->setHidden(true);
    root->addSubview(indicatorView);
}

// The button carries both titles, and its selected state picks one. Edit mode is therefore
// switched by setSelected alone, and that state is also where editAllBTNCLick reads the mode from.
void QIVCartViewController::initWdigets() {
    editAllBtn->setTitle("编辑全部", ui::ControlState::Normal);
    editAllBtn->setTitle("完成", ui::ControlState::Selected);
    editAllBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    editAllBtn->setTitleColor(gfx::Color::white(), ui::ControlState::Selected);
}

void QIVCartViewController::initEvent() {
    mainScrollView->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(weakSelf<QIVCartViewController>(), &QIVCartViewController::PullRefresh)));
}

void QIVCartViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bar is hidden without animation, and viewWillDisappear brings it back the same way, so
    // the screens before and after the cart keep theirs.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, false);
    // Loading on each appearance means that a cart changed on another screen, for example by
    // placing an order, is fetched again on return.
    PullRefresh();
}

void QIVCartViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// Serves both the pull gesture and viewWillAppear. The bar is set back to nothing selected at
// once, without waiting for the answer; confWithDatas then works it out again from the new blocks.
void QIVCartViewController::PullRefresh() {
    selectAllbtn->setSelected(false);
    totalFeeLabel->setText("¥0.00");
    // A visitor has no cart to ask for: the screen shows it empty.
    if (DataStore::curMemberKey().empty()) {
        // No request follows on this path, so the refresh header has to be ended here or it would
        // go on spinning.
        onLoaded();
        StoreList.clear();
        confWithDatas({});
        return;
    }
    requestStoreData();
}

void QIVCartViewController::requestStoreData() {
    auto self = weakSelf<QIVCartViewController>();
    CartModel::cart_listWithKey(
        DataStore::curMemberKey(), {},
        base::bind(self,
                   [](QIVCartViewController& s, const StoreModelList& stores) {
                       // Both handlers end the refresh before anything else, so the header closes
                       // whether the load worked or not.
                       s.onLoaded();
                       s.StoreList = stores;
                       s.confWithDatas(stores);
                   }),
        base::bind(self, [](QIVCartViewController& s, const base::Error&) {
            s.onLoaded();
            // The cart shown stays; with none shown the member is told why it is blank.
            if (!s.storeControllers.empty()) return;
            // The notice borrows the empty-cart label; totalsChanged puts the usual text back
            // after the next load that works.
            s.emptyLabel->setText(ListNotice::kLoadFailed);
            s.emptyLabel->setHidden(false);
        }));
}

void QIVCartViewController::onLoaded() {
    if (auto header = mainScrollView->refreshHeader()) header->endRefreshing();
}

void QIVCartViewController::onDeling() { indicatorView->setHidden(false); }

void QIVCartViewController::onDeled() { indicatorView->setHidden(true); }

void QIVCartViewController::confWithDatas(const StoreModelList& stores) {
    // The views are taken off the screen while storeControllers still leads to them; after the
    // clear they could no longer be reached from here.
    for (const auto& block : storeControllers) {
        block->view()->removeFromSuperview();
    }
    storeControllers.clear();
    for (const auto& store : stores) {
        // Null stores and stores without cart lines get no block, so an answer made up only of
        // those shows as an empty cart.
        if (store && !store->cart_list.empty()) creatStoreItemViewWithData(store);
    }
    // A reload starts outside edit mode with nothing selected.
    editAllBtn->setSelected(false);
    state2View->setHidden(true);
    // Must follow the rebuild, because the tick, total, count and empty label are all read from
    // the blocks.
    totalsChanged();
    // The layout is forced right away, so the new blocks are placed before this returns.
    rootLinerView->setNeedsLayout();
    rootLinerView->layoutIfNeeded();
}

// Appends one block below the last, so the order of calls is the order on screen. The block gets
// totalsChanged for both of its callbacks, and through a weak reference, since the cart owns the
// block and a strong one would make a cycle.
void QIVCartViewController::creatStoreItemViewWithData(const StoreModelPtr& store) {
    const double w = view()->bounds().width();
    auto self = weakSelf<QIVCartViewController>();
    auto block = std::make_shared<StoreItemViewController>();
    block->init();
    block->bindDatasWithSelectChangeBlock(base::bind(self, &QIVCartViewController::totalsChanged),
                                          base::bind(self, &QIVCartViewController::totalsChanged), store, w);
    // Stacked under the blocks before it, 8 points apart.
    double y = 0;
    // The first block starts at 0; if it is 200 high, the second starts at 208. This reads the
    // last block, so the new one may join storeControllers only afterwards.
    if (!storeControllers.empty()) y = storeControllers.back()->view()->frame().maxY() + 8;
    auto blockView = block->view();
    // The block keeps the height it got when its data was bound; only its place and width are set
    // here.
    blockView->setFrame({0, y, w, blockView->frame().height()});
    rootLinerView->addSubview(blockView);
    storeControllers.push_back(block);
}

// The one place where the bar is brought in line with the blocks; calling it again changes nothing
// more. It can remove entries from storeControllers, so code that walks the blocks and may trigger
// it has to walk a copy.
void QIVCartViewController::totalsChanged() {
    // A store whose last line went is gone from the screen.
    std::erase_if(storeControllers, [](const auto& block) { return block->cartControllers.empty(); });
    // isChildsAllSelect is true for a cart without blocks, so the first test keeps the tick off
    // when there is nothing to select.
    selectAllbtn->setSelected(!storeControllers.empty() && isChildsAllSelect());
    totalFeeLabel->setText("¥" + calulateTotalFee().yuanText());
    jiesuanBtn->setTitle(cartSettleTitle(calulateTotalNum()), ui::ControlState::Normal);
    // The text is set each time because a failed load may have left its own notice in the label.
    emptyLabel->setText(kEmptyCartText);
    emptyLabel->setHidden(!storeControllers.empty());
}

std::string QIVCartViewController::getAllSelectedIds() const {
    // Each store's part starts with a comma; the list does not.
    std::string ids;
    for (const auto& block : storeControllers) ids += block->getAllSelectIds();
    // Parts ",12,15" and ",20" join to ",12,15,20", and dropping the first character gives
    // "12,15,20". With nothing selected the string stays empty, and substr(1) is not tried on it.
    return ids.empty() ? ids : ids.substr(1);
}

bool QIVCartViewController::isChildsAllSelect() const {
    for (const auto& block : storeControllers) {
        // A block without lines is passed over, so it cannot hold back the tick for the others.
        if (!block->cartControllers.empty() && !block->isChildsAllSelect()) return false;
    }
    return true;
}

// Adds up what each block reports for itself; an empty cart gives a default Money.
Money QIVCartViewController::calulateTotalFee() const {
    Money total;
    for (const auto& block : storeControllers) {
        total += block->calculateTotalFee();
    }
    return total;
}

// Sums the blocks' own counts, and the result stands in brackets on the settle button: blocks
// reporting 2 and 1 give "结算:(3)".
int QIVCartViewController::calulateTotalNum() const {
    int count = 0;
    for (const auto& block : storeControllers) {
        count += block->calculateSelectNum();
    }
    return count;
}

void QIVCartViewController::editAllBTNCLick() {
    // The new mode is the opposite of the button's present state, so the first tap after a reload,
    // which clears that state, starts editing.
    const bool editing = !editAllBtn->isSelected();
    editAllBtn->setSelected(editing);
    state2View->setHidden(!editing);
    // A copy, because a block may report back through totalsChanged while the loop runs, and an
    // erase there would break a loop over storeControllers itself. The copied pointers also keep
    // each block alive until the loop ends.
    const auto blocks = storeControllers;
    for (const auto& block : blocks) {
        if (editing) {
            block->editAll();
        } else {
            block->CancelEditAll();
        }
    }
}

void QIVCartViewController::selectAllClick() {
    const bool selected = !selectAllbtn->isSelected();
    selectAllbtn->setSelected(selected);
    // Copied for the same reason as in editAllBTNCLick: changing a selection can call
    // totalsChanged in the middle of the loop.
    const auto blocks = storeControllers;
    for (const auto& block : blocks) {
        if (selected) {
            block->selectAll();
        } else {
            block->CancelSelectAll();
        }
    }
    // Settles the tick by what the blocks really report. In an empty cart the tap turns the tick
    // on above, and this turns it off again.
    totalsChanged();
}

// Deletes on the server first and on the screen second: the blocks drop their lines only in the
// success handler, so after a failed request they stay as they were. With nothing selected no
// request is sent.
void QIVCartViewController::delMoreClick() {
    const auto ids = getAllSelectedIds();
    if (ids.empty()) return;
    auto self = weakSelf<QIVCartViewController>();
    // The grey sheet goes up as the request starts and comes down in either handler, whatever the
    // result.
    CartModel::cart_delWithKey(
        DataStore::curMemberKey(), ids, base::bind(self, &QIVCartViewController::onDeling),
        base::bind(self,
                   [](QIVCartViewController& s, const std::string&) {
                       s.onDeled();
                       // delAllSeted can leave a block without lines, and totalsChanged erases
                       // such blocks, so the loop runs over a copy.
                       const auto blocks = s.storeControllers;
                       for (const auto& block : blocks) {
                           block->delAllSeted();
                       }
                       // Run once more after the last block, so the bar and the empty label match
                       // what is left even if no block reported.
                       s.totalsChanged();
                   }),
        base::bind(self, [](QIVCartViewController& s, const base::Error&) { s.onDeled(); }));
}

// Asks the server for a preview of the order and opens the confirmation screen with it. settling_
// is set before the request and cleared in both handlers; a path that left it set would make the
// button dead for as long as this screen lives.
void QIVCartViewController::jiesuanBTNClick() {
    // One confirmation however often the member taps.
    if (settling_) return;
    settling_ = true;
    const auto ids = getAllSelectedIds();
    auto self = weakSelf<QIVCartViewController>();
    CartModel::buy_step1WithKey(
        DataStore::curMemberKey(), 1, ids, RequestHUD::indicator(self, "订单生成中..."),
        RequestHUD::hidingIndicator(self,
                   [ids](QIVCartViewController& s, const OrderModelPtr& preview) {
                       s.settling_ = false;
                       auto confirmation = std::dynamic_pointer_cast<FirmOrderViewController>(
                           ui::Storyboard::named("FirmOrderStoryboard").instantiate("CommitOrder"));
                       // settling_ is already cleared here, so if the screen cannot be made the
                       // member can tap again.
                       if (!confirmation) return;
                       s.firmOrderVc = confirmation;
                       confirmation->setHidesBottomBarWhenPushed(true);
                       // The confirmation gets its order, ids and cart mark before the push, so
                       // they are in place when it comes on screen.
                       confirmation->bindDataWithMom(preview);
                       confirmation->totalString = ids;
                       confirmation->ifcart = 1;
                       pushScreen(s, confirmation);
                   }),
        RequestHUD::hidingIndicator(self, [](QIVCartViewController& s, const base::Error& error) {
            s.settling_ = false;
            auto window = ui::Window::keyWindow();
            // The message goes over the key window if there is one, otherwise over the cart's own
            // view, and is given 1.5 as its time.
            HUDHelper::addHUDInView(window ? std::shared_ptr<ui::View>(window) : s.view(), error.message(), 1.5);
        }));
}

// Pops one screen only, back to wherever the cart was opened from; outside a navigation controller
// it does nothing.
void QIVCartViewController::backBtnClick() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
