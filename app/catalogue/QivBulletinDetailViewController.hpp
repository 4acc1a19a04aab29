#pragma once
// One bulletin as its web page, with a share button. Only the marketplace's
// own pages load (QivCheckedWebPage); a page that fails says so instead of
// spinning on.

#include <memory>

#include "app/catalogue/QivCheckedWebPage.hpp"
#include "app/model/ArticleModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivBulletinDetailViewController : public ui::ViewController {
public:
    static constexpr const char* kLoadFailedText = QivCheckedWebPage::kLoadFailedText;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void shareBtnClick();

    ArticleModelPtr model;
    std::shared_ptr<ui::Button> shareBtn;
    std::shared_ptr<ui::WebView> webView;
    std::shared_ptr<QivCheckedWebPage> page;
};
