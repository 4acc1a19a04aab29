#include "app/shell/NewfeatureViewController.hpp"

#include <cmath>
#include <string>

#include "app/shell/QivRootViewController.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/Window.hpp"

void NewfeatureViewController::viewDidLoad() {
    const auto bounds = view()->bounds();
    scrollView = ui::makeView<ui::ScrollView>(bounds);
    scrollView->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    scrollView->setBackgroundColor(gfx::Color::fromRGB(246, 246, 246));
    scrollView->setPagingEnabled(true);
    scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(scrollView);

    const double width = bounds.size.width;
    const double height = bounds.size.height;
    for (int i = 0; i < kPageCount; ++i) {
        auto page = ui::makeView<ui::ImageView>({i * width, 0, width, height});
        page->setImage(gfx::Image::named("new" + std::to_string(i + 1) + ".jpg"));
        scrollView->addSubview(page);
        if (i + 1 == kPageCount) setupLastImageView(*page);
    }
    scrollView->setContentSize({kPageCount * width, 0});

    pageControl = std::make_shared<ui::PageControl>();
    pageControl->init();
    pageControl->setNumberOfPages(kPageCount);
    const auto dots = pageControl->sizeForNumberOfPages(kPageCount);
    pageControl->setFrame({(width - dots.width) / 2, height - 30 - dots.height / 2, dots.width, dots.height});
    pageControl->setCurrentPageIndicatorTintColor(gfx::Color::fromRGB(253, 98, 42));
    pageControl->setPageIndicatorTintColor(gfx::Color::fromRGB(189, 189, 189));
    view()->addSubview(pageControl);
}

void NewfeatureViewController::setupLastImageView(ui::View& page) {
    page.setUserInteractionEnabled(true);
    startButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto normal = gfx::Image::named("new_feature_finish_button");
    startButton->setBackgroundImage(normal, ui::ControlState::Normal);
    startButton->setBackgroundImage(gfx::Image::named("new_feature_finish_button_highlighted"),
                                    ui::ControlState::Highlighted);
    // Without its picture the button still needs a size to be tapped.
    const gfx::Size size = normal ? normal->size() : gfx::Size{105, 36};
    const auto frame = page.bounds();
    startButton->setFrame({(frame.size.width - size.width) / 2, frame.size.height * 0.8 - size.height / 2,
                           size.width, size.height});
    startButton->setTitle("开始微博", ui::ControlState::Normal);
    startButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    startButton->addAction(base::bind(weakSelf<NewfeatureViewController>(), &NewfeatureViewController::start),
                           ui::ControlEvents::TouchUpInside);
    page.addSubview(startButton);
}

void NewfeatureViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    const double width = scroll.bounds().size.width;
    if (width <= 0) return;
    pageControl->setCurrentPage(static_cast<int>(std::lround(scroll.contentOffset().x / width)));
}

void NewfeatureViewController::start() {
    auto& app = ui::Application::sharedApplication();
    app.setStatusBarHidden(false);
    auto window = app.keyWindow();
    if (!window) return;
    auto root = std::make_shared<QivRootViewController>();
    root->init();
    window->setRootViewController(root);
}
