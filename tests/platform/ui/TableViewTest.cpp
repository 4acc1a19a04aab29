/*
 * Tests a table view against a data source that records what it is asked. The tests follow a
 * reload from counts through heights to cells, then scrolling with cell reuse, edits, selection,
 * section index jumps and drawing. Rows is the model for most of them, and the fixture's show
 * installs it as both data source and delegate before reloading. Errors logged by the table are
 * gathered in the fixture, so a test can check that nonsense is reported and that proper use stays
 * quiet.
 */
#include "platform/ui/TableView.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Log.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ListsTesting.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace {

using ui::IndexPath;

// A list of texts in sections, recording what the table asks and when.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> sections;
    std::vector<std::string> titles;  // header titles, one per section, when set
    std::vector<std::string> calls;   // "count", "height", "cell"
    int cellsMade = 0;
    bool editable = false;
    // When false, a delete reaches the table but not the model, which makes the two disagree on
    // purpose.
    bool deleteFromModel = true;
    std::vector<IndexPath> selectedRows;

    int numberOfSectionsInTableView(ui::TableView&) override {
        // Section and row counts are logged under the same word, so a table with one section gives
        // two entries for one round of questions.
        calls.push_back("count");
        return static_cast<int>(sections.size());
    }
    int tableView_numberOfRowsInSection(ui::TableView&, int section) override {
        calls.push_back("count");
        return static_cast<int>(sections[static_cast<std::size_t>(section)].size());
    }
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const IndexPath&) override {
        calls.push_back("height");
        return 44.0;
    }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const IndexPath& ip) override {
        calls.push_back("cell");
        // A cell is built just when the reuse queue has none to give, so cellsMade counts
        // constructions and not requests.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++cellsMade;
            cell = std::make_shared<ui::TableViewCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, "row");
        }
        // Set on each request, because a reused cell still carries the text of the row it showed
        // before.
        cell->textLabel()->setText(sections[static_cast<std::size_t>(ip.section)][static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    std::optional<std::string> tableView_titleForHeaderInSection(ui::TableView&, int section) override {
        // Without titles there are no section headers, so the rows alone make up the height. The
        // same list also serves as the section index.
        if (titles.empty()) return std::nullopt;
        return titles[static_cast<std::size_t>(section)];
    }
    std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView&) override { return titles; }
    bool tableView_canEditRowAtIndexPath(ui::TableView&, const IndexPath&) override { return editable; }
    void tableView_commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                      const IndexPath& ip) override {
        // The model changes before the table is told, because the table compares its rows with a
        // fresh count when it handles the delete.
        if (deleteFromModel) {
            auto& rows = sections[static_cast<std::size_t>(ip.section)];
            rows.erase(rows.begin() + ip.row);
        }
        table.deleteRowsAtIndexPaths({ip}, ui::TableViewRowAnimation::Fade);
    }
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const IndexPath& ip) override {
        selectedRows.push_back(ip);
    }

    static std::vector<std::string> numbered(int count, const std::string& prefix = "row ") {
        std::vector<std::string> rows;
        for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
        return rows;
    }
};

// A cell class of the app's kind, asked for by type.
class GoodsCell : public ui::TableViewCell {
public:
    // Belongs to the cell object and so survives reuse; a value above 1 means the cell has served
    // more than one request.
    int configured = 0;
};
class OrderCell : public ui::TableViewCell {};

// Rows that ask for their cells as GoodsCell, or as `Asked` to get it wrong.
template <typename Asked>
struct TypedRows : ui::TableViewDataSource {
    int rows = 0;
    int tableView_numberOfRowsInSection(ui::TableView&, int) override { return rows; }
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& table,
                                                                       const IndexPath& ip) override {
        auto cell = table.dequeueReusableCell<Asked>("GoodsCell", ip);
        // Other cell classes have no configured member, so this has to be dropped at compile time
        // for them; a plain if would not compile.
        if constexpr (std::is_same_v<Asked, GoodsCell>) ++cell->configured;
        return cell;
    }
};

