#pragma once
// The older, full-screen twin of the specification sheet: the goods' product
// page of the older shop pages over a dimmed screen, and a confirm button that
// hands back the goods id of the product page shown at that moment (the page
// may have led to another goods), then closes. No quantity. Nothing opens it
// yet; SpecSelectView is the sheet the goods detail uses.

#include <memory>
#include <string>
#include <string_view>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class WebView;
}  // namespace ui

class SpecChooseViewController : public ui::ViewController {
public:
    using SelectBlock = base::Callback<void(int goodsId)>;

    static constexpr std::string_view kOlderProductPagePath = "/QivShop/wap/tmpl/product_detailofqiv.html";

    // The older product page of a goods on the configured web host.
    static std::string productPageAddress(int goodsId);

    void viewDidLoad() override;
    // Presents the screen over the key window's root, the root still showing under it.
    void show();
    void bindSelectBlock(SelectBlock block) { selectBlock = std::move(block); }
    // The confirm button: the goods id of the page shown, to the block when
    // there is one above 0; then the screen closes.
    void selectClick();
    void navigateUrl(const std::string& address);

    GoodsModelPtr gm;
    std::shared_ptr<ui::WebView> mainWebview;
    std::shared_ptr<ui::Button> selectButton;
    SelectBlock selectBlock;
};
