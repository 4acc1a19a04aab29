#include "app/seller/QivPublishDrawViewController.hpp"

#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"

namespace {

const gfx::Color kFormGrey = gfx::Color::fromRGB(242, 242, 242);
const gfx::Color kFormInk = gfx::Color::fromRGB(51, 51, 51);

double formWidth() { return ui::Screen::mainScreen().bounds().width(); }

}  // namespace

void QivPublishFormBase::beginForm(const gfx::Color& background, const char* title) {
    view()->setBackgroundColor(background);
    setNavTitle(*navigationItem(), title, gfx::Color::black());
    addBackBarButtonItem();
    const gfx::Rect screen = ui::Screen::mainScreen().bounds();
    const double N = 44 + ui::Application::sharedApplication().statusBarFrame().height();
    scrollView = ui::makeView<ui::ScrollView>({0, 0, screen.width(), screen.height() - N});
    scrollView->setPagingEnabled(false);
    scrollView->setBackgroundColor(gfx::Color::clear());
    scrollView->setShowsHorizontalScrollIndicator(false);
    scrollView->setShowsVerticalScrollIndicator(false);
    ui::KeyboardManager::sharedManager().setEnable(true);
    view()->addSubview(scrollView);
    container = ui::makeView<ui::View>({0, 10, screen.width(), 340});
    container->setBackgroundColor(kFormGrey);
    scrollView->addSubview(container);
}

void QivPublishFormBase::label(double y, const char* text, double x, double width) {
    auto l = ui::makeView<ui::Label>({x, y, width, 40});
    l->setText(text);
    l->setFont(gfx::Font::system(15));
    l->setTextColor(kFormInk);
    container->addSubview(l);
}

void QivPublishFormBase::rule(double y) {
    auto r = ui::makeView<ui::View>({0, y, formWidth(), 0.5});
    r->setBackgroundColor(gfx::Color::fromRGB(221, 221, 221));
    container->addSubview(r);
}

std::shared_ptr<ui::TextField> QivPublishFormBase::field(const gfx::Rect& frame) {
    auto f = ui::makeView<ui::TextField>(frame);
    f->setBackgroundColor(gfx::Color::white());
    container->addSubview(f);
    return f;
}

std::shared_ptr<ui::TextView> QivPublishFormBase::textArea(const gfx::Rect& frame) {
    auto t = ui::makeView<ui::TextView>(frame);
    t->setBackgroundColor(gfx::Color::white());
    container->addSubview(t);
    return t;
}

void QivPublishFormBase::classRow(double y) {
    const double W = formWidth();
    label(y, "分类");
    auto picture = ui::makeView<ui::ImageView>({W - 40, y + 10, 20, 20});
    picture->setImage(gfx::Image::named(""));
    container->addSubview(picture);
    typeLabel = ui::makeView<ui::Label>({0, y, W - 50, 40});
    typeLabel->setText("");
    typeLabel->setFont(gfx::Font::system(15));
    typeLabel->setTextColor(kFormInk);
    container->addSubview(typeLabel);
    container->setFrame({0, 10, W, typeLabel->frame().maxY()});
}

void QivPublishDrawViewController::createEvents() {
    beginForm(gfx::Color::white(), "编辑绘画详情");
    const double W = formWidth();
    label(0, "作品名称");
    nameField = field({120, 10, W - 130, 20});
    rule(40);
    label(40, "尺寸");
    label(40, "长:", 90, 20);
    label(40, "宽:", 200, 20);
    heightField = field({120, 50, 60, 20});
    widthField = field({230, 50, 60, 20});
    rule(80);
    label(80, "材质:");
    textureField = field({120, 90, W - 130, 20});
    rule(120);
    label(120, "作品简介:");
    jianjieField = textArea({120, 130, W - 130, 80});
    rule(220);
    label(220, "预售天数");
    dayField = field({120, 230, W - 130, 20});
    rule(260);
    label(260, "价格");
    priceField = field({120, 270, W - 130, 20});
    rule(300);
    classRow(300);
}
