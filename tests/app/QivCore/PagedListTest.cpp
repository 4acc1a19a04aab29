// The paged list's rules, case by case: which page each pull asks for, what an
// answer does to the list, what the member is told, and that an answer asked
// for before a reload never reaches the list. The requests are answered by
// hand, in whatever order a case needs: the network would never promise one.

#include "app/QivCore/PagedList.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/GoodsModel.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

using Rules = PagedListRules;
using Goods = PagedList<GoodsModel>;

// Short scripts of pulls and answers are played against a PagedList that belongs to a bare screen,
// and the state left at the end is compared with a table row. The request function given to the
// list only stores its callbacks in asked, so a request stays open until a later step calls one of
// them by its index. The fixture holds the screen, the open requests and the failures heard; the
// table test renews or empties these before each row. The second test destroys the screen first
// and calls the callbacks afterwards.
class ListScreen : public ui::ViewController {
public:
    GoodsModelList goodList;
    // Built on goodList and writes into it, so it is declared after it: members are destroyed in
    // reverse order, and the list outlives the paging that refers to it.
    Goods paging{goodList};
};

// One request as the server got it, answered later by the case.
struct Asked {
    int page;
    // Calling neither this nor failed leaves the request out, which is how a row keeps a page
    // pending while it pulls again.
    Goods::Done done;
    QivFaileBlock failed;
};

// A step of a case: a pull, or the answer to the request made `request`-th (from 0).
struct Step {
    enum Kind { Reload, NextPage, Answer, Fail, Reset } kind;
    // Read only by Answer and Fail; the other kinds leave it at 0.
    int request = 0;
    int count = 0;  // goods in the answer
};

struct Case {
    const char* title;
    Rules rules;
    std::vector<Step> steps;
    std::vector<int> askedPages;        // the page each request asked for, in order
    std::vector<int> shownIds;          // the list afterwards
    // 0 means no page counts as taken: after a reset, after a failed first load, or after an empty
    // first page under kOrders.
    int page;                           // the last page taken
    std::vector<std::string> hudTexts;  // what the member is told at the end
    // The entries are all true, so only their number matters. A failure of a dropped request adds
    // none.
    std::vector<bool> failuresHeard;    // one entry per failure that reached the screen
};

Step reload() { return {Step::Reload}; }
Step next() { return {Step::NextPage}; }
Step answer(int request, int count) { return {Step::Answer, request, count}; }
Step fail(int request) { return {Step::Fail, request}; }
Step reset() { return {Step::Reset}; }

// The default rules. As the rows below show, an empty page counts as taken, an empty reload clears
// the list and a failed page shows its text.
const Rules kCatalogue{};
const Rules kOrders{Rules::EmptyPage::saysNoMoreAndAsksAgain, Rules::EmptyReload::clearsList,
                    Rules::FailedPage::showsErrorText};
const Rules kKeepsOnEmptyReload{Rules::EmptyPage::movesOn, Rules::EmptyReload::keepsShownList,
                                Rules::FailedPage::staysQuiet};

class PagedListTest : public AppTest {
protected:
    // Runs once from gtest and again for each row of the table, so it has to build everything
    // anew: a fresh screen brings an empty list and paging that has asked for nothing.
    void SetUp() override {
        ui::testing::resetControllerState();
        window = std::make_shared<ui::Window>();
        window->initWithFrame({0, 0, 320, 568});
        window->makeKeyAndVisible();
        screen = std::make_shared<ListScreen>();
        screen->init();
        window->setRootViewController(screen);
    }
    void TearDown() override { ui::testing::resetControllerState(); }

    // Differs from gtest's SetUp by one letter's case. It wires the current screen's paging, so it
    // must follow SetUp and come before the first pull.
    void setUp(const Rules& rules) {
        screen->paging.setUp(
            screen, rules,
            [this](int page, Goods::Done done, QivFaileBlock failed) {
                // The position in asked is the request number that Step and goods() use, so
                // requests must be stored in the order they are made.
                asked.push_back({page, std::move(done), std::move(failed)});
            },
            [this](int, bool) { ++arrivals; }, [this](const base::Error&) { failures.push_back(true); });
    }

    // Each answer numbers its goods after the request it answers: request 2's
    // three goods are 200, 201 and 202.
    static GoodsModelList goods(int request, int count) {
        GoodsModelList list;
        for (int i = 0; i < count; ++i) {
            auto g = std::make_shared<GoodsModel>();
            g->goods_id = request * 100 + i;
            list.push_back(g);
        }
        return list;
    }

