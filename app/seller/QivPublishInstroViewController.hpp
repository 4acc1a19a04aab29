#pragma once
// The earlier publishing terms, "发布须知", in native text with "拒绝" and
// "同意": rejecting goes back; agreeing opens the native painting form for a
// painting, and for the other kinds leaves the seller on the page.

#include <memory>
#include <string>

#include "app/foundation/XFBaseViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"

class QivPublishInstroViewController : public XFBaseViewController {
public:
    static constexpr const char* kTermsText = "与预测须知";

    void buttonClick(ui::Control& button);
    // The terms' height at the page's width, at least 21.
    static double heightForCellWithModel(const std::string& text);

    // 1 painting, 2 video, 3 original.
    int state = 1;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Label> termsLabel;
    std::shared_ptr<ui::Button> rejectButton;
    std::shared_ptr<ui::Button> agreeButton;

protected:
    void createViews() override;
};
