/*
 * Shows an order before it is placed, works out what is left to pay, places the order and starts
 * its payment. The preview has to be bound before the view loads, because the goods total is
 * summed then. Freight, voucher and balance arrive separately, are kept in yunfei, liquan and yue,
 * and go through recompute and then showAmount. Submitting ends any open field, sends one request
 * and stores the order it returns; from then on the same button pays that stored order. Voucher,
 * address, payment and freight replies come back through weakly bound callbacks.
 */
#include "app/checkout/FirmOrderViewController.hpp"

#include <algorithm>

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/checkout/FirmOrderTableViewCell.hpp"
#include "app/checkout/PayMentWayViewController.hpp"
#include "app/checkout/QivMyVoucherViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/model/VoucherModel.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Callback.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr double kFirmOrderBottomBar = 75;
constexpr double kFirmOrderRowHeight = 44;
constexpr double kFirmOrderGap = 10;
constexpr double kBalanceFieldWidth = 88;
// How far the keyboard reaches up from the bottom of the screen.
constexpr double kFirmOrderKeyboard = 216;
const gfx::Color kFirmOrderGrey = gfx::Color::fromRGB(240, 240, 240);
const gfx::Color kFirmOrderAccent = gfx::Color::fromRGB(94, 185, 192);
const gfx::Color kFirmOrderOrange = gfx::Color::fromRGB(255, 128, 0);

// Payment outcomes are told over the whole window: the screen may be leaving.
void firmOrderHUD(const std::string& text, double seconds) {
    if (auto window = ui::Window::keyWindow()) HUDHelper::addHUDInView(window, text, seconds);
}

std::shared_ptr<ui::Label> firmOrderLabel(const gfx::Rect& frame, const std::string& text, double size) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(size));
    return label;
}

// The white part of a row band.
ui::View& firmOrderRowBody(ui::View& band) { return *band.subviews().front(); }

// A field beside the row's title.
std::shared_ptr<ui::TextField> firmOrderField(ui::View& band, double width, const std::string& placeholder,
                                              ui::KeyboardType keyboard, std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto field = ui::makeView<ui::TextField>({95, 7, width, 30});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setKeyboardType(keyboard);
    field->setPlaceholder(placeholder);
    field->setDelegate(std::move(delegate));
    firmOrderRowBody(band).addSubview(field);
    return field;
}

// The grey note after a field.
std::shared_ptr<ui::Label> firmOrderNote(ui::View& band, double x, double size) {
    auto note = firmOrderLabel({x, 12, band.bounds().width() - x - 2, 20}, "", size);
    note->setTextColor(gfx::Color::fromRGB(130, 130, 130));
    firmOrderRowBody(band).addSubview(note);
    return note;
}

// What the row has chosen, right-aligned before its arrow; the whole row is the button.
std::shared_ptr<ui::Label> firmOrderChoice(ui::View& band, const std::string& text, ui::Action<ui::Control> action) {
    const double w = band.bounds().width();
    auto choice = firmOrderLabel({110, 12, w - 140, 20}, text, 15);
    choice->setTextAlignment(gfx::TextAlignment::Right);
    firmOrderRowBody(band).addSubview(choice);
    auto button = ui::makeView<ui::Button>({0, 0, w, kFirmOrderRowHeight});
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    firmOrderRowBody(band).addSubview(button);
    return choice;
}

// An empty text passes too. A deletion arrives as an empty replacement, so the fields let it
// through.
bool firmOrderDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

void FirmOrderViewController::init() {
    ui::ViewController::init();
    setTitle("确认订单");
    setHidesBottomBarWhenPushed(true);
}

// Call this before the view loads: viewDidLoad sums the goods and requests the freight from what
// is stored here, while a later call just reloads the table. That table does not exist on the
// first call, hence the check. A null preview leaves no stores and no address.
void FirmOrderViewController::bindDataWithMom(const OrderModelPtr& preview) {
    curMom = preview;
    curAm = preview ? preview->address_info : nullptr;
    storeArr = preview ? preview->store_cart_list : StoreModelList{};
    if (goodsTabView) goodsTabView->reloadData();
}

