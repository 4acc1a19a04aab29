#include "app/seller/QivPublishInstroViewController.hpp"

#include <algorithm>

#include "app/foundation/NSString+Additions.hpp"
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "app/seller/QivPublishDrawViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

double QivPublishInstroViewController::heightForCellWithModel(const std::string& text) {
    const double W = ui::Screen::mainScreen().bounds().width();
    const auto size = boundingRectWithSize(text, {W - 40, 100000}, gfx::Font::system(15), 2, gfx::LineBreakMode::WordWrap);
    return std::max(21.0, size.height);
}

void QivPublishInstroViewController::createViews() {
    view()->setBackgroundColor(gfx::Color::fromRGB(242, 242, 242));
    setNavTitle(*navigationItem(), "发布须知", gfx::Color::black());
    addBackBarButtonItem();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double W = screen.width();
    const double N = 44 + ui::Application::sharedApplication().statusBarFrame().height();
    scrollView = ui::makeView<ui::ScrollView>({0, 0, W, screen.height() - N});
    scrollView->setPagingEnabled(false);
    scrollView->setBackgroundColor(gfx::Color::clear());
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    ui::KeyboardManager::sharedManager().setEnable(true);
    view()->addSubview(scrollView);

    const double h = heightForCellWithModel(kTermsText);
    termsLabel = ui::makeView<ui::Label>({10, 10, W - 20, h});
    termsLabel->setText(kTermsText);
    termsLabel->setTextColor(gfx::Color::fromRGB(51, 51, 51));
    termsLabel->setNumberOfLines(0);
    termsLabel->setLineBreakMode(gfx::LineBreakMode::Clip);
    scrollView->addSubview(termsLabel);

    const double top = termsLabel->frame().maxY() + 25;
    auto button = [&](double x, const char* title, int tag) {
        auto b = ui::makeView<ui::Button>({x, top, 70, 30});
        b->setBackgroundColor(gfx::Color::white());
        b->setTitle(title, ui::ControlState::Normal);
        b->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
        b->titleLabel()->setFont(gfx::Font::system(14));
        b->layer()->setCornerRadius(2);
        b->setClipsToBounds(true);
        b->setTag(tag);
        b->addAction(base::bind(weakSelf<QivPublishInstroViewController>(), &QivPublishInstroViewController::buttonClick),
                     ui::ControlEvents::TouchUpInside);
        scrollView->addSubview(b);
        return b;
    };
    rejectButton = button(W / 2 - 80, "拒绝", 1);
    agreeButton = button(W / 2 + 10, "同意", 2);
    scrollView->setContentSize({W, agreeButton->frame().maxY() + 30});
}

void QivPublishInstroViewController::buttonClick(ui::Control& button) {
    if (button.tag() == 1) {
        popScreen(*this);
        return;
    }
    // Only a painting has a form of its own; the other kinds stay here.
    if (button.tag() == 2 && state == 1) pushScreen(*this, ui::makeController<QivPublishDrawViewController>());
}
