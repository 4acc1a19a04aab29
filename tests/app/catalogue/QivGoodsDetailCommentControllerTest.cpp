// The reply thread of one evaluation, and writing an evaluation.

#include <gtest/gtest.h>

#include "app/catalogue/BuyeEvaluationrViewController.hpp"
#include "app/catalogue/QivGoodsDetailCommentController.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/app/catalogue/EvaluationTestSupport.hpp"
#include "tests/app/widgets/KeyboardRideSteps.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

// Drives the reply thread of one evaluation, and the screen that writes an evaluation, against a
// fake server. Opening a thread loads its first page, so the thread tests set the answer for
// goods_evaluation_responds before they call openThread and then wait in linesShown. What the
// screens did is read back in three ways: the lines and frames of the views, the HUD texts, and
// the requests the server recorded. HUD texts and recorded requests stay around until time passes
// or they are cleared, so the tests advance the loop or clear the requests before a step that
// checks them again.
class QivGoodsDetailCommentControllerTest : public EvaluationTest {
protected:
    // The goods and the evaluation are set before the push because loading starts with the screen:
    // its first request already carries the evaluation's id as target_geval_id. The goods id 20511
    // is what a reply later posts as goods_id.
    std::shared_ptr<QivGoodsDetailCommentController> openThread(const base::Value& evaluationRecord) {
        // The keyboard follows the first responder from here on, as on the phone.
        ui::Keyboard::shared();
        auto thread = std::make_shared<QivGoodsDetailCommentController>();
        thread->init();
        thread->resaultGoods = makeRecord<GoodsModel>({{"goods_id", 20511}});
        thread->resaultEvaluation = makeRecord<EvaluationModel>(evaluationRecord);
        pushOverFirst(thread);
        return thread;
    }
    // Waits for the count and for the HUDs to go, both at once. Without the second condition a
    // text left from the load could still be up when the next step compares hudTexts.
    bool linesShown(const QivGoodsDetailCommentController& thread, std::size_t count) {
        return runUntil([&] { return thread.lines().size() == count && ui::testing::hudTexts().empty(); });
    }
    // Makes a page whose ids run on from the given one. The first reply has an empty nick and the
    // odd ones are addressed to 青山. So threadPage(100, 3) holds 回复100 from member 40 without a
    // nick, 回复101 from 友1 to 青山, and 回复102 from 友2 to nobody.
    static std::string threadPage(int from, int count) {
        std::vector<base::Value> replies;
        for (int i = 0; i < count; ++i) {
            replies.push_back(reply(from + i, member(40 + i, i == 0 ? "" : "友" + std::to_string(i)),
                                    i % 2 ? member(21, "青山") : base::Value(nullptr),
                                    "回复" + std::to_string(from + i)));
        }
        return page(replies);
    }
};

// Takes one thread through a first page, a second page, a failed third and a fresh first page,
// which leaves 3, 5, 5 and then 4 lines.
TEST_F(QivGoodsDetailCommentControllerTest, PagesOfRepliesStackAndPullingDownShowsTheFirstPageOnce) {
    server.on("goods", "goods_evaluation_responds", threadPage(100, 3));
    auto thread = openThread(evaluation(1, "笔墨老到，气韵生动。"));
    ASSERT_TRUE(linesShown(*thread, 3));
    EXPECT_EQ(server.lastRequest().queryValue("target_geval_id"), "1");
    EXPECT_EQ(thread->title(), "查看全部评论回复");
    EXPECT_EQ(thread->lines()[0]->label()->attributedText()->string(), "m40: 回复100") << "an empty nick shows the name";
    // Reply 101 is addressed to someone, so the target stands between the nick and the colon, and
    // the text follows the colon without the space that an unaddressed line has.
    EXPECT_EQ(thread->lines()[1]->label()->attributedText()->string(), "友1 @青山:回复101");
    const auto header = thread->header()->frame();
    // The header's height is measured from the lower edge of traceTitleLable plus 10 points, so it
    // has to follow the laid out text and can't be a fixed number.
    EXPECT_DOUBLE_EQ(header.height(), thread->header()->traceTitleLable()->frame().maxY() + 10);

    server.on("goods", "goods_evaluation_responds", threadPage(200, 2));
    thread->loadingDataMore();
    ASSERT_TRUE(linesShown(*thread, 5));
    EXPECT_EQ(server.lastRequest().queryValue("curpage"), "2");
    for (std::size_t i = 1; i < thread->lines().size(); ++i) {
        EXPECT_DOUBLE_EQ(thread->lines()[i]->frame().origin.y, thread->lines()[i - 1]->frame().maxY());
    }

    server.on("goods", "goods_evaluation_responds", R"({"state":0,"datas":"网络繁忙"})");
    thread->loadingDataMore();
    ASSERT_TRUE(runUntil([] { return ui::testing::hudTexts() == std::vector<std::string>{"网络繁忙"}; }));
    // Two seconds on the loop's clock take the failure text down, so that linesShown can succeed
    // again further on.
    base::RunLoop::main().advance(2);
    EXPECT_EQ(thread->lines().size(), 5u) << "a failed page keeps the lines";
    EXPECT_EQ(thread->curPage(), 2) << "the next pull asks the same page again";

    server.on("goods", "goods_evaluation_responds", threadPage(100, 4));
    // Four replies are a count the thread has not had before. With three or five, the wait below
    // could be met by lines of an earlier state.
    thread->loadingDataOnePage();
    ASSERT_TRUE(linesShown(*thread, 4));
    // The list of lines could be right while old views still lie in the content view, so the views
    // themselves are counted. Subviews of other types fail the cast and add nothing.
    std::size_t shown = 0;
    for (const auto& sub : thread->contentView()->subviews()) {
        shown += std::dynamic_pointer_cast<QivCommentView>(sub) ? 1 : 0;
    }
    EXPECT_EQ(shown, 4u) << "no line of the previous pages is left";
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_thread"));
}

