/*
 * Builds the page for one refund record in code: a goods table, a spacer and a payment panel
 * stacked in linerView, which sits in a scroll view. setModel comes first, since initSubView reads
 * the record once, as the view loads, to fill the payment labels. The table asks this controller
 * for its rows and heights, and its content size observer calls reframeTabView so that the frame
 * follows the rows. The destructor takes that observer off again.
 */
#include "app/orders/QivRefundDetailViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/orders/QivOrderTableViewCell.hpp"
#include "app/orders/TableFitsContent.hpp"
#include "app/widgets/AutoContentSizeScrollView.hpp"
#include "app/widgets/LayoutParticipants.hpp"
#include "app/widgets/LinerLayoutVIew.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kRefundDetailAccent = gfx::Color::fromRGB(101, 200, 208);
const gfx::Color kRefundDetailText = gfx::Color::fromRGB(53, 53, 53);
// Both heights feed tableHeight as well as the table's delegate answers, so the first frame and
// the drawn sections stay in step.
constexpr double kRefundHeader = 40;
constexpr double kRefundFooter = 30;

std::shared_ptr<ui::Label> refundDetailLabel(const gfx::Rect& frame, const std::string& text) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(13));
    label->setTextColor(kRefundDetailText);
    return label;
}

}  // namespace

QivRefundDetailViewController::~QivRefundDetailViewController() { removeKVO(); }

// Before the view has loaded there is no table and the record is only stored. Afterwards the frame
// is worked out again from the same top, 220, that initSubView uses.
void QivRefundDetailViewController::setModel(const RefundReturnModelPtr& model) {
    model_ = model;
    if (tableView) {
        tableView->setFrame({0, 220, ui::Screen::mainScreen().bounds().width(), tableHeight()});
    }
}

// Two goods give 125 * 2 + 40 + 30 = 320; no record or no goods leaves 70, the header and footer
// alone.
double QivRefundDetailViewController::tableHeight() const {
    const double goods = model_ ? static_cast<double>(model_->extend_order_goods.size()) : 0;
    return kRowHeight * goods + kRefundHeader + kRefundFooter;
}

void QivRefundDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initSubView();
}

void QivRefundDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void QivRefundDetailViewController::initSubView() {
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    setTitle("订单详情");
    addBackBarButtonItem();
    // The page below is already set 64 down by hand; an automatic inset would push the content
    // down again.
    setAutomaticallyAdjustsScrollViewInsets(false);
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double w = screen.width();
    const gfx::Rect page{0, 64, w, screen.height() - 64};
    scrollView = ui::makeView<AutoContentSizeScrollView>(page);
    scrollView->setBackgroundColor(gfx::Color::clear());
    scrollView->setShowsVerticalScrollIndicator(false);
    scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView);
    linerView = ui::makeView<LinerLayoutVIew>({0, 0, w, page.height()});
    linerView->setTag(kLayoutParticipantTag);
    scrollView->addSubview(linerView);

    tableView = std::make_shared<ui::TableView>();
    // A first height worked out from the record; the observer replaces it when the table reports
    // its real content size.
    tableView->initWithFrame_style({0, 220, w, tableHeight()}, ui::TableViewStyle::Grouped);
    tableView->setShowsVerticalScrollIndicator(false);
    tableView->setScrollEnabled(false);
    tableView->setBackgroundColor(gfx::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->registerClass<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier);
    // Weak, because this controller owns the table; a strong reference back would keep both alive.
    tableView->setDataSource(weakSelf<ui::TableViewDataSource>());
    tableView->setDelegate(weakSelf<ui::TableViewDelegate>());
    tableView->setTag(kLayoutParticipantTag);
    linerView->addSubview(tableView);

    // The spacer hangs from the table's bottom and the panel from the spacer's, so the three are
    // framed in this order. With one goods row the table is 195 tall and ends at 415, and the
    // panel starts at 425.
    bottomBackView = ui::makeView({0, tableView->frame().maxY(), w, 10});
    bottomBackView->setBackgroundColor(gfx::Color::clear());
    bottomBackView->setTag(kLayoutParticipantTag);
    linerView->addSubview(bottomBackView);

    payView = ui::makeView({0, bottomBackView->frame().maxY(), w, kPaymentHeight});
    payView->setBackgroundColor(gfx::Color::white());
    payView->setTag(kLayoutParticipantTag);
    auto heading = refundDetailLabel({10, 0, w, 30}, "支付信息");
    heading->setFont(gfx::Font::system(17));
    heading->setTextColor(kRefundDetailAccent);
    payView->addSubview(heading);
    auto line = ui::makeView({0, 29.5, w, 0.5});
    line->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    payView->addSubview(line);
    payView->addSubview(refundDetailLabel({10, 35, 150, 20}, "支付方式:返回到账户余额"));
    payView->addSubview(refundDetailLabel({10, 60, w - 10, 20}, "订单号:" + (model_ ? model_->order_sn : "")));
    payView->addSubview(refundDetailLabel(
        {10, 85, w, 20}, "退款金额:" + (model_ ? model_->refund_amount.yuanText() : std::string("0.00"))));
    // A return the buyer has sent: the courier and waybill to look for.
    if (model_ && !model_->invoice_no.empty()) {
        // Shares the row of the amount, from 30 left of the middle to 10 short of the right edge:
        // on a width of 320 it runs from 130 to 310. Without a waybill number waybillLabel stays
        // null.
        waybillLabel = refundDetailLabel({w / 2 - 30, 85, w / 2 + 20, 20}, "退货运单:" + model_->invoice_no);
        payView->addSubview(waybillLabel);
    }
    payView->addSubview(refundDetailLabel({10, 110, w, 20}, "问题描述:"));
    reasonView = ui::makeView<ui::TextView>({70, 105, w - 80, 90});
    reasonView->setFont(gfx::Font::system(13));
    reasonView->setTextColor(kRefundDetailText);
    reasonView->setEditable(false);
    reasonView->setUserInteractionEnabled(false);
    reasonView->setText(model_ ? model_->reason_info : "");
    payView->addSubview(reasonView);
    linerView->addSubview(payView);

    // The observer goes on before the reload, so that a size change the reload brings is heard.
    addKVO();
    tableView->reloadData();
}

