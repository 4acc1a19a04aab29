/*
 * Loads one goods' record by category and lays it out as a table whose tall header is stacked by
 * hand from the top down. Control runs from loadData to detailDidLoad or detailDidFail, then
 * through the header builders, where the bottom of one part becomes the top of the next. An
 * arriving picture comes back through relayoutHeardview, which builds the header anew around the
 * taller column. The table and its header double as state: a null tableViewHeader_ means that
 * nothing is built yet or that rebuildDetail dropped it. The section objects must exist before the
 * first load is answered.
 */
#include "app/catalogue/QivPaintDetailViewController.hpp"

#include <algorithm>
#include <cstdlib>

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/checkout/QIVCartViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivPhotoBrowser.hpp"
#include "app/members/QivUserMainViewController.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/CartBadge.hpp"
#include "app/widgets/ListNotice.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "app/widgets/myButton.hpp"
#include "app/widgets/SexBadge.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

double detailScreenWidth() { return ui::Screen::mainScreen().bounds().size.width; }

}  // namespace

// Puts an empty record into goods, so it has to run before the opener assigns its own; called
// afterwards, it would wipe the chosen goods and its id.
void QivPaintDetailViewController::init() {
    ui::ViewController::init();
    goods = std::make_shared<GoodsModel>();
}

// makeSections comes before loadData because detailDidLoad hands the record to the sections
// without testing them for null.
void QivPaintDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    setAutomaticallyAdjustsScrollViewInsets(false);
    makeSections();
    createNavBar();
    loadData();
}

void QivPaintDetailViewController::makeSections() {
    // The screen owns the sections, so they get weak references back to it; strong ones would form
    // a cycle and keep both alive after the screen is popped.
    auto self = weakSelf<QivPaintDetailViewController>();
    auto host = weakSelf<PaintDetailHost>();
    pictures_ = std::make_shared<PaintDetailPictures>(
        base::bind(self, &QivPaintDetailViewController::relayoutHeardview),
        base::bind(self, &QivPaintDetailViewController::showPhoto));
    actionBar_ = std::make_shared<PaintDetailActionBar>(host);
    buying_ = std::make_shared<PaintDetailBuying>(host);
    evaluations_ = std::make_shared<PaintDetailEvaluations>(host);
}

// createNavBar replaces the badge label with a new hidden one, so the count is asked for after it.
// In the other order the answer would go to the label just thrown away.
void QivPaintDetailViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    createNavBar();
    requestCartNum();
}

// --- Navigation bar and cart badge

void QivPaintDetailViewController::createNavBar() {
    // The category wins over intoHome: a painting opened with intoHome 1 is still titled as a
    // painting. The exhibition title needs a category outside the three, and without intoHome 1
    // the title is left as it was.
    switch (categoryType) {
        case kPainting:
            setTitle("绘画详情");
            break;
        case kVideo:
            setTitle("影像详情");
            break;
        case kOriginal:
            setTitle("原创详情");
            break;
        default:
            if (intoHome == 1) setTitle("展览作品详情");
            break;
    }
    auto self = weakSelf<QivPaintDetailViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivPaintDetailViewController::backButtonClicked)));

    auto cart = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cart->setFrame({0, 0, 25, 25});
    cart->setImage(gfx::Image::named("home_cart"), ui::ControlState::Normal);
    cart->setTag(kCartButtonTag);
    cart->addAction(base::bind(self, &QivPaintDetailViewController::shoppingButtonClicked),
                    ui::ControlEvents::TouchUpInside);
    // The badge hangs over the button's top right corner: it spans x 19 to 31 on a button 25 wide
    // and starts 3 above it. A radius of 6 on a 12 by 12 box makes a circle, and clipping cuts the
    // background to it. It stays hidden until a count is loaded.
    tipsLabel_ = std::make_shared<ui::Label>();
    tipsLabel_->initWithFrame({19, -3, 12, 12});
    tipsLabel_->setFont(gfx::Font::system(8));
    tipsLabel_->setTextAlignment(gfx::TextAlignment::Center);
    tipsLabel_->setTextColor(gfx::Color::white());
    tipsLabel_->setBackgroundColor(gfx::Color::fromRGB(94, 185, 192));
    tipsLabel_->layer()->setCornerRadius(6);
    tipsLabel_->setClipsToBounds(true);
    tipsLabel_->setHidden(true);
    cart->addSubview(tipsLabel_);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->initWithCustomView(cart);
    navigationItem()->setRightBarButtonItem(item);
}

