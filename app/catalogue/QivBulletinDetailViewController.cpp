#include "app/catalogue/QivBulletinDetailViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/QivConfig.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "services/share/ShareService.hpp"

void QivBulletinDetailViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
    if (!model) model = std::make_shared<ArticleModel>();
    setTitle(model->article_title);
    auto self = weakSelf<QivBulletinDetailViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, [](QivBulletinDetailViewController& s) {
            if (auto nav = s.navigationController()) nav->popViewControllerAnimated(true);
        })));
    shareBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    shareBtn->setFrame({0, 0, 20, 22});
    shareBtn->setImage(gfx::Image::named("shareImg"), ui::ControlState::Normal);
    shareBtn->addTarget(sharedSelf<QivBulletinDetailViewController>(),
                        &QivBulletinDetailViewController::shareBtnClick, ui::ControlEvents::TouchUpInside);
    auto shareItem = std::make_shared<ui::BarButtonItem>();
    shareItem->initWithCustomView(shareBtn);
    navigationItem()->setRightBarButtonItem(shareItem);

    // The page starts under the bar rather than behind it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
    webView = ui::makeView<ui::WebView>(view()->bounds());
    webView->setDataDetectorTypes(0);
    webView->setScalesPageToFit(true);
    webView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    view()->addSubview(webView);
    // The address comes in a reply: only the marketplace's own pages load.
    page = QivCheckedWebPage::attach(webView, view(), QivCheckedWebPage::Spinner::Shown);
    page->load(model->article_url);
}

void QivBulletinDetailViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(true);
}

void QivBulletinDetailViewController::shareBtnClick() {
    if (!model) return;
    auto logo = gfx::Image::named("kovi_logo");
    auto& service = share::ShareService::shared();
    for (const char* platform : {share::platform::kQQ, share::platform::kQzone, share::platform::kWechatSession, share::platform::kWechatTimeline}) {
        service.platformContent().setUrl(platform, model->share_url);
        service.platformContent().setTitle(platform, model->article_title);
        service.platformContent().setImage(platform, logo);
    }
    std::string text = model->article_title;
    text.append(" >>").append(model->share_url);
    service.presentShareSheet(sharedSelf<QivBulletinDetailViewController>(), QivConfig::shared().value("share_app_key"),
                              text, logo,
                              {share::platform::kSina, share::platform::kTencentWeibo, share::platform::kWechatSession, share::platform::kWechatTimeline,
                               share::platform::kQQ, share::platform::kQzone, share::platform::kEmail, share::platform::kSms});
}
