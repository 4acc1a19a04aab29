#pragma once
// The full-screen player of a bought video: a web view over the whole screen
// that loads the video's address (the video itself, or a page that plays it),
// with a close button above it. Presented over everything; the opener sets
// `videoUrl` before the view loads.
//
// Only an http or https address loads, the text taken as the address it is:
// one a link could not carry (spaces, other schemes, no host) loads nothing
// and says "加载失败", as a page that fails to load does. The page gets no
// way into the app.

#include <memory>
#include <string>

#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivVideoBrowserViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kLoadFailedText = "加载失败";

    void viewDidLoad() override;
    bool shouldAutorotate() const override { return true; }

    void webView_didFailLoadWithError(ui::WebView& webView, const base::Error& error) override;

    void navigateUrl(const std::string& address);
    void closeBtnClick();

    // Whether `address` is an http or https address with a host, written as
    // a link may carry it.
    static bool isWebAddress(const std::string& address);

    std::string videoUrl;
    std::shared_ptr<ui::WebView> mainwebView;
    std::shared_ptr<ui::Button> closeButton;
};
