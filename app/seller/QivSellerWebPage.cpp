/*
 * Runs the web view for the screens derived from it, as its delegate: each navigation is checked
 * against the allowed origin, and loading, success and failure drive the progress display. A
 * derived screen calls addWebView first, since load and addRefreshForWebview use the view it
 * creates.
 */
#include "app/seller/QivSellerWebPage.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivPageOrigin.hpp"
#include "platform/ui/RefreshHeader.hpp"

void QivSellerWebPage::addWebView(const gfx::Rect& frame, const std::string& origin) {
    mainWebView_ = ui::makeView<ui::WebView>(frame);
    mainWebView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The check is stored on the web view here and asked again for each navigation in
    // shouldStartLoad.
    mainWebView_->setAddressCheck(QivPageOrigin::allowing({origin}));
    mainWebView_->setDelegate(weakSelf<ui::WebViewDelegate>());
    view()->addSubview(mainWebView_);
}

void QivSellerWebPage::load(const std::string& address) {
    mainWebView_->loadRequest(ui::URLRequest::requestWithURL(address));
}

void QivSellerWebPage::addRefreshForWebview() {
    // The scroll view is looked for among the web view's direct subviews; if none is found,
    // webViewMainScorll_ stays null, which the load callbacks allow for.
    for (const auto& subview : mainWebView_->subviews()) {
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) {
            webViewMainScorll_ = scroll;
            scroll->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
                base::bind(weakSelf<QivSellerWebPage>(), [](QivSellerWebPage& s) {
                    // Repeats the web view's current request, so a member who followed a link
                    // reloads that page and not the first one.
                    if (const auto& request = s.mainWebView_->request()) s.mainWebView_->loadRequest(*request);
                })));
        }
    }
}

bool QivSellerWebPage::webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType) {
    return webView.allowsAddress(request.URL);
}

void QivSellerWebPage::webViewDidStartLoad(ui::WebView&) { HUDHelper::addHUDProgressInView(view(), "正在加载"); }

void QivSellerWebPage::webViewDidFinishLoad(ui::WebView&) {
    if (webViewMainScorll_ && webViewMainScorll_->refreshHeader()) webViewMainScorll_->refreshHeader()->endRefreshing();
    HUDHelper::hideHUDForView(view(), true);
}

void QivSellerWebPage::webView_didFailLoadWithError(ui::WebView&, const base::Error&) {
    // A failed load must end the pull-down too, or its header would go on spinning.
    if (webViewMainScorll_ && webViewMainScorll_->refreshHeader()) webViewMainScorll_->refreshHeader()->endRefreshing();
    HUDHelper::addHUDProgressInView(view(), "加载失败", kFailedSeconds);
}