// The keyboard notice goes out before the login check, so its observers hear it whether the cart
// or the login screen comes next.
void QivPaintDetailViewController::shoppingButtonClicked() {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (!isLogin()) return;
    if (auto nav = navigationController()) {
        nav->pushViewController(QIVCartViewController::shareCartVC(), true);
    }
}

void QivPaintDetailViewController::backButtonClicked() {
    view()->endEditing(true);
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivPaintDetailViewController::requestCartNum() { cart_badge::load(tipsLabel_); }

void QivPaintDetailViewController::addedToCart() {
    // The count shown goes up at once; the cart then says what it holds (the
    // badge may have been hidden, or the goods already in the cart).
    cart_badge::added(1);
    requestCartNum();
}

// Answers at once and does not wait for the login screen. A caller that gets false drops its
// action, as shoppingButtonClicked does, and nothing here resumes it after signing in.
bool QivPaintDetailViewController::isLogin() {
    if (DataStore::isLogin()) return true;
    auto login = std::make_shared<QivLoginViewController>();
    login->init();
    login->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewController(login, true);
    return false;
}

// --- Loading

void QivPaintDetailViewController::onDetailLoading() {
    QivFunction::showIndicatorInView(view(), "数据加载中...");
}
void QivPaintDetailViewController::onDetailLoaded() { QivFunction::hideIndicatorInView(view()); }
// There is no table before the first answer or between rebuildDetail and the next one, hence the
// test here and in onPushed and reloadRows.
void QivPaintDetailViewController::onPushing() {
    if (tableView_) QivFunction::showIndicatorInView(tableView_, "提交中...");
}
void QivPaintDetailViewController::onPushed() {
    if (tableView_) QivFunction::hideIndicatorInView(tableView_);
}
void QivPaintDetailViewController::showText(const std::string& text) {
    HUDHelper::addHUDInView(view(), text, 1.5);
}
void QivPaintDetailViewController::showTextOverTable(const std::string& text) {
    HUDHelper::addHUDInView(tableView_, text, 1.5);
}
void QivPaintDetailViewController::reloadRows() {
    if (tableView_) tableView_->reloadData();
}
// The leading :: picks the free function; inside the class the bare name would find this member
// instead.
void QivPaintDetailViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
    ::pushScreen(*this, screen);
}

// The three loaders share one signature, so the switch picks just the function and the call is
// written once. Any other category returns before a request or an indicator starts, and then no
// table is made either.
void QivPaintDetailViewController::loadData() {
    using Detail = void (*)(int, int, QivStartBlock, QivRecordBlock<GoodsModel>, QivFaileBlock);
    Detail detail = nullptr;
    switch (categoryType) {
        case kPainting:
            detail = &GoodsModel::paintings_infoWithgoods_id;
            break;
        case kVideo:
            detail = &GoodsModel::videos_infoWithgoods_id;
            break;
        case kOriginal:
            detail = &GoodsModel::art_clothes_infoWithgoods_id;
            break;
        default:
            return;
    }
    auto self = weakSelf<QivPaintDetailViewController>();
    // Without a goods the id sent is 0. The three callbacks are the start, the loaded record and
    // the failure; the last two both take the loading indicator down.
    detail(goods ? goods->goods_id : 0, DataStore::curMemberId(),
           base::bind(self, &QivPaintDetailViewController::onDetailLoading),
           base::bind(self, &QivPaintDetailViewController::detailDidLoad),
           base::bind(self, &QivPaintDetailViewController::detailDidFail));
}

// From here goods and resaultGoods_ point to the same record; before the first load goods carries
// just the opener's data and resaultGoods_ is null. The sections get the record first, since the
// rows and the header are built from them.
void QivPaintDetailViewController::detailDidLoad(const GoodsModelPtr& loaded) {
    goods = loaded;
    resaultGoods_ = loaded;
    onDetailLoaded();
    actionBar_->setGoods(loaded);
    buying_->setGoods(loaded);
    evaluations_->setGoods(loaded);
    if (!tableView_) createTableView();
    // Takes away the failure text that detailDidFail may have left behind the rows.
    tableView_->setBackgroundView(nullptr);
    // On a reload the header views stay and just the rows are asked for again. To get a header
    // built from scratch, go through rebuildDetail, which drops it first.
    if (tableViewHeader_) {
        tableView_->reloadData();
        return;
    }
    tableViewHeader_ = std::make_shared<ui::View>();
    // The height starts at 0 and is set by createBuyAndproduct, once the bottom of the last part
    // is known.
    tableViewHeader_->initWithFrame({0, 0, detailScreenWidth(), 0});
    createPersonMessageUI();
    createScrollView();
}

