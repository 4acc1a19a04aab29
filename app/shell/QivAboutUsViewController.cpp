#include "app/shell/QivAboutUsViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

std::string QivAboutUsViewController::aboutURL() {
    std::string base = QivConfig::shared().apiBase();
    // The API base is <origin>/mobile/index.php: the page lives on the same origin.
    if (auto path = base.find("://"); path != std::string::npos) {
        auto slash = base.find('/', path + 3);
        if (slash != std::string::npos) base.erase(slash);
    }
    return base + std::string(kAboutPath);
}

void QivAboutUsViewController::viewDidLoad() {
    setTitle("关于我们");
    ui::WebView::removeAllCachedResponses();
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivAboutUsViewController>(), &QivAboutUsViewController::backButtonClicked)));
    view()->setBackgroundColor(gfx::Color::white());
    gfx::Size size = view()->frame().size;
    webView = ui::makeView<ui::WebView>({0, 0, size.width, size.height});
    view()->addSubview(webView);
    webView->loadRequest(ui::URLRequest::requestWithURL(aboutURL()));
}

void QivAboutUsViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivAboutUsViewController::didReceiveMemoryWarning() { ui::ViewController::didReceiveMemoryWarning(); }

void QivAboutUsViewController::webViewDidStartLoad(ui::WebView&) {}

void QivAboutUsViewController::webViewDidFinishLoad(ui::WebView&) {}

void QivAboutUsViewController::webView_didFailLoadWithError(ui::WebView&, const base::Error&) {}