    void run(const Step& step) {
        switch (step.kind) {
            case Step::Reload: screen->paging.reload(); break;
            case Step::NextPage: screen->paging.loadNextPage(); break;
            case Step::Reset: screen->paging.reset(); break;
            // at() throws when a row names a request that was not made, so a wrong script fails
            // loudly. Nothing here checks whether the request is still wanted; that decision is
            // left to the list under test.
            case Step::Answer: asked.at(step.request).done(goods(step.request, step.count)); break;
            case Step::Fail: asked.at(step.request).failed(base::Error{"网络超时，请检查网络", -999}); break;
        }
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ListScreen> screen;
    std::vector<Asked> asked;
    int arrivals = 0;
    std::vector<bool> failures;
};

TEST_F(PagedListTest, EachRuleAsTheFamiliesUseIt) {
    // Take the row where a page asked before a reload arrives after it. Request 0 loads page 1,
    // request 1 asks page 2, and the reload makes request 2 for page 1. answer(2, 2) leaves 200
    // and 201 with page 1; answer(1, 3) then changes nothing, so 100 to 102 do not show.
    const Case cases[] = {
        {"a reload replaces the list and a pull-up appends the next page", kCatalogue,
         {reload(), answer(0, 2), next(), answer(1, 1)}, {1, 2}, {0, 1, 100}, 2, {}, {}},
        {"a pull-down after paging starts again at page 1", kCatalogue,
         {reload(), answer(0, 1), next(), answer(1, 1), reload(), answer(2, 2)}, {1, 2, 1}, {200, 201}, 1, {}, {}},
        {"the page moves on only when a page arrives: a failed page is asked again", kCatalogue,
         {reload(), answer(0, 1), next(), fail(1), next(), answer(2, 1)},
         {1, 2, 2}, {0, 200}, 2, {"网络超时，请检查网络"}, {true}},
        {"a second pull while a page is out waits for it instead of asking twice", kCatalogue,
         {reload(), answer(0, 1), next(), next(), answer(1, 1)}, {1, 2}, {0, 100}, 2, {}, {}},
        {"a page asked before a reload is dropped when it arrives after", kCatalogue,
         {reload(), answer(0, 1), next(), reload(), answer(2, 2), answer(1, 3)}, {1, 2, 1}, {200, 201}, 1, {}, {}},
        {"a first page overtaken by a reload is dropped whichever arrives first", kCatalogue,
         {reload(), reload(), answer(0, 3), answer(1, 1)}, {1, 1}, {100}, 1, {}, {}},
        {"a failure of a dropped request says nothing", kCatalogue,
         {reload(), reload(), fail(0), answer(1, 1)}, {1, 1}, {100}, 1, {}, {}},
        {"a reset drops what is out and the next pull starts at page 1", kCatalogue,
         {reload(), answer(0, 1), next(), reset(), answer(1, 2), next()}, {1, 2, 1}, {0}, 0, {}, {}},
        {"catalogue: an empty page is counted, the next pull asks the page after it", kCatalogue,
         {reload(), answer(0, 1), next(), answer(1, 0), next()}, {1, 2, 3}, {0}, 2, {}, {}},
        {"catalogue: an empty reload empties the list", kCatalogue,
         {reload(), answer(0, 2), reload(), answer(1, 0)}, {1, 1}, {}, 1, {}, {}},
        {"orders: an empty page says so and the next pull asks the same page", kOrders,
         {reload(), answer(0, 1), next(), answer(1, 0), next()}, {1, 2, 2}, {0}, 1, {"没有更多数据"}, {}},
        {"orders: an empty first page empties the list and is asked again", kOrders,
         {reload(), answer(0, 1), reload(), answer(1, 0), next()}, {1, 1, 1}, {}, 0, {"没有更多数据"}, {}},
        {"orders: a failed page shows its text", kOrders,
         {reload(), fail(0)}, {1}, {}, 0, {"网络超时，请检查网络"}, {true}},
        {"an empty reload may leave the shown list as it was", kKeepsOnEmptyReload,
         {reload(), answer(0, 2), reload(), answer(1, 0), next()}, {1, 1, 2}, {0, 1}, 1, {}, {}},
        {"a quiet failure tells the screen but not the member", kKeepsOnEmptyReload,
         {reload(), answer(0, 1), next(), fail(1)}, {1, 2}, {0}, 1, {}, {true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        SetUp();
        // Step numbers count from 0 in each row; requests left from the row before would shift
        // them.
        asked.clear();
        failures.clear();
        setUp(c.rules);
        for (const auto& step : c.steps) run(step);
        std::vector<int> pages;
        for (const auto& a : asked) pages.push_back(a.page);
        EXPECT_EQ(pages, c.askedPages);
        std::vector<int> ids;
        for (const auto& g : screen->goodList) ids.push_back(g->goods_id);
        EXPECT_EQ(ids, c.shownIds);
        EXPECT_EQ(screen->paging.page(), c.page);
        EXPECT_EQ(ui::testing::hudTexts(), c.hudTexts);
        EXPECT_EQ(failures, c.failuresHeard);
        // Comes after the checks, so that main-loop work this row left behind runs before the next
        // row begins without changing what was compared.
        base::RunLoop::main().advance(2);
        TearDown();
    }
}

TEST_F(PagedListTest, AnswersAfterTheScreenIsGoneReachNothing) {
    // Replaces the screen from SetUp, which the window also holds as its root. This one is owned
    // by the fixture alone, so the reset below really destroys it.
    screen = std::make_shared<ListScreen>();
    screen->init();
    setUp(kCatalogue);
    screen->paging.reload();
    std::weak_ptr<ListScreen> gone = screen;
    screen.reset();
    // Paging is a member of the screen and was handed the screen in setUp. Had it, or a callback
    // stored in asked, kept a strong pointer, the screen would still be alive here.
    ASSERT_TRUE(gone.expired());
    // Both callbacks are tried on the same request, since each has to notice by itself that the
    // screen is gone.
    asked.at(0).done(goods(0, 2));
    asked.at(0).failed(base::Error{"失败", -1});
    EXPECT_EQ(arrivals, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(ui::testing::hudTexts().empty());
}

}  // namespace
}  // namespace kovi::testing