// One thread seen by two members: member 15 answers a reply in it, then member 21 tries to answer
// the evaluation and is refused.
TEST_F(QivGoodsDetailCommentControllerTest, ARepliedLineIsTheTargetAndTheAuthorIsRefusedInItsThread) {
    signIn();  // member 15
    server.on("goods", "goods_evaluation_responds", threadPage(100, 2));
    server.on("member_index", "member_responds_add", R"({"state":1,"datas":"回复成功"})");
    auto thread = openThread(evaluation(1, "好画"));
    ASSERT_TRUE(linesShown(*thread, 2));

    // A case with a hud text is refused on the spot and has no sent text; a case without one is
    // posted.
    struct Case {
        const char* typed;
        const char* hud;
        const char* sent;
    };
    // Blanks and line breaks alone count as no text, and text that is sent loses the blanks around
    // it: "  同感  " goes out as "同感".
    const Case cases[] = {{" \n ", "请输入评论内容", nullptr}, {"  同感  ", nullptr, "同感"}};
    for (const auto& c : cases) {
        // Each time: the keyboard's going answers the evaluation itself again.
        ASSERT_TRUE(ui::testing::tap(*thread->lines()[1]));
        // The tapped line is reply 101 by 友1. Its nick goes into the placeholder and its id into
        // biaoshi, which is the value posted below as target_geval_id.
        EXPECT_EQ(thread->placeholder(), "@友1");
        EXPECT_EQ(thread->biaoshi(), 101);
        // The requests are cleared after the tap, so the load of the thread does not count and a
        // refused text can be checked against exactly zero.
        server.clearRequests();
        thread->textView()->setText(c.typed);
        // Giving up the text view is what sends the typed text, or refuses it; no button is
        // pressed.
        thread->resignTextView();
        ASSERT_TRUE(waitForReplies());
        if (c.hud) {
            EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{c.hud}));
            EXPECT_EQ(server.requestCount(), 0u);
            // Lets the refusal's text go before the next case reads the HUDs.
            base::RunLoop::main().advance(2);
            continue;
        }
        ASSERT_TRUE(server.waitForRequests(1));
        // The first request since the clearing is the reply itself. The last one would not do,
        // since a posted reply also makes the thread reload.
        const auto sent = server.requests().front();
        EXPECT_EQ(sent.formValue("geval_content"), c.sent);
        EXPECT_EQ(sent.formValue("target_geval_id"), "101");
        EXPECT_EQ(sent.formValue("goods_id"), "20511");
    }
    ASSERT_TRUE(runUntil([&] { return thread->textView()->text().empty(); })) << "sent text is cleared";

    // The keyboard going down answers the evaluation itself again.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    // Zero stands for no reply chosen: the next text answers the evaluation and not reply 101.
    EXPECT_EQ(thread->biaoshi(), 0);
    auto bar = thread->containerView()->frame();
    // The resting place depends on the bar's height, but its lower edge is always 44 points below
    // the view's.
    EXPECT_DOUBLE_EQ(bar.origin.y, thread->view()->bounds().height() - bar.height() + 44);

    // The same thread seen by the evaluation's author, once the reply's
    // reload has come back.
    ASSERT_TRUE(waitForReplies());
    // The screen is not opened again, so the refusal has to come from whoever is the current
    // member when the text is sent, not from the member who opened the thread.
    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 21}, {"key", "k21"}}));
    server.clearRequests();
    thread->textView()->setText("谢谢");
    thread->resignTextView();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"不能对自己的评论进行回复"}));
    // The refusal is decided in the app; the server is not asked.
    EXPECT_EQ(server.requestCount(), 0u);
    base::RunLoop::main().advance(2);

    // The test keeps its own pointer to the bar, so the superview can still be read after the
    // screen has been popped. The check before the pop makes sure the bar was attached at all.
    auto container = thread->containerView();
    ASSERT_TRUE(container->superview());
    thread->backButtonClicked();
    base::RunLoop::main().advance(1);
    EXPECT_FALSE(container->superview()) << "the bar leaves the window with the screen";
}