// A failed reload leaves the earlier record and its header on the screen and just reports the
// error. The steps after the header test are for a screen with nothing built.
void QivPaintDetailViewController::detailDidFail(const base::Error& error) {
    onDetailLoaded();
    RequestHUD::showFailure(*this, error.message());
    if (tableViewHeader_) return;
    // Nothing to show (yet, or since the table was dropped): an empty table
    // says so and loads again when pulled down.
    if (!tableView_) createTableView();
    tableView_->setBackgroundView(ListNotice::label(tableView_->bounds(), kLoadFailedText));
}

// --- The table and its header

void QivPaintDetailViewController::createTableView() {
    // The table starts 64 down and is shorter by the same amount, so it ends at the screen's
    // bottom: 603 high on a screen of 667.
    const auto screen = ui::Screen::mainScreen().bounds();
    tableView_ = std::make_shared<ui::TableView>();
    tableView_->initWithFrame_style({0, 64, screen.size.width, screen.size.height - 64},
                                    ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->registerClass<PaintDetaileCell>("ident");
    // Both are weak because the screen holds the table; strong ones would close a cycle.
    tableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    view()->addSubview(tableView_);

    auto self = weakSelf<QivPaintDetailViewController>();
    tableView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivPaintDetailViewController::headerRefresh)));
}

// Dropping the header is what sends detailDidLoad down its full building path. The table also has
// to leave its superview, which holds it too; resetting the pointer alone would leave the old one
// visible beneath the new.
void QivPaintDetailViewController::rebuildDetail() {
    if (tableView_) tableView_->removeFromSuperview();
    tableView_.reset();
    tableViewHeader_.reset();
    loadData();
}

// The pull indicator is put away without waiting for the answer; the loading indicator over the
// view covers the wait.
void QivPaintDetailViewController::headerRefresh() {
    loadData();
    tableView_->refreshHeader()->endRefreshing();
}

// The pictures are loaded first, because buildHeader takes the column from them and places what
// follows by their bottom.
void QivPaintDetailViewController::createScrollView() {
    pictures_->load(*resaultGoods_, detailScreenWidth());
    buildHeader();
}

void QivPaintDetailViewController::relayoutHeardview() {
    // A picture of the dropped table waits for the record loaded again.
    if (!tableViewHeader_) return;
    // Stacking comes before the rebuild, since it settles the bottom that the action bar and the
    // goods section are placed by.
    pictures_->stack(detailScreenWidth());
    // Loops over a copy, because removeFromSuperview changes the list being walked. The picture
    // column is taken out as well, but pictures_ keeps it and buildHeader adds it back; the seller
    // row is made anew.
    for (const auto& subview : std::vector(tableViewHeader_->subviews())) subview->removeFromSuperview();
    createPersonMessageUI();
    buildHeader();
    tableView_->reloadData();
}

// Expects the seller row to be in the header already: both callers run createPersonMessageUI
// first.
void QivPaintDetailViewController::buildHeader() {
    tableViewHeader_->addSubview(pictures_->column());
    createFunctionButton();
    createBuyAndproduct();
}

// Chains the parts by their bottoms. With pictures ending at 400, the action bar starts at 400 and
// the goods section at 460, so a bar taller than 60 would run into it. The introduction starts
// where that section ends, and the tabs where the introduction ends. The header gets its final
// height before the table receives it.
void QivPaintDetailViewController::createBuyAndproduct() {
    const double width = detailScreenWidth();
    const double introductionTop =
        buying_->build(*tableViewHeader_, {categoryType, isVedio, intoHome}, pictures_->bottom() + 60, width);
    const double evaluationsTop = createIntroduction(introductionTop);
    tablHeatherMaxH_ = evaluations_->buildTabs(*tableViewHeader_, evaluationsTop, width);
    tableViewHeader_->setFrame({0, 0, width, tablHeatherMaxH_});
    tableView_->setTableHeaderView(tableViewHeader_);
}

