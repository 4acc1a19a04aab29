#include "platform/ui/Render.hpp"

#include <gtest/gtest.h>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/SegmentedControl.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::matchesSnapshot;

using kovi::testing::UiTest;
using ui::ControlState;

constexpr gfx::Color kTeal = gfx::Color::fromRGB(94, 185, 192);
constexpr gfx::Color kBar = gfx::Color::fromRGB(248, 248, 248);

// A solid picture of `size` points at scale 2.
std::shared_ptr<gfx::Image> solid(gfx::Size size, gfx::Color color) {
    gfx::Canvas canvas(size, 2);
    canvas.fillRect({{}, size}, color);
    return canvas.image();
}

// A landscape picture: left half red, right half blue.
std::shared_ptr<gfx::Image> halves(gfx::Size size) {
    gfx::Canvas canvas(size, 2);
    canvas.fillRect({0, 0, size.width / 2, size.height}, gfx::Color::red());
    canvas.fillRect({size.width / 2, 0, size.width / 2, size.height}, gfx::Color::blue());
    return canvas.image();
}

// The colour at a point of a scale-2 picture.
gfx::Color at(const gfx::Image& image, double x, double y) {
    return image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

::testing::AssertionResult near(gfx::Color actual, gfx::Color expected, int tolerance = 8) {
    auto diff = [](int a, int b) { return std::abs(a - b); };
    if (diff(actual.r8(), expected.r8()) <= tolerance && diff(actual.g8(), expected.g8()) <= tolerance &&
        diff(actual.b8(), expected.b8()) <= tolerance && diff(actual.a8(), expected.a8()) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rgba(" << int(actual.r8()) << "," << int(actual.g8()) << ","
                                         << int(actual.b8()) << "," << int(actual.a8()) << ")";
}

// Pixels clearly darker than the background inside a rectangle (drawn text).
int inkIn(const gfx::Image& image, const gfx::Rect& rect) {
    int count = 0;
    for (double y = rect.minY(); y < rect.maxY(); y += 0.5) {
        for (double x = rect.minX(); x < rect.maxX(); x += 0.5) {
            gfx::Color c = at(image, x, y);
            if (c.alpha() > 0.5 && c.r() + c.g() + c.b() < 1.5) ++count;
        }
    }
    return count;
}

// Pixels of about `color` inside a rectangle.
int countNear(const gfx::Image& image, const gfx::Rect& rect, gfx::Color color) {
    int count = 0;
    for (double y = rect.minY(); y < rect.maxY(); y += 0.5) {
        for (double x = rect.minX(); x < rect.maxX(); x += 0.5) count += bool(near(at(image, x, y), color));
    }
    return count;
}

class RenderTest : public UiTest {
protected:
    void SetUp() override { window->setBackgroundColor(gfx::Color::white()); }
};

TEST_F(RenderTest, ABadgeDrawsOutsideItsButtonUnlessTheButtonClips) {
    auto cart = ui::Button::buttonWithType(ui::ButtonType::Custom);
    cart->setFrame({100, 100, 25, 25});
    cart->setImage(solid({25, 25}, gfx::Color::fromWhite(0.3)), ControlState::Normal);
    window->addSubview(cart);
    auto badge = ui::makeView<ui::Label>({19, -3, 12, 12});
    badge->setText("0");
    badge->setFont(gfx::Font::system(8));
    badge->setTextAlignment(gfx::TextAlignment::Center);
    badge->setBackgroundColor(kTeal);
    badge->layer()->setCornerRadius(6);
    badge->setClipsToBounds(true);
    cart->addSubview(badge);

    auto image = ui::render(*window);
    ASSERT_TRUE(image);
    EXPECT_TRUE(matchesSnapshot(*image, "badge_outside"));
    // Above the button's top edge and right of its right edge, the badge shows.
    gfx::Rect above{119, 97, 12, 3}, right{125, 100, 6, 9};
    EXPECT_GT(countNear(*image, above, kTeal), 40);
    EXPECT_GT(countNear(*image, right, kTeal), 60);
    // Inside both: the badge is over the button's image.
    EXPECT_TRUE(near(at(*image, 122, 105.5), kTeal));
    EXPECT_TRUE(near(at(*image, 110, 112), gfx::Color::fromWhite(0.3)));

    cart->setClipsToBounds(true);
    auto clipped = ui::render(*window);
    EXPECT_TRUE(matchesSnapshot(*clipped, "badge_clipped"));
    EXPECT_EQ(countNear(*clipped, above, kTeal), 0);
    EXPECT_EQ(countNear(*clipped, right, kTeal), 0);
    EXPECT_EQ(countNear(*clipped, above, gfx::Color::white()), 12 * 3 * 4);
    EXPECT_TRUE(near(at(*clipped, 122, 105.5), kTeal));
}

TEST_F(RenderTest, HiddenTransparentAndTransformedViewsDrawAsSeen) {
    auto hidden = ui::makeView({0, 0, 50, 50});
    hidden->setBackgroundColor(gfx::Color::red());
    hidden->setHidden(true);
    auto faint = ui::makeView({60, 0, 50, 50});
    faint->setBackgroundColor(gfx::Color::black());
    faint->setAlpha(0.5);
    auto moved = ui::makeView({0, 100, 20, 20});
    moved->setBackgroundColor(gfx::Color::blue());
    moved->setTransform(gfx::AffineTransform::makeTranslation(100, 0));
    auto bordered = ui::makeView({200, 0, 50, 50});
    bordered->layer()->setBorderWidth(2);
    bordered->layer()->setBorderColor(gfx::Color::green());
    for (auto& v : {hidden, faint, moved, bordered}) window->addSubview(v);

    auto image = ui::render(*window);
    EXPECT_TRUE(near(at(*image, 25, 25), gfx::Color::white()));
    EXPECT_TRUE(near(at(*image, 85, 25), gfx::Color::fromWhite(0.5), 2));
    EXPECT_TRUE(near(at(*image, 110, 110), gfx::Color::blue()));
    EXPECT_TRUE(near(at(*image, 10, 110), gfx::Color::white()));
    EXPECT_TRUE(near(at(*image, 200.5, 25), gfx::Color::green()));
    EXPECT_TRUE(near(at(*image, 225, 25), gfx::Color::white()));
}

TEST_F(RenderTest, ImageViewsFillByTheirContentMode) {
    struct Case {
        ui::ContentMode mode;
        gfx::Color leftEdge;   // at x 2 in the middle row
        gfx::Color topCenter;  // at y 2 in the middle column, left of centre
    };
    // A 100 x 50 picture (red | blue) in a 60 x 60 view.
    const Case cases[] = {
        {ui::ContentMode::ScaleToFill, gfx::Color::red(), gfx::Color::red()},
        {ui::ContentMode::AspectFit, gfx::Color::red(), gfx::Color::white()},
        {ui::ContentMode::AspectFill, gfx::Color::red(), gfx::Color::red()},
    };
    for (const auto& c : cases) {
        auto view = ui::makeView<ui::ImageView>({0, 0, 60, 60});
        view->setImage(halves({100, 50}));
        view->setContentMode(c.mode);
        view->setClipsToBounds(true);
        window->addSubview(view);
        auto image = ui::render(*window);
        EXPECT_TRUE(near(at(*image, 2, 30), c.leftEdge)) << int(c.mode);
        EXPECT_TRUE(near(at(*image, 25, 2), c.topCenter)) << int(c.mode);
        view->removeFromSuperview();
    }
}

TEST_F(RenderTest, ASampleScreenRendersToAPictureAPersonCanCheck) {
    // Navigation-bar-like header.
    auto header = ui::makeView({0, 0, 320, 64});
    header->setBackgroundColor(kBar);
    auto line = ui::makeView({0, 63.5, 320, 0.5});
    line->setBackgroundColor(gfx::Color::lightGray());
    header->addSubview(line);
    auto title = ui::makeView<ui::Label>({0, 20, 320, 44});
    title->setText("绘画详情");
    title->setFont(gfx::Font::boldSystem(17));
    title->setTextAlignment(gfx::TextAlignment::Center);
    header->addSubview(title);
    auto back = ui::Button::buttonWithType(ui::ButtonType::Custom);
    back->setFrame({5, 27, 50, 30});
    back->setTitle("返回", ControlState::Normal);
    back->setTitleColor(gfx::Color::black(), ControlState::Normal);
    header->addSubview(back);
    window->addSubview(header);

    // Seller row: rounded avatar, name, city, profile.
    auto avatar = ui::makeView<ui::ImageView>({10, 74, 51, 51});
    avatar->setImage(halves({80, 51}));
    avatar->setContentMode(ui::ContentMode::AspectFill);
    avatar->layer()->setCornerRadius(25.5);
    avatar->setClipsToBounds(true);
    window->addSubview(avatar);
    auto name = ui::makeView<ui::Label>({71, 73, 0, 0});
    name->setText("张三 Zhang San");
    name->setFont(gfx::Font::system(13.5));
    name->sizeToFit();
    window->addSubview(name);
    auto city = ui::makeView<ui::Label>({71, name->frame().maxY(), 175, 20});
    city->setText("上海 Shanghai");
    city->setFont(gfx::Font::system(12));
    city->setTextColor(gfx::Color::fromWhite(0.6));
    window->addSubview(city);
    auto intro = ui::makeView<ui::Label>({14, 140, 292, 0});
    intro->setText("作品简介：Oil on canvas 布面油画，2015 年创作于杭州 West Lake 西湖边，尺寸 60 x 80 cm。");
    intro->setFont(gfx::Font::system(12));
    intro->setTextColor(gfx::Color::fromRGB(77, 77, 77));
    intro->setNumberOfLines(0);
    intro->setLineBreakMode(gfx::LineBreakMode::CharWrap);
    gfx::Size fitted = intro->sizeThatFits({292, 0});
    intro->setFrame({14, 140, 292, fitted.height});
    window->addSubview(intro);

    // One button in two states.
    auto makeFollow = [&](double x, bool selected) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({x, 230, 120, 36});
        button->setTitle("关注 Follow", ControlState::Normal);
        button->setTitle("已关注 Following", ControlState::Selected);
        button->setTitleColor(gfx::Color::white(), ControlState::Normal);
        button->setTitleColor(gfx::Color::fromRGB(77, 77, 77), ControlState::Selected);
        button->setBackgroundImage(solid({10, 10}, kTeal), ControlState::Normal);
        button->setBackgroundImage(solid({10, 10}, gfx::Color::fromWhite(0.9)), ControlState::Selected);
        button->titleLabel()->setFont(gfx::Font::system(14));
        button->layer()->setCornerRadius(4);
        button->setClipsToBounds(true);
        button->setSelected(selected);
        window->addSubview(button);
        return button;
    };
    auto follow = makeFollow(20, false);
    auto following = makeFollow(180, true);

    // A few small controls below.
    auto toggle = ui::makeView<ui::Switch>({20, 290, 0, 0});
    toggle->setOn(true);
    window->addSubview(toggle);
    auto segments = std::make_shared<ui::SegmentedControl>();
    segments->initWithItems({"全部", "好评", "差评"});
    segments->setFrame({100, 291, 200, 29});
    segments->setSelectedSegmentIndex(1);
    window->addSubview(segments);
    auto field = ui::makeView<ui::TextField>({20, 340, 280, 36});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("说点什么吧 Say something");
    window->addSubview(field);
    auto pages = ui::makeView<ui::PageControl>({0, 390, 320, 37});
    pages->setNumberOfPages(4);
    pages->setCurrentPage(1);
    pages->setPageIndicatorTintColor(gfx::Color::lightGray());
    pages->setCurrentPageIndicatorTintColor(kTeal);
    window->addSubview(pages);

    auto image = ui::render(*window, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    ASSERT_TRUE(matchesSnapshot(*image, "sample_screen"));

    EXPECT_TRUE(near(at(*image, 300, 10), kBar));
    EXPECT_GT(inkIn(*image, title->frame()), 50);
    EXPECT_GT(inkIn(*image, {5, 27, 50, 30}), 20);
    // The avatar's corner is cut round; its middle shows the picture, cropped to fill.
    EXPECT_TRUE(near(at(*image, 11, 75), gfx::Color::white()));
    EXPECT_TRUE(near(at(*image, 20, 99.5), gfx::Color::red()));
    EXPECT_TRUE(near(at(*image, 51, 99.5), gfx::Color::blue()));
    EXPECT_GT(inkIn(*image, name->frame()), 50);
    EXPECT_EQ(inkIn(*image, {name->frame().maxX() + 1, name->frame().minY(), 20, name->frame().height()}), 0);
    EXPECT_GT(inkIn(*image, intro->frame()), 200);
    EXPECT_GT(intro->frame().height(), 30);  // wrapped onto several lines
    // The two states of one button.
    EXPECT_TRUE(near(at(*image, 22, 232), kTeal));
    EXPECT_TRUE(near(at(*image, 182, 232), gfx::Color::fromWhite(0.9)));
    EXPECT_EQ(follow->titleLabel()->text(), "关注 Follow");
    EXPECT_EQ(following->titleLabel()->text(), "已关注 Following");
    EXPECT_GT(inkIn(*image, following->frame()), 50);
    // The switch is on: its track shows the tint.
    EXPECT_TRUE(near(at(*image, 25, 305.5), gfx::Color::fromRGB(76, 217, 100)));
}

}  // namespace
