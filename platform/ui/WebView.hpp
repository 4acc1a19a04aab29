#pragma once
// A web page's stand-in: loads its address with a real GET (so the page's
// server sees it), tells its delegate of start, finish and failure, sizes its
// inner scroll view from the page, and shows the page's title (or address).
// It renders no HTML and runs no script; asked for document.location.href it
// answers the current address.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Error.hpp"
#include "platform/ui/View.hpp"

namespace ui {

class ScrollView;
class WebView;

struct URLRequest {
    std::string URL;

    static URLRequest requestWithURL(std::string url) { return {std::move(url)}; }
    bool operator==(const URLRequest&) const = default;
};

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webView_shouldStartLoadWithRequest(WebView& webView, const URLRequest& request,
                                                    WebViewNavigationType type) {
        return (void)webView, (void)request, (void)type, true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webView_didFailLoadWithError(WebView& webView, const base::Error& error) {
        (void)webView, (void)error;
    }
};

class WebView : public View {
public:
    WebView();
    ~WebView() override;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // A load in progress is dropped silently for the new one.
    void loadRequest(const URLRequest& request);
    void reload();
    void stopLoading();
    // The request being loaded, or the one loaded last.
    const std::optional<URLRequest>& request() const { return request_; }
    bool isLoading() const { return loading_; }
    // The page's <title>, empty before a page has loaded.
    const std::string& pageTitle() const { return title_; }

    // A subview; its content height comes from the page.
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }

    // "document.location.href" (or window.location.href) answers the current
    // address; every other script answers "".
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script);

    // A link in the page was tapped: the delegate is asked, then it loads.
    // An address starting with "/" is taken on the current page's host.
    void activateLink(const std::string& url);

    // Pages are never cached (the client sees no cache headers), so the
    // platform's shared cache has nothing to drop; kept for the screens that
    // empty it before loading.
    static void removeAllCachedResponses() {}

protected:
    void layoutSubviews() override;

private:
    void navigate(const URLRequest& request, WebViewNavigationType type);
    void showPage(const std::string& body);
    void updateCaption();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> caption_;
    std::optional<URLRequest> request_;
    std::string title_;
    std::string text_;  // the page's visible text, for its height
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    bool scalesPageToFit_ = false;
    unsigned dataDetectorTypes_ = 0;
};

}  // namespace ui
