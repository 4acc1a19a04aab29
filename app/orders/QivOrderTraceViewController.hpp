#pragma once
// "查看物流" of a shipped order: its goods at the top and, under them, the
// parcel's tracking page, which the logistics service names for the order's
// waybill. The page and the goods scroll as one. Only a page of the
// logistics service or of the marketplace's web site is shown.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivOrderTraceViewController : public ui::ViewController, public ui::WebViewDelegate, public ui::ScrollViewDelegate {
public:
    static constexpr double kGoodsTop = 40.5;
    static constexpr double kPageGap = 15;
    static constexpr double kPageBottomRoom = 40;

    void initWithOrderModel(const OrderModelPtr& order);
    void viewDidLoad() override;

    void requestShoppingCode(const std::string& shippingCode);
    // The pages the trace may show: the logistics service's and the web site's.
    static ui::WebView::AddressCheck tracePages();

    bool webView_shouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                            ui::WebViewNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;

    const OrderModelPtr& orderModel() const { return orderModel_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::View>& goodsView() const { return goodsView_; }
    const std::shared_ptr<ui::WebView>& traceView() const { return traceView_; }

private:
    void back();
    void traceArrived(const std::string& address);

    OrderModelPtr orderModel_;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::View> goodsView_;
    std::shared_ptr<ui::WebView> traceView_;
};
