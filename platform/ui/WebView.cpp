#include "platform/ui/WebView.hpp"

#include "platform/base/Log.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/UrlResolution.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

namespace {

// An address as the log shows it: a page's query may carry a member's key or
// other secrets, so only what comes before it is written.
std::string forLog(const std::string& address) {
    const auto cut = address.find_first_of("?#");
    return cut == std::string::npos ? address : address.substr(0, cut) + "?…";
}

// A style sheet may import another; a chain longer than this is cut.
constexpr int kMaxStyleSheetRounds = 3;
// Pages and style sheets past this fail as too long rather than being read
// whole; the renderer reads only the first half megabyte of a page anyway.
constexpr std::size_t kPageLimit = 4 * 1024 * 1024;

WebView::MovieViewMaker& movieViewMaker() {
    static WebView::MovieViewMaker maker;
    return maker;
}

bool isWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

std::string collapseSpaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// One jar for every web view, as the platform keeps one store of cookies.
std::shared_ptr<net::CookieJar>& webCookies() {
    static std::shared_ptr<net::CookieJar> jar = [] {
        base::registerTestReset("web view cookies", [] { webCookies() = std::make_shared<net::CookieJar>(); });
        return std::make_shared<net::CookieJar>();
    }();
    return jar;
}

WebView::FileChooser& fileChooser() {
    static WebView::FileChooser chooser;
    return chooser;
}

}  // namespace

void WebView::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

// The inner scroll view draws the visible part of the page and turns a tap
// (a touch that did not become a drag) into a followed link.
class WebView::PageScrollView final : public ScrollView {
public:
    void setOwner(std::weak_ptr<WebView> owner) { owner_ = std::move(owner); }

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override {
        if (auto web = owner_.lock()) web->drawPage(canvas, rect);
    }

protected:
    void tapEnded(const Touch& touch) override {
        // The bounds' origin is the content offset, so this is a point on the page.
        if (auto web = owner_.lock()) web->tappedAt(touch.locationInView(this));
    }

private:
    std::weak_ptr<WebView> owner_;
};

WebView::WebView() = default;

WebView::~WebView() = default;

void WebView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    auto inner = makeView<PageScrollView>(bounds());
    inner->setOwner(std::static_pointer_cast<WebView>(sharedView()));
    inner->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    inner->setAlwaysBounceVertical(true);
    scrollView_ = inner;
    addSubview(scrollView_);
}

void WebView::setMovieViewMaker(MovieViewMaker maker) { movieViewMaker() = std::move(maker); }

bool WebView::looksLikeMovie(std::string_view bytes) {
    // An ISO base media file opens with a box of type "ftyp"; Matroska and WebM with the EBML magic;
    // Flash video (a show's recording) with "FLV" and version 1.
    if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") return true;
    if (bytes.size() >= 9 && bytes.substr(0, 4) == std::string_view("FLV\x01", 4)) return true;
    return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\x1A\x45\xDF\xA3", 4);
}

void WebView::loadRequest(const URLRequest& request) { navigate(request, WebViewNavigationType::Other); }

void WebView::reload() {
    // A page that answered a form is asked for again, not the form sent twice.
    if (request_) navigate(URLRequest{request_->URL}, WebViewNavigationType::Reload);
}

std::shared_ptr<View> WebView::formControlView(std::size_t index) const {
    return form_ ? form_->viewFor(index) : nullptr;
}

void WebView::submitForm(int form, int submitter) {
    if (!form_) return;
    auto submission = form_->submission(form, submitter);
    if (!submission) return;
    if (submission->uploadBytes() > kUploadLimit) {
        base::logWarning("web view: a form's files are over the upload limit");
        failLater(base::Error{"the files are too large to send", kErrorTooLarge});
        return;
    }
    URLRequest request{submission->address, submission->post ? "POST" : "GET"};
    navigate(request, WebViewNavigationType::FormSubmitted, std::move(submission));
}

void WebView::chooseFile(const std::string& accept, std::function<void(std::optional<File>)> done) {
    if (const auto& chooser = fileChooser()) chooser(*this, accept, std::move(done));
}

void WebView::activateLink(const std::string& url) {
    std::string address = request_ ? net::resolveUrl(request_->URL, url) : url;
    navigate(URLRequest{address}, WebViewNavigationType::LinkClicked);
}

void WebView::stopLoading() {
    if (!loading_) return;
    cancelLoads();
    loading_ = false;
}

void WebView::cancelLoads() {
    ++generation_;
    pendingLoads_ = 0;
    for (auto token : imageLoads_) ImageDownloader::shared().cancel(token);
    imageLoads_.clear();
}

