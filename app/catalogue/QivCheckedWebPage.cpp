#include "app/catalogue/QivCheckedWebPage.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"

namespace {

constexpr gfx::Color kFailedLineColor = gfx::Color::fromRGB(150, 150, 150);
constexpr double kFailedLineHeight = 30;

struct PageOrigin {
    std::string host;
    int port = 0;
    bool operator==(const PageOrigin&) const = default;
};

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The host and port of an http or https address, or nothing for any other
// address. Addresses a browser and our HTTP client might read differently
// (user names before the host, back slashes, spaces or control characters)
// are refused rather than guessed at.
std::optional<PageOrigin> pageOrigin(std::string_view address) {
    for (unsigned char c : address) {
        if (c <= 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    }
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    const std::string scheme = lowered(address.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https") return std::nullopt;
    std::string_view authority = address.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;

    PageOrigin origin;
    origin.port = scheme == "https" ? 443 : 80;
    std::string_view portText;
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        origin.host = lowered(authority.substr(0, close + 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        origin.host = lowered(authority.substr(0, colon));
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (origin.host.empty()) return std::nullopt;
    if (!portText.empty()) {
        if (portText.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port == 0 || port > 65535) return std::nullopt;
        origin.port = port;
    }
    return origin;
}

}  // namespace

ui::WebView::AddressCheck QivCheckedWebPage::configuredPages() {
    std::vector<PageOrigin> origins;
    const auto& config = QivConfig::shared();
    for (const auto& host : {config.webHost(), config.apiBase()}) {
        if (auto configured = pageOrigin(host)) origins.push_back(std::move(*configured));
    }
    return [origins = std::move(origins)](std::string_view address) {
        auto origin = pageOrigin(address);
        return origin && std::find(origins.begin(), origins.end(), *origin) != origins.end();
    };
}

bool QivCheckedWebPage::isConfiguredPage(std::string_view address) { return configuredPages()(address); }

std::shared_ptr<QivCheckedWebPage> QivCheckedWebPage::attach(const std::shared_ptr<ui::WebView>& webView,
                                                             const std::shared_ptr<ui::View>& hudView,
                                                             Spinner spinner) {
    auto page = std::make_shared<QivCheckedWebPage>();
    page->webView_ = webView;
    page->hudView_ = hudView;
    page->spinner_ = spinner;
    page->failedLine_ = ui::makeView<ui::Label>(
        {0, (webView->bounds().height() - kFailedLineHeight) / 2, webView->bounds().width(), kFailedLineHeight});
    page->failedLine_->setText(kFailedLineText);
    page->failedLine_->setTextAlignment(gfx::TextAlignment::Center);
    page->failedLine_->setTextColor(kFailedLineColor);
    page->failedLine_->setFont(gfx::Font::system(15));
    page->failedLine_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin |
                                           ui::Autoresizing::FlexibleBottomMargin);
    page->failedLine_->setHidden(true);
    webView->addSubview(page->failedLine_);
    webView->setDelegate(page);
    webView->setAddressCheck(configuredPages());
    return page;
}

void QivCheckedWebPage::load(const std::string& address) {
    auto webView = webView_.lock();
    if (!webView) return;
    if (!isConfiguredPage(address)) {
        webView->stopLoading();
        showFailure();
        return;
    }
    webView->loadRequest(ui::URLRequest::requestWithURL(address));
}

bool QivCheckedWebPage::webView_shouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                           ui::WebViewNavigationType) {
    if (isConfiguredPage(request.URL)) return true;
    // A link out of the marketplace: the page shown stays, the member is told.
    if (auto hud = hudView_.lock()) HUDHelper::addHUDInView(hud, kLoadFailedText, kLoadFailedSeconds);
    return false;
}

void QivCheckedWebPage::webViewDidStartLoad(ui::WebView&) {
    failed_ = false;
    failedLine_->setHidden(true);
    if (spinner_ == Spinner::Shown) {
        if (auto hud = hudView_.lock()) HUDHelper::addHUDProgressInView(hud, "");
    }
}

void QivCheckedWebPage::webViewDidFinishLoad(ui::WebView&) {
    if (auto hud = hudView_.lock()) HUDHelper::hideAllHUDsForView(hud, true);
}

void QivCheckedWebPage::webView_didFailLoadWithError(ui::WebView&, const base::Error&) { showFailure(); }

void QivCheckedWebPage::showFailure() {
    failed_ = true;
    failedLine_->setHidden(false);
    if (auto webView = webView_.lock()) webView->bringSubviewToFront(failedLine_);
    if (auto hud = hudView_.lock()) {
        HUDHelper::hideAllHUDsForView(hud, false);
        HUDHelper::addHUDInView(hud, kLoadFailedText, kLoadFailedSeconds);
    }
}
