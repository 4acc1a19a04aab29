/*
 * Supplies the views and the page frame that the prototype screens are put together from. The
 * block builders return detached views with their final size and a y of 0; addOrderScroll then
 * stacks them and sets the title, background and back button. addBottomBar attaches its bar
 * directly to the given root. Both take their vertical measure from contentHeight, so the scroll
 * area ends exactly where the bar begins.
 */
#include "app/checkout/QivPrototypeParts.hpp"

#include "app/checkout/QivPublishShopProductView.hpp"
#include "app/foundation/UINavigationItem+XFBarButtonItem.hpp"
#include "app/foundation/XFBaseViewController.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"

namespace qiv_prototype {

namespace {

std::shared_ptr<ui::Label> prototypeLabel(const gfx::Rect& frame, const std::string& text, double fontSize,
                                          const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

}  // namespace

// Measured from the main screen, not from a view, so it can be called before any layout. On a
// screen 568 high with system version 7 or later it gives 568 - 64 - 60 = 444.
double contentHeight() {
    const double bars = ui::Device::currentDevice().systemVersionNumber() >= 7 ? 64 : 44;
    return ui::Screen::mainScreen().bounds().height() - bars - kBottomBarHeight;
}

// The button comes without a frame or an action; the caller has to set both.
std::shared_ptr<ui::Button> redButton(const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(14));
    button->setBackgroundColor(gfx::Color::fromRGB(226, 62, 62));
    return button;
}

std::shared_ptr<ui::Button> addBottomBar(ui::View& root, const std::string& title, ui::Action<ui::Control> action) {
    const double width = root.bounds().width();
    auto bar = ui::makeView({0, contentHeight(), width, kBottomBarHeight});
    bar->setBackgroundColor(gfx::Color::white());
    root.addSubview(bar);
    auto button = redButton(title);
    // The inset is measured from the right edge to the button's left side: on a width of 320 the
    // button runs from 240 to 310, leaving 10 points. The y of 10 is relative to the bar and
    // centres 40 points in its 60.
    button->setFrame({width - kButtonRightInset, 10, kButtonWidth, kButtonHeight});
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    bar->addSubview(button);
    return button;
}

std::shared_ptr<ui::Button> addressBlock(double width, ui::Action<ui::Control> action) {
    auto block = ui::Button::buttonWithType(ui::ButtonType::Custom);
    block->setFrame({0, 0, width, 80});
    block->setBackgroundColor(gfx::Color::white());
    // The action belongs to the whole block, with the texts placed inside the button as subviews.
    block->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    block->addSubview(ui::makeView<ui::ImageView>({10, 20, 10, 20}));
    const auto dark = gfx::Color::fromWhite(0.15);
    block->addSubview(prototypeLabel({30, 16, width - 40, 20}, "收货人:王小明  13800000000", 15, dark));
    block->addSubview(prototypeLabel({30, 42, width - 40, 20}, "收货地址：杭州市西湖区文三路100号", 13,
                                     gfx::Color::fromWhite(0.4)));
    return block;
}

// `height` includes the 30 points of the heading, so a caller adds them to its content's height
// and places that content from y 30 down.
std::shared_ptr<ui::View> headedBlock(double width, double height, const std::string& heading) {
    auto block = ui::makeView({0, 0, width, height});
    block->setBackgroundColor(gfx::Color::white());
    auto title = prototypeLabel({10, 0, width - 20, 30}, heading, 15, gfx::Color::fromWhite(0.1));
    // Replaces the regular font that prototypeLabel has just set.
    title->setFont(gfx::Font::boldSystem(15));
    block->addSubview(title);
    block->addSubview(hairline(width, 30));
    return block;
}

std::shared_ptr<ui::View> hairline(double width, double y) {
    auto line = ui::makeView({0, y, width, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.85));
    return line;
}

std::shared_ptr<ui::View> goodsBlock(double width) {
    // 30 for the heading plus one row; the row below starts at that same 30, right under the
    // hairline.
    auto block = headedBlock(width, 30 + QivPublishShopProductView::kRowHeight, "商品清单");
    block->addSubview(ui::makeView<QivPublishShopProductView>({0, 30, width, QivPublishShopProductView::kRowHeight}));
    return block;
}

}  // namespace qiv_prototype

namespace qiv_prototype {

// Changes just the y of the given blocks, so they must arrive with their final width and height; a
// block that grows afterwards would run over the next one.
std::shared_ptr<ui::ScrollView> addOrderScroll(XFBaseViewController& screen, const std::string& title,
                                               const std::vector<std::shared_ptr<ui::View>>& blocks) {
    setNavTitle(*screen.navigationItem(), title, gfx::Color::black());
    auto root = screen.view();
    root->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    screen.addBackBarButtonItem();
    const double w = root->bounds().width();
    auto scroll = ui::makeView<ui::ScrollView>({0, 0, w, contentHeight()});
    scroll->setPagingEnabled(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    double y = 0;
    for (const auto& block : blocks) {
        auto frame = block->frame();
        frame.origin.y = y;
        block->setFrame(frame);
        scroll->addSubview(block);
        // With blocks 80 and 190 high the tops fall at 0, 90 and 290. The gap is added after the
        // last block too, so the scrolled content ends with 10 points of space; with no blocks the
        // content height is 0.
        y += frame.height() + 10;
    }
    scroll->setContentSize({w, y});
    root->addSubview(scroll);
    return scroll;
}

}  // namespace qiv_prototype
