#include "platform/ui/RefreshDropView.hpp"

#include <gtest/gtest.h>

#include "platform/ui/ScrollView.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

// A screen that forwards its list's scrolling to the drop, as the chat screens do.
struct Screen : ui::ScrollViewDelegate, ui::RefreshDropViewDelegate {
    std::shared_ptr<ui::RefreshDropView> drop;
    int refreshes = 0;
    void scrollViewDidScroll(ui::ScrollView&) override { drop->scrollViewDidScroll(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { drop->scrollViewDidEndDraging(); }
    void slimeRefreshStartRefresh(ui::RefreshDropView&) override { ++refreshes; }
};

class RefreshDropViewTest : public kovi::testing::AppTest {
protected:
    RefreshDropViewTest() {
        list = ui::makeView<ui::ScrollView>({0, 0, 320, 500});
        list->setContentSize({320, 200});
        list->setAlwaysBounceVertical(true);
        screen->drop = ui::makeView<ui::RefreshDropView>({0, 0, 320, 32});
        screen->drop->setDelegate(screen);
        screen->drop->setSlimeMissWhenGoingBack(true);
        list->addSubview(screen->drop);
        list->setDelegate(screen);
    }

    std::shared_ptr<ui::ScrollView> list;
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(RefreshDropViewTest, AFarPullBreaksTheDropOnceAndEndingClosesIt) {
    ASSERT_TRUE(ui::testing::pullDown(*list));

    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_TRUE(screen->drop->isLoading());
    EXPECT_EQ(list->contentInset().top, ui::RefreshDropView::kLoadingHeight);
    EXPECT_EQ(list->contentOffset().y, -ui::RefreshDropView::kLoadingHeight);

    screen->drop->endRefresh();
    EXPECT_FALSE(screen->drop->isLoading());
    EXPECT_EQ(list->contentInset().top, 0);
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_TRUE(screen->drop->isHidden());
}

TEST_F(RefreshDropViewTest, AShortPullGoesBackWithoutRefreshing) {
    ASSERT_TRUE(ui::testing::pullDown(*list, ui::RefreshDropView::kBreakDistance - 20));
    EXPECT_EQ(screen->refreshes, 0);
    EXPECT_TRUE(screen->drop->isHidden());
}

TEST_F(RefreshDropViewTest, LoadingWithExpansionStartsARefreshAsIfPulled) {
    screen->drop->setLoadingWithExpansion();
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(list->contentOffset().y, -ui::RefreshDropView::kLoadingHeight);
}

}  // namespace
