#pragma once
// "商品评价": the marketplace's evaluation page of a finished order, full
// screen in a web view with pull-down reload. The page does the evaluating;
// the screen builds its address (which carries the member's key, so it is
// asked only of the web site's own host and never written to a log) and
// keeps the web view on that host.

#include <memory>
#include <string>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivEvaluateViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kPagePath = "/wapofqiv/index.php?act=member_evaluate&op=add";
    static constexpr double kFailedSeconds = 1.0;

    void viewDidLoad() override;
    void setOrder_id(int orderId) { order_id = orderId; }
    // The page of an order for the signed-in member.
    static std::string evaluationAddress(int orderId);
    void addRefreshForWebview();

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;
    bool webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override;

    int order_id = 0;
    const std::shared_ptr<ui::WebView>& mainWebView() const { return mainWebView_; }
    const std::shared_ptr<ui::ScrollView>& webViewMainScorll() const { return webViewMainScorll_; }

private:
    void back();

    std::shared_ptr<ui::WebView> mainWebView_;
    std::shared_ptr<ui::ScrollView> webViewMainScorll_;
};
