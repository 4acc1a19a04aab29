// The goods search against the fake marketplace: the filters it collects go
// out as the search request's parameters, and what comes back is shown.

#include "app/catalogue/QivSearchViewController.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue/AddViewController.hpp"
#include "app/catalogue/QivPaintCollectionViewController.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/PickerView.hpp"
#include "platform/ui/ScrollView.hpp"
#include "tests/app/catalogue/SearchTestSupport.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

using QivSearchViewControllerTest = SearchTest;

// Midnight of 1 January 2015 and 1 June 2015 in China.
constexpr const char* kSearchNewYear2015 = "1420041600";
// China is eight hours ahead of UTC, so this is 16:00 UTC on 31 May, 151 whole days after the
// value above.
constexpr const char* kSearchJune2015 = "1433088000";

// One row of the parameter test: a label for the trace, the filters to fill in, and the parameters
// to look for in the request.
struct SearchCase {
    const char* name;
    // Runs on an open search whose class is already chosen. A failed ASSERT in here leaves only
    // this function, and the test's loop goes on.
    std::function<void(SearchTest&)> fill;
    // Only the parameters named here are compared. An empty optional means that the parameter must
    // be missing from the request, which is not the same as being sent empty.
    std::map<std::string, std::optional<std::string>> expected;
};

TEST_F(QivSearchViewControllerTest, TheFiltersGoOutAsTheSearchParameters) {
    const std::optional<std::string> absent;
    // Reports the rows straight to the picker's delegate method, without any scrolling. Years
    // count from localYear, months and days from row 0, so June is row 5. The day goes last
    // because the year and month decide which days exist.
    auto turnWheelsTo = [](QivSearchViewController& s, int year, int month, int day) {
        s.birthday->pickerView_didSelectRow(year - DatetimePickerView::localYear,
                                            DatetimePickerView::kYearWheel);
        s.birthday->pickerView_didSelectRow(month - 1, DatetimePickerView::kMonthWheel);
        s.birthday->pickerView_didSelectRow(day - 1, DatetimePickerView::kDayWheel);
    };
    // The class is always 1052 here, as the loop picks the first row of both levels before it
    // fills anything in. Prices go out with six decimals, so an untouched upper bound reads
    // 1000000.000000.
    const std::vector<SearchCase> cases = {
        {"empty filters send the default bounds and leave words and times out",
         [](SearchTest&) {},
         {{"key_words", absent},
          {"gc_id", "1052"},
          {"goods_price_low", "0.000000"},
          {"goods_price_up", "1000000.000000"},
          {"city_id", "0"},
          {"time_begin", absent},
          {"time_end", absent},
          {"sort_id", "1"},
          {"curpage", "1"}}},
        {"typed words travel as typed, separators included",
         [](SearchTest& t) { ui::testing::typeText(*t.search->searchInputText, "a&b #山水"); },
         {{"key_words", "a&b #山水"}}},
        {"typed prices are sent, an emptied bound falls back to its default",
         [](SearchTest& t) {
             t.tapMenu(QivSearchViewController::kPriceMenuTag);
             ui::testing::typeText(*t.search->firstInputText, "9");
             // Takes the 9 away again, so the box has been edited but is empty. The lower bound
             // must then go out as 0.000000, the same as if it had never been touched.
             ui::testing::pressBackspace();
             ui::testing::typeText(*t.search->secondInputText, "2500");
         },
         {{"goods_price_low", "0.000000"}, {"goods_price_up", "2500.000000"}}},
        {"letters in a price box are refused",
         [](SearchTest& t) {
             t.tapMenu(QivSearchViewController::kPriceMenuTag);
             ui::testing::typeText(*t.search->firstInputText, "12");
             // The refused letter must also leave the 12 already in the box alone.
             ui::testing::typeText(*t.search->firstInputText, "x");
             // Only the 3 counts. The bounds go out as typed, even though the upper one is now
             // below the lower one.
             ui::testing::typeText(*t.search->secondInputText, "3e");
         },
         {{"goods_price_low", "12.000000"}, {"goods_price_up", "3.000000"}}},
        {"a chosen city sends its id",
         [](SearchTest& t) {
             t.tapMenu(QivSearchViewController::kCityMenuTag);
             // The city list is filled by a server reply, so there is no row to tap until that has
             // come.
             ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !t.search->aras->tableArray().empty(); }, 10));
             // Group 0 is the hot cities; group 2 is "H": 杭州市 first.
             t.search->aras->tv()->tapRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 2));
         },
         {{"city_id", "175"}}},
        {"dates are midnights in China; \"完成\" on unturned wheels picks the day they show",
         [&](SearchTest& t) {
             t.tapMenu(QivSearchViewController::kTimeMenuTag);
             ui::testing::tap(*t.search->firstInputText);
             ASSERT_TRUE(t.search->birthday);
             turnWheelsTo(*t.search, 2015, 1, 1);
             ui::testing::tap(*t.search->okBtn1);
             // The wheels are not turned for this box. The expected 1 June 2015 shows that they
             // open on their own starting date and do not carry over the 1 January chosen for the
             // first box.
             ui::testing::tap(*t.search->secondInputText);
             ui::testing::tap(*t.search->okBtn1);
         },
         {{"time_begin", kSearchNewYear2015}, {"time_end", kSearchJune2015}}},
    };
    // The answer holds goods, because only a search that finds something opens the next screen,
    // and the end of each case waits for that.
    server.on("home_page", "search_goods_list", okList(goodsPage(1, 2)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, lastRequestFor could return the search of the case before.
        server.clearRequests();
        openSearch();
        chooseClass(0, 0);
        c.fill(*this);
        ASSERT_TRUE(search->resaultGoodsClass);
        ASSERT_EQ(search->resaultGoodsClass->gc_id, 1052);
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        // The grid it opens asks for its pictures at once: the search is not always the last request.
        ASSERT_TRUE(runUntil([&] { return server.lastRequestFor("search_goods_list").has_value(); }));
        const auto request = *server.lastRequestFor("search_goods_list");
        for (const auto& [name, value] : c.expected) {
            EXPECT_EQ(request.queryValue(name), value) << name;
        }
        // Waits until the grid is on top, so that a late reply does not reach into the next case.
        ASSERT_TRUE(runUntil([&] { return nav->topViewController() != search; }));
    }
}

