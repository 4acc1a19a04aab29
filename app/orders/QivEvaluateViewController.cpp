#include "app/orders/QivEvaluateViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivPageOrigin.hpp"
#include "app/model/DataStore.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Screen.hpp"

std::string QivEvaluateViewController::evaluationAddress(int orderId) {
    return QivConfig::shared().webHost() + kPagePath + "&order_id=" + std::to_string(orderId) +
           "&key=" + net::percentEncode(DataStore::curMemberKey());
}

void QivEvaluateViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("商品评价");
    auto self = weakSelf<QivEvaluateViewController>();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(base::bind(self, &QivEvaluateViewController::back)));
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    mainWebView_ = ui::makeView<ui::WebView>({0, 0, screen.width(), screen.height()});
    mainWebView_->setAddressCheck(QivPageOrigin::allowing({QivConfig::shared().webHost()}));
    mainWebView_->setDelegate(weakSelf<ui::WebViewDelegate>());
    view()->addSubview(mainWebView_);
    mainWebView_->loadRequest(ui::URLRequest::requestWithURL(evaluationAddress(order_id)));
    addRefreshForWebview();
}

void QivEvaluateViewController::back() { popScreen(*this); }

void QivEvaluateViewController::addRefreshForWebview() {
    for (const auto& subview : mainWebView_->subviews()) {
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) {
            webViewMainScorll_ = scroll;
            break;
        }
    }
    if (!webViewMainScorll_) return;
    auto self = weakSelf<QivEvaluateViewController>();
    webViewMainScorll_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, [](QivEvaluateViewController& s) {
            if (const auto& request = s.mainWebView_->request()) s.mainWebView_->loadRequest(*request);
        })));
}

bool QivEvaluateViewController::webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                                  ui::WebViewNavigationType) {
    // The page carries the member's key: it stays on the web site's own host.
    return webView.allowsAddress(request.URL);
}

void QivEvaluateViewController::webViewDidStartLoad(ui::WebView&) {
    HUDHelper::addHUDProgressInView(view(), "正在加载");
}

void QivEvaluateViewController::webViewDidFinishLoad(ui::WebView&) {
    if (webViewMainScorll_ && webViewMainScorll_->refreshHeader()) webViewMainScorll_->refreshHeader()->endRefreshing();
    HUDHelper::hideHUDForView(view(), true);
}

void QivEvaluateViewController::webView_didFailLoadWithError(ui::WebView&, const base::Error&) {
    if (webViewMainScorll_ && webViewMainScorll_->refreshHeader()) webViewMainScorll_->refreshHeader()->endRefreshing();
    HUDHelper::hideAllHUDsForView(view(), false);
    HUDHelper::addHUDProgressInView(view(), "加载失败", kFailedSeconds);
}