// buildView has to run first, since the steps after it write into its labels and fields. The goods
// total is summed before the address is shown, because showing an address asks for its freight,
// and the reply adds that freight to the total.
void FirmOrderViewController::viewDidLoad() {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    buildView();
    auto self = weakSelf<FirmOrderViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &FirmOrderViewController::backBtnClick)));

    allGoodsP_ = Money();
    for (const auto& store : storeArr) {
        if (store) allGoodsP_ += store->store_goods_total;
    }
    recompute();
    amountAll->setText("￥" + allGoodsP_.yuanText());

    auto picker = std::dynamic_pointer_cast<PayMentWayViewController>(
        ui::Storyboard::named("FirmOrderStoryboard").instantiate("PayMentMode2"));
    // If the storyboard yields another kind of screen, payMentVc stays null and selectPayMentBtn
    // does nothing.
    if (picker) {
        picker->bindPayMentModeWithPy(base::bind(self, &FirmOrderViewController::payMentPicked));
        payMentVc = picker;
    }
    voucherVc = std::make_shared<QivMyVoucherViewController>();
    voucherVc->init();
    voucherVc->bindSelectedVourchWithBlock(base::bind(self, &FirmOrderViewController::voucherPicked));

    if (curAm) {
        confWithAddress(curAm);
    } else {
        firmOrderHUD("请选择收货地址", 1.0);
    }
    if (curMom) availableBalanceLabel->setText("(可用余额：￥" + curMom->available_predeposit.yuanText() + "）");

    // The goods table is as tall as its rows: the page scrolls, not the table.
    base::Callback<void(const gfx::Size&, const gfx::Size&)> followContent =
        base::bind(self, [](FirmOrderViewController& s, const gfx::Size&, const gfx::Size& size) {
            QivFunction::setsizeHeightOfView(s.goodsTabView, size.height);
        });
    // The observer is added before the reload, so the height the rows produce is heard and the
    // table grows to fit them.
    goodsTabView->contentSizeObservers().add(followContent, this);
    goodsTabView->reloadData();
}

void FirmOrderViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

// The top of 100000 places a new row below the others until the loop at the end of buildView gives
// it a real one. The white row must stay the band's first subview, since firmOrderRowBody finds it
// by that position. A row of 44 makes a band of 54, the extra 10 being the grey strip above it.
std::shared_ptr<ui::View> FirmOrderViewController::addRow(double height, const std::string& title, bool tappable) {
    const double w = view()->bounds().width();
    // Every row stands on a grey band that parts it from the one above.
    auto band = ui::makeView({0, 100000, w, height + kFirmOrderGap});
    band->setTag(kLayoutParticipantTag);
    band->setBackgroundColor(kFirmOrderGrey);
    auto row = ui::makeView({0, kFirmOrderGap, w, height});
    row->setBackgroundColor(gfx::Color::white());
    band->addSubview(row);
    if (!title.empty()) row->addSubview(firmOrderLabel({15, (height - 20) / 2, 90, 20}, title, 15));
    if (tappable) {
        auto arrow = firmOrderLabel({w - 25, (height - 20) / 2, 15, 20}, "›", 20);
        arrow->setTextColor(gfx::Color::fromRGB(170, 170, 170));
        row->addSubview(arrow);
    }
    linerLyoutView->addSubview(band);
    return band;
}