// What a programming error says, or "" when nothing was thrown.
std::string thrownMessage(const std::function<void()>& ask) {
    try {
        ask();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "";
}

class TableViewTest : public kovi::testing::AppTest {
protected:
    TableViewTest() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        table = ui::makeView<ui::TableView>({0, 0, 320, 568});
        window->addSubview(table);
        rows = std::make_shared<Rows>();
        // The sink captures the fixture, so the destructor must remove it before the members it
        // writes to are gone.
        base::setLogSink([this](base::LogLevel level, const std::string& line) {
            // Other log levels are ignored, so an empty list means no errors and not silence.
            if (level == base::LogLevel::Error) errors.push_back(line);
        });
    }
    ~TableViewTest() override { base::setLogSink(nullptr); }

    void show(std::vector<std::vector<std::string>> sections) {
        // The model is filled before the reload, which asks for its counts straight away. Tests
        // that need titles or editing set them on rows before calling this.
        rows->sections = std::move(sections);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }
    std::vector<std::string> visibleTexts() const {
        std::vector<std::string> texts;
        for (const auto& cell : table->visibleCells()) texts.push_back(cell->textLabel()->text());
        return texts;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Rows> rows;
    std::vector<std::string> errors;
};

TEST_F(TableViewTest, ReloadAsksCountsThenHeightsThenOnlyTheVisibleCells) {
    show({Rows::numbered(10'000)});

    // 568 points of 44-point rows: rows 0 to 12 show.
    EXPECT_EQ(table->visibleCells().size(), 13u);
    EXPECT_EQ(rows->cellsMade, 13);
    auto firstHeight = std::find(rows->calls.begin(), rows->calls.end(), "height");
    auto firstCell = std::find(rows->calls.begin(), rows->calls.end(), "cell");
    ASSERT_NE(firstHeight, rows->calls.end());
    // The two counts are the number of sections and the number of rows in the one section.
    EXPECT_EQ(std::count(rows->calls.begin(), firstHeight, "count"), 2);
    // Heights are asked for all rows, seen or not, since the content height of 10,000 times 44
    // depends on them.
    EXPECT_EQ(std::count(firstHeight, firstCell, "height"), 10'000);
    EXPECT_EQ(std::count(firstCell, rows->calls.end(), "count") + std::count(firstCell, rows->calls.end(), "height"), 0);
    EXPECT_EQ(table->contentSize().height, 440'000);
}

TEST_F(TableViewTest, ScrollingReusesCellsAndShowsTheRowsInView) {
    show({Rows::numbered(10'000)});
    // Steps of 300 are shorter than the view, so neighbouring positions share rows. The last step
    // stops at 439,200, so the exact end is set afterwards.
    for (double y = 0; y <= 440'000 - 568; y += 300) table->setContentOffset({0, y});
    table->setContentOffset({0, 440'000 - 568});

    // A position between rows can touch 14 of them: offset 30 shows 30 to 598, rows 0 to 13. The
    // bound of 15 leaves one to spare, however many rows go by.
    EXPECT_LE(rows->cellsMade, 15);
    auto texts = visibleTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "row 9999");
    // The last point of the content, 439,999, falls in the last row, which starts at 439,956.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 440'000 - 1}), (IndexPath{0, 9999}));
}

TEST_F(TableViewTest, AnswersThatMakeNoSenseGiveAnEmptyTableAndALoggedError) {
    struct Case {
        const char* name;
        int sections;
        int rowsInSection;
    };
    for (const Case& c : {Case{"negative sections", -3, 5}, Case{"negative rows", 1, -7}}) {
        SCOPED_TRACE(c.name);
        struct Odd : ui::TableViewDataSource {
            int sections = 0, rows = 0;
            int numberOfSectionsInTableView(ui::TableView&) override { return sections; }
            int tableView_numberOfRowsInSection(ui::TableView&, int) override { return rows; }
            std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&,
                                                                               const IndexPath&) override {
                return nullptr;
            }
        };
        auto odd = std::make_shared<Odd>();
        odd->sections = c.sections;
        odd->rows = c.rowsInSection;
        // Each case must log an error of its own, so those of the previous one are dropped first.
        errors.clear();
        table->setDataSource(odd);
        table->reloadData();
        EXPECT_TRUE(table->visibleCells().empty());
        EXPECT_EQ(table->contentSize().height, 0);
        EXPECT_FALSE(errors.empty());
    }
}

TEST_F(TableViewTest, AMissingCellOrAnIndexOutOfRangeIsLoggedNotTrusted) {
    struct NoCells : ui::TableViewDataSource {
        int tableView_numberOfRowsInSection(ui::TableView&, int) override { return 2; }
        std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView&, const IndexPath&) override {
            return nullptr;
        }
    };
    auto noCells = std::make_shared<NoCells>();
    table->setDataSource(noCells);
    table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 2u);  // empty rows in their place
    // One error for each of the two rows that got no cell.
    EXPECT_EQ(errors.size(), 2u);

    show({Rows::numbered(2)});
    // Cleared after the good data is in place, so the count below covers just the three bad calls.
    errors.clear();
    // There is one section of two rows, so row 5, section 3 and row 9 are all out of range. Each
    // call logs once and changes nothing.
    table->scrollToRowAtIndexPath({0, 5}, ui::TableViewScrollPosition::Top, false);
    table->selectRowAtIndexPath({3, 0}, false, ui::TableViewScrollPosition::None);
    table->deleteRowsAtIndexPaths({{0, 9}}, ui::TableViewRowAnimation::Fade);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(table->cellForRowAtIndexPath({7, 7}));
}

TEST_F(TableViewTest, SwipeToDeleteRemovesTheRowThroughTheDataSource) {
    rows->editable = true;
    show({Rows::numbered(5)});

    // The swipe leads to commitEditingStyle, where the source erases "row 2" and then tells the
    // table. Five rows become four on both sides, so no error is logged.
    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 2}));

    EXPECT_EQ(rows->sections[0], (std::vector<std::string>{"row 0", "row 1", "row 3", "row 4"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(visibleTexts(), rows->sections[0]);
    EXPECT_FALSE(table->indexPathForDeleteConfirmation());
    EXPECT_TRUE(errors.empty());
}

TEST_F(TableViewTest, RowsThatCannotBeEditedOfferNoDeleteButton) {
    show({Rows::numbered(5)});
    EXPECT_FALSE(ui::testing::swipeLeft(*table, {0, 1}));
    EXPECT_EQ(rows->sections[0].size(), 5u);
}

TEST_F(TableViewTest, ADeleteTheModelDoesNotFollowIsLoggedAndTheTableShowsTheModel) {
    rows->editable = true;
    rows->deleteFromModel = false;
    show({Rows::numbered(5)});

    ASSERT_TRUE(ui::testing::swipeToDelete(*table, {0, 0}));

    // After deleting one of five rows the table expects four, but the source still answers five.
    // The mismatch is logged and the source's count wins.
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(visibleTexts().size(), 5u);
}

TEST_F(TableViewTest, BatchedInsertsAndDeletesKeepTheOtherRowsCells) {
    show({Rows::numbered(4)});
    // Holds the cell itself, so the test can see that the batch keeps it instead of making or
    // fetching another.
    auto kept = table->cellForRowAtIndexPath({0, 3});

    rows->sections[0].erase(rows->sections[0].begin());
    rows->sections[0].insert(rows->sections[0].begin() + 1, "new");
    table->beginUpdates();
    // The deleted index counts in the list before the batch and the inserted one in the list after
    // it. Rows 0, 1, 2, 3 lose the first and gain "new" at 1, so "row 3" is again at index 3 with
    // its old cell.
    table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({{0, 1}}, ui::TableViewRowAnimation::Fade);
    table->endUpdates();

    EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"row 1", "new", "row 2", "row 3"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), kept);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TableViewTest, ASectionIndexJumpShowsThatSection) {
    std::vector<std::vector<std::string>> sections;
    // One section per letter, with rows such as "M 0", so the text alone tells which section is
    // showing.
    for (char c = 'A'; c <= 'Z'; ++c) {
        rows->titles.emplace_back(1, c);
        sections.push_back(Rows::numbered(10, std::string(1, c) + " "));
    }
    show(sections);
    ASSERT_EQ(table->sectionIndexTitles().size(), 26u);
    EXPECT_EQ(table->sectionIndexFrame().width(), ui::TableView::kSectionIndexWidth) << "letters keep it narrow";
    EXPECT_EQ(table->sectionIndexFrame().maxX(), table->bounds().maxX());

    ASSERT_TRUE(ui::testing::tapSectionIndex(*table, "M"));

    // With A at 0, M is section 12, and the jump puts that section's top at the top of the view.
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(12).minY());
    EXPECT_EQ(visibleTexts().front(), "M 0");
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegateOnce) {
    show({Rows::numbered(30)});

    // Row 20 starts at 880, below a view 568 tall, so finding its cell afterwards means it was
    // brought into view for the tap.
    ASSERT_TRUE(ui::testing::tapRow(*table, {0, 20}));

    EXPECT_EQ(rows->selectedRows, (std::vector<IndexPath>{{0, 20}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 20}));
    auto cell = table->cellForRowAtIndexPath({0, 20});
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
    table->deselectRowAtIndexPath({0, 20}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, ScrollingToTheLastRowAtTheBottomShowsIt) {
    show({Rows::numbered(50)});
    table->scrollToRowAtIndexPath({0, 49}, ui::TableViewScrollPosition::Bottom, false);
    // Fifty rows are 2200 points tall; less the view's 568, the offset is 1632.
    EXPECT_EQ(table->contentOffset().y, 50 * 44 - 568);
    EXPECT_EQ(visibleTexts().back(), "row 49");
}

TEST_F(TableViewTest, ReusedCellsComeBackThroughTheQueueOrTheRegisteredClass) {
    // With nothing queued or registered, the form without an index path answers null. The form
    // with one, used below, still gives a cell for an unknown identifier but logs an error, the
    // single one counted at the end.
    EXPECT_FALSE(table->dequeueReusableCellWithIdentifier("none"));
    table->registerClass<ui::TableViewCell>("made");
    auto made = table->dequeueReusableCellWithIdentifier("made");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->reuseIdentifier(), "made");
    auto always = table->dequeueReusableCellWithIdentifier("unknown", IndexPath{0, 0});
    EXPECT_TRUE(always);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TableViewTest, TypedCellsComeBackAsTheirRegisteredClassNewOrReused) {
    auto source = std::make_shared<TypedRows<GoodsCell>>();
    source->rows = 100;
    table->registerClass<GoodsCell>("GoodsCell");
    table->setDataSource(source);
    table->reloadData();
    for (double y = 0; y < 100 * 44 - 568; y += 150) table->setContentOffset({0, y});

    auto cells = table->visibleCells();
    ASSERT_FALSE(cells.empty());
    int configured = 0;
    for (const auto& cell : cells) {
        auto goods = std::dynamic_pointer_cast<GoodsCell>(cell);
        ASSERT_TRUE(goods);
        configured += goods->configured;
    }
    // If each visible cell had been configured once, the sum would equal their number, so a larger
    // sum needs at least one reused cell.
    EXPECT_GT(configured, static_cast<int>(cells.size()));  // some of them were reused
    // A class the registered one derives from is fine too.
    EXPECT_TRUE(table->dequeueReusableCell<ui::TableViewCell>("GoodsCell", {0, 0}));
}

TEST_F(TableViewTest, AskingForTheWrongCellClassFailsLoudlyNamingTheIdentifierAndBothClasses) {
    table->registerClass<GoodsCell>("GoodsCell");
    // The requests are stored and run later inside the loop, in order, so the last one can replace
    // the table's data source without disturbing the others.
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases = {
        {"a new cell", [&] { table->dequeueReusableCell<OrderCell>("GoodsCell", {0, 3}); },
         {"\"GoodsCell\"", "GoodsCell", "OrderCell", "[0, 3]"}},
        {"an unregistered identifier", [&] { table->dequeueReusableCell<OrderCell>("OrderCell", {1, 0}); },
         {"\"OrderCell\"", "no cell class registered"}},
        {"from the data source", [&] {
             // Here the wrong request is made inside a reload, so the exception has to pass out
             // through the table to reach the caller.
             auto wrong = std::make_shared<TypedRows<OrderCell>>();
             wrong->rows = 3;
             table->setDataSource(wrong);
             table->reloadData();
         },
         {"\"GoodsCell\"", "GoodsCell", "OrderCell"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = thrownMessage(c.ask);
        ASSERT_FALSE(message.empty());
        for (const auto& name : c.named) EXPECT_NE(message.find(name), std::string::npos) << message;
    }
}

TEST_F(TableViewTest, HeaderViewShiftsTheRowsAndFooterFollowsThem) {
    // The width of 10 is replaced by the table's 320, while the height is kept and pushes the rows
    // down.
    auto header = ui::makeView<ui::View>({0, 0, 10, 100});
    auto footer = ui::makeView<ui::View>({0, 0, 10, 30});
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    show({Rows::numbered(3)});

    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 100);
    EXPECT_EQ(header->frame().width(), 320);
    // The header's 100 and three rows of 44 put the footer at 232; its own 30 brings the content
    // to 262.
    EXPECT_EQ(footer->frame().minY(), 100 + 3 * 44);
    EXPECT_EQ(table->contentSize().height, 100 + 3 * 44 + 30);
}

}  // namespace

// The header band and the separators are the platform's light greys: drawn
// dark they made every list look ruled in ink.
TEST_F(TableViewTest, HeadersAndSeparatorsDrawInLightGreys) {
    rows->titles = {"A", "B"};
    show({{"a", "b"}, {"c"}});
    auto image = ui::render(*window);
    ASSERT_TRUE(image);

    int darkest = 255;
    int separatorPixels = 0;
    // Reads one column of pixels at x 250, well to the right of the one-letter texts, down the top
    // 200 points. Points are turned into pixels by the image's scale.
    for (int y = 0; y < static_cast<int>(200 * image->scale()); ++y) {
        gfx::Color c = image->pixelAt(static_cast<int>(250 * image->scale()), y);
        darkest = std::min<int>(darkest, c.r8());
        // A red value under 240 counts as a separator, and the darkest may not fall below 190, so
        // the lines must be visible yet light.
        if (c.r8() < 240) ++separatorPixels;
    }
    EXPECT_GE(darkest, 190);
    EXPECT_GT(separatorPixels, 0);
}

namespace {

// A default cell's picture keeps its proportions: one taller than the row
// shrinks to the row's height, a small one keeps its size.
TEST(TableViewCellTest, APictureTallerThanTheRowShrinksKeepingItsProportions) {
    // For a row of 44, a picture 200 by 88 is halved to 100 by 44, while one of 30 by 20 already
    // fits and is not enlarged.
    const struct {
        gfx::Size picture;
        gfx::Size shown;
    } cases[] = {
        {{200, 88}, {100, 44}},
        {{88, 88}, {44, 44}},
        {{30, 20}, {30, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.width);
        auto cell = std::make_shared<ui::TableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "");
        // The row height that limits the picture comes from this frame, so it is set before the
        // layout is asked for.
        cell->setFrame({0, 0, 320, 44});
        cell->imageView()->setImage(gfx::Image::create(c.picture));
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->imageView()->frame().size, c.shown);
    }
}

}  // namespace
