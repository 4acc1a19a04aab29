#include "platform/ui/WebView.hpp"

#include <cctype>

#include "platform/base/Log.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

namespace ui {

namespace {

constexpr double kMargin = 8;
// Long pages are measured on this much text and scaled up, to keep a load cheap.
constexpr std::size_t kMeasuredText = 20000;

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
    }
    return true;
}

std::size_t findNoCase(std::string_view text, std::string_view word, std::size_t from) {
    for (std::size_t i = from; i + word.size() <= text.size(); ++i) {
        if (startsWithNoCase(text, i, word)) return i;
    }
    return std::string_view::npos;
}

std::string decodeEntities(std::string_view text) {
    static const std::pair<std::string_view, std::string_view> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, value] : entities) {
                if (text.substr(i, entity.size()) == entity) {
                    out += value;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

std::string collapseSpaces(std::string_view text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

std::string titleOf(std::string_view html) {
    std::size_t open = findNoCase(html, "<title", 0);
    if (open == std::string_view::npos) return "";
    std::size_t start = html.find('>', open);
    if (start == std::string_view::npos) return "";
    std::size_t end = findNoCase(html, "</title", start);
    if (end == std::string_view::npos) return "";
    return collapseSpaces(decodeEntities(html.substr(start + 1, end - start - 1)));
}

// What a reader would see: tags, scripts and styles left out.
std::string visibleTextOf(std::string_view html) {
    std::string text;
    std::size_t i = 0;
    while (i < html.size()) {
        if (html[i] != '<') {
            std::size_t next = html.find('<', i);
            if (next == std::string_view::npos) next = html.size();
            text.append(html.substr(i, next - i));
            i = next;
            continue;
        }
        for (std::string_view skipped : {"script", "style", "title"}) {
            if (startsWithNoCase(html, i + 1, skipped)) {
                std::size_t close = findNoCase(html, std::string("</") + std::string(skipped), i);
                i = close == std::string_view::npos ? html.size() : close;
                break;
            }
        }
        std::size_t end = html.find('>', i);
        i = end == std::string_view::npos ? html.size() : end + 1;
        text += ' ';
    }
    return collapseSpaces(decodeEntities(text));
}

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::string_view prefixOf(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

WebView::WebView() = default;

WebView::~WebView() = default;

void WebView::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    scrollView_ = makeView<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    scrollView_->setAlwaysBounceVertical(true);
    addSubview(scrollView_);
    caption_ = makeView<Label>();
    caption_->setNumberOfLines(0);
    caption_->setFont(gfx::Font::system(16));
    caption_->setTextColor(gfx::Color::darkGray());
    scrollView_->addSubview(caption_);
}

void WebView::loadRequest(const URLRequest& request) { navigate(request, WebViewNavigationType::Other); }

void WebView::reload() {
    if (request_) navigate(*request_, WebViewNavigationType::Reload);
}

void WebView::activateLink(const std::string& url) {
    std::string address = url;
    if (!address.empty() && address.front() == '/' && request_) {
        // Same scheme and host as the page the link is on.
        const std::string& current = request_->URL;
        std::size_t scheme = current.find("://");
        std::size_t path = scheme == std::string::npos ? std::string::npos : current.find('/', scheme + 3);
        address = (path == std::string::npos ? current : current.substr(0, path)) + address;
    }
    navigate(URLRequest{address}, WebViewNavigationType::LinkClicked);
}

void WebView::stopLoading() {
    if (!loading_) return;
    ++generation_;
    loading_ = false;
}

void WebView::navigate(const URLRequest& request, WebViewNavigationType type) {
    auto self = sharedView();
    if (auto d = delegate(); d && !d->webView_shouldStartLoadWithRequest(*this, request, type)) return;
    std::uint64_t generation = ++generation_;
    request_ = request;
    loading_ = true;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
    // The delegate may have started another load already.
    if (generation != generation_) return;
    std::weak_ptr<View> weak = sharedView();
    net::HttpClient::shared().get(
        request.URL,
        [this, weak, generation](std::string body) {
            auto alive = weak.lock();
            if (!alive || generation != generation_) return;
            loading_ = false;
            showPage(body);
            if (auto d = delegate()) d->webViewDidFinishLoad(*this);
        },
        [this, weak, generation](const net::HttpError& error) {
            auto alive = weak.lock();
            if (!alive || generation != generation_) return;
            loading_ = false;
            base::logWarning("web view: " + (request_ ? request_->URL : std::string()) + " failed: " + error.message);
            if (auto d = delegate()) {
                d->webView_didFailLoadWithError(*this, base::Error{error.message, static_cast<long>(error.code)});
            }
        });
}

void WebView::showPage(const std::string& body) {
    title_ = titleOf(body);
    text_ = visibleTextOf(body);
    updateCaption();
}

void WebView::updateCaption() {
    caption_->setText(!title_.empty() ? title_ : request_ ? request_->URL : std::string());
    double width = std::max(0.0, bounds().width() - 2 * kMargin);
    double captionHeight = caption_->sizeThatFits({width, gfx::Size::unlimited().height}).height;
    caption_->setFrame({kMargin, kMargin, width, captionHeight});
    double textHeight = 0;
    if (!text_.empty() && width > 0) {
        std::string_view measured = prefixOf(text_, kMeasuredText);
        textHeight = gfx::sizeWithFont(measured, gfx::Font::system(16), {width, gfx::Size::unlimited().height}).height;
        if (measured.size() < text_.size()) textHeight *= static_cast<double>(text_.size()) / measured.size();
    }
    double height = std::max(bounds().height(), captionHeight + textHeight + 3 * kMargin);
    scrollView_->setContentSize({bounds().width(), height});
}

void WebView::layoutSubviews() {
    scrollView_->setFrame(bounds());
    updateCaption();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    std::string s = collapseSpaces(script);
    while (!s.empty() && (s.back() == ';' || s.back() == ' ')) s.pop_back();
    if ((s == "document.location.href" || s == "window.location.href") && request_) return request_->URL;
    return "";
}

}  // namespace ui