// Types into the bar step by step and checks that all growth goes to its upper edge, then closes
// the keyboard with the text still in it.
TEST_F(QivGoodsDetailCommentControllerTest, TypedLinesLiftTheBarUpToSixAndItDropsOutOfSightWithTheKeyboard) {
    ui::Keyboard::shared();  // the keyboard follows the focus, as once the app runs
    signIn();
    server.on("goods", "goods_evaluation_responds", threadPage(100, 5));
    auto thread = openThread(evaluation(1, "笔墨老到，气韵生动。构图疏密有致，设色清雅，近看远观皆有味道。"));
    ASSERT_TRUE(linesShown(*thread, 5));
    const double screenHeight = thread->view()->bounds().height();
    auto input = thread->textView();
    // Measured before anything is typed. The bar's expected height is worked out from how much the
    // input has grown beyond this.
    const double oneLine = input->frame().height();

    ASSERT_TRUE(ui::testing::tap(*thread->header()->commentBt()));
    base::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(input->isFirstResponder());
    // Answering the evaluation itself shows the general hint, where a tapped reply would show "@"
    // and its nick.
    EXPECT_EQ(thread->placeholder(), "请输入评论内容");
    const double barBottom = thread->containerView()->frame().maxY();
    EXPECT_DOUBLE_EQ(barBottom, screenHeight - ui::Keyboard::kHeight) << "the bar rides on the keyboard";

    struct Step {
        const char* typed;
        bool atMaximum;
    };
    // The typed pieces add up, so the input holds one, two, six and then eight lines. Six lines
    // reach the maximum height without scrolling; with eight the height stays there and the text
    // scrolls.
    const Step steps[] = {{"墨色层次", false}, {"\n很分明", false}, {"\n三\n四\n五\n六", true}, {"\n七\n八", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(ui::testing::typeText(*input->internalTextView(), step.typed));
        base::RunLoop::main().runUntilIdle();
        const auto bar = thread->containerView()->frame();
        EXPECT_DOUBLE_EQ(bar.maxY(), barBottom) << "the bar grows upwards";
        // The bar takes over the input's growth point for point: an input 30 points taller than
        // one line makes a bar of kBarHeight + 30.
        EXPECT_DOUBLE_EQ(bar.height(), QivGoodsDetailCommentController::kBarHeight + input->frame().height() - oneLine);
        if (step.atMaximum) {
            EXPECT_DOUBLE_EQ(input->frame().height(), input->maxHeight());
        }
        // Only the last step contains 七, so scrolling is expected after it and ruled out after the
        // three before.
        EXPECT_EQ(input->isScrolling(), std::string(step.typed).find("七") != std::string::npos);
    }
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_thread_input"));

    thread->markViewClicked();
    base::RunLoop::main().runUntilIdle();
    const auto bar = thread->containerView()->frame();
    EXPECT_DOUBLE_EQ(bar.origin.y, screenHeight - bar.height() + 44) << "out of sight below the screen";
    EXPECT_EQ(input->text(), "墨色层次\n很分明\n三\n四\n五\n六\n七\n八") << "closing the keyboard keeps the text";
}

// The reply bar rides with the keyboard over its duration: between its ends
// while the keyboard moves; once down, a bar grown with its text rests 44
// points under its own height, its top in sight.
TEST_F(QivGoodsDetailCommentControllerTest, TheBarRidesWithTheKeyboardAndAGrownBarRestsPartlyInSight) {
    ui::Keyboard::shared();
    signIn();
    server.on("goods", "goods_evaluation_responds", threadPage(100, 2));
    auto thread = openThread(evaluation(1, "笔墨老到，气韵生动。"));
    ASSERT_TRUE(linesShown(*thread, 2));
    // The three callbacks bring up the keyboard, type four lines so that the bar grows, and close
    // the keyboard. The last one does not run the loop itself, unlike the first two.
    expectRidesWithTheKeyboard(
        {thread->containerView(), thread->view()->bounds().height(), QivGoodsDetailCommentController::kBarRestingDrop,
         [&] {
             // A failing ASSERT inside a callback leaves the callback and not the test, so later
             // checks still run and may fail as a consequence.
             ASSERT_TRUE(ui::testing::tap(*thread->header()->commentBt()));
             base::RunLoop::main().runUntilIdle();
         },
         [&] {
             ASSERT_TRUE(ui::testing::typeText(*thread->textView()->internalTextView(), "一\n二\n三\n四"));
             base::RunLoop::main().runUntilIdle();
         },
         [&] { thread->markViewClicked(); }});
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_thread_bar_resting"));
}

// Tries the incomplete inputs first, then the hint, and last a complaint that is accepted and
// closes the screen.
TEST_F(QivGoodsDetailCommentControllerTest, WritingAnEvaluationNeedsATextAndAChoiceThenReturns) {
    signIn();
    auto writing = std::make_shared<BuyeEvaluationrViewController>();
    writing->init();
    writing->resaultGoods = makeRecord<GoodsModel>({{"goods_id", 20511}});
    int left = 0;
    writing->bindEvaluationWithBlock([&left] { ++left; });
    pushOverFirst(writing);
    EXPECT_EQ(writing->title(), "买家评论");

    // The server would accept an evaluation from the start, so the refusals below can only come
    // from the screen's own checks.
    server.on("member_index", "member_responds_add", R"({"state":1,"datas":"评价成功"})");
    struct Case {
        const char* typed;
        int choose;
        const char* hud;
    };
    // With both missing, the text is asked for first. The praise case comes last because a choice
    // stays made: before the second case it would leave nothing to refuse there.
    const Case cases[] = {{"", 0, "请输入评论内容"}, {"好画", 0, "请选择好评或吐槽"},
                          {"", BuyeEvaluationrViewController::kPraiseTag, "请输入评论内容"}};
    for (const auto& c : cases) {
        writing->inputText()->setText(c.typed);
        if (c.choose) {
            ASSERT_TRUE(ui::testing::tap(*writing->choice(c.choose)));
        }
        ASSERT_TRUE(ui::testing::tap(*writing->submit()));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{c.hud})) << c.typed;
        base::RunLoop::main().advance(2);
    }
    // Nothing was cleared before this, so neither opening the screen nor the three refusals sent a
    // request.
    EXPECT_EQ(server.requestCount(), 0u);

    // The text area's own hint: drawn while it is empty, gone once something is typed.
    auto hintInk = [&] {
        // Draws the text area and counts its dark pixels, leaving out a margin of 4 pixels on each
        // side so that the area's edge does not count.
        auto& area = *writing->inputText();
        auto picture = ui::render(area, 1);
        int dark = 0;
        for (int y = 4; y < picture->pixelHeight() - 4; ++y) {
            for (int x = 4; x < picture->pixelWidth() - 4; ++x) {
                const auto ink = picture->pixelAt(x, y);
                // A pixel counts when it is more than half opaque and its red is below 0.9. Opaque
                // grey of 0.6 counts; white and clear ground do not.
                dark += ink.a() > 0.5 && ink.r() < 0.9 ? 1 : 0;
            }
        }
        return dark;
    };
    writing->inputText()->setText("");
    EXPECT_EQ(writing->inputText()->placeHolder(), "请您输入评价内容");
    EXPECT_GT(hintInk(), 0);
    EXPECT_TRUE(screenMatchesSnapshot("evaluation_writing"));
    // Two blanks make the text non-empty but draw nothing themselves, so any ink still found would
    // be the hint's.
    ASSERT_TRUE(ui::testing::typeText(*writing->inputText(), "  "));
    // Without the focus no caret is drawn, which would otherwise count as ink.
    writing->inputText()->resignFirstResponder();
    EXPECT_EQ(hintInk(), 0) << "the hint goes once something is typed";
    // Praise is still chosen from the last refused case, so the tap also has to take that choice
    // back.
    auto complaint = writing->choice(BuyeEvaluationrViewController::kComplaintTag);
    ASSERT_TRUE(ui::testing::tap(*complaint));
    ASSERT_TRUE(ui::testing::tap(*complaint)) << "tapping the chosen one keeps it";
    EXPECT_TRUE(complaint->isSelected());
    EXPECT_FALSE(writing->choice(BuyeEvaluationrViewController::kPraiseTag)->isSelected());
    ASSERT_TRUE(ui::testing::tap(*writing->submit()));
    ASSERT_TRUE(server.waitForRequests(1));
    const auto sent = server.lastRequest();
    EXPECT_EQ(sent.formValue("geval_content"), "  ") << "only an empty text is refused";
    EXPECT_EQ(sent.formValue("is_praise"), "0");
    // A new evaluation answers no other one, hence the target 0.
    EXPECT_EQ(sent.formValue("target_geval_id"), "0");
    ASSERT_TRUE(runUntil([] { return !ui::testing::hudTexts().empty(); }));
    // The text is the screen's own: the server's answer said "评价成功".
    EXPECT_EQ(ui::testing::hudTexts(), (std::vector<std::string>{"评论成功"}));
    EXPECT_EQ(nav->topViewController(), writing);
    // The screen stays up for 1.5 s with its success text. Going just past that closes it and runs
    // the bound block, once.
    base::RunLoop::main().advance(1.6);
    EXPECT_EQ(left, 1);
    EXPECT_NE(nav->topViewController(), writing);
}

