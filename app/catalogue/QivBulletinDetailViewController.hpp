#pragma once
// One bulletin as its web page, with a share button. Only http and https
// pages load; a page that fails says so instead of spinning on.

#include <memory>

#include "app/model/ArticleModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivBulletinDetailViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kLoadFailedText = "页面加载失败，请稍后再试";
    static constexpr double kLoadFailedSeconds = 1.5;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void shareBtnClick();

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

    ArticleModelPtr model;
    std::shared_ptr<ui::Button> shareBtn;
    std::shared_ptr<ui::WebView> webView;
};
