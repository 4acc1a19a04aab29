/*
 * Shows the terms page in a web view above two half-width buttons and closes according to the
 * answer. The origin cut from the API base serves twice: as the start of the page's address and as
 * the one site the web view may open. Rejecting also needs pvc, which the presenting screen has to
 * set.
 */
#include "app/seller/QivQianyanViewController.hpp"

#include "app/foundation/QivConfig.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// The API base is <origin>/mobile/index.php.
std::string termsOrigin() {
    // Cuts the base at the first slash after the host. With an https base the "://" is found at 5,
    // so the search starts at 8 and skips the scheme's own slashes. A base with no scheme, or with
    // no path, is returned whole.
    std::string base = QivConfig::shared().apiBase();
    if (auto scheme = base.find("://"); scheme != std::string::npos) {
        if (auto slash = base.find('/', scheme + 3); slash != std::string::npos) base.erase(slash);
    }
    return base;
}

}  // namespace

std::string QivQianyanViewController::termsAddress() { return termsOrigin() + std::string(kTermsPath); }

void QivQianyanViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white());
    const gfx::Size size = root->frame().size;
    constexpr double kBar = 20, kButtons = 50;
    // Cached responses are dropped before loading, so the terms are fetched anew.
    ui::WebView::removeAllCachedResponses();
    // The web view must exist before load and addRefreshForWebview below, which both use it. On a
    // 667-point view it runs from 20 to 617, where the buttons begin.
    addWebView({0, kBar, size.width, size.height - kBar - kButtons}, termsOrigin());
    auto self = weakSelf<QivQianyanViewController>();
    auto button = [&](double x, const char* title, const gfx::Color& fill, const gfx::Color& ink,
                      void (QivQianyanViewController::*action)()) {
        auto b = ui::makeView<ui::Button>({x, size.height - kButtons, size.width / 2, kButtons});
        b->setTitle(title, ui::ControlState::Normal);
        b->setTitleColor(ink, ui::ControlState::Normal);
        b->titleLabel()->setFont(gfx::Font::system(17));
        b->setBackgroundColor(fill);
        b->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        root->addSubview(b);
        return b;
    };
    rejectBtn = button(0, "拒绝", gfx::Color::fromRGB(242, 242, 242), gfx::Color::fromRGB(53, 53, 53),
                       &QivQianyanViewController::RejectBtnClick);
    agreeBtn = button(size.width / 2, "同意", gfx::Color::fromRGB(101, 200, 208), gfx::Color::white(),
                      &QivQianyanViewController::agreeBtnClick);
    load(termsAddress());
    addRefreshForWebview();
}

void QivQianyanViewController::agreeBtnClick() { dismissViewControllerAnimated(true); }

// The presenter's stack is popped first, without animation, while the terms still cover it, so the
// class choice is not seen again. If the presenter is gone, the terms are just dismissed.
void QivQianyanViewController::RejectBtnClick() {
    if (auto presenter = pvc.lock()) {
        if (auto nav = presenter->navigationController()) nav->popViewControllerAnimated(false);
    }
    dismissViewControllerAnimated(false);
}
