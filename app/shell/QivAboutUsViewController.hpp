#pragma once
// "关于我们": the marketplace's about page from its web site, fetched anew on
// every visit, for visitors too.

#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivAboutUsViewController : public ui::ViewController {
public:
    static constexpr std::string_view kAboutPath = "/mobile/appsetting/about.html";

    void viewDidLoad() override;
    void backButtonClicked();

    // The about page on the marketplace server's own host.
    static std::string aboutURL();

    std::shared_ptr<ui::WebView> webView;
};
