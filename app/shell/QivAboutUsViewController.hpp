#pragma once
// "关于我们": the marketplace's about page from its web site, fetched anew on
// every visit, for visitors too.

#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivAboutUsViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr std::string_view kAboutPath = "/mobile/appsetting/about.html";

    void viewDidLoad() override;
    void backButtonClicked();
    void didReceiveMemoryWarning() override;

    // The page shows no loading state and no failure, so these have nothing
    // to do; the web view is never given a delegate.
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

    // The about page on the marketplace server's own host.
    static std::string aboutURL();

    std::shared_ptr<ui::WebView> webView;
};