void FirmOrderViewController::buildView() {
    auto root = view();
    root->setBackgroundColor(kFirmOrderGrey);
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    auto self = weakSelf<FirmOrderViewController>();
    auto textDelegate = weakSelf<ui::TextFieldDelegate>();

    mainScrollView = ui::makeView<AutoContentSizeScrollView>({0, 0, w, h - kFirmOrderBottomBar});
    mainScrollView->setBackgroundColor(kFirmOrderGrey);
    mainScrollView->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    root->addSubview(mainScrollView);
    linerLyoutView = ui::makeView<LinerLayoutVIew>({0, 0, w, 0});
    linerLyoutView->setTag(kLayoutParticipantTag);
    mainScrollView->addSubview(linerLyoutView);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction(base::bind(self, &FirmOrderViewController::SingleTap));
    linerLyoutView->addGestureRecognizer(tap);

    addressView = addRow(80, "", true);
    auto addressRow = addressView->subviews().front();
    nameLabel = firmOrderLabel({15, 12, 140, 20}, "", 15);
    addressRow->addSubview(nameLabel);
    phoneLabel = firmOrderLabel({160, 12, w - 195, 20}, "", 15);
    phoneLabel->setTextAlignment(gfx::TextAlignment::Right);
    addressRow->addSubview(phoneLabel);
    addressLabel = firmOrderLabel({15, 38, w - 50, 36}, "请选择收货地址", 13);
    addressLabel->setNumberOfLines(2);
    addressLabel->setTextColor(gfx::Color::fromRGB(100, 100, 100));
    addressRow->addSubview(addressLabel);
    // Added after the labels so that it lies over them and takes a tap anywhere on the row.
    auto addressButton = ui::makeView<ui::Button>({0, 0, w, 80});
    addressButton->addAction(base::bind(self, &FirmOrderViewController::selectAddressBtn),
                             ui::ControlEvents::TouchUpInside);
    addressRow->addSubview(addressButton);

    // The goods stand right under the address; the table grows to its content.
    goodsTabView = ui::makeView<ui::TableView>();
    // The height of 200 is provisional; the content size observer set up in viewDidLoad replaces
    // it.
    goodsTabView->initWithFrame_style({0, 100000, w, 200}, ui::TableViewStyle::Plain);
    goodsTabView->setTag(kLayoutParticipantTag);
    goodsTabView->setBounces(false);
    goodsTabView->setScrollEnabled(false);
    goodsTabView->setBackgroundColor(kFirmOrderGrey);
    goodsTabView->setTableHeaderView(ui::makeView({0, 0, w, kFirmOrderGap}));
    goodsTabView->registerClass<FirmOrderTableViewCell>(FirmOrderTableViewCell::kIdentifier);
    goodsTabView->setDataSource(weakSelf<ui::TableViewDataSource>());
    goodsTabView->setDelegate(weakSelf<ui::TableViewDelegate>());
    linerLyoutView->addSubview(goodsTabView);

    voucherView = addRow(kFirmOrderRowHeight, "礼券", true);
    voucherLabel = firmOrderChoice(*voucherView, "", base::bind(self, &FirmOrderViewController::selectBtnClick));
    voucherLabel->setTextColor(kFirmOrderAccent);

    yuerView = addRow(kFirmOrderRowHeight, "使用余额", false);
    // Wide enough for the whole of any balance up to 99999.99, with its note after it.
    useBalancetextF = firmOrderField(*yuerView, kBalanceFieldWidth, "0.00", ui::KeyboardType::DecimalPad, textDelegate);
    useBalancetextF->setFont(gfx::Font::system(15));
    availableBalanceLabel = firmOrderNote(*yuerView, useBalancetextF->frame().maxX() + 4, 11);

    paymentPswView = addRow(kFirmOrderRowHeight, "支付密码", false);
    paymentPswtextF = firmOrderField(*paymentPswView, w - 110, "请输入支付密码", ui::KeyboardType::NumberPad, textDelegate);
    paymentPswtextF->setSecureTextEntry(true);
    // Hidden until a balance above zero is typed or taken; setPasswordRowShown decides from then
    // on.
    paymentPswView->setHidden(true);

    creditView = addRow(kFirmOrderRowHeight, "使用积分", false);
    useCredittextF = firmOrderField(*creditView, 75, "0", ui::KeyboardType::NumberPad, textDelegate);
    availableCreditLabel = firmOrderNote(*creditView, 176, 12);

    payModeView = addRow(kFirmOrderRowHeight, "支付方式", true);
    payModeLabel = firmOrderChoice(*payModeView, kNoPaymentMethod, base::bind(self, &FirmOrderViewController::selectPayMentBtn));

    auto bottom = ui::makeView({0, h - kFirmOrderBottomBar, w, kFirmOrderBottomBar});
    bottom->setBackgroundColor(gfx::Color::white());
    bottom->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    root->addSubview(bottom);
    auto line = ui::makeView({0, 0, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromRGB(220, 220, 220));
    bottom->addSubview(line);
    auto total = firmOrderLabel({15, 27, 50, 20}, "合计:", 15);
    bottom->addSubview(total);
    amountAll = firmOrderLabel({60, 25, w - 200, 24}, "", 18);
    amountAll->setFont(gfx::Font::boldSystem(18));
    amountAll->setTextColor(kFirmOrderOrange);
    bottom->addSubview(amountAll);
    commitButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    commitButton->setFrame({w - 125, 15, 110, 45});
    commitButton->setBackgroundColor(kFirmOrderAccent);
    commitButton->layer()->setCornerRadius(4);
    commitButton->setTitle("提交订单", ui::ControlState::Normal);
    commitButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    commitButton->addAction(base::bind(self, &FirmOrderViewController::commitOrder), ui::ControlEvents::TouchUpInside);
    bottom->addSubview(commitButton);

    // Stack the rows in the order they were added.
    double y = 0;
    // The address band of 90 goes to 0, the table of 200 to 91 and the voucher row to 292, one
    // point apart. The hidden password row gets a top as well, and setPasswordRowShown moves it
    // when it appears.
    for (const auto& row : linerLyoutView->subviews()) {
        auto frame = row->frame();
        frame.origin.y = y;
        row->setFrame(frame);
        y += frame.height() + 1;
    }
    linerLyoutView->setNeedsLayout();
}

// Goods table.

int FirmOrderViewController::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(storeArr.size()); }

