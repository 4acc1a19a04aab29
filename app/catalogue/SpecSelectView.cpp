/*
 * Shows a bottom sheet with a goods' web page and a quantity field, and passes the goods id and
 * the quantity to a block on confirmation. showWithGoods_id builds the sheet, places its panel,
 * starts the page and remembers the sheet in a process-wide slot that current() reads. The web
 * view reports loading back to the sheet, which shows progress and ends a pull to refresh.
 * Confirming takes the id from the address then on display, not from the id the sheet was opened
 * with, while a tap on the backdrop drops the block.
 */
#include "app/catalogue/SpecSelectView.hpp"

#include <climits>

#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/base/TestResets.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Window.hpp"

namespace {

struct SpecSheetShared {
    std::shared_ptr<SpecSelectView> sheet;
    SpecSheetShared() {
        base::registerTestReset("SpecSelectView", [this] { sheet.reset(); });
    }
};

// The slot is built on first use and lives until the program ends, so the `this` captured by the
// test reset stays valid.
SpecSheetShared& specSheetShared() {
    static SpecSheetShared shared;
    return shared;
}

// A positive int written in plain decimal digits, or nothing.
std::optional<int> specPositiveDecimal(std::string_view text) {
    // The largest int, 2147483647, has ten digits, so longer texts are turned away before any
    // arithmetic, and ten digits cannot overflow a long long. Leading zeros within that length
    // pass: "007" gives 7.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still be too many: "2147483648" is one above INT_MAX and gives nothing, as
    // does "0".
    if (value < 1 || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// The leading digits of a typed quantity (0 when it starts with none).
int specTypedQuantity(std::string_view text) {
    // " 12a" gives 12, while "a12" and an empty field give 0.
    long long value = 0;
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so value never grows beyond about ten times INT_MAX before the
        // return, however long the text is. An oversized quantity is capped, not refused.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

std::shared_ptr<SpecSelectView> SpecSelectView::current() { return specSheetShared().sheet; }

std::string SpecSelectView::productPageAddress(int goodsId) {
    return QivConfig::shared().webHost() + std::string(kProductPagePath) + "?goods_id=" + std::to_string(goodsId);
}

std::optional<int> SpecSelectView::goodsIdOfProductPage(std::string_view address, std::string_view pagePath) {
    // The page must be the product page of our own web host: the origin is
    // compared whole, so a longer host name or a user part cannot pass.
    const std::string page = QivConfig::shared().webHost() + std::string(pagePath) + "?";
    if (address.substr(0, page.size()) != page) return std::nullopt;
    auto query = address.substr(page.size());
    // The fragment is cut before the items are split, so "goods_id=57&a=1#top" is read as
    // "goods_id=57&a=1" and gives 57. Without a '#', find returns npos and the query stays whole.
    query = query.substr(0, query.find('#'));
    std::optional<int> goodsId;
    for (const auto& [name, value] : net::formDecode(query)) {
        if (name != "goods_id") continue;
        // This holds even when both ids are equal.
        if (goodsId) return std::nullopt;  // two ids: which one the page means is unknowable
        goodsId = specPositiveDecimal(value);
        if (!goodsId) return std::nullopt;
    }
    return goodsId;
}

std::shared_ptr<SpecSelectView> SpecSelectView::showWithGoods_id(int goodsId, SelectBlock selectBlock) {
    auto window = ui::Application::sharedApplication().keyWindow();
    // The sheet must be owned by a shared pointer before initWithFrame, which hands out sharedSelf
    // to the gesture and the button.
    auto sheet = std::make_shared<SpecSelectView>();
    sheet->initWithFrame(window ? window->bounds() : gfx::Rect{});
    auto& shared = specSheetShared();
    // The older sheet leaves the screen before the slot is overwritten, because the slot is how it
    // is found here.
    if (shared.sheet) shared.sheet->removeFromSuperview();
    shared.sheet = sheet;
    // The order matters: initWithFrame has created the panel and web view used here, and relayout1
    // sets the web view's delegate before navigation starts, so the start of the first load is
    // reported.
    sheet->relayout1();
    sheet->addRefreshForWebview();
    sheet->navigateUrlWithGoods_id(goodsId);
    sheet->specSelectBlock_ = std::move(selectBlock);
    // Without a key window the sheet is still built, remembered and returned, but is not on
    // screen.
    if (window) window->addSubview(sheet);
    return sheet;
}

void SpecSelectView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    // A tap beside the panel closes the sheet. The dimmed backdrop is the
    // panel's sibling, so taps inside the panel never reach it.
    auto backdrop = std::make_shared<ui::View>();
    backdrop->initWithFrame(bounds());
    backdrop->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    auto close = std::make_shared<ui::TapGestureRecognizer>();
    close->addTarget(sharedSelf<SpecSelectView>(), &SpecSelectView::bgClick);
    backdrop->addGestureRecognizer(close);
    addSubview(backdrop);

    const double width = frame.size.width;
    mainView = std::make_shared<ui::View>();
    mainView->initWithFrame({0, 0, width, kPanelHeight});
    mainView->setBackgroundColor(gfx::Color::white());
    addSubview(mainView);

    mainWebView = std::make_shared<ui::WebView>();
    // Of the panel's 380 points the page takes 284, the quantity row runs from 292 to 326 and the
    // button from 334 to 370.
    mainWebView->initWithFrame({0, 0, width, kPanelHeight - 96});
    mainView->addSubview(mainWebView);

    auto caption = std::make_shared<ui::Label>();
    caption->initWithFrame({14, kPanelHeight - 88, 80, 34});
    caption->setText("购买数量");
    caption->setFont(gfx::Font::system(15));
    caption->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    mainView->addSubview(caption);

    buyNumText = std::make_shared<ui::TextField>();
    buyNumText->initWithFrame({100, kPanelHeight - 88, 90, 34});
    buyNumText->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    buyNumText->setKeyboardType(ui::KeyboardType::NumberPad);
    buyNumText->setTextAlignment(gfx::TextAlignment::Center);
    buyNumText->setText("1");
    mainView->addSubview(buyNumText);

    selectButton = std::make_shared<ui::Button>();
    selectButton->initWithFrame({14, kPanelHeight - 46, width - 28, 36});
    selectButton->setTitle("确定", ui::ControlState::Normal);
    selectButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    selectButton->setBackgroundColor(gfx::Color::fromRGB(94, 185, 192));
    selectButton->addTarget(sharedSelf<SpecSelectView>(), &SpecSelectView::selectBTNClick,
                            ui::ControlEvents::TouchUpInside);
    mainView->addSubview(selectButton);
}

void SpecSelectView::relayout1() {
    auto panel = mainView->frame();
    // Moves the panel from the top, where initWithFrame put it, to the bottom edge: on a sheet 667
    // high, y becomes 667 - 380 = 287.
    const double bottom = bounds().size.height - panel.size.height;
    if (panel.origin.y != bottom) {
        panel.origin.y = bottom;
        mainView->setFrame(panel);
    }
    mainWebView->setDelegate(weakSelf<ui::WebViewDelegate>());
}

void SpecSelectView::addRefreshForWebview() {
    webViewMainScorll = mainWebView->scrollView();
    // The block holds the sheet weakly, since the sheet itself owns the scroll view whose header
    // keeps the block.
    auto self = weakSelf<SpecSelectView>();
    webViewMainScorll->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, [](SpecSelectView& s) { s.mainWebView->reload(); })));
}

