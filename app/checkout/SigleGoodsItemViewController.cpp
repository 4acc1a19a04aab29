/*
 * Shows one cart line as a select button beside a CartRightWidgetViewController body, and deletes
 * that line from the server on request. initView makes the button, the empty left view and the
 * spinner; doMainAffair then fills the left view with the body. Selection is stored in the button
 * alone, and changes of selection or quantity both leave through selectionChanged.
 */
#include "app/checkout/SigleGoodsItemViewController.hpp"

#include "app/checkout/CartRightWidgetViewController.hpp"
#include "app/model/DataStore.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Screen.hpp"

namespace {
constexpr double kSingleLineLeft = 42;
}  // namespace

void SigleGoodsItemViewController::initView() {
    auto root = view();
    const double width = ui::Screen::mainScreen().bounds().width();
    const double height = CartRightWidgetViewController::kSingleHeight;
    root->setAutoresizingMask(ui::Autoresizing::None);
    root->setFrame({0, 0, width, height});
    root->setBackgroundColor(gfx::Color::white());
    leftVIew = ui::makeView({kSingleLineLeft, 0, width - kSingleLineLeft, height});
    root->addSubview(leftVIew);
    selectBtn = makeCheckButton({10, 0, 24, 24});
    // The centre fixes the button's final place, halfway down the line; the frame above matters
    // only for its 24 by 24 size.
    selectBtn->setCenter({23, height / 2});
    root->addSubview(selectBtn);
    loadingIndicator = ui::makeView<ui::ActivityIndicator>({width / 2 - 10, height / 2 - 10, 20, 20});
    loadingIndicator->setHidden(true);
    root->addSubview(loadingIndicator);
}

void SigleGoodsItemViewController::initWdigets() {
    selectBtn->addAction(base::bind(weakSelf<SigleGoodsItemViewController>(), &SigleGoodsItemViewController::selectBtnClick),
                         ui::ControlEvents::TouchUpInside);
}

void SigleGoodsItemViewController::doMainAffair() {
    // The body is built once; running this again would stack a second one over the first.
    if (cartRwvc) return;
    auto self = weakSelf<SigleGoodsItemViewController>();
    cartRwvc = CartRightWidgetViewController::make(leftVIew->bounds().width());
    // The callbacks are bound before the model, so whatever the body reports while taking the
    // model in already finds its listener.
    cartRwvc->bindNunChangeBlock(base::bind(self, [](SigleGoodsItemViewController& line, int) { line.selectionChanged(); }));
    cartRwvc->bindDelBlock(base::bind(self, &SigleGoodsItemViewController::deleteFromServer));
    cartRwvc->BindCartModel(curCartModel);
    leftVIew->addSubview(cartRwvc->view());
}

// Before the view is built there is no button, and the line counts as unselected.
bool SigleGoodsItemViewController::isSelected() const { return selectBtn && selectBtn->isSelected(); }

void SigleGoodsItemViewController::setSelected(bool selected) {
    // Asking for the view first gets it built, since selectBtn does not exist until initView has
    // run.
    view();
    // Stopping on an unchanged state means selectionChanged is called for real changes only, which
    // keeps a select-all from reporting lines that were already selected.
    if (selectBtn->isSelected() == selected) return;
    selectBtn->setSelected(selected);
    selectionChanged();
}

void SigleGoodsItemViewController::selectBtnClick() { setSelected(!isSelected()); }

void SigleGoodsItemViewController::go2EditState() {
    // The body is made in doMainAffair, so the view is asked for before cartRwvc is used.
    view();
    cartRwvc->go2EditState();
}

void SigleGoodsItemViewController::cancelEditState() {
    view();
    cartRwvc->cancelEditState();
}

int SigleGoodsItemViewController::getByNum() const { return cartRwvc ? cartRwvc->buyNum : 0; }

std::vector<std::shared_ptr<CartRightWidgetViewController>> SigleGoodsItemViewController::bodies() const {
    if (!cartRwvc) return {};
    return {cartRwvc};
}

void SigleGoodsItemViewController::deleteFromServer() {
    // The spinner's visibility doubles as the flag for a running deletion: while it shows, further
    // requests are dropped, so the server gets one call per line at a time.
    if (!curCartModel || !loadingIndicator->isHidden()) return;
    loadingIndicator->setHidden(false);
    loadingIndicator->startAnimating();
    cartRwvc->setBusy(true);
    // Shared by both answers, so success and failure leave the line in the same idle state; after
    // a failure the line stays and the deletion can be tried again.
    auto stop = [](SigleGoodsItemViewController& line) {
        line.loadingIndicator->stopAnimating();
        line.loadingIndicator->setHidden(true);
        line.cartRwvc->setBusy(false);
    };
    auto self = weakSelf<SigleGoodsItemViewController>();
    CartModel::cart_delWithKey(DataStore::curMemberKey(), std::to_string(curCartModel->cart_id), {},
                               base::bind(self,
                                          [stop](SigleGoodsItemViewController& line, const std::string&) {
                                              // The idle state is restored before delSelf, because
                                              // delSelf may lead the owner to let go of this line.
                                              stop(line);
                                              line.delSelf();
                                          }),
                               base::bind(self, [stop](SigleGoodsItemViewController& line, const base::Error&) {
                                   stop(line);
                               }));
}