// A null store has no rows, which is what lets the cell method reach into the store without a
// check of its own.
int FirmOrderViewController::tableView_numberOfRowsInSection(ui::TableView&, int section) {
    const auto& store = storeArr[static_cast<std::size_t>(section)];
    return store ? static_cast<int>(store->cart_list.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> FirmOrderViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<FirmOrderTableViewCell>(FirmOrderTableViewCell::kIdentifier, indexPath);
    const auto& line = storeArr[static_cast<std::size_t>(indexPath.section)]->cart_list[static_cast<std::size_t>(indexPath.row)];
    if (line) cell->bindCartModelWithCm(*line);
    cell->setBackgroundColor(kFirmOrderGrey);
    cell->contentView()->setBackgroundColor(kFirmOrderGrey);
    return cell;
}

std::optional<double> FirmOrderViewController::tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return FirmOrderTableViewCell::kRowHeight;
}

std::optional<double> FirmOrderViewController::tableView_heightForHeaderInSection(ui::TableView&, int) { return 44; }

std::optional<double> FirmOrderViewController::tableView_heightForFooterInSection(ui::TableView&, int) { return 54; }

std::shared_ptr<ui::View> FirmOrderViewController::tableView_viewForHeaderInSection(ui::TableView& tableView, int section) {
    const auto& store = storeArr[static_cast<std::size_t>(section)];
    auto header = ui::makeView({0, 0, tableView.bounds().width(), 44});
    header->setBackgroundColor(gfx::Color::white());
    auto avatar = ui::makeView<ui::ImageView>({15, 12, 20, 20});
    avatar->setBackgroundColor(kFirmOrderGrey);
    if (store && !store->store_avatar.empty()) ui::setImageWithURL(avatar, store->store_avatar, nullptr);
    header->addSubview(avatar);
    header->addSubview(firmOrderLabel({45, 12, 250, 20}, store ? store->store_name : "", 17));
    return header;
}

std::shared_ptr<ui::View> FirmOrderViewController::tableView_viewForFooterInSection(ui::TableView& tableView, int section) {
    const auto index = static_cast<std::size_t>(section);
    const auto& store = storeArr[index];
    const double w = tableView.bounds().width();
    auto footer = ui::makeView({0, 0, w, 54});
    footer->setBackgroundColor(kFirmOrderGrey);
    auto strip = ui::makeView({0, 0, w, 44});
    strip->setBackgroundColor(gfx::Color::white());
    footer->addSubview(strip);
    // Until the freight for an address has come, the store's freight is not known.
    std::string freight = "待定";
    // Freight is matched by position: entry n of the list belongs to section n. A list that is too
    // short, a null entry or an absent freight keeps the undecided text.
    if (curSm && index < curSm->freight_list.size() && curSm->freight_list[index] &&
        curSm->freight_list[index]->store_freight) {
        freight = "￥" + curSm->freight_list[index]->store_freight->yuanText();
    }
    strip->addSubview(firmOrderLabel({20, 12, 110, 20}, "运费:" + freight, 15));
    // Counts cart lines, not pieces: a line with a quantity of 3 adds 1.
    const auto lines = store ? store->cart_list.size() : 0;
    strip->addSubview(firmOrderLabel({w / 2 - 40, 12, 120, 20}, "共计" + std::to_string(lines) + "件商品", 15));
    auto sum = firmOrderLabel({w - 110, 12, 40, 20}, "合计:", 15);
    sum->setFont(gfx::Font::boldSystem(15));
    strip->addSubview(sum);
    auto amount = firmOrderLabel({w - 74, 12, 80, 20}, "￥" + (store ? store->store_goods_total : Money()).yuanText(), 15);
    amount->setTextColor(kFirmOrderOrange);
    strip->addSubview(amount);
    return footer;
}

// Address and freight.

void FirmOrderViewController::selectAddressBtn() {
    // Once the order is placed its address is settled, so the book no longer opens. Before that,
    // the picked address comes back through confWithAddress, which shows it and asks for its
    // freight.
    if (placedOrder_) return;
    addressVC = ScreenDirectory::shared().addressBook(
        base::bind(weakSelf<FirmOrderViewController>(), &FirmOrderViewController::confWithAddress));
    pushScreen(*this, addressVC);
}

// A null address changes nothing, so the last one stays both on screen and in curAm, from which
// the order takes its address_id.
void FirmOrderViewController::confWithAddress(const AddressModelPtr& address) {
    if (!address) return;
    curAm = address;
    nameLabel->setText(address->true_name);
    phoneLabel->setText(address->shownPhone());
    addressLabel->setText(address->area_info + " " + address->address);
    countFareWithCityId(address->city_id, address->area_id);
}

