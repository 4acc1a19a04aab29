// The new-feature pager: its four pages and dots, the dot following the page
// nearest to the offset, and the start button on the last page handing the
// window to a new root of tabs.

#include <gtest/gtest.h>

#include "app/shell/NewfeatureViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/PageControl.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/shell/ShellTestFixture.hpp"

namespace kovi::testing {
namespace {

using NewfeatureViewControllerTest = ShellTest;

TEST_F(NewfeatureViewControllerTest, FourPagesWithTheirDotsAndTheLastOneStartsTheTabs) {
    launch();
    skipGuide();
    auto& app = ui::Application::sharedApplication();
    auto window = app.keyWindow();
    ASSERT_TRUE(window);
    auto pager = std::make_shared<NewfeatureViewController>();
    pager->init();
    window->setRootViewController(pager);
    app.setStatusBarHidden(true);
    base::RunLoop::main().runUntilIdle();

    auto& scroll = *pager->scrollView;
    EXPECT_DOUBLE_EQ(scroll.contentSize().width, 4 * 320.0);
    EXPECT_TRUE(scroll.isPagingEnabled());
    const auto dots = pager->pageControl->frame();
    EXPECT_EQ(pager->pageControl->numberOfPages(), 4);
    EXPECT_DOUBLE_EQ(dots.midX(), 160);
    EXPECT_DOUBLE_EQ(dots.midY(), pager->view()->bounds().size.height - 30);

    struct Step {
        double offset;
        int dot;
    };
    const Step steps[] = {{0, 0}, {150, 0}, {170, 1}, {640, 2}, {900, 3}, {960, 3}};
    for (const auto& step : steps) {
        scroll.setContentOffset({step.offset, 0});
        EXPECT_EQ(pager->pageControl->currentPage(), step.dot) << step.offset;
    }

    ASSERT_TRUE(pager->startButton);
    EXPECT_EQ(pager->startButton->currentTitle().value_or(""), "开始微博");
    EXPECT_DOUBLE_EQ(pager->startButton->frame().midY(), pager->view()->bounds().size.height * 0.8);
    ASSERT_TRUE(ui::testing::tap(*pager->startButton));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QivRootViewController>(window->rootViewController()))
        << "a new root of tabs";
    EXPECT_NE(window->rootViewController(), pager);
    EXPECT_FALSE(app.isStatusBarHidden());
}

}  // namespace
}  // namespace kovi::testing