void WebView::navigate(const URLRequest& request, WebViewNavigationType type,
                       std::optional<detail::FormSubmission> submission) {
    auto self = sharedView();
    // Only web addresses load, whatever the delegate would say: no scheme
    // reaches into the app or its files.
    if (std::string scheme = net::urlScheme(request.URL); !isWebScheme(scheme)) {
        refuse("an address of scheme \"" + scheme + "\"");
        return;
    }
    if (auto d = delegate(); d && !d->webView_shouldStartLoadWithRequest(*this, request, type)) return;
    if (!allowsAddress(request.URL)) {
        refuse(request.URL);
        return;
    }
    cancelLoads();
    dropMovie();
    std::uint64_t generation = generation_;
    // A reload keeps the place read to, as a browser does.
    startsAtTop_ = type != WebViewNavigationType::Reload;
    request_ = request;
    loading_ = true;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    // The delegate may have started another load already.
    if (generation != generation_) return;
    std::weak_ptr<View> weak = sharedView();
    auto options = requestOptions();
    // The page shown is where the redirects led; relative addresses in it and
    // a reload start from there.
    options.arrivedAt = [this, weak, generation](std::string address) {
        if (auto alive = weak.lock(); alive && generation == generation_) request_ = URLRequest{std::move(address)};
    };
    auto arrived = [this, weak, generation](std::string body) {
        auto alive = weak.lock();
        if (!alive || generation != generation_) return;
        request_->HTTPMethod = "GET";
        pageArrived(std::move(body), generation);
    };
    auto failed = [this, weak, generation](const net::HttpError& error) {
        auto alive = weak.lock();
        if (!alive || generation != generation_) return;
        // Only the code: a message may quote an address, and a form's query is what was typed.
        base::logWarning("web view: " + forLog(request_->URL) + " failed with code " +
                         std::to_string(static_cast<long>(error.code)) +
                         (error.status ? " (status " + std::to_string(error.status) + ")" : ""));
        fail(base::Error{error.message, static_cast<long>(error.code)}, generation);
    };
    auto& client = net::HttpClient::shared();
    if (!submission || !submission->post) {
        client.get(request.URL, arrived, failed, options);
    } else if (submission->multipart) {
        client.upload(request.URL, submission->fields, std::move(submission->files), nullptr, arrived, failed, options);
    } else {
        client.post(request.URL, submission->fields, arrived, failed, options);
    }
}

net::RequestOptions WebView::requestOptions() const {
    return {.maxReplyBytes = kPageLimit, .allowsAddress = addressCheck_, .cookies = webCookies()};
}

void WebView::refuse(const std::string& what) {
    base::logWarning("web view: refused " + forLog(what));
    failLater(base::Error{"unsupported address: " + what, kErrorUnsupportedURL});
}

void WebView::failLater(const base::Error& error) {
    std::weak_ptr<View> weak = sharedView();
    // Later, as a failed load would be: the caller never hears back inside its own call.
    base::RunLoop::main().post([this, weak, error] {
        if (!weak.lock()) return;
        if (auto d = delegate()) d->webView_didFailLoadWithError(*this, error);
    });
}

void WebView::pageArrived(std::string html, std::uint64_t generation) {
    if (looksLikeMovie(html)) {
        showMovie(std::move(html), generation);
        return;
    }
    html_ = std::move(html);
    styleSheets_.clear();
    styleSheetRounds_ = 0;
    buildDocument(generation);
}

void WebView::showMovie(std::string bytes, std::uint64_t generation) {
    document_.reset();
    title_.clear();
    if (const auto& maker = movieViewMaker()) movieView_ = maker(request_->URL, std::move(bytes));
    if (!movieView_) {
        fail(base::Error{"the movie cannot be shown", kErrorUnreadablePage}, generation);
        return;
    }
    movieView_->setFrame(bounds());
    movieView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(movieView_);
    finish(generation);
}

void WebView::dropMovie() {
    if (!movieView_) return;
    movieView_->removeFromSuperview();
    movieView_.reset();
}

void WebView::buildDocument(std::uint64_t generation) {
    auto resolve = [](std::string_view reference, std::string_view base) { return net::resolveUrl(base, reference); };
    auto sheets = [this](const std::string& address) -> std::optional<std::string_view> {
        auto found = styleSheets_.find(address);
        if (found == styleSheets_.end()) return std::nullopt;
        return found->second;
    };
    auto document = std::make_unique<gfx::HtmlDocument>(html_, request_->URL, resolve, sheets);
    std::vector<std::string> missing;
    for (const std::string& address : document->missingStyleSheets()) {
        if (isWebScheme(net::urlScheme(address)) && allowsAddress(address)) {
            missing.push_back(address);
        } else {
            styleSheets_[address] = "";
        }
    }
    if (!missing.empty() && styleSheetRounds_ < kMaxStyleSheetRounds) {
        ++styleSheetRounds_;
        loadStyleSheets(missing, generation);
        return;
    }
    // The markup was kept only for the rounds of style sheets.
    html_.clear();
    html_.shrink_to_fit();
    if (!document->isShowable()) {
        fail(base::Error{"the page cannot be shown", kErrorUnreadablePage}, generation);
        return;
    }
    form_.reset();
    document_ = std::move(document);
    title_ = document_->title();
    laidOutWidth_ = -1;
    layoutPage();
    std::weak_ptr<View> weak = sharedView();
    detail::WebForm::Callbacks callbacks{
        .submit = [this, weak](int form, int submitter) {
            if (weak.lock()) submitForm(form, submitter);
        },
        .chooseFile = [this, weak](const std::string& accept, std::function<void(std::optional<File>)> done) {
            if (weak.lock()) chooseFile(accept, std::move(done));
        }};
    form_ = std::make_unique<detail::WebForm>(document_->controls(), document_->forms(), scrollView_,
                                              std::move(callbacks));
    form_->place(document_->controls(), pageScale());
    // A new page is read from its top, whatever the one before was scrolled to.
    if (startsAtTop_) scrollToTop();
    loadImages(generation);
}

