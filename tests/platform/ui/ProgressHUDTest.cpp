#include "platform/ui/ProgressHUD.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/platform/ui/ControllerTestSupport.hpp"

using kovi::testing::ControllerTest;

namespace {

using ProgressHUDTest = ControllerTest;

TEST_F(ProgressHUDTest, AHUDHiddenAfterADelayGoesOnTheClock) {
    auto page = ui::makeView<ui::View>({0, 0, 320, 568});
    window->addSubview(page);
    auto hud = ui::ProgressHUD::replaceHUDsOfView(page);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setDetailsLabelText("请输入密码");
    hud->show(true);
    hud->hide(true, 1.5);

    base::RunLoop::main().advance(1.4);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"请输入密码"}));
    base::RunLoop::main().advance(0.2);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(ProgressHUDTest, ANewHUDReplacesTheViewsOthersAndDismissesTheKeyboard) {
    auto page = ui::makeView<ui::View>({0, 0, 320, 568});
    window->addSubview(page);
    auto field = ui::makeView<ui::TextField>({10, 10, 200, 30});
    page->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());

    auto first = ui::ProgressHUD::replaceHUDsOfView(page);
    first->setDetailsLabelText("登录中。。。");
    first->show(true);
    EXPECT_FALSE(field->isFirstResponder());
    auto second = ui::ProgressHUD::replaceHUDsOfView(page);
    second->setLabelText("完成");
    second->show(true);
    EXPECT_EQ(ui::ProgressHUD::allHUDsForView(page).size(), 1u);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"完成"}));

    // A spinner kept by its screen is only hidden, not removed.
    auto kept = ui::ProgressHUD::showHUDAddedTo(window, true);
    kept->setLabelText("加载中");
    kept->hide(true);
    EXPECT_EQ(kept->superview(), window);
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"完成"}));
    EXPECT_EQ(ui::ProgressHUD::hideAllHUDsForView(page, true), 1);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    EXPECT_FALSE(ui::ProgressHUD::hideHUDForView(page, true));
}

// Every box a message is put in, over a light and a dark page: the text's
// strongest pixels must stand out from the box as readable text does (4.5),
// whatever colour the box takes.
TEST_F(ProgressHUDTest, AMessageReadsOnEveryBoxOverAnyPage) {
    struct Box {
        const char* name;
        std::optional<gfx::Color> color;
        double opacity;
    };
    const Box boxes[] = {
        {"the package's own", std::nullopt, 0.8},
        {"opaque text HUD", std::nullopt, 1.0},
        {"extra-light toast", gfx::Color::white().withAlpha(0.9), 0.8},
        {"white", gfx::Color::white(), 0.8},
        {"light grey", gfx::Color::fromWhite(0.85), 0.8},
        {"accent", gfx::Color::fromRGB(101, 200, 208), 0.8},
    };
    for (const auto& pageColor : {gfx::Color::white(), gfx::Color::black()}) {
        for (const auto& box : boxes) {
            auto page = ui::makeView<ui::View>({0, 0, 320, 568});
            page->setBackgroundColor(pageColor);
            auto hud = ui::ProgressHUD::replaceHUDsOfView(page);
            hud->setMode(ui::ProgressHUDMode::Text);
            hud->setOpacity(box.opacity);
            hud->setColor(box.color);
            hud->setDetailsLabelText("支付失败");
            hud->show(false);
            page->layoutIfNeeded();
            auto image = ui::render(*page);
            const gfx::Rect frame = hud->boxFrame();
            ASSERT_FALSE(frame.isEmpty()) << box.name;
            const double s = image->scale();
            const gfx::Color boxSeen = image->pixelAt(int((frame.minX() + 4) * s), int(frame.midY() * s));
            double strongest = 1;
            for (int y = int((frame.minY() + 4) * s); y < int((frame.maxY() - 4) * s); ++y) {
                for (int x = int((frame.minX() + 4) * s); x < int((frame.maxX() - 4) * s); ++x) {
                    strongest = std::max(strongest, gfx::Color::contrastRatio(image->pixelAt(x, y), boxSeen));
                }
            }
            EXPECT_GE(strongest, 4.5) << box.name << " over a page of luminance " << pageColor.luminance();
        }
    }
}

// Shown and hidden with animation, a HUD is there and gone at once for the
// screens (its alpha, its superview), while the screen shows it fading in and
// out as the package fades it.
TEST_F(ProgressHUDTest, AnAnimatedHUDIsSeenFadingThoughItComesAndGoesAtOnce) {
    auto page = ui::makeView<ui::View>({0, 0, 320, 568});
    page->setBackgroundColor(gfx::Color::white());
    window->addSubview(page);
    auto hud = ui::ProgressHUD::replaceHUDsOfView(page);
    hud->setMode(ui::ProgressHUDMode::Text);
    hud->setLabelText("完成");
    base::RunLoop::main().runUntilIdle();
    const gfx::Point box = hud->boxFrame().origin + gfx::Point{3, 3};
    // How dark the screen shows the box's corner, and whether anything moves.
    auto shown = [&] {
        gfx::Canvas canvas(ui::Screen::mainScreen().bounds().size, 1);
        const bool moving = ui::drawScreen(canvas, "9:41", ui::DrawnValues::Presentation);
        return std::pair{1 - canvas.image()->pixelAt(int(box.x), int(box.y)).r(), moving};
    };
    EXPECT_EQ(shown(), (std::pair{0.0, false}));

    hud->show(true);
    EXPECT_EQ(hud->alpha(), 1);
    base::RunLoop::main().advance(0.15);
    const auto [fadingIn, movingIn] = shown();
    base::RunLoop::main().advance(0.15);
    const auto [full, movingAtRest] = shown();
    EXPECT_GT(full, 0.5);
    EXPECT_NEAR(fadingIn, full / 2, 0.05);
    EXPECT_TRUE(movingIn);
    EXPECT_FALSE(movingAtRest);

    hud->hide(true);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_TRUE(ui::testing::hudTexts().empty());
    base::RunLoop::main().advance(0.15);
    const auto [fadingOut, movingOut] = shown();
    EXPECT_NEAR(fadingOut, full / 2, 0.05);
    EXPECT_TRUE(movingOut);
    base::RunLoop::main().advance(0.15);
    EXPECT_EQ(shown(), (std::pair{0.0, false}));
}

}  // namespace