void QivPaintDetailViewController::createFunctionButton() {
    actionBar_->build(*tableViewHeader_, pictures_->bottom(), detailScreenWidth());
}

// Before viewDidLoad has made the sections this gives an empty list, and the two accessors below
// give null.
std::vector<std::shared_ptr<ui::ImageView>> QivPaintDetailViewController::headerImageViews() const {
    return pictures_ ? pictures_->arrivedViews() : std::vector<std::shared_ptr<ui::ImageView>>{};
}

std::shared_ptr<ui::Label> QivPaintDetailViewController::actionCounter(int index) const {
    return actionBar_ ? actionBar_->counter(index) : nullptr;
}

std::shared_ptr<myButton> QivPaintDetailViewController::actionButton(int index) const {
    return actionBar_ ? actionBar_->button(index) : nullptr;
}

void QivPaintDetailViewController::createPersonMessageUI() {
    const double width = detailScreenWidth();
    // A record without a seller gets an empty member, so the row is still laid out, with blank
    // texts and the default avatar passed as placeholder.
    auto seller = resaultGoods_->seller_info ? resaultGoods_->seller_info : std::make_shared<MemberModel>();
    auto self = weakSelf<QivPaintDetailViewController>();

    auto avatar = std::make_shared<ui::ImageView>();
    avatar->initWithFrame({10, 10, 51, 51});
    // Half of 51, which together with the clipping makes the avatar round.
    avatar->layer()->setCornerRadius(25.5);
    avatar->setClipsToBounds(true);
    avatar->setUserInteractionEnabled(true);
    ui::setImageWithURL(avatar, seller->member_avatar, gfx::Image::named("default_head"));
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, &QivPaintDetailViewController::intoUser));
    avatar->addGestureRecognizer(tap);
    tableViewHeader_->addSubview(avatar);

    // The name's box is measured in the label's default font, before the
    // larger font goes on, so a long name is clipped rather than pushing the
    // icons off the row.
    const std::string name = seller->member_nick.empty() ? seller->member_name : seller->member_nick;
    // Shows the nick, or member_name when the nick is empty. This frame places the rest of the
    // row: the icons follow its right edge and the city its bottom.
    auto nameLabel = std::make_shared<ui::Label>();
    auto nameSize = gfx::sizeWithFont(name, gfx::Font::system(17), {1e6, 25});
    nameLabel->initWithFrame({71, 9, nameSize.width, nameSize.height});
    nameLabel->setText(name);
    nameLabel->setFont(DVUtils::getFontWithPX(18));
    nameLabel->setTextColor(gfx::Color::black());
    tableViewHeader_->addSubview(nameLabel);
    const auto nameFrame = nameLabel->frame();

    auto sex = std::make_shared<ui::ImageView>();
    // For a name measured 80 wide the icon sits at 71 + 80 + 5 = 156, and the vip mark after it at
    // 156 + 20 + 3 = 179.
    sex->initWithFrame({nameFrame.origin.x + nameFrame.size.width + 5, 10, 20, 20});
    sex->setImage(sexBadge(seller->member_sex, "women", "men"));
    tableViewHeader_->addSubview(sex);

    auto vip = std::make_shared<ui::ImageView>();
    auto vipImage = gfx::Image::named("vip");
    vip->initWithImage(vipImage);
    if (seller->member_is_vip == 1) {
        // The mark is drawn at half the image's size; if the image can't be found the size is zero
        // and nothing shows.
        auto size = vipImage ? vipImage->size() : gfx::Size{};
        vip->setFrame({sex->frame().origin.x + 20 + 3, 12, size.width / 2, size.height / 2});
    } else {
        vip->setFrame({});
        vip->setHidden(true);
    }
    tableViewHeader_->addSubview(vip);

    auto city = std::make_shared<ui::Label>();
    city->initWithFrame({71, nameFrame.origin.y + nameFrame.size.height, 175, 20});
    city->setText(seller->member_cityname);
    city->setFont(DVUtils::getFontWithPX(16));
    city->setTextColor(gfx::Color::fromWhite(0.6));
    tableViewHeader_->addSubview(city);

    auto profile = std::make_shared<ui::Label>();
    // Starts 17 below the city's top, so the two 20 high boxes overlap by 3. The width leaves 5
    // free on the right: on a screen of 375 it runs from 71 to 370.
    profile->initWithFrame({71, city->frame().origin.y + 20 - 3, width - 76, 20});
    profile->setText(seller->member_profile);
    profile->setFont(DVUtils::getFontWithPX(16));
    profile->setTextColor(gfx::Color::fromWhite(0.6));
    tableViewHeader_->addSubview(profile);
}

