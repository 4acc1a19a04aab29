/*
 * Shows a goods' older product page in a web view over a dimmed screen and reports the goods id of
 * the page on display when the button is tapped. show() presents the screen, viewDidLoad builds
 * the page and the button, and selectClick reads the address, calls the block and closes. The
 * address check is shared with SpecSelectView, which is given this screen's own page path. Set gm
 * before the view loads, because the first address is built from it there.
 */
#include "app/catalogue/SpecChooseViewController.hpp"

#include <optional>

#include "app/catalogue/SpecSelectView.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/WebView.hpp"
#include "platform/ui/Window.hpp"

namespace {

constexpr double kSpecChooseButtonHeight = 44;

}  // namespace

std::string SpecChooseViewController::productPageAddress(int goodsId) {
    return QivConfig::shared().webHost() + std::string(kOlderProductPagePath) + "?goods_id=" +
           std::to_string(goodsId);
}

void SpecChooseViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    const auto bounds = view()->bounds();
    // The page takes the lower part of the screen; the dimmed top keeps the
    // screen below in sight.
    const double top = bounds.size.height * 0.35;
    // On a view 800 high, top is 280, the page is 476 high and the button starts at 756, right
    // where the page ends.
    mainWebview = ui::makeView<ui::WebView>(
        {0, top, bounds.size.width, bounds.size.height - top - kSpecChooseButtonHeight});
    view()->addSubview(mainWebview);
    selectButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    selectButton->setFrame({0, bounds.size.height - kSpecChooseButtonHeight, bounds.size.width,
                            kSpecChooseButtonHeight});
    selectButton->setBackgroundColor(gfx::Color::fromRGB(94, 185, 192));
    selectButton->setTitle("确定", ui::ControlState::Normal);
    selectButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    selectButton->addAction(base::bind(weakSelf<SpecChooseViewController>(), &SpecChooseViewController::selectClick),
                            ui::ControlEvents::TouchUpInside);
    view()->addSubview(selectButton);
    // Without gm the page is asked for with id 0, which selectClick would not hand back, since
    // accepted ids start at 1.
    navigateUrl(productPageAddress(gm ? gm->goods_id : 0));
}

void SpecChooseViewController::navigateUrl(const std::string& address) {
    mainWebview->loadRequest(ui::URLRequest::requestWithURL(address));
}

void SpecChooseViewController::show() {
    auto window = ui::Application::sharedApplication().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return;
    // The style has to be set before presenting, which is when it is read.
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    root->presentViewController(sharedSelf<ui::ViewController>(), true);
}

void SpecChooseViewController::selectClick() {
    std::optional<int> goodsId;
    if (mainWebview && mainWebview->request()) {
        goodsId = SpecSelectView::goodsIdOfProductPage(mainWebview->request()->URL, kOlderProductPagePath);
    }
    // Emptying the member first means a second tap during the closing animation finds no block to
    // call.
    auto block = std::move(selectBlock);
    selectBlock = {};
    if (goodsId && block) block(*goodsId);
    // Presented, it must be dismissed: a view merely taken away would leave
    // the root presenting a screen nobody sees, and nothing else could open.
    if (presentingViewController()) {
        dismissViewControllerAnimated(true);
    } else {
        view()->removeFromSuperview();
    }
}