// The request carries the freight_hash of the preview, so without a preview there is nothing to
// ask. The error callback is empty: after a failure the last known freight and amount stand.
void FirmOrderViewController::countFareWithCityId(int city_id, int area_id) {
    if (!curMom) return;
    OrderModel::change_addressWithKey(DataStore::curMemberKey(), curMom->freight_hash, city_id, area_id, {},
                                      base::bind(weakSelf<FirmOrderViewController>(),
                                                 [](FirmOrderViewController& s, const StoreModelPtr& reply) {
                                                     if (reply) s.countFareWithStoreModel(*reply);
                                                 }),
                                      {});
}

void FirmOrderViewController::countFareWithStoreModel(const StoreModel& reply) {
    auto sum = reply.freightSum();
    // A freight that is no amount leaves the last one standing rather than counting as nothing.
    if (!sum) return;
    // Stored after the sum has been checked, so the freight shown in the footers and the freight
    // in the total come from the same reply.
    curSm = std::make_shared<StoreModel>(reply);
    // allFare just carries the sum across to yunfei and goes back to zero. It is yunfei that the
    // amount due is worked out from.
    allFare = sum.value();
    yunfei = allFare;
    allFare = Money();
    recompute();
    showAmount();
    // The store footers read curSm while they are being built, so they show the new freight after
    // a reload.
    goodsTabView->reloadData();
}

// The running amount.

Money FirmOrderViewController::dueBeforeBalance() const {
    // Goods of 100, freight of 10 and a voucher of 120 give -10, which is raised to 0. The floor
    // also matters to recompute: std::clamp needs an upper bound that is not below its lower bound
    // of zero.
    return std::max(Money(), allGoodsP_ + yunfei - liquan);
}

// Goods of 50 and freight of 10 with a balance of 60 leave 0 to pay. If a voucher of 20 is then
// picked, 40 is due, so the balance is cut from 60 to 40, the field is rewritten to match, and 0
// is still left. This method updates money_ but not the label; showAmount follows where the new
// amount should be seen.
void FirmOrderViewController::recompute() {
    const Money due = dueBeforeBalance();
    // Whichever of voucher, freight and balance changed last, the balance
    // never pays more than is due after the voucher, nor less than nothing.
    // Only an amount already taken is rewritten: a freight that arrives while
    // the member types leaves the typing alone until the field ends.
    const Money allowed = std::clamp(yue, Money(), due);
    if (allowed != yue) {
        yue = allowed;
        // While this is set, setBalanceText returns before it recalculates, so rewriting the field
        // cannot lead back into this method.
        recalculating_ = true;
        useBalancetextF->setText(yue.yuanText());
        recalculating_ = false;
        setPasswordRowShown(yue > Money());
    }
    money_ = due - yue;
}

void FirmOrderViewController::showAmount() {
    // A voucher worth more than goods and freight leaves nothing to pay, never less.
    const bool overCovered = allGoodsP_ + yunfei - liquan < Money();
    amountAll->setText(overCovered ? "0元" : money_.yuanText() + "元");
}

// Voucher.

void FirmOrderViewController::selectBtnClick() {
    // With nothing left to pay a voucher has nothing to reduce. That includes the case where the
    // balance already covers the whole amount.
    if (placedOrder_ || money_ <= Money()) return;
    auto nav = navigationController();
    if (!nav || !voucherVc) return;
    voucherVc->state = QivMyVoucherViewController::kForOrder;
    // The voucher screen is given the goods total alone, without freight and before any voucher or
    // balance.
    voucherVc->amount = allGoodsP_;
    nav->pushViewController(voucherVc, true);
}

void FirmOrderViewController::voucherPicked(const VoucherModelPtr& voucher) {
    if (!voucher) return;
    curVm = voucher;
    voucherLabel->setText(std::to_string(voucher->voucher_price) + "元");
    // voucher_price is in whole yuan: 20 becomes 2000 fen. The cast comes before the
    // multiplication so that the product is not worked out in int. A newly picked voucher replaces
    // the last one and does not add to it.
    liquan = Money::fromFen(static_cast<long long>(voucher->voucher_price) * 100);
    recompute();
    showAmount();
}

// Balance and pay password.

Money FirmOrderViewController::balanceAmount() const {
    // Text from which no amount can be read, the empty field included, counts as zero.
    return Money::fromLeadingYuan(useBalancetextF->text()).value_or(Money());
}