void QivPaintDetailViewController::intoUser() {
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    auto seller = resaultGoods_ ? resaultGoods_->seller_info : nullptr;
    auto nav = navigationController();
    if (!seller || !nav) return;
    auto page = std::make_shared<QivUserMainViewController>();
    page->initWithMemberId(seller->member_id);
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, true);
}

// Entries of images that are not strings are skipped, so a position in the browser can differ from
// the position in the record.
void QivPaintDetailViewController::showPhoto() {
    if (!resaultGoods_) return;
    std::vector<std::string> addresses;
    for (const auto& entry : resaultGoods_->images) {
        if (entry.is_string()) addresses.push_back(entry.get<std::string>());
    }
    // From the first picture, whichever was tapped: the browser pages on from there.
    QivPhotoBrowser::present(sharedSelf<ui::ViewController>(), ui::PhotoBrowser::photosWithURLs(addresses),
                             0);
}

// Returns the bottom of its last line for the next part to start from. With top 600 and a text 45
// high, the caption fills 600 to 631, the text ends at 676, the lines lie at 681 and 687, and 688
// is returned.
double QivPaintDetailViewController::createIntroduction(double top) {
    const double width = detailScreenWidth();
    auto caption = std::make_shared<ui::Label>();
    caption->initWithFrame({13, top, width - 13, 31});
    caption->setText("作品简介:");
    caption->setFont(DVUtils::getFontWithPX(20));
    caption->setTextColor(gfx::Color::fromWhite(0.3));
    tableViewHeader_->addSubview(caption);

    const auto font = gfx::Font::system(12);
    const auto& jingle = resaultGoods_->goods_jingle;
    const double textTop = top + 31;
    // Measured with the same font and width as the label below; change one and the other must
    // follow, or the text no longer fits its box. The huge height leaves the measuring unbounded.
    const double textHeight =
        gfx::sizeWithFont(jingle, font, {width - 28, 1e6}, gfx::LineBreakMode::CharWrap).height;
    auto text = std::make_shared<ui::Label>();
    text->initWithFrame({14, textTop, width - 28, textHeight});
    text->setText(jingle);
    text->setFont(font);
    text->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    text->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    // 0 lifts the limit on lines, so the text can fill the height measured for it.
    text->setNumberOfLines(0);
    tableViewHeader_->addSubview(text);

    // Two grey lines, 5 apart; the evaluations' caption starts under the second.
    double lineBottom = textTop + textHeight;
    for (int line = 0; line < 2; ++line) {
        auto grey = std::make_shared<ui::View>();
        grey->initWithFrame({0, lineBottom + 5, width, 1});
        grey->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.6));
        tableViewHeader_->addSubview(grey);
        lineBottom = grey->frame().maxY();
    }
    return lineBottom;
}

// --- The evaluations

void QivPaintDetailViewController::getEvaluationData(int type) { evaluations_->load(type); }

void QivPaintDetailViewController::replay() { evaluations_->write(); }

std::shared_ptr<myButton> QivPaintDetailViewController::evaluationTab(int position) const {
    return evaluations_ ? evaluations_->tab(position) : nullptr;
}

int QivPaintDetailViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return evaluations_ ? evaluations_->rowCount() : 0;
}

// No null test is needed here or for the cells: a table that could ask exists just after a load
// was answered, by which time viewDidLoad has made the sections.
std::optional<double> QivPaintDetailViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    return evaluations_->rowHeight(indexPath.row);
}

std::shared_ptr<ui::TableViewCell> QivPaintDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    return evaluations_->cell(tableView, indexPath, detailScreenWidth());
}

std::shared_ptr<ui::View> QivPaintDetailViewController::tableView_viewForFooterInSection(ui::TableView&,
                                                                                         int) {
    // The 12 repeats what tableView_heightForFooterInSection returns, so the two are to be changed
    // together.
    auto footer = ui::makeView<ui::View>({0, 0, detailScreenWidth(), 12});
    footer->setBackgroundColor(gfx::Color::fromRGB(237, 237, 240));
    return footer;
}
