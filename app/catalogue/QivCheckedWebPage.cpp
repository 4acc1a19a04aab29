#include "app/catalogue/QivCheckedWebPage.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/QivPageOrigin.hpp"

namespace {

constexpr gfx::Color kFailedLineColor = gfx::Color::fromRGB(150, 150, 150);
constexpr double kFailedLineHeight = 30;

}  // namespace

ui::WebView::AddressCheck QivCheckedWebPage::configuredPages() {
    const auto& config = QivConfig::shared();
    return QivPageOrigin::allowing({config.webHost(), config.apiBase()});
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