void QivRefundDetailViewController::addKVO() {
    // The callback holds a weak pointer and does nothing once the screen is gone; the last
    // argument is the key removeAll looks for.
    tableView->contentSizeObservers().add(
        [weak = weakSelf<QivRefundDetailViewController>()](const gfx::Size&, const gfx::Size&) {
            if (auto screen = weak.lock()) screen->reframeTabView();
        },
        this);
}

void QivRefundDetailViewController::removeKVO() {
    // The view may never have loaded, and then there is no table to take the observer from.
    if (tableView) tableView->contentSizeObservers().removeAll(this);
}

void QivRefundDetailViewController::reframeTabView() { reframeTableToContent(*tableView); }

void QivRefundDetailViewController::addBackBarButtonItem() {
    // Bound weakly: the controller holds the button through its navigation item and must not be
    // held by it in turn.
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(
        weakSelf<QivRefundDetailViewController>(), &QivRefundDetailViewController::backToPreViewController)));
}

void QivRefundDetailViewController::backToPreViewController() { popScreen(*this); }

// No record means no rows, and this is what lets the cell method below use model_ without a check.
int QivRefundDetailViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return model_ ? static_cast<int>(model_->extend_order_goods.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> QivRefundDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell<QivOrderTableViewCell>(QivOrderTableViewCell::kIdentifier, indexPath);
    // at() throws on a row past the end instead of reading outside the list, and a null entry
    // leaves the cell unbound.
    if (const auto& goods = model_->extend_order_goods.at(static_cast<std::size_t>(indexPath.row))) {
        cell->bindGoodsModelWithGm(*goods);
    }
    return cell;
}

std::optional<double> QivRefundDetailViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<double> QivRefundDetailViewController::tableView_heightForHeaderInSection(ui::TableView&, int) {
    return kRefundHeader;
}

std::optional<double> QivRefundDetailViewController::tableView_heightForFooterInSection(ui::TableView&, int) {
    return kRefundFooter;
}

std::shared_ptr<ui::View> QivRefundDetailViewController::tableView_viewForHeaderInSection(ui::TableView&, int) {
    const double w = ui::Screen::mainScreen().bounds().width();
    auto header = ui::makeView({0, 0, w, kRefundHeader});
    header->setBackgroundColor(gfx::Color::white());
    auto title = refundDetailLabel({15, 5, 200, 30}, "商品清单");
    title->setFont(gfx::Font::system(17));
    title->setTextColor(kRefundDetailAccent);
    header->addSubview(title);
    return header;
}

std::shared_ptr<ui::View> QivRefundDetailViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    auto footer = ui::makeView({0, 0, ui::Screen::mainScreen().bounds().width(), kRefundFooter});
    // The table's own background is clear, so without this white the page's grey would show under
    // the goods.
    footer->setBackgroundColor(gfx::Color::white());
    return footer;
}
