// Feedback and the about page, reached from the mine page's rows.

#include <gtest/gtest.h>

#include "app/shell/QivAboutUsViewController.hpp"
#include "app/shell/QivFeedbackViewController.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/app/shell/MineTestSupport.hpp"

namespace kovi::testing {
namespace {

class FeedbackTest : public MineTest {
protected:
    std::shared_ptr<QivFeedbackViewController> openFeedback() {
        storeMember();
        server.on("member_index", "member_info", memberInfoReply(0, 0, 0));
        auto page = openMine();
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        EXPECT_TRUE(ui::testing::tapRow(*page->mTableView, {1, 0}));
        return std::dynamic_pointer_cast<QivFeedbackViewController>(top());
    }
    std::vector<RecordedRequest> sent() const {
        std::vector<RecordedRequest> found;
        for (const auto& r : server.requests()) {
            if (r.op() == "member_feedback") found.push_back(r);
        }
        return found;
    }
    static bool showing(const std::string& text) {
        auto texts = ui::testing::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
};

TEST_F(FeedbackTest, AWrittenSuggestionIsSentWithTheSessionKeyAndThePageCloses) {
    auto page = openFeedback();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->tripsLable->isHidden());
    ASSERT_TRUE(ui::testing::typeText(*page->textView, "希望增加版画分类"));
    EXPECT_TRUE(page->tripsLable->isHidden());
    // The return key closes the keyboard and inserts nothing.
    ASSERT_TRUE(ui::testing::pressReturn());
    EXPECT_FALSE(page->textView->isFirstResponder());
    EXPECT_EQ(page->textView->text(), "希望增加版画分类");

    server.on("member_index", "member_feedback", R"({"state":1,"datas":"1"})");
    ASSERT_TRUE(ui::testing::tap(*page->submitButton));
    ASSERT_TRUE(runUntil([&] { return !std::dynamic_pointer_cast<QivFeedbackViewController>(top()); }));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent().front().method, "POST");
    EXPECT_EQ(sent().front().formValue("key"), "k15");
    EXPECT_EQ(sent().front().formValue("content"), "希望增加版画分类");
}

TEST_F(FeedbackTest, AnEmptyTextIsRefusedHereAndARefusalKeepsTheText) {
    auto page = openFeedback();
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::testing::tap(*page->submitButton));
    EXPECT_TRUE(showing("请输入反馈内容"));
    EXPECT_TRUE(sent().empty());
    base::RunLoop::main().advance(2);

    ASSERT_TRUE(ui::testing::typeText(*page->textView, "建议"));
    server.on("member_index", "member_feedback", R"({"state":0,"datas":"提交太频繁"})");
    ASSERT_TRUE(ui::testing::tap(*page->submitButton));
    ASSERT_TRUE(runUntil([&] { return showing("提交太频繁"); }));
    EXPECT_EQ(top(), page);
    EXPECT_EQ(page->textView->text(), "建议");
}

// The box runs under the keyboard and its 完成 bar: the page moves up only
// when the line being typed would go under them, so the box's first line stays
// below the navigation bar while what is typed shows.
TEST_F(FeedbackTest, WhileTypingTheBoxsFirstLineStaysBelowTheBarAndTheTypedLineAboveTheKeyboard) {
    ui::KeyboardManager::sharedManager().setEnable(true);
    auto page = openFeedback();
    ASSERT_TRUE(page);
    auto& box = *page->textView;
    constexpr double kBars = 64;
    auto firstLineTop = [&] {
        return box.convertRect_toView(box.bounds(), nullptr).minY() + box.textContainerInset().top;
    };
    auto typedLine = [&] { return box.convertRect_toView(box.caretRect(), nullptr); };

    for (int line = 0; line < 3; ++line) {
        ASSERT_TRUE(ui::testing::typeText(box, "希望增加版画分类，也希望"));
        base::RunLoop::main().runUntilIdle();
        const double keyboardTop = ui::Keyboard::shared().frame().minY();
        EXPECT_GE(firstLineTop(), kBars) << "the first line is not under the bar";
        EXPECT_LE(typedLine().maxY(), keyboardTop);
    }
    // Down to the box's last line and past it, the line being typed always
    // shows: inside the box, below the bars and above the keyboard.
    auto boxOnScreen = [&] { return box.convertRect_toView(box.bounds(), nullptr); };
    for (int typed = 0; typed < 40; ++typed) {
        ASSERT_TRUE(ui::testing::typeText(box, "能按年代找作品"));
        base::RunLoop::main().runUntilIdle();
        SCOPED_TRACE(typed);
        EXPECT_LE(typedLine().maxY(), ui::Keyboard::shared().frame().minY());
        EXPECT_GE(boxOnScreen().minY(), kBars) << "the box's top is not under the bar";
        EXPECT_GE(typedLine().minY(), boxOnScreen().minY());
        EXPECT_LE(typedLine().maxY(), boxOnScreen().maxY());
    }
    EXPECT_GT(box.contentSize().height, box.bounds().height() * 1.5) << "the text ran well past the box";
    // 完成: the page and the box come back whole, the text showing to the box's bottom.
    ASSERT_TRUE(box.resignFirstResponder());
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(box.contentInset(), gfx::EdgeInsets{});
    EXPECT_EQ(box.contentOffset().y, box.contentSize().height - box.bounds().height());
}

TEST_F(FeedbackTest, TheAboutPageLoadsFromTheMarketplacesOwnHost) {
    auto page = openSignedOut();
    ASSERT_TRUE(page);
    ASSERT_TRUE(ui::testing::tapRow(*page->mTableView, {1, 2}));
    auto about = std::dynamic_pointer_cast<QivAboutUsViewController>(top());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->title(), "关于我们");
    ASSERT_TRUE(about->webView->request());
    EXPECT_EQ(about->webView->request()->URL, server.baseUrl() + "/mobile/appsetting/about.html");
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 1; }));
    EXPECT_EQ(server.lastRequest().path, "/mobile/appsetting/about.html");
}

TEST_F(FeedbackTest, TheInputViewsAreTheFormsTextInputsInOrder) {
    auto page = openFeedback();
    ASSERT_TRUE(page);
    // Another input added after the text view, and a plain view, are told apart.
    auto field = ui::makeView<ui::TextField>({10, 290, 100, 30});
    page->textBgView->addSubview(ui::makeView<ui::View>({0, 0, 10, 10}));
    page->textBgView->addSubview(field);
    const auto inputs = page->inputViews();
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], page->textView);
    EXPECT_EQ(inputs[1], field);
}

}  // namespace
}  // namespace kovi::testing
