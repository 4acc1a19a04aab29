#pragma once
// One VR exhibition as its web page, titled with the exhibition's title. A
// spinner turns while the page comes; only the marketplace's own pages load.

#include <memory>

#include "app/catalogue/QivCheckedWebPage.hpp"
#include "app/model/VrExhibitionModel.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/WebView.hpp"

class QivVRWebViewController : public ui::ViewController {
public:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void backButtonClicked();

    // Set before the view loads.
    VrExhibitionModelPtr vrModel;
    std::shared_ptr<ui::WebView> webView;
    std::shared_ptr<QivCheckedWebPage> page;
};
