/*
 * Shows one VR exhibition's web page as the controller's whole view. loadView makes the web view,
 * then viewDidLoad titles the screen and hands that view to a QivCheckedWebPage, which does the
 * loading and is kept in a member. vrModel has to be set before the view loads, because its title
 * and address are read once, in viewDidLoad.
 */
#include "app/catalogue/QivVRWebViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"

void QivVRWebViewController::loadView() {
    webView = ui::makeView<ui::WebView>(ui::Screen::mainScreen().bounds());
    webView->setBackgroundColor(gfx::Color::white());
    setView(webView);
}

void QivVRWebViewController::viewDidLoad() {
    // An empty model stands in for a missing one, so the reads below never go through a null
    // pointer.
    if (!vrModel) vrModel = std::make_shared<VrExhibitionModel>();
    setTitle(vrModel->vrexhibition_title);
    navigationItem()->setLeftBarButtonItem(DVUtils::backButtonForTarget(
        base::bind(weakSelf<QivVRWebViewController>(), &QivVRWebViewController::backButtonClicked)));
    // The page starts under the bar rather than behind it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    webView->setDataDetectorTypes(0);
    webView->setScalesPageToFit(true);
    page = QivCheckedWebPage::attach(webView, webView, QivCheckedWebPage::Spinner::Shown);
    page->load(vrModel->vrexhibition_url);
}

void QivVRWebViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivVRWebViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