void SpecSelectView::navigateUrlWithGoods_id(int goodsId) {
    ui::WebView::removeAllCachedResponses();
    mainWebView->loadRequest(ui::URLRequest::requestWithURL(productPageAddress(goodsId)));
}

void SpecSelectView::selectBTNClick() {
    // Everything the block needs is read into locals before the sheet closes. The quantity is
    // passed on as parsed, 0 included.
    const int quantity = specTypedQuantity(buyNumText->text());
    const auto& request = mainWebView->request();
    auto goodsId = request ? goodsIdOfProductPage(request->URL) : std::nullopt;
    // Moved out and cleared before the call, so the block runs at most once, and the sheet is
    // already off screen if the block opens another one. When the page gives no valid id, the
    // sheet closes without a call.
    auto block = std::move(specSelectBlock_);
    specSelectBlock_ = {};
    removeFromSuperview();
    if (goodsId && block) block(*goodsId, quantity);
}

void SpecSelectView::bgClick() {
    specSelectBlock_ = {};
    removeFromSuperview();
}

void SpecSelectView::webViewDidStartLoad(ui::WebView&) {
    HUDHelper::addHUDProgressInView(sharedSelf<ui::View>(), "正在加载");
}

void SpecSelectView::webViewDidFinishLoad(ui::WebView& webView) {
    // Loads also finish without a pull, and the header exists only after addRefreshForWebview,
    // hence the guards.
    if (webViewMainScorll && webViewMainScorll->refreshHeader()) webViewMainScorll->refreshHeader()->endRefreshing();
    HUDHelper::hideHUDForView(sharedSelf<ui::View>(), true);
    webView.stringByEvaluatingJavaScriptFromString("document.location.href");
}

void SpecSelectView::webView_didFailLoadWithError(ui::WebView&, const base::Error&) {
    if (webViewMainScorll && webViewMainScorll->refreshHeader()) webViewMainScorll->refreshHeader()->endRefreshing();
    HUDHelper::addHUDProgressInView(sharedSelf<ui::View>(), "加载失败", 1);
}