// The early return matters because this runs on each accepted change of the balance. Without it
// the row would be moved and scrolled into view again with every digit.
void FirmOrderViewController::setPasswordRowShown(bool shown) {
    if (paymentPswView->isHidden() == !shown) return;
    if (shown) {
        // The stack orders its rows by their tops: the row comes back right under the balance.
        auto frame = paymentPswView->frame();
        frame.origin.y = yuerView->frame().origin.y + 1;
        paymentPswView->setFrame(frame);
    }
    paymentPswView->setHidden(!shown);
    // A password typed for a balance no longer used is not kept.
    if (!shown) paymentPswtextF->setText("");
    // The row appears while the balance is typed: it comes into view to be filled in.
    if (shown) bringIntoView(*paymentPswView);
}

// Does nothing for a row that is not in a window, as its place on screen is not known. All
// positions are compared in window coordinates, and a visible keyboard raises the lower limit to
// its own top edge.
void FirmOrderViewController::bringIntoView(ui::View& row) {
    if (!row.window()) return;
    double bottom = mainScrollView->convertRect_toView(mainScrollView->bounds(), nullptr).maxY();
    const auto& keyboard = ui::Keyboard::shared();
    if (keyboard.isVisible()) bottom = std::min(bottom, keyboard.frame().minY());
    const double below = row.convertRect_toView(row.bounds(), nullptr).maxY() - bottom;
    if (below <= 0) return;
    auto offset = mainScrollView->contentOffset();
    // With the visible bottom at 400 and the row ending at 450, the page scrolls 50 further. The
    // scroll stops at the largest allowed offset, but if the page already stands beyond that, the
    // inner maximum keeps it from jumping back.
    offset.y = std::min(offset.y + below, std::max(offset.y, mainScrollView->maximumContentOffset().y));
    mainScrollView->setContentOffset(offset);
}

// Answers whether an edit may go into the field; false leaves the text as it is, apart from the
// points field, which may be rewritten here. The password takes anything, points take digits up to
// what the member has, and the balance takes digits with one decimal point. Pasting "1.5" in one
// go is refused, because a replacement must be a lone point or digits throughout.
bool FirmOrderViewController::textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                       const std::string& replacement) {
    if (&field == paymentPswtextF.get()) return true;
    const auto current = field.text();
    if (&field == useCredittextF.get()) {
        if (!firmOrderDigits(replacement)) return false;
        const auto member = DataStore::getCurMember();
        const int points = member ? member->member_points : 0;
        const auto wouldBe = base::text::replace(current, range, replacement);
        // With 500 points, an edit that would make 600 writes 500 and refuses the edit. The length
        // is tested first so that stoll gets nine digits at most, and the empty text is kept from
        // it because stoll throws on that.
        if (wouldBe.size() > 9 || (!wouldBe.empty() && std::stoll(wouldBe) > points)) {
            field.setText(std::to_string(points));
            return false;
        }
        return true;
    }
    if (replacement == ".") {
        if (current.find('.') != std::string::npos) return false;
    } else if (!firmOrderDigits(replacement)) {
        return false;
    }
    const auto wouldBe = base::text::replace(current, range, replacement);
    // Money goes to the fen: a third decimal has nothing to stand for.
    const auto dot = wouldBe.find('.');
    // For "12.34" the length 5 less the point's index 2 less 1 gives 2 decimals, which pass;
    // "12.345" gives 3 and is refused.
    if (dot != std::string::npos && wouldBe.size() - dot - 1 > 2) return false;
    const auto amount = Money::fromLeadingYuan(wouldBe).value_or(Money());
    // The field still holds its old text at this moment, so the row is decided from the text the
    // edit would make. The balance that counts, yue, changes later, when editing ends.
    setPasswordRowShown(amount > Money());
    return true;
}

void FirmOrderViewController::textFieldDidBeginEditing(ui::TextField& field) {
    auto root = view();
    // Noted just while the page is not lifted, so a raised position is not taken for the resting
    // one.
    if (!lifted_) restingY_ = root->frame().origin.y;
    // The pay password a balance brought stays reachable under it, once the
    // keyboard has risen (on the loop's next pass).
    if (&field == useBalancetextF.get() && !paymentPswView->isHidden()) {
        base::RunLoop::main().post(
            base::bind(weakSelf<FirmOrderViewController>(), [](FirmOrderViewController& s) {
                if (s.useBalancetextF->isFirstResponder() && !s.paymentPswView->isHidden())
                    s.bringIntoView(*s.paymentPswView);
            }));
    }
    const auto inView = field.convertRect_toView(field.bounds(), root.get());
    // A field ending at 500 in a page 600 tall gives 500 + 35 - (600 - 216) = 151, so the page
    // rises by 151 and the field clears the keyboard by 35. The field is measured inside the page,
    // so the lift counts from restingY_ and does not add up from field to field.
    const double lift = static_cast<int>(inView.maxY() + 35 - (root->bounds().height() - kFirmOrderKeyboard));
    if (lift < 1) return;
    lifted_ = true;
    auto frame = root->frame();
    frame.origin.y = restingY_ - lift;
    ui::View::beginAnimations("ResizeForKeyboard");
    ui::View::setAnimationDuration(0.3);
    root->setFrame(frame);
    ui::View::commitAnimations();
}