TEST_F(QivSearchViewControllerTest, FoundGoodsOpenTheGridWithTheFiltersAndNothingFoundSaysSo) {
    server.on("home_page", "search_goods_list", okList(goodsPage(1, 3)));
    openSearch();
    // The second row of the first class is 1053, next to the 1052 that the parameter test picks.
    chooseClass(0, 1);
    ui::testing::typeText(*search->searchInputText, "油画");
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() != search; }));
    auto grid = std::dynamic_pointer_cast<QivPaintCollectionViewController>(nav->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->goodList.size(), 3u);
    EXPECT_EQ(grid->key_words, "油画");
    EXPECT_EQ(grid->gc_id, 1053);
    // The grid is handed the bounds as plain text, "0" and "1000000", while the request carries
    // the same defaults with six decimals.
    EXPECT_EQ(grid->goods_price_low, "0");
    EXPECT_EQ(grid->goods_price_up, "1000000");
    EXPECT_EQ(grid->categoryType, 0);

    // Back on the search, the filters are still there; an empty answer says so.
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    // Replaces the answer for the same call, so the same filters now find nothing.
    server.on("home_page", "search_goods_list", okList(base::Value::array()));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(runUntil([] { return ui::testing::presentedAlert().has_value(); }));
    EXPECT_EQ(ui::testing::presentedAlert()->message, QivSearchViewController::kNothingFoundText);
    EXPECT_EQ(search->searchInputText->text(), "油画");
    // An empty answer pushes no screen; the alert appears over the search.
    EXPECT_EQ(nav->topViewController(), search);
}

TEST_F(QivSearchViewControllerTest, ItsGreyBarStaysWithItAndReachesNoScreenItOpens) {
    // Held as an optional because barTintColor() has no value when the bar carries no tint of its
    // own.
    const std::optional<gfx::Color> grey = gfx::Color::fromRGB(125, 125, 125);
    server.on("home_page", "search_goods_list", okList(goodsPage(1, 3)));
    openSearch();
    // The stack has one bar for its screens, so this reference stays good through the push and the
    // pop. The search therefore has to take its tint off when it leaves and put it back when it
    // returns.
    const auto& bar = *nav->navigationBar();
    EXPECT_EQ(bar.barTintColor(), grey);
    chooseClass(0, 1);
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() != search; }));
    EXPECT_EQ(bar.barTintColor(), std::nullopt) << "the grid opened from the search has the stack's light bar";
    nav->popViewControllerAnimated(false);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(bar.barTintColor(), grey);
}