// Holding the server's answer keeps the evaluation under way while more taps arrive. They must be
// dropped until a refusal frees the button again.
TEST_F(QivGoodsDetailCommentControllerTest, TapsOnSubmitWhileTheEvaluationIsOutPostItOnce) {
    signIn();
    auto writing = std::make_shared<BuyeEvaluationrViewController>();
    writing->init();
    writing->resaultGoods = makeRecord<GoodsModel>({{"goods_id", 20511}});
    pushOverFirst(writing);
    writing->inputText()->setText("好画");
    ASSERT_TRUE(ui::testing::tap(*writing->choice(BuyeEvaluationrViewController::kPraiseTag)));
    // Counts by op, so requests of other kinds don't disturb the number.
    auto posts = [&] {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.op() == "member_responds_add" ? 1 : 0;
        return count;
    };

    struct Case {
        const char* what;
        const char* reply;
        const char* hud;
        std::size_t postsAfter;  // counted from the start
        double thenWait;         // the refusal's text goes; the success closes only after 1.5 s
    };
    // The refusal has to come first, since an accepted evaluation closes the screen. The counts
    // add up over both cases, 1 and then 2. Waiting 0.5 s after the success stays within its 1.5
    // s, so the button is still there for the last tap.
    const Case cases[] = {
        {"refused: a new tap may try again", R"({"state":0,"datas":"评论失败"})", "评论失败", 1, 2},
        {"accepted", R"({"state":1,"datas":"评价成功"})", "评论成功", 2, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.on("member_index", "member_responds_add", Reply::of(c.reply).heldUntilReleased());
        for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(ui::testing::tap(*writing->submit()));
        // This wait ends as soon as the expected number has come in. Running the loop until idle
        // then gives a surplus post the chance to go out before the count is compared.
        ASSERT_TRUE(server.waitForRequests(c.postsAfter));
        base::RunLoop::main().runUntilIdle();
        EXPECT_EQ(posts(), c.postsAfter) << "three taps, one evaluation";
        server.releaseHeld();
        ASSERT_TRUE(waitForReplies());
        ASSERT_TRUE(runUntil([&] { return ui::testing::hudTexts() == std::vector<std::string>{c.hud}; }));
        base::RunLoop::main().advance(c.thenWait);
    }
    // While "评论成功" shows before the screen goes, taps send nothing either.
    ASSERT_TRUE(ui::testing::tap(*writing->submit()));
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(posts(), 2u);
}

}  // namespace
}  // namespace kovi::testing
