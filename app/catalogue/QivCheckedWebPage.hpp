#pragma once
// A web view that shows only the marketplace's own pages: http and https
// addresses on the configured web or API host (port included). Any other
// address is never asked for, whether the page's own, a redirect's on the way
// to it, or a style sheet's or picture's within it: the page fails like one
// that could not load, a sheet or picture is left out. A
// failed load ends the spinner, says so for a moment, and leaves a line in the
// page's place, so the member never faces a blank page.
//
//   page = QivCheckedWebPage::attach(webView, view(), QivCheckedWebPage::Spinner::Shown);
//   page->load(record->page_url);

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Label.hpp"
#include "platform/ui/WebView.hpp"

class QivCheckedWebPage : public ui::WebViewDelegate {
public:
    static constexpr const char* kLoadFailedText = "页面加载失败，请稍后再试";
    static constexpr const char* kFailedLineText = "页面加载失败";
    static constexpr double kLoadFailedSeconds = 1.5;

    enum class Spinner { Hidden, Shown };

    // Whether the address is an http or https page on a configured host.
    static bool isConfiguredPage(std::string_view address);
    // The same question with the hosts configured now, safe on any thread.
    static ui::WebView::AddressCheck configuredPages();

    // Becomes the web view's delegate; HUDs go over `hudView`.
    static std::shared_ptr<QivCheckedWebPage> attach(const std::shared_ptr<ui::WebView>& webView,
                                                     const std::shared_ptr<ui::View>& hudView, Spinner spinner);

    void load(const std::string& address);
    bool hasFailed() const { return failed_; }
    const std::shared_ptr<ui::Label>& failedLine() const { return failedLine_; }

    bool webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

private:
    void showFailure();

    std::weak_ptr<ui::WebView> webView_;
    std::weak_ptr<ui::View> hudView_;
    std::shared_ptr<ui::Label> failedLine_;
    Spinner spinner_ = Spinner::Hidden;
    bool failed_ = false;
};