TEST_F(QivSearchViewControllerTest, WithoutAClassNothingIsSentAndExhibitionsNeedOnlyTheirRow) {
    openSearch();
    // Waits for the class rows, so that the tree's request is over and counted before the button
    // is pressed.
    ASSERT_TRUE(runUntil([&] { return search->firstDrop && !search->firstDrop->tableArray().empty(); }));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    // No wait is needed here: the search is refused on the spot, without asking the server.
    ASSERT_TRUE(ui::testing::presentedAlert().has_value());
    EXPECT_EQ(ui::testing::presentedAlert()->message, QivSearchViewController::kNoClassText);
    EXPECT_EQ(server.requestCount(), 1u) << "only the class tree was asked for";
    ui::testing::tapAlertButton(0);

    // The exhibitions row ends the choice and turns price and city off.
    chooseClass(3, -1);
    EXPECT_EQ(search->resaultGoodsClass->gc_name, "展览");
    // Buttons 1 and 2 are price and city.
    EXPECT_FALSE(search->menuButtons[1]->isEnabled());
    EXPECT_FALSE(search->menuButtons[2]->isEnabled());
    server.on("home_page", "search_goods_list",
              okList(base::Value::array({base::Value{{"activity_id", "7"}, {"activity_title", "春季联展"}}})));
    ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
    ASSERT_TRUE(runUntil([&] { return nav->topViewController() != search; }));
    // Exhibitions open in a different screen from goods, and its categoryType is the row picked on
    // the first level, 3.
    auto pager = std::dynamic_pointer_cast<AddViewController>(nav->topViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->goodList.size(), 1u);
    EXPECT_EQ(pager->categoryType, 3);
    // The price bound is left out altogether; the default of 0.000000 is not sent either.
    EXPECT_EQ(server.lastRequest().queryValue("goods_price_low"), std::nullopt);
}

