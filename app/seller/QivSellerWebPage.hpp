#pragma once
// What the seller's web pages (the publishing terms, publishing and editing
// goods) share: a web view that stays on the one site the page belongs to
// (the publishing and editing addresses carry the member's key), "正在加载"
// while a page loads, "加载失败" for a second when it fails, and pulling down
// to load the current page again. Nothing in a page closes the screen.

#include <memory>
#include <string>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivSellerWebPage : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr double kFailedSeconds = 1.0;

    const std::shared_ptr<ui::WebView>& mainWebView() const { return mainWebView_; }
    const std::shared_ptr<ui::ScrollView>& webViewMainScorll() const { return webViewMainScorll_; }

    bool webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

protected:
    // A web view over `frame` of the screen's view, allowed the pages of `origin` only.
    void addWebView(const gfx::Rect& frame, const std::string& origin);
    void load(const std::string& address);
    void addRefreshForWebview();

    std::shared_ptr<ui::WebView> mainWebView_;
    std::shared_ptr<ui::ScrollView> webViewMainScorll_;
};