// Runs for all three fields, whichever one ended. The balance is checked first: 80 typed with 50
// available brings the alert, and the field is set to 50. The page then returns to its resting
// place, and the amount is worked out from the corrected field.
void FirmOrderViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (curMom && curMom->available_predeposit < balanceAmount()) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("提示", "余额不足", {}, "确定");
        alert->show();
        setBalanceText(curMom->available_predeposit.yuanText());
    }
    if (lifted_) {
        lifted_ = false;
        auto root = view();
        auto frame = root->frame();
        frame.origin.y = restingY_;
        root->setFrame(frame);
    }
    calculateTotalFeeByTextField(field);
}

// Return closes the keyboard, as the keyboard's own button does.
bool FirmOrderViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void FirmOrderViewController::setBalanceText(const std::string& text) {
    useBalancetextF->setText(text);
    if (recalculating_) return;
    calculateTotalFeeByTextField(*useBalancetextF);
    if (text.empty()) setPasswordRowShown(false);
}

// Reads the field into yue and lets recompute cut it down to what is due. If the text is more than
// the available balance, setBalanceText empties the field and calls back here; that nested call
// reads zero, so with an available balance of zero or more it goes no deeper.
void FirmOrderViewController::calculateTotalFeeByTextField(ui::TextField& field) {
    const bool balance = &field == useBalancetextF.get();
    if (balance && curMom && curMom->available_predeposit < balanceAmount()) setBalanceText("");
    yue = balanceAmount();
    setPasswordRowShown(yue > Money());
    recompute();
    showAmount();
}

// Closes the keyboard on a tap beside the fields. Giving up first responder ends the editing,
// which is what brings textFieldDidEndEditing and its checks. An empty points field is put back to
// 0 first.
void FirmOrderViewController::SingleTap() {
    if (useCredittextF->text().empty()) useCredittextF->setText("0");
    for (const auto& field : {useBalancetextF, paymentPswtextF, useCredittextF}) {
        if (field->isFirstResponder()) field->resignFirstResponder();
    }
}

// Payment method.

void FirmOrderViewController::selectPayMentBtn() {
    auto nav = navigationController();
    if (nav && payMentVc) nav->pushViewController(payMentVc, true);
}

void FirmOrderViewController::payMentPicked(const PaymentModelPtr& method) {
    if (!method) return;
    curPayM = method;
    // The label is more than display: commitOrder and payPlacedOrder compare its text with
    // kNoPaymentMethod to tell whether a method was chosen.
    payModeLabel->setText(method->payment_name);
}

// Submitting.

std::string FirmOrderViewController::productName() const {
    // The payment is named after the first goods of the first store, however many goods the order
    // has. Without such a line the name is empty; a line whose name is blank gets the general
    // wording.
    if (storeArr.empty() || !storeArr.front() || storeArr.front()->cart_list.empty() ||
        !storeArr.front()->cart_list.front()) {
        return "";
    }
    const auto& name = storeArr.front()->cart_list.front()->goods_name;
    return name.empty() ? "商品名称" : name;
}