// A first-level pick starts the choice over, even when it is the same row again, as in the third
// case. A class kept from before would let the search go out for something the tab no longer
// shows.
TEST_F(QivSearchViewControllerTest, ANewFirstLevelPickDropsTheClassPickedBefore) {
    struct Case {
        const char* what;
        int first;
        int second;  // -1: the first level ends the choice
        int newFirst;
    };
    const Case cases[] = {
        {"exhibitions, then paintings", 3, -1, 0},
        {"a painting class, then videos", 0, 0, 1},
        {"a painting class, then paintings again", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.clearRequests();
        openSearch();
        chooseClass(c.first, c.second);
        ASSERT_TRUE(search->resaultGoodsClass);
        base::RunLoop::main().runUntilIdle();

        // The choice before has ended, so the class list has to be opened again from its tab.
        tapMenu(QivSearchViewController::kClassMenuTag);
        // With -1 no second-level row is picked, which leaves the choice half made.
        chooseClass(c.newFirst, -1);
        EXPECT_EQ(search->resaultGoodsClass, nullptr);
        // The tab goes back to its plain caption instead of keeping the name of the dropped class.
        EXPECT_EQ(search->menuButtons[0]->titleLabel()->text(), "分类");
        EXPECT_TRUE(search->menuButtons[1]->isEnabled()) << "price and city come back";
        // The half-made choice leaves its list open, so it is put away before the search button is
        // pressed.
        search->hideDropView();
        ASSERT_TRUE(ui::testing::tapBarButton(ui::testing::BarSide::Right));
        ASSERT_TRUE(ui::testing::presentedAlert().has_value());
        EXPECT_EQ(ui::testing::presentedAlert()->message, QivSearchViewController::kNoClassText);
        ui::testing::tapAlertButton(0);
        // Looks through the whole case's requests, since the alert alone would not prove that no
        // search went out.
        for (const auto& request : server.requests()) EXPECT_NE(request.op(), "search_goods_list");
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

TEST_F(QivSearchViewControllerTest, OriginalsNeedTheThirdLevelAndPapersOverTheOtherLists) {
    // Only the third first-level class has a gc3 list. The path taken is row 2 原创, row 0 服饰, then
    // row 1 围巾, which is id 312.
    const auto tree = R"({"state":1,"datas":{"gc1":[)"
                      R"({"gc_id":"1","gc_name":"书画","gc2":[{"gc_id":"11","gc_name":"国画"}]},)"
                      R"({"gc_id":"2","gc_name":"视频","gc2":[{"gc_id":"21","gc_name":"教学"}]},)"
                      R"({"gc_id":"3","gc_name":"原创","gc2":[{"gc_id":"31","gc_name":"服饰","gc3":[)"
                      R"({"gc_id":"311","gc_name":"T恤"},{"gc_id":"312","gc_name":"围巾"}]}]}]}})";
    server.on("goods_class", "goods_class", std::string(tree));
    openSearch();
    chooseClass(2, 0);
    EXPECT_EQ(search->resaultGoodsClass, nullptr) << "a second-level original is not a final choice";
    // The first-level row is remembered while the choice is still open.
    EXPECT_EQ(search->curCategory, 2);
    ASSERT_TRUE(search->thirdDrop);
    pickRow(*search->thirdDrop, 1);
    ASSERT_TRUE(search->resaultGoodsClass);
    EXPECT_EQ(search->resaultGoodsClass->gc_id, 312);
    EXPECT_EQ(search->menuButtons[0]->titleLabel()->text(), "围巾");
    // The final pick also clears the lists away, so a test that needs firstDrop afterwards must
    // open the class tab again.
    EXPECT_FALSE(search->firstDrop);
}

TEST_F(QivSearchViewControllerTest, TheClassTreeAndTheCitiesAreKeptInTheCacheOnceTheyCome) {
    struct Case {
        const char* what;
        int menu;
        const char* act;
        const char* op;
        const char* key;
        // When set, the first answer is a refusal, and the list has to be asked for a second time.
        bool failsFirst;
    };
    const Case cases[] = {
        {"the class tree", QivSearchViewController::kClassMenuTag, "goods_class", "goods_class",
         QivSearchViewController::kClassTreeKey, false},
        {"the class tree after a failure", QivSearchViewController::kClassMenuTag, "goods_class",
         "goods_class", QivSearchViewController::kClassTreeKey, true},
        {"the cities", QivSearchViewController::kCityMenuTag, "area", "allcity",
         QivSearchViewController::kCitiesKey, false},
        {"the cities after a failure", QivSearchViewController::kCityMenuTag, "area", "allcity",
         QivSearchViewController::kCitiesKey, true},
    };
    // Counts requests by operation, so that other calls made by the screen do not disturb the
    // numbers.
    auto asked = [&](const char* op) {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.op() == op ? 1 : 0;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer =
            std::string(c.menu == QivSearchViewController::kClassMenuTag ? "app/sandbox/goods_class.json"
                                                                         : "app/city_all.json");
        // A reply that arrives but carries state 0 and a message, so this is the server refusing
        // and not the connection breaking.
        if (c.failsFirst) server.on(c.act, c.op, R"({"state":0,"datas":"稍后再试"})");
        server.clearRequests();
        // The cache belongs to the screen and starts empty with each new one. That is why the
        // second case expects nothing kept, although the first case has just kept the same tree.
        openSearch();
        // The screen opens its class list by itself.
        if (c.menu != QivSearchViewController::kClassMenuTag) tapMenu(c.menu);
        ASSERT_TRUE(runUntil([&] { return asked(c.op) >= 1; }));
        // The request being out is not enough: the reply must have been handled before the cache
        // is looked at.
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(search->cache.count(c.key), c.failsFirst ? 0u : 1u);

        // From here on the server gives a good answer, so a second request can succeed and fill
        // the cache.
        server.on(c.act, c.op, Reply::fixture(answer));
        // Goes to another tab first, so that the next tap opens this list anew instead of meeting
        // it already open.
        tapMenu(c.menu == QivSearchViewController::kClassMenuTag ? QivSearchViewController::kPriceMenuTag
                                                                 : QivSearchViewController::kTimeMenuTag);
        tapMenu(c.menu);
        ASSERT_TRUE(waitForReplies());
        // After a failure the count is 1 + 1 = 2. After a success it stays at 1, because the
        // second opening is served from the cache.
        EXPECT_EQ(asked(c.op), c.failsFirst ? 2u : 1u) << "asked again only while nothing is kept";
        ASSERT_EQ(search->cache.count(c.key), 1u);
        if (c.menu == QivSearchViewController::kClassMenuTag) {
            // The cache holds different types under its keys, and std::get throws if the key's
            // entry is not the one asked for.
            const auto& tree = std::get<GoodsClassModelPtr>(search->cache.at(c.key));
            ASSERT_TRUE(search->firstDrop);
            EXPECT_EQ(search->firstDrop->tableArray(), tree->gc1) << "the list shows the kept tree";
        } else {
            const auto& groups = std::get<CapCitiesGroupList>(search->cache.at(c.key));
            ASSERT_TRUE(search->aras);
            EXPECT_EQ(search->aras->tableArray(), groups) << "the list shows the kept cities";
            EXPECT_FALSE(groups.empty());
        }
        nav->popToRootViewControllerAnimated(false);
        base::RunLoop::main().runUntilIdle();
    }
}

// The price tab shows the typed range whole, in a smaller font where the
// tab's own is too wide for it, never cut in the middle.
TEST_F(QivSearchViewControllerTest, TheTypedPriceRangeReadsWholeOnItsTab) {
    // The last one is the picture's.
    const std::pair<const char*, const char*> ranges[] = {
        {"5", "80"}, {"0", "1000000"}, {"100000", "1000000"}, {"1000", "10000"}};
    // The ranges run from the shortest to the widest, with the default upper bound among them. The
    // snapshot after the loop shows whatever ran last, so a new range belongs before the final
    // pair.
    for (const auto& [low, up] : ranges) {
        SCOPED_TRACE(std::string(low) + "-" + up);
        openSearch();
        chooseClass(0, 0);
        tapMenu(QivSearchViewController::kPriceMenuTag);
        ui::testing::typeText(*search->firstInputText, low);
        ui::testing::typeText(*search->secondInputText, up);
        auto tab = menuTab(QivSearchViewController::kPriceMenuTag);
        // Typing changes the title, but its frame is measured below, so the layout has to be
        // brought up to date first.
        tab->layoutIfNeeded();
        const auto& title = *tab->titleLabel();
        EXPECT_EQ(title.text(), std::string(low) + "-" + up);
        const double width = title.bounds().width();
        // The font the label really draws with at its present size, which may be smaller than the
        // one it was given.
        const gfx::Font drawn = title.fontFitting(title.bounds().size);
        // Measures the text on its own in that font. If it were wider than the label, it would be
        // cut when drawn.
        EXPECT_LE(gfx::TextLayout(title.text(), drawn).size().width, width) << "drawn at " << drawn.pointSize();
        EXPECT_LE(title.frame().maxX(), tab->bounds().width());
    }
    EXPECT_TRUE(screenMatchesSnapshot("search_price_range"));
}

// A wheel let go between rows comes to rest on the row in the band, the
// panel's header shows the date the wheels now show, and "完成" takes it.
TEST_F(QivSearchViewControllerTest, ADraggedDateWheelSettlesAndTheHeaderShowsItsDate) {
    struct Turn {
        const char* name;
        int wheel;
        double rowsUp;  // the finger's way, in rows; upwards turns to later rows
        const char* shown;
    };
    // The turns build on each other, starting from 2015/06/01. 2.4 rows settle on 2, giving 2017;
    // June at row 5 less 3.6 is 1.4, which settles on row 1, February; 40 rows stop at the month's
    // last day, 28; and 1.3 rows on from February give March.
    const Turn turns[] = {
        {"the year wheel two rows on", DatetimePickerView::kYearWheel, 2.4, "2017/06/01"},
        {"the month wheel back to February", DatetimePickerView::kMonthWheel, -3.6, "2017/02/01"},
        {"the day wheel past February's end", DatetimePickerView::kDayWheel, 40, "2017/02/28"},
        {"the month wheel one row on keeps the day", DatetimePickerView::kMonthWheel, 1.3, "2017/03/28"},
    };
    openSearch();
    chooseClass(0, 0);
    tapMenu(QivSearchViewController::kTimeMenuTag);
    ui::testing::tap(*search->firstInputText);
    ASSERT_TRUE(search->birthday);
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.name);
        auto wheel = search->birthday->picker()->wheelOfComponent(turn.wheel);
        const gfx::Point middle = wheel->bounds().center();
        const double row = ui::PickerView::kRowHeight;
        // A finger moving up has a falling y, so the way is subtracted; a negative number of rows
        // drags downwards.
        ASSERT_TRUE(ui::testing::drag(*wheel, middle, middle - gfx::Point{0, turn.rowsUp * row}));
        // The wheel is still gliding to its row when the drag ends, so the checks wait out the
        // animation.
        base::RunLoop::main().advance(ui::ScrollView::kScrollAnimationDuration);
        // The panel's header is the title of cancelBtn1, and it must agree with the date kept in
        // datetitle.
        EXPECT_EQ(search->cancelBtn1->currentTitle(), turn.shown);
        EXPECT_EQ(search->datetitle, turn.shown);
        // bounds().minY() is how far the wheel has scrolled. Adding the band's top gives the place
        // in the wheel that lies at the band's upper edge, and for row 2 that must be exactly two
        // row heights.
        EXPECT_EQ(wheel->bounds().minY() + search->birthday->picker()->selectionBand().minY(),
                  search->birthday->picker()->selectedRowInComponent(turn.wheel) * row)
            << "a row, not between two, in the band";
    }
    ui::testing::tap(*search->okBtn1);
    EXPECT_EQ(search->firstInputText->text(), "2017/03/28");
    // With only the first date chosen, the tab shows it with the hyphen and nothing after it.
    EXPECT_EQ(menuTab(QivSearchViewController::kTimeMenuTag)->currentTitle(), "2017/03/28-");
}

// The time tab shows the chosen dates whole and readable: the first date and
// its hyphen stand over the second, centred, never cut in the middle.
TEST_F(QivSearchViewControllerTest, TheChosenDatesReadWholeOnTheTimeTab) {
    // Tapping a box opens the date panel for it, and okBtn1 puts the date into that box. The month
    // is set before the day: for 31 December, the 31st would not exist while the wheels still
    // showed June.
    auto choose = [&](ui::TextField& box, int year, int month, int day) {
        ui::testing::tap(box);
        ASSERT_TRUE(search->birthday);
        search->birthday->pickerView_didSelectRow(year - DatetimePickerView::localYear, DatetimePickerView::kYearWheel);
        search->birthday->pickerView_didSelectRow(month - 1, DatetimePickerView::kMonthWheel);
        search->birthday->pickerView_didSelectRow(day - 1, DatetimePickerView::kDayWheel);
        ui::testing::tap(*search->okBtn1);
    };
    openSearch();
    chooseClass(0, 0);
    tapMenu(QivSearchViewController::kTimeMenuTag);
    auto tab = menuTab(QivSearchViewController::kTimeMenuTag);
    // Each line the title draws, at a size that reads, inside the tab.
    auto readsOnItsTab = [&](const std::string& text, const std::vector<std::string>& lines) {
        tab->layoutIfNeeded();
        const auto& title = *tab->titleLabel();
        EXPECT_EQ(title.text(), text);
        const gfx::Font drawn = title.fontFitting(title.bounds().size);
        // The title may shrink to fit, but not below 11 points.
        EXPECT_GE(drawn.pointSize(), 11) << "readable";
        std::vector<std::string> shown;
        for (const auto& line : title.drawnLines()) {
            // The dates are plain ASCII, so the line's range cuts the right piece out of the
            // string byte for byte.
            shown.push_back(text.substr(line.range.location, line.range.length));
            EXPECT_LE(line.rect.width(), title.bounds().width());
            EXPECT_LE(line.rect.maxY(), title.bounds().height());
        }
        // Comparing the lines themselves catches a shortened date as well as a break in the wrong
        // place.
        EXPECT_EQ(shown, lines) << "drawn at " << drawn.pointSize();
        EXPECT_GE(title.frame().minX(), 0);
        EXPECT_LE(title.frame().maxX(), tab->bounds().width());
        EXPECT_GE(title.frame().minY(), 0);
        EXPECT_LE(title.frame().maxY(), tab->bounds().height());
        // Centred across the tab.
        EXPECT_NEAR(title.frame().midX(), tab->bounds().midX(), 1);
    };
    choose(*search->firstInputText, 2005, 6, 18);
    readsOnItsTab("2005/06/18-", {"2005/06/18-"});
    choose(*search->secondInputText, 2016, 12, 31);
    // The break falls after the hyphen, so the first line reads the same as it did before the
    // second date was chosen.
    readsOnItsTab("2005/06/18-2016/12/31", {"2005/06/18-", "2016/12/31"});
    EXPECT_TRUE(screenMatchesSnapshot("search_date_range"));
}

TEST_F(QivSearchViewControllerTest, TheFilterPanelsDrawOverTheSearchPage) {
    openSearch();
    // The list is there before its rows are, and a picture taken too early would show it empty.
    ASSERT_TRUE(runUntil([&] { return search->firstDrop && !search->firstDrop->tableArray().empty(); }));
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("search_classes"));
    // Picks only the first level, so the second-level list stays open for the picture.
    chooseClass(0, -1);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("search_second_classes"));
    tapMenu(QivSearchViewController::kTimeMenuTag);
    // The wheels are left unturned, so the picture shows them on their starting date.
    ui::testing::tap(*search->firstInputText);
    base::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(screenMatchesSnapshot("search_dates"));
}

}  // namespace
}  // namespace kovi::testing