void WebView::loadStyleSheets(const std::vector<std::string>& addresses, std::uint64_t generation) {
    pendingLoads_ = addresses.size();
    std::weak_ptr<View> weak = sharedView();
    for (const std::string& address : addresses) {
        // A sheet that does not come leaves the page unstyled by it, as in a browser.
        auto settle = [this, weak, generation, address](std::string css) {
            auto alive = weak.lock();
            if (!alive || generation != generation_) return;
            styleSheets_[address] = std::move(css);
            if (--pendingLoads_ == 0) buildDocument(generation);
        };
        net::HttpClient::shared().get(address, settle, [settle](const net::HttpError&) { settle(""); },
                                      requestOptions());
    }
}

void WebView::loadImages(std::uint64_t generation) {
    std::vector<std::string> addresses;
    for (const std::string& address : document_->imageAddresses()) {
        if (isWebScheme(net::urlScheme(address)) && allowsAddress(address)) addresses.push_back(address);
    }
    if (addresses.empty()) {
        finish(generation);
        return;
    }
    // Counted first: a picture already in memory answers before loadImage returns.
    pendingLoads_ = addresses.size();
    std::weak_ptr<View> weak = sharedView();
    for (const std::string& address : addresses) {
        auto token = ImageDownloader::shared().loadImage(
            address, [this, weak, generation](const std::shared_ptr<gfx::Image>& image,
                                              const std::optional<base::Error>&, ImageCacheType, const std::string& url) {
                auto alive = weak.lock();
                if (!alive || generation != generation_) return;
                if (image) {
                    document_->setImage(url, image);
                    // Laid out again once this turn of the loop is over, however many came in it.
                    laidOutWidth_ = -1;
                    setNeedsLayout();
                }
                imageSettled(generation);
            },
            addressCheck_);
        if (generation != generation_) return;
        if (token != 0) imageLoads_.push_back(token);
    }
}

void WebView::imageSettled(std::uint64_t generation) {
    if (pendingLoads_ > 0 && --pendingLoads_ == 0) finish(generation);
}

void WebView::finish(std::uint64_t generation) {
    if (generation != generation_) return;
    imageLoads_.clear();
    layoutPage();
    loading_ = false;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::fail(const base::Error& error, std::uint64_t generation) {
    if (generation != generation_) return;
    loading_ = false;
    if (auto d = delegate()) d->webView_didFailLoadWithError(*this, error);
}

void WebView::setScalesPageToFit(bool on) {
    if (scalesPageToFit_ == on) return;
    scalesPageToFit_ = on;
    layoutPage();
}

double WebView::pageScale() const {
    if (!document_ || !scalesPageToFit_) return 1;
    double width = bounds().width(), pageWidth = document_->size().width;
    return pageWidth > width && width > 0 ? width / pageWidth : 1;
}

void WebView::layoutPage() {
    if (!scrollView_) return;
    double width = bounds().width();
    if (document_ && width != laidOutWidth_) {
        document_->layout(width, bounds().height());
        laidOutWidth_ = width;
    }
    if (form_ && document_) form_->place(document_->controls(), pageScale());
    double pageHeight = document_ ? document_->size().height * pageScale() : 0;
    // As on the platform, the content is never shorter than the view.
    scrollView_->setContentSize({width, std::max(bounds().height(), pageHeight)});
    scrollView_->setNeedsDisplay();
}

void WebView::scrollToTop() {
    const gfx::EdgeInsets& inset = scrollView_->contentInset();
    scrollView_->setContentOffset({-inset.left, -inset.top});
}

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    layoutPage();
}

void WebView::drawPage(gfx::Canvas& canvas, const gfx::Rect& visible) const {
    if (!document_) return;
    double scale = pageScale();
    auto guard = canvas.save();
    canvas.scaleBy(scale, scale);
    document_->draw(canvas, {visible.minX() / scale, visible.minY() / scale, visible.width() / scale,
                             visible.height() / scale});
}

void WebView::tappedAt(gfx::Point pointInPage) {
    if (!document_) return;
    // As in a browser, a tap on the page away from the fields ends their
    // editing: the caret and keyboard go.
    endEditing(true);
    double scale = pageScale();
    if (auto link = document_->linkAt({pointInPage.x / scale, pointInPage.y / scale})) activateLink(*link);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    std::string s = collapseSpaces(script);
    while (!s.empty() && (s.back() == ';' || s.back() == ' ')) s.pop_back();
    if ((s == "document.location.href" || s == "window.location.href") && request_) return request_->URL;
    return "";
}

}  // namespace ui
