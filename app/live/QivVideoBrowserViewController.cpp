/*
 * Shows one web page full screen on black, with a close button over it. viewDidLoad builds the
 * views and then hands videoUrl to navigateUrl, which loads it only if isWebAddress accepts it. A
 * refused address and a failed load end the same way, with a short message, and the button stays
 * there to leave by. videoUrl has to be set before the view loads.
 */
#include "app/live/QivVideoBrowserViewController.hpp"

#include <algorithm>

#include "app/foundation/HUDHelper.hpp"
#include "platform/base/Log.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/View.hpp"

namespace {

bool allowedInAddress(unsigned char c) {
    // What a link may carry unescaped: visible ASCII but for the characters an address never holds bare.
    static constexpr std::string_view kRefused = "\"<>\\^`{|}";
    // Spaces, control characters and bytes from 0x7F up are refused too, so non-ASCII text has to
    // arrive percent-encoded.
    return c > 0x20 && c < 0x7F && kRefused.find(static_cast<char>(c)) == std::string_view::npos;
}

std::string lowered(std::string text) {
    // Changes A to Z only, whatever the locale, so "HTTPS" compares equal to "https".
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

}  // namespace

bool QivVideoBrowserViewController::isWebAddress(const std::string& address) {
    if (address.empty() || !std::all_of(address.begin(), address.end(), [](char c) {
            return allowedInAddress(static_cast<unsigned char>(c));
        })) {
        return false;
    }
    const auto colon = address.find("://");
    if (colon == std::string::npos) return false;
    const std::string scheme = lowered(address.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    const std::string rest = address.substr(colon + 3);
    const auto hostEnd = rest.find_first_of("/?#");
    // When no path, query or fragment follows, hostEnd is npos and substr takes the whole rest.
    std::string authority = rest.substr(0, hostEnd);
    // User information ends at the last '@' and is cut off, so a name without a host after it does
    // not pass for one.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    const auto port = authority.rfind(':');
    // A colon inside the brackets of an IPv6 host is not a port's.
    const auto bracket = authority.find(']');
    // In "[::1]:80" the last colon, at 5, comes after the bracket at 4 and starts a port; in
    // "[::1]" the last colon, at 2, comes before it and belongs to the host.
    const bool hasPort = port != std::string::npos && (bracket == std::string::npos || bracket < port);
    const std::string host = hasPort ? authority.substr(0, port) : authority;
    // An authority such as ":80" leaves nothing before the port and is refused.
    return !host.empty();
}

void QivVideoBrowserViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::black());
    mainwebView = ui::makeView<ui::WebView>(view()->bounds());
    mainwebView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    mainwebView->setBackgroundColor(gfx::Color::black());
    mainwebView->setDelegate(weakSelf<ui::WebViewDelegate>());
    view()->addSubview(mainwebView);

    closeButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    closeButton->setFrame({10, 26, 54, 30});
    closeButton->setTitle("关闭", ui::ControlState::Normal);
    closeButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    closeButton->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    closeButton->layer()->setCornerRadius(15);
    // The controller owns the button and the button owns this action, so a strong pointer here
    // would keep both alive.
    closeButton->addAction(base::bind(weakSelf<QivVideoBrowserViewController>(),
                                      [](QivVideoBrowserViewController& s, ui::Control&) { s.closeBtnClick(); }),
                           ui::ControlEvents::TouchUpInside);
    // Added after the web view, so it lies on top and can be tapped.
    view()->addSubview(closeButton);

    // Comes last because navigateUrl uses mainwebView and may show its message at once.
    navigateUrl(videoUrl);
}

void QivVideoBrowserViewController::navigateUrl(const std::string& address) {
    if (!isWebAddress(address)) {
        base::logWarning("video browser: not a web address, nothing loads");
        HUDHelper::addHUDInView(view(), kLoadFailedText, 1.0);
        return;
    }
    mainwebView->loadRequest(ui::URLRequest::requestWithURL(address));
}

void QivVideoBrowserViewController::webView_didFailLoadWithError(ui::WebView&, const base::Error&) {
    HUDHelper::addHUDInView(view(), kLoadFailedText, 1.0);
}

void QivVideoBrowserViewController::closeBtnClick() { dismissViewControllerAnimated(true); }
