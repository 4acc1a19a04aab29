/*
 * Lays out an order's goods above a web view in one outer scroll view, asks for the parcel's
 * tracking address by the order's shipping code and loads the address that comes back. viewDidLoad
 * builds the page and starts the request, traceArrived takes the answer, and webViewDidFinishLoad
 * stretches the web view so that the outer view does the scrolling. One address check, from
 * tracePages, guards the answer, the web view and its navigations. initWithOrderModel has to come
 * before the view loads, because the goods and the code are read there.
 */
#include "app/orders/QivOrderTraceViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivPageOrigin.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/orders/OrderItemView.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

const gfx::Color kTraceBackground = gfx::Color(0.91, 0.91, 0.91, 1);
const gfx::Color kTraceTitle = gfx::Color(0.47, 0.78, 0.81, 1);
const gfx::Color kTraceLine = gfx::Color(0.67, 0.67, 0.67, 1);

}  // namespace

void QivOrderTraceViewController::initWithOrderModel(const OrderModelPtr& order) {
    ui::ViewController::init();
    orderModel_ = order;
}

ui::WebView::AddressCheck QivOrderTraceViewController::tracePages() {
    const auto& config = QivConfig::shared();
    return QivPageOrigin::allowing({config.logisticsHost(), config.webHost()});
}

void QivOrderTraceViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("查看物流");
    view()->setBackgroundColor(kTraceBackground);
    auto self = weakSelf<QivOrderTraceViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &QivOrderTraceViewController::back)));

    const double w = view()->bounds().width();
    contentView_ = ui::makeView<ui::ScrollView>({0, 0, w, view()->bounds().height()});
    contentView_->setBackgroundColor(gfx::Color::clear());
    contentView_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    view()->addSubview(contentView_);

    goodsView_ = ui::makeView({0, 0, w, 0});
    goodsView_->setBackgroundColor(gfx::Color::white());
    auto title = ui::makeView<ui::Label>({11, 11, 200, 18});
    title->setText("商品信息");
    title->setTextColor(kTraceTitle);
    title->setFont(DVUtils::getFontWithPX(24));
    title->setBackgroundColor(gfx::Color::clear());
    goodsView_->addSubview(title);
    auto line = ui::makeView({0, 40, w, 0.5});
    line->setBackgroundColor(kTraceLine);
    goodsView_->addSubview(line);
    // Rows start right under the title's line, which sits at 40 and is 0.5 thick. A null entry
    // takes no room, and the final y is the height of the white block: two goods give 40.5 plus
    // twice OrderItemView::kHeight.
    double y = kGoodsTop;
    if (orderModel_) {
        for (const auto& goods : orderModel_->extend_order_goods) {
            if (!goods) continue;
            auto item = ui::makeView<OrderItemView>({0, y, w, OrderItemView::kHeight});
            item->refleshData(*goods);
            goodsView_->addSubview(item);
            y += OrderItemView::kHeight;
        }
    }
    goodsView_->setFrame({0, 0, w, y});
    contentView_->addSubview(goodsView_);

    // Goods taller than the screen would make the remaining height negative, so it is held at
    // zero. The web view gets its real height once the page has loaded.
    const double pageTop = goodsView_->frame().maxY() + kPageGap;
    traceView_ = ui::makeView<ui::WebView>({0, pageTop, w, std::max(0.0, view()->bounds().height() - pageTop)});
    traceView_->setBackgroundColor(gfx::Color::white());
    traceView_->setAddressCheck(tracePages());
    traceView_->setDelegate(weakSelf<ui::WebViewDelegate>());
    contentView_->addSubview(traceView_);

    requestShoppingCode(orderModel_ ? orderModel_->shipping_code : std::string());
}

void QivOrderTraceViewController::back() { popScreen(*this); }

void QivOrderTraceViewController::requestShoppingCode(const std::string& shippingCode) {
    auto self = weakSelf<QivOrderTraceViewController>();
    OrderModel::kuaidiWithshipping_code(shippingCode, RequestHUD::spinner(self, "正在请求"),
                                        RequestHUD::hidingSpinner(self, &QivOrderTraceViewController::traceArrived),
                                        RequestHUD::failureText(self));
}

void QivOrderTraceViewController::traceArrived(const std::string& address) {
    // The answer names the page; a page anywhere else is not followed.
    if (!tracePages()(address)) {
        // Returning here leaves the web view empty, with the goods still shown above it.
        RequestHUD::showFailure(*this, std::string(OrderModel::kBadTrackingText));
        return;
    }
    traceView_->loadRequest(ui::URLRequest::requestWithURL(address));
}

bool QivOrderTraceViewController::webView_shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                                    ui::WebViewNavigationType) {
    // Links and redirects inside the page come through here as well, so they are held to the same
    // hosts as the first address.
    return tracePages()(request.URL);
}

void QivOrderTraceViewController::webViewDidFinishLoad(ui::WebView& webView) {
    auto frame = webView.frame();
    // The frame must grow before the outer content size is worked out, since maxY reads the new
    // height. With the web view at 255.5 and a page 1200 high, the content becomes 255.5 + 1200 +
    // 40 = 1495.5.
    frame.size.height = webView.scrollView()->contentSize().height;
    webView.setFrame(frame);
    contentView_->setContentSize({view()->bounds().width(), webView.frame().maxY() + kPageBottomRoom});
}
