#pragma once
// A web page: loads http and https addresses through the app's HTTP client,
// renders the page (HTML and CSS, pictures through the image downloader) in
// its inner scroll view, whose content height is the laid-out page's, and
// follows tapped links after asking its delegate.
//
// Decisions a page cannot change: no script runs (asked for
// document.location.href, the view answers the current address); any other
// scheme (file:, javascript:, a custom one) is refused and reported to the
// delegate as a failed load; nothing of the app is exposed to the page. With
// an address check set, every address the view loads passes it: the page,
// each redirect on the way to it, its style sheets and its pictures (and their
// redirects). A page or redirect refused fails the load; a refused sheet or
// picture is left out, as one that did not come.
//
// Forms work as in a browser without script: fields take focus and typing
// and keep what was entered while the page is shown; a submit button or
// return in a field sends the form by GET (its data as the query) or POST
// (form-encoded, or multipart when it holds a file input), and the answer,
// after any redirects, is the page shown; after a POST, reloading asks for
// that page again by GET rather than sending the form twice. Cookies the
// servers set are kept (in memory, per host) for every web view's requests.
// What was typed and the files picked never reach the log.
//
// The delegate hears did-start when the page is asked for and did-finish once
// the page and its pictures have come (so the content height is final), or
// did-fail. A newer load, stopLoading or the view's end silences an older one.
//
// An address holding a movie (MPEG-4 or QuickTime, Matroska or WebM, Flash
// video) shows it over the whole view, as a browser does, through the movie
// view set at start (setMovieViewMaker); without one it fails as an unreadable
// page. A new page is shown from its top, below the bars that cover the view
// when its controller adjusts the insets of its scroll view.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Error.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/detail/WebForm.hpp"

namespace gfx {
class HtmlDocument;
}

namespace ui {

class ScrollView;
class WebView;

struct URLRequest {
    std::string URL;
    // "GET", or "POST" for a form sent by POST.
    std::string HTTPMethod = "GET";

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
    // Error code of a refused address (the platform's unsupported-URL code).
    static constexpr long kErrorUnsupportedURL = -1002;
    // Error code of a page the renderer could not read at all.
    static constexpr long kErrorUnreadablePage = -1011;
    // Error code of a form whose files are over kUploadLimit.
    static constexpr long kErrorTooLarge = -1103;
    // The most a form may send in files at once.
    static constexpr std::size_t kUploadLimit = 64 * 1024 * 1024;

    // A file input was tapped: the app offers its pickers for what `accept`
    // names ("image/*", "video/*" ...) and answers with the file picked, or
    // with nothing. Without a chooser, file inputs do nothing.
    using File = detail::FormFile;
    using FileChooser =
        std::function<void(WebView& webView, const std::string& accept, std::function<void(std::optional<File>)> done)>;
    static void setFileChooser(FileChooser chooser);

    WebView();
    ~WebView() override;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }

    // Called on any thread (redirects are checked on the network's), so it
    // must read nothing that changes: a copy of the hosts it allows.
    using AddressCheck = std::function<bool(std::string_view address)>;
    void setAddressCheck(AddressCheck check) { addressCheck_ = std::move(check); }
    bool allowsAddress(std::string_view address) const { return !addressCheck_ || addressCheck_(address); }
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
    // The page shown, null before one has come.
    const gfx::HtmlDocument* document() const { return document_.get(); }

    // Makes the view that plays a movie's bytes read from `address`; null when
    // they cannot be played. Set once at start by the media layer.
    using MovieViewMaker = std::function<std::shared_ptr<View>(const std::string& address, std::string bytes)>;
    static void setMovieViewMaker(MovieViewMaker maker);
    // The movie shown instead of a page, null while none is.
    const std::shared_ptr<View>& movieView() const { return movieView_; }
    // Whether `bytes` begin as a movie file does.
    static bool looksLikeMovie(std::string_view bytes);

    // A subview; its content height comes from the page.
    const std::shared_ptr<ScrollView>& scrollView() const { return scrollView_; }
    // A page laid out wider than the view is shown scaled down to its width.
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }

    // "document.location.href" (or window.location.href) answers the current
    // address; every other script answers "".
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script);

    // A link in the page was tapped: the delegate is asked, then it loads.
    // A relative address is taken against the current page's.
    void activateLink(const std::string& url);

    // The view that takes input for control `index` of document()->controls(),
    // null for one that has none (hidden inputs, controls not shown).
    std::shared_ptr<View> formControlView(std::size_t index) const;
    // Sends form `form` of the page as if its submit button `submitter`
    // (an index of document()->controls(), -1 for none) had been tapped.
    void submitForm(int form, int submitter = -1);

    // Pages are never cached (the client sees no cache headers), so the
    // platform's shared cache has nothing to drop; kept for the screens that
    // empty it before loading.
    static void removeAllCachedResponses() {}

protected:
    void layoutSubviews() override;

private:
    class PageScrollView;

    void navigate(const URLRequest& request, WebViewNavigationType type,
                  std::optional<detail::FormSubmission> submission = std::nullopt);
    void chooseFile(const std::string& accept, std::function<void(std::optional<File>)> done);
    void refuse(const std::string& what);
    void failLater(const base::Error& error);
    net::RequestOptions requestOptions() const;
    void cancelLoads();
    void pageArrived(std::string html, std::uint64_t generation);
    void showMovie(std::string bytes, std::uint64_t generation);
    void dropMovie();
    void buildDocument(std::uint64_t generation);
    void loadStyleSheets(const std::vector<std::string>& addresses, std::uint64_t generation);
    void loadImages(std::uint64_t generation);
    void imageSettled(std::uint64_t generation);
    void finish(std::uint64_t generation);
    void fail(const base::Error& error, std::uint64_t generation);
    void layoutPage();
    void scrollToTop();
    double pageScale() const;
    void drawPage(gfx::Canvas& canvas, const gfx::Rect& visible) const;
    void tappedAt(gfx::Point pointInPage);

    std::weak_ptr<WebViewDelegate> delegate_;
    AddressCheck addressCheck_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<View> movieView_;
    std::optional<URLRequest> request_;
    std::string title_;
    // The page: its markup, the style sheets it linked, and the laid-out document.
    std::string html_;
    std::map<std::string, std::string> styleSheets_;
    int styleSheetRounds_ = 0;
    std::unique_ptr<gfx::HtmlDocument> document_;
    std::unique_ptr<detail::WebForm> form_;
    double laidOutWidth_ = -1;
    std::size_t pendingLoads_ = 0;
    std::vector<std::uint64_t> imageLoads_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    bool startsAtTop_ = true;
    bool scalesPageToFit_ = false;
    unsigned dataDetectorTypes_ = 0;
};

}  // namespace ui