// Places the order, or pays it when it is already placed. The checks run in a fixed order: no
// request under way, no order yet, fields finished, balance unchanged, method chosen. The values
// to send are read after the fields have ended, because ending one can still change yue and
// money_.
void FirmOrderViewController::commitOrder() {
    // One request however often the member taps: placing, or preparing a payment.
    if (submitting_ || QivPayment::isPreparing()) return;
    if (placedOrder_) {
        payPlacedOrder();
        return;
    }
    // A field still being typed in is finished first, so its checks run; a
    // balance they changed is shown to the member before anything is sent.
    const auto typedBalance = useBalancetextF->text();
    for (const auto& field : {useBalancetextF, paymentPswtextF, useCredittextF}) {
        if (field->isFirstResponder()) field->resignFirstResponder();
    }
    if (useBalancetextF->text() != typedBalance) return;
    const bool noMethod = payModeLabel->text() == kNoPaymentMethod;
    // A method is needed just when something is left to pay; an order covered by voucher and
    // balance goes through without one.
    if (noMethod && money_ > Money()) {
        firmOrderHUD("请选择支付方式", 1.0);
        return;
    }
    const auto balance = yue;
    // Balance payment needs both an available balance and an amount taken from it. Otherwise the
    // request says 0, with no amount and an empty password, even if a password was typed.
    const bool pdPay = curMom && curMom->available_predeposit > Money() && balance > Money();
    // The pay password goes only with a balance payment, and is not kept once sent.
    const std::string password = pdPay ? paymentPswtextF->text() : std::string();
    paymentPswtextF->setText("");
    const std::optional<std::string> voucher =
        curVm ? std::optional<std::string>(CartModel::voucherText(curVm->voucher_price)) : std::nullopt;
    auto self = weakSelf<FirmOrderViewController>();
    // Set before the request goes out and cleared in both placed and the error callback. Any
    // further way for the request to end must clear it as well, or the button stays off for good.
    submitting_ = true;
    commitButton->setEnabled(false);
    CartModel::buy_step2WithKey(
        DataStore::curMemberKey(), ifcart, totalString, curAm ? curAm->address_id : 0, "online", pdPay ? 1 : 0,
        pdPay ? balance : Money(), password, voucher, 0,
        RequestHUD::indicator(self, "数据加载中..."), RequestHUD::hidingIndicator(self, &FirmOrderViewController::placed),
        RequestHUD::hidingIndicator(self, [](FirmOrderViewController& s, const base::Error& error) {
            s.submitting_ = false;
            s.commitButton->setEnabled(true);
            firmOrderHUD(error.message(), 1.5);
        }));
}

// The button is freed before the null check, so a reply without an order can be followed by
// another attempt. placedOrder_ is stored before payPlacedOrder runs, because that method reads
// it, and from then on commitOrder pays instead of placing again.
void FirmOrderViewController::placed(const OrderModelPtr& order) {
    submitting_ = false;
    commitButton->setEnabled(true);
    if (!order) return;
    placedOrder_ = order;
    lockOrderRows();
    // Nothing left for an outside payment: the order counts as paid and no payment is opened.
    if (order->api_pay_amount <= Money()) {
        paid(1.0);
        return;
    }
    payPlacedOrder();
}

void FirmOrderViewController::lockOrderRows() {
    // The order exists: what it costs is settled, only how to pay is left.
    for (const auto& row : {addressView, voucherView, yuerView, paymentPswView, creditView}) {
        row->setUserInteractionEnabled(false);
        row->setAlpha(0.6);
    }
}

// Reached straight after placing and again from each later tap on the submit button. The method is
// checked here too, since an order may have been placed without one. The row for the payment
// method is not locked, so another can be chosen in between.
void FirmOrderViewController::payPlacedOrder() {
    if (!placedOrder_) return;
    if (placedOrder_->api_pay_amount <= Money()) return;
    if (!curPayM || payModeLabel->text() == kNoPaymentMethod) {
        firmOrderHUD("请选择支付方式", 1.0);
        return;
    }
    // Paying again pays this same order: its pay_sn, never a new order.
    const auto& paySn = placedOrder_->pay_sn;
    const auto amount = placedOrder_->api_pay_amount;
    const auto name = productName();
    // The code is kept from the moment the payment starts. The member may pick another method
    // before the outcome comes, and payEnded has to judge by the one that was used.
    payingWith_ = curPayM->payment_code;
    QivPayment::pay(curPayM->payment_code, {paySn, {}}, amount, name, sharedSelf<ui::ViewController>(),
                    base::bind(weakSelf<FirmOrderViewController>(), &FirmOrderViewController::payEnded));
}

// The message goes to the window and not to this screen, because the pop to the root takes the
// screen away while the message is still up.
void FirmOrderViewController::paid(double seconds) {
    firmOrderHUD("支付成功", seconds);
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// Success leaves for the root screen whatever the method was. For the other outcomes, the method
// the payment was started with decides whether the member is taken to the unpaid orders or stays
// here and is told what happened.
void FirmOrderViewController::payEnded(const QivPayment::Outcome& outcome) {
    if (outcome.isPaid()) {
        paid(1.5);
        return;
    }
    // Alipay and UnionPay leave the order among the buyer's unpaid orders,
    // where it is paid later. After WeChat the placed order stays here:
    // "提交订单" pays its pay_sn again, by the same method or another one.
    if (payingWith_ != QivPayment::kWeChatPay) {
        PayMentWayViewController::showUnpaidOrders(*this, outcome);
        return;
    }
    QivPayment::tell(outcome);
}

void FirmOrderViewController::backBtn() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void FirmOrderViewController::backBtnClick() { backBtn(); }
