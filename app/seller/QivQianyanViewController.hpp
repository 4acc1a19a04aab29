#pragma once
// The publishing terms, laid over the class choice each time a seller starts
// to publish: the marketplace's terms page with "拒绝" and "同意". Agreeing
// leaves the seller on the class choice; rejecting goes back to the seller
// centre.

#include <memory>
#include <string>

#include "app/seller/QivSellerWebPage.hpp"
#include "platform/ui/Button.hpp"

class QivQianyanViewController : public QivSellerWebPage {
public:
    static constexpr std::string_view kTermsPath = "/mobile/appsetting/fabuxuzhi.html";

    // On the API server's own origin.
    static std::string termsAddress();

    void viewDidLoad() override;

    void agreeBtnClick();
    void RejectBtnClick();

    // The screen that presented the terms.
    std::weak_ptr<ui::ViewController> pvc;
    std::shared_ptr<ui::Button> agreeBtn;
    std::shared_ptr<ui::Button> rejectBtn;
};
