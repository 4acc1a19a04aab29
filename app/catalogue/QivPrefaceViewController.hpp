#pragma once
// An exhibition's preface, "展览前言": the exhibition's own web page, then its
// works. "跳过" in the bar and "进入作品" below the page both open the works.
//
//   auto preface = std::make_shared<QivPrefaceViewController>();
//   preface->init();
//   preface->activityModel = exhibition;
//   preface->intoHome = 1;             // handed on to the works grid
//   nav->pushViewController(preface, true);

#include <memory>

#include "app/catalogue/QivCheckedWebPage.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivPrefaceViewController : public ui::ViewController {
public:
    static constexpr int kSkipButtonTag = 10;
    static constexpr int kEnterButtonTag = 20;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Opens the exhibition's works.
    void clickOK();
    void backButtonClicked();

    ActivityModelPtr activityModel;
    int intoHome = 0;
    GoodsModelPtr good;

    std::shared_ptr<ui::WebView> mainWebView;
    std::shared_ptr<ui::Button> skipButton;
    std::shared_ptr<ui::Button> enterButton;
    std::shared_ptr<QivCheckedWebPage> page;

private:
    void createNavBar();
    void createMainUI();
};
