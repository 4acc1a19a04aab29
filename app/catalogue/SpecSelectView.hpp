#pragma once
// The sheet an original goes through before it is bought: the goods' product
// page of the marketplace's web site, where the member picks a size or colour,
// and a quantity field. Confirming hands back the goods id of the product page
// shown at that moment (the page may have led to another goods) and the
// quantity typed, then the sheet closes. One sheet at a time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Callback.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/WebView.hpp"

namespace ui {
class Button;
class ScrollView;
class TextField;
}  // namespace ui

class SpecSelectView : public ui::View, public ui::WebViewDelegate {
public:
    using SelectBlock = base::Callback<void(int goodsId, int quantity)>;

    static constexpr std::string_view kProductPagePath = "/wap/tmpl/product_detailofqiv.html";
    static constexpr double kPanelHeight = 380;

    // Shows a new sheet over the key window for the goods; it replaces the
    // sheet shown before. The block is called at most once, with a goods id
    // above 0.
    static std::shared_ptr<SpecSelectView> showWithGoods_id(int goodsId, SelectBlock selectBlock);
    // The sheet shown last (closed or not), or null.
    static std::shared_ptr<SpecSelectView> current();

    // The product page of a goods on the configured web host.
    static std::string productPageAddress(int goodsId);
    // The goods id of a product-page address on the configured web host: its
    // `goods_id` query item, digits only, from 1 to the largest int. Any
    // other address (another host or page, a missing, signed, empty or
    // oversized id) answers nothing.
    // `pagePath` names another product page of the same host (the older shop's).
    static std::optional<int> goodsIdOfProductPage(std::string_view address,
                                                   std::string_view pagePath = kProductPagePath);

    void initWithFrame(const gfx::Rect& frame) override;

    // The confirm button and the tap beside the panel.
    void selectBTNClick();
    void bgClick();

    std::shared_ptr<ui::View> mainView;
    std::shared_ptr<ui::WebView> mainWebView;
    std::shared_ptr<ui::TextField> buyNumText;
    std::shared_ptr<ui::Button> selectButton;
    std::shared_ptr<ui::ScrollView> webViewMainScorll;

    // ui::WebViewDelegate
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

private:
    void relayout1();
    void addRefreshForWebview();
    void navigateUrlWithGoods_id(int goodsId);

    SelectBlock specSelectBlock_;
};
