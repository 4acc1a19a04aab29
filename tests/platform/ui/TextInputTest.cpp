/*
 * Simulates typing, key presses, taps and wheel turns on text fields and text views, then checks
 * the resulting text, focus, caret, delegate calls, scroll offsets and drawn pixels. Fixtures put
 * a view into a window and the tests act on it through the testing driver; delegates either log
 * what they were asked or decide what is let through. Before looking at layout, a caret place or a
 * picture, many tests first run the loop, and the blinking tests move its clock by hand. Pictures
 * are judged by drawing the same scene a second way and comparing pixel by pixel, or against a
 * stored snapshot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/DrawingChanges.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/MouseWheel.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/Render.hpp"
#include "platform/ui/ScreenImage.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace {

using kovi::testing::UiTest;

// Digits only, at most 6 UTF-16 units; records what it was asked and told.
struct DigitsDelegate : ui::TextFieldDelegate {
    // Entries stand in call order, so tests can check sequence as well as content. A change reads
    // as "change location,length 'replacement'".
    std::vector<std::string> log;
    // Answers to the should-begin and should-end questions. Neither question is logged, so
    // flipping a flag leaves no trace in the log.
    bool allowBegin = true;
    bool allowEnd = true;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return allowBegin; }
    void textFieldDidBeginEditing(ui::TextField&) override { log.push_back("didBegin"); }
    bool textFieldShouldEndEditing(ui::TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(ui::TextField&) override { log.push_back("didEnd"); }
    bool textField_shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                 const std::string& replacement) override {
        // Logged before the verdict, so refused changes appear too.
        log.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" +
                      replacement + "'");
        // An empty replacement, as backspace sends, passes this loop untouched, so a deletion is
        // judged by the length alone.
        for (char c : replacement) {
            if (c < '0' || c > '9') return false;
        }
        // The length the text would have after the change: present length, less what is replaced,
        // plus what comes in. With "123456" and a typed "7" that is 6 - 0 + 1 = 7, so it is
        // refused; replacing one selected unit would give 6 and pass.
        return base::text::length(field.text()) - range.length + base::text::length(replacement) <= 6;
    }
    bool textFieldShouldReturn(ui::TextField& field) override {
        log.push_back("return");
        // Focus is given up inside this call, so "didEnd" lands in the log right after "return".
        field.resignFirstResponder();
        return true;
    }
};

// Adds a digits-only field to the window of UiTest and counts its EditingChanged events. The tests
// for carets and pixels build on it through a derived fixture.
class TextInputTest : public UiTest {
protected:
    std::shared_ptr<ui::TextField> addField() {
        auto field = ui::makeView<ui::TextField>({10, 100, 300, 40});
        window->addSubview(field);
        field->setDelegate(delegate);
        // The action captures the fixture, and fields made here share one counter and one
        // delegate.
        field->addAction([this](ui::Control&) { ++editingChanged; }, ui::ControlEvents::EditingChanged);
        return field;
    }
    // setDelegate is given a weak pointer in one test below, so a delegate needs an owner
    // elsewhere; here the fixture holds it for the length of the test.
    std::shared_ptr<DigitsDelegate> delegate = std::make_shared<DigitsDelegate>();
    int editingChanged = 0;
};

TEST_F(TextInputTest, AFieldRefusesACharacterItsDelegateRefuses) {
    auto field = addField();
    ASSERT_TRUE(ui::testing::typeText(*field, "12a3"));
    EXPECT_EQ(field->text(), "123");
    // Four characters are asked about but three are accepted. The refused "a" raises no event and
    // leaves the insertion point alone, which is why "3" is asked about at 2,0 again.
    EXPECT_EQ(editingChanged, 3);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"didBegin", "change 0,0 '1'", "change 1,0 '2'",
                                                        "change 2,0 'a'", "change 2,0 '3'"}));
}

TEST_F(TextInputTest, RangesCountUtf16UnitsAndBackspaceTakesAWholeEmoji) {
    auto field = addField();
    field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>());
    std::vector<base::text::Range> ranges;
    struct Recorder : ui::TextFieldDelegate {
        // Points at the test's own vector, which is declared before the recorder and so outlives
        // it.
        std::vector<base::text::Range>* ranges;
        bool textField_shouldChangeCharactersInRange(ui::TextField&, base::text::Range r, const std::string&) override {
            ranges->push_back(r);
            return true;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->ranges = &ranges;
    field->setDelegate(recorder);
    ui::testing::typeText(*field, "中😀a");
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    EXPECT_EQ(field->text(), "中");
    // "中" takes one unit and the emoji two, so "a" goes in at 1 + 2 = 3. The first backspace
    // removes {3, 1}, the "a"; the second removes {1, 2}, both halves of the emoji at once, since
    // taking one unit would leave a broken surrogate pair.
    EXPECT_EQ(ranges, (std::vector<base::text::Range>{{0, 0}, {1, 0}, {3, 0}, {3, 1}, {1, 2}}));
}

TEST_F(TextInputTest, SettingTextInCodeSendsNothing) {
    auto field = addField();
    field->setText("123456");
    EXPECT_EQ(editingChanged, 0);
    // Not even "didBegin" is there: setting the text does not start editing.
    EXPECT_TRUE(delegate->log.empty());
    // The length limit counts the text set in code.
    ui::testing::typeText(*field, "7");
    EXPECT_EQ(field->text(), "123456");
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndNeverTypes) {
    auto field = addField();
    ui::testing::typeText(*field, "1");
    ui::testing::pressReturn();
    EXPECT_EQ(field->text(), "1");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->log.back(), "didEnd");
    // The last two entries together prove the order: the delegate is asked about return first, and
    // editing ends as a result of its answer.
    EXPECT_EQ(delegate->log[delegate->log.size() - 2], "return");
}

TEST_F(TextInputTest, FocusMovesBetweenFieldsUnlessTheDelegateHoldsIt) {
    auto first = addField();
    // This field gets no delegate, so the two flags govern only the first field.
    auto second = ui::makeView<ui::TextField>({10, 200, 300, 40});
    window->addSubview(second);
    ASSERT_TRUE(first->becomeFirstResponder());
    delegate->allowEnd = false;
    // Taking focus needs the present holder to let go. The first field's delegate refuses, so the
    // call fails and focus stays where it was.
    EXPECT_FALSE(second->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    // endEditing with force wins over the refusal.
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(first->isFirstResponder());
    delegate->allowEnd = true;
    delegate->allowBegin = false;
    EXPECT_FALSE(first->becomeFirstResponder());
    // The tap must come first and succeed; && then checks focus afterwards. The refusal to begin
    // belongs to the first field's delegate and does not hold here.
    EXPECT_TRUE(ui::testing::tap(*second) && second->isFirstResponder());
}

TEST_F(TextInputTest, RemovingTheFocusedFieldResignsIt) {
    auto field = addField();
    field->becomeFirstResponder();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    // Focus is not handed to another view; the shared first responder is cleared, so later key
    // presses have no removed field to reach.
    EXPECT_EQ(ui::Responder::firstResponder(), nullptr);
}

TEST_F(TextInputTest, ClearButtonShowsWhileEditingAndEmptiesTheField) {
    auto field = addField();
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    ui::testing::typeText(*field, "12");
    runLoop();
    auto clear = field->clearButton();
    // Stops here if there is no button, since the next step dereferences it.
    ASSERT_TRUE(clear);
    ui::testing::tap(*clear);
    EXPECT_EQ(field->text(), "");
    runLoop();
    // The button goes once the text is empty, after the loop has run again.
    EXPECT_EQ(field->clearButton(), nullptr);
}

TEST_F(TextInputTest, LeftViewAlwaysShownSitsAtTheLeftEdge) {
    auto field = addField();
    auto icon = ui::makeView({0, 0, 24, 15});
    field->setLeftView(icon);
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    runLoop();
    // Centred in height with its own size kept: (40 - 15) / 2 = 12.5. The text then starts at 24,
    // the icon's width.
    EXPECT_EQ(icon->frame(), gfx::Rect(0, 12.5, 24, 15));
    EXPECT_FALSE(icon->isHidden());
    EXPECT_DOUBLE_EQ(field->textRectForBounds(field->bounds()).minX(), 24);
}

// The pixels where two pictures of one size differ, as a box (null when none do).
gfx::Rect differingPixels(const gfx::Image& a, const gfx::Image& b) {
    // Starting from the null rectangle lets the result tell "no difference" from a box at the
    // origin. Each differing pixel adds a 1 by 1 box: pixels (3, 5) and (7, 6) give x 3, y 5,
    // width 5, height 2. The loops run over the first picture's size, so the second must not be
    // smaller.
    gfx::Rect found = gfx::Rect::null();
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (a.pixelAt(x, y) != b.pixelAt(x, y)) found.unite({double(x), double(y), 1, 1});
        }
    }
    return found;
}

// Where typing goes and what shows of a long text: the platform's one-line field.
class TextFieldCaretTest : public TextInputTest {
protected:
    // Unlike addField(), this sets no delegate, so letters and long texts are accepted; a test
    // that wants the limit of six sets it itself.
    std::shared_ptr<ui::TextField> roundedField() {
        auto field = ui::makeView<ui::TextField>({20, 100, 280, 36});
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        window->addSubview(field);
        return field;
    }
    // In the field's own coordinates, the same ones caretRect() uses, so the two can be compared
    // directly.
    static gfx::Rect textBox(const ui::TextField& field) { return field.textRectForBounds(field.bounds()); }
};

// 26 letters, 10 digits and 3 capitals: 39 characters of one UTF-16 unit each, too wide for the
// fields used here.
constexpr const char* kLongTyped = "abcdefghijklmnopqrstuvwxyz0123456789END";

TEST_F(TextFieldCaretTest, ALongTextTypedShowsItsEndWithTheCaretAndItsStartOnceEditingEnds) {
    auto field = roundedField();
    ASSERT_TRUE(ui::testing::typeText(*field, kLongTyped));
    runLoop();
    EXPECT_EQ(field->caretPosition(), base::text::length(kLongTyped));
    ASSERT_TRUE(field->isCaretShown());
    const gfx::Rect caret = field->caretRect();
    const gfx::Rect box = textBox(*field);
    EXPECT_GE(caret.minX(), box.minX());
    EXPECT_LE(caret.maxX(), box.maxX());
    // Being inside the box would also hold for a caret at the left; this bound shows that the line
    // has scrolled to its end.
    EXPECT_GT(caret.minX(), box.maxX() - 4)
        << "the text ran past the field: its end stands at the right edge";
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*field), "text_field_long_text_typed"));

    // Once editing ends, the line shows from its start again, with no caret.
    field->resignFirstResponder();
    runLoop();
    EXPECT_FALSE(field->isCaretShown());
    // A reference field that was never edited. If the edited one kept any of its scroll offset,
    // the two pictures would differ.
    auto untouched = ui::makeView<ui::TextField>(field->frame());
    untouched->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    untouched->setText(kLongTyped);
    window->addSubview(untouched);
    runLoop();
    EXPECT_TRUE(differingPixels(*ui::render(*field), *ui::render(*untouched)).isNull());
}

// A field not being edited shows a text or placeholder too long for it as a
// label of its text box does: cut at a character's end, with "…".
TEST_F(TextFieldCaretTest, ATooLongTextOrPlaceholderNotBeingEditedEndsWithAnEllipsis) {
    for (bool placeholder : {false, true}) {
        SCOPED_TRACE(placeholder ? "placeholder" : "text");
        auto field = ui::makeView<ui::TextField>({20, 100, 160, 36});
        field->setFont(gfx::Font::system(17));
        if (placeholder) {
            field->setPlaceholder(kLongTyped);
        } else {
            field->setText(kLongTyped);
        }
        window->addSubview(field);
        // A container with the field's frame gives a picture of the same size, and the label
        // inside it takes the field's text box, so glyphs must fall on the same pixels.
        auto same = ui::makeView(field->frame());
        auto label = ui::makeView<ui::Label>(textBox(*field));
        label->setFont(gfx::Font::system(17));
        // A placeholder is expected in a lighter grey than a text; the wrong colour alone would
        // make the comparison fail.
        label->setTextColor(placeholder ? gfx::Color::fromWhite(0.7) : gfx::Color::black());
        label->setLineBreakMode(gfx::LineBreakMode::TruncateTail);
        label->setText(kLongTyped);
        same->addSubview(label);
        runLoop();
        EXPECT_TRUE(differingPixels(*ui::render(*field), *ui::render(*same)).isNull());
    }
}

TEST_F(TextFieldCaretTest, TheCaretStaysInTheFieldWhateverItsAlignmentAndASecureFieldShowsADotACharacter) {
    struct Case {
        const char* what;
        gfx::TextAlignment alignment;
        bool secure;
        const char* typed;
    };
    const Case cases[] = {
        {"left, short", gfx::TextAlignment::Left, false, "abc"},
        {"centred, short", gfx::TextAlignment::Center, false, "abc"},
        {"right, short", gfx::TextAlignment::Right, false, "abc"},
        {"centred, long", gfx::TextAlignment::Center, false, kLongTyped},
        {"right, long", gfx::TextAlignment::Right, false, kLongTyped},
        {"secure, short", gfx::TextAlignment::Left, true, "201606"},
        {"secure, long", gfx::TextAlignment::Left, true,
         "20160620160620160620160620160620160620160620160620"},
        {"emoji and Chinese", gfx::TextAlignment::Left, false, "中文😀中文😀中文😀中文😀中文😀中文😀中文😀中文😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto field = roundedField();
        field->setTextAlignment(c.alignment);
        field->setSecureTextEntry(c.secure);
        ASSERT_TRUE(ui::testing::typeText(*field, c.typed));
        runLoop();
        // A secure field hides its text only on screen; text() still returns what was typed.
        EXPECT_EQ(field->text(), c.typed);
        const gfx::Rect caret = field->caretRect();
        const gfx::Rect box = textBox(*field);
        EXPECT_GE(caret.minX(), box.minX());
        EXPECT_LE(caret.maxX(), box.maxX());
        // Whatever is shown ends right before the caret.
        const std::string shown = c.secure ? std::string() : c.typed;
        if (c.secure) {
            for (std::size_t i = 0; i < std::string_view(c.typed).size(); ++i)
                const_cast<std::string&>(shown) += "\u2022";
        }
        const double width = gfx::TextLayout(shown, field->font()).size().width;
        // Text that leaves room for the caret is checked against its alignment, the rest against
        // the right edge. In a box from 0 to 200 with a text 60 wide, the caret is expected at 60
        // when left-aligned, at 70 + 60 = 130 when centred and at 138 + 60 = 198 when
        // right-aligned.
        if (width < box.width() - 2) {
            // Centred in the whole field; right-aligned, the caret keeps its width at the edge.
            const double start = c.alignment == gfx::TextAlignment::Left ? box.minX()
                                 : c.alignment == gfx::TextAlignment::Center
                                     ? box.minX() + (box.width() - width) / 2
                                     : box.maxX() - 2 - width;
            EXPECT_NEAR(caret.minX(), start + width, 0.6);
        } else {
            // Once the text overflows, alignment no longer matters: the caret stands at the right
            // edge in each case.
            EXPECT_GT(caret.minX(), box.maxX() - 4);
        }
        // The next case puts its field at the same frame, so this one has to be gone, and its
        // focus with it.
        field->removeFromSuperview();
    }
}

TEST_F(TextFieldCaretTest, ATapPutsTheCaretAtTheNearestCharacterAndTypingAndBackspaceWorkThere) {
    auto field = roundedField();
    field->setDelegate(delegate);
    field->setText("123456");
    runLoop();
    const gfx::Rect box = textBox(*field);
    // Between "3" and "4", a little nearer the "4": the boundary before it.
    gfx::TextLayout line("123456", field->font());
    const double between = box.minX() + line.characterRect(3).minX();
    // The tap goes to the window, not to the field, so the point is converted first; 18 is half
    // the field's height of 36.
    ASSERT_TRUE(ui::testing::tap(*window, field->convertPoint_toView({between + 2, 18}, window.get())));
    ASSERT_TRUE(field->isFirstResponder()) << "the tap starts editing";
    EXPECT_EQ(field->caretPosition(), 3u);
    EXPECT_NEAR(field->caretRect().minX(), between, 0.5);

    ui::testing::typeText(*field, "9");
    EXPECT_EQ(field->text(), "123456") << "the delegate's limit of six still holds";
    // Five digits leave room for one more under the limit. The text still begins with the same
    // digit, so the layout measured above remains right for the boundary after it.
    field->setText("12345");
    runLoop();
    ui::testing::tap(*window, field->convertPoint_toView({box.minX() + line.characterRect(1).minX() - 2, 18},
                                                         window.get()));
    EXPECT_EQ(field->caretPosition(), 1u);
    // Drops the entries from the refused "9" and the start of editing, so that the log holds only
    // the three changes that follow.
    delegate->log.clear();
    ui::testing::typeText(*field, "9");
    // Typing goes in at the caret and moves it on: "1|2345" becomes "19|2345". The two backspaces
    // then take the "9" at 1 and the "1" at 0, leaving "|2345".
    EXPECT_EQ(field->text(), "192345");
    EXPECT_EQ(field->caretPosition(), 2u);
    ui::testing::pressBackspace();
    ui::testing::pressBackspace();
    EXPECT_EQ(field->text(), "2345");
    EXPECT_EQ(field->caretPosition(), 0u);
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"change 1,0 '9'", "change 1,1 ''", "change 0,1 ''"}));
    // Backspace at the start has nothing to take.
    ui::testing::pressBackspace();
    EXPECT_EQ(field->text(), "2345");

    // Taps past either end of the text put the caret at that end.
    ui::testing::tap(*window, field->convertPoint_toView({box.maxX() - 1, 18}, window.get()));
    EXPECT_EQ(field->caretPosition(), 4u);
    ui::testing::tap(*window, field->convertPoint_toView({box.minX() + 0.5, 18}, window.get()));
    EXPECT_EQ(field->caretPosition(), 0u);
}

TEST_F(TextFieldCaretTest, ATapInAScrolledTextCountsFromWhatShows) {
    auto field = roundedField();
    ASSERT_TRUE(ui::testing::typeText(*field, kLongTyped));
    runLoop();
    // The field shows the end: a tap just left of the caret's place is before the last character.
    const gfx::Rect end = field->caretRect();
    gfx::TextLayout line(kLongTyped, field->font());
    // The last character's width is the whole line's width less the place where that character
    // starts.
    const double lastWidth =
        line.size().width - line.characterRect(base::text::length(kLongTyped) - 1).minX();
    // The caret stands at the text's end, so the last character begins lastWidth to its left. One
    // point inside it, the nearer boundary is the one before it, 38 of 39. Ignoring the scroll
    // offset would give another place.
    ui::testing::tap(*window, field->convertPoint_toView({end.minX() - lastWidth + 1, 18}, window.get()));
    EXPECT_EQ(field->caretPosition(), base::text::length(kLongTyped) - 1);
    ui::testing::typeText(*field, "_");
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrstuvwxyz0123456789EN_D");
}

TEST_F(TextFieldCaretTest, TheCaretBlinksOnTheClockAndEachTurnDrawsOnlyItsOwnArea) {
    auto field = roundedField();
    auto& loop = base::RunLoop::main();
    ASSERT_TRUE(ui::testing::typeText(*field, "abc"));
    runLoop();
    ui::render(*window);
    auto lit = ui::renderScreen(2, "9:41");
    EXPECT_TRUE(field->isCaretShown());

    // Marks the drawing state while the caret is lit; what changes after this mark is the blink
    // alone.
    const auto before = ui::drawingGeneration();
    loop.advance(0.5);
    EXPECT_FALSE(field->isCaretShown());
    const auto area = ui::drawingChangesSince(before);
    ASSERT_TRUE(area.has_value()) << "a blink asks for no picture of the whole screen";
    // Converted to no view, the rectangle is in screen coordinates, like the area it is compared
    // with.
    const gfx::Rect caretOnScreen = field->convertRect_toView(field->caretRect(), nullptr);
    EXPECT_TRUE(area->contains(caretOnScreen));
    // Bounds the redraw to about the caret's own size: a caret of 2 by 20 would allow 4 * 40 + 100
    // = 260 square points.
    EXPECT_LT(area->width() * area->height(), 4 * caretOnScreen.width() * caretOnScreen.height() + 100);
    // That area drawn again over the lit picture is the whole dark picture.
    {
        // Draws into the lit picture itself, so from here on it should equal the dark one. Had the
        // area been too small, a remnant of the caret would show up in the comparison.
        gfx::Canvas canvas(*lit);
        ASSERT_TRUE(ui::drawScreenArea(canvas, *area, "9:41").has_value());
    }
    const auto dark = ui::renderScreen(2, "9:41");
    EXPECT_TRUE(differingPixels(*lit, *dark).isNull())
        << differingPixels(*lit, *dark).minX() << "," << differingPixels(*lit, *dark).minY() << " "
        << differingPixels(*lit, *dark).width();

    loop.advance(0.5);
    EXPECT_TRUE(field->isCaretShown());
    // Typing shows it at once and starts the half period again.
    loop.advance(0.4);
    // The caret is already 0.4 into its lit half here. Without a restart it would go dark 0.1
    // later; with one it stays lit for another 0.4 and goes dark at 0.5 after the key.
    ui::testing::typeText(*field, "d");
    EXPECT_TRUE(field->isCaretShown());
    loop.advance(0.4);
    EXPECT_TRUE(field->isCaretShown());
    loop.advance(0.1);
    EXPECT_FALSE(field->isCaretShown());

    // Editing ended: no caret, and the clock turns nothing any more.
    field->resignFirstResponder();
    const auto ended = ui::drawingGeneration();
    runLoop();
    ui::render(*window);
    // Taken after the loop and a render, so that drawing caused by the end of editing is not
    // counted. Two seconds are four half periods, and none may ask for drawing.
    const auto settled = ui::drawingGeneration();
    loop.advance(2);
    EXPECT_FALSE(field->isCaretShown());
    EXPECT_EQ(ui::drawingGeneration(), settled);
    EXPECT_GE(settled, ended);
}

// A bar blurs what lies under it. A caret blinking in a search field in a
// translucent bar is still drawn on its own, the bar's blur under it
// included: each blink one picture of its area, which is the whole screen's
// picture. A caret under the bar is blurred with what lies there, so its
// blink changes the bar beyond its area, and the whole screen is drawn.
TEST_F(TextFieldCaretTest, ACaretInATranslucentBarIsDrawnOnItsOwnWithTheBlurUnderIt) {
    auto page = std::make_shared<ui::ViewController>();
    page->init();
    // Colours under the bar, so that its blur shows them.
    for (int i = 0; i < 8; ++i) {
        // Eight stripes of 40 cover the width of 320 and reach down to 120, each in a different
        // colour, so a blur that is missing or misplaced changes pixels.
        auto stripe = ui::makeView<ui::View>({i * 40.0, 0, 40, 120});
        stripe->setBackgroundColor(gfx::Color::fromRGB(40 + i * 25, 200 - i * 20, 90 + i * 15));
        page->view()->addSubview(stripe);
    }
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(page);
    window->setRootViewController(nav);
    auto box = ui::makeView<ui::View>({0, 0, 180, 28});
    box->setBackgroundColor(gfx::Color::white());
    auto searchField = ui::makeView<ui::TextField>({8, 0, 172, 28});
    box->addSubview(searchField);
    page->navigationItem()->setTitleView(box);
    runLoop();
    struct Case {
        const char* where;
        std::shared_ptr<ui::TextField> field;
        // Whether drawScreenArea() is expected to manage the blink's area alone; it returns no
        // value when the whole screen has to be drawn instead.
        bool onItsOwn;
    };
    const Case cases[] = {{"the search field in the bar", searchField, true},
                          {"a field in the page", ui::makeView<ui::TextField>({20, 200, 280, 30}), true},
                          {"a field under the bar", ui::makeView<ui::TextField>({20, 30, 280, 30}), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The search field already sits in the bar's title view; the other two fields join the
        // page when their turn comes.
        if (!c.field->superview()) page->view()->addSubview(c.field);
        ASSERT_TRUE(ui::testing::typeText(*c.field, "abc"));
        runLoop();
        // Typing leaves the caret lit, so the first round turns it off and the second turns it on
        // again. Each round takes a fresh picture, because the previous one has been drawn over.
        for (int blink = 0; blink < 2; ++blink) {
            auto picture = ui::renderScreen(2, "9:41");
            const auto before = ui::drawingGeneration();
            base::RunLoop::main().advance(0.5);
            const auto area = ui::drawingChangesSince(before);
            ASSERT_TRUE(area.has_value()) << "a blink asks for no picture of the whole screen";
            gfx::Canvas canvas(*picture);
            ASSERT_EQ(ui::drawScreenArea(canvas, *area, "9:41").has_value(), c.onItsOwn);
            // There is no separately drawn area to compare in this case; the refusal itself is the
            // expected result.
            if (!c.onItsOwn) continue;
            const auto whole = ui::renderScreen(2, "9:41");
            const gfx::Rect differing = differingPixels(*picture, *whole);
            EXPECT_TRUE(differing.isNull()) << differing.minX() << "," << differing.minY() << " "
                                            << differing.width() << "x" << differing.height();
        }
        // Ends this field's blinking before the next case measures its own.
        c.field->resignFirstResponder();
        runLoop();
    }
}

// Acts like a message box: return records the text, empties the view and is itself refused, so no
// newline enters the view just emptied.
struct SendOnReturn : ui::TextViewDelegate {
    std::vector<std::string> sent;
    int changes = 0;
    bool textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range, const std::string& text) override {
        if (text == "\n") {
            sent.push_back(view.text());
            view.setText("");
            return false;
        }
        return true;
    }
    void textViewDidChange(ui::TextView&) override { ++changes; }
};

TEST_F(TextInputTest, ATextViewSendsOnReturnAndReportsEachChange) {
    auto view = ui::makeView<ui::TextView>({0, 500, 320, 36});
    window->addSubview(view);
    // Hides the fixture's digits delegate of the same name within this test.
    auto delegate = std::make_shared<SendOnReturn>();
    view->setDelegate(delegate);
    int notified = 0;
    auto owner = std::make_shared<int>();
    base::NotificationCenter::defaultCenter().addObserver(
        owner, ui::TextViewTextDidChangeNotification, [&](const base::Notification& n) {
            // The notification carries the view that changed as its object.
            EXPECT_EQ(n.object(), view.get());
            ++notified;
        });
    ui::testing::typeText(*view, "你好");
    ui::testing::pressReturn();
    EXPECT_EQ(delegate->sent, (std::vector<std::string>{"你好"}));
    EXPECT_EQ(view->text(), "");
    // One change for each of the two characters. Return adds none: its newline is refused, and
    // emptying the view through setText() is not reported.
    EXPECT_EQ(delegate->changes, 2);
    EXPECT_EQ(notified, 2);
}

TEST_F(TextInputTest, ATextViewGrowsWithItsText) {
    auto view = ui::makeView<ui::TextView>({0, 0, 200, 36});
    view->setFont(gfx::Font::system(16));
    // Measured before any text is set, so an empty view already asks for the height of one line.
    double oneLine = view->sizeThatFits({200, 1000}).height;
    view->setText("一段很长的文字，会在两百点宽的输入框里折成好几行，用来测量高度是否随内容增长。");
    gfx::Size grown = view->sizeThatFits({200, 1000});
    EXPECT_EQ(grown.width, 200);
    EXPECT_GT(grown.height, oneLine * 2);
    // Equal to its own ceiling means a whole number of points. The line height plus 16 is rounded
    // up as well, so 35.1 would become 36.
    EXPECT_EQ(grown.height, std::ceil(grown.height));
    EXPECT_EQ(oneLine, std::ceil(gfx::Font::system(16).lineHeight() + 16));
}

TEST_F(TextInputTest, ATextViewScrollsToItsCaretAsLinesAreTypedAndTheWheelScrollsIt) {
    // A box one line high, as the profile's is, inside a page that scrolls too.
    auto page = ui::makeView<ui::ScrollView>({0, 0, 320, 568});
    page->setContentSize({320, 1200});
    window->addSubview(page);
    auto view = ui::makeView<ui::TextView>({14, 100, 292, 45});
    view->setFont(gfx::Font::system(16.5));
    page->addSubview(view);
    const double line = gfx::Font::system(16.5).lineHeight();

    struct Step {
        const char* typed;
        bool newLine;  // return pressed after the text
        int lines;     // lines the text takes, the caret's included
    };
    // The text builds up from step to step, so the line count does too. A return adds a line even
    // with nothing on it, because the caret stands there: after the last step three lines are
    // filled and the caret is on the fourth.
    const Step steps[] = {
        {"第一行", false, 1},
        {"", true, 2},
        {"第二行的字", false, 2},
        {"", true, 3},
        {"third line", true, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.typed) + (step.newLine ? "⏎" : ""));
        if (*step.typed) {
            ASSERT_TRUE(ui::testing::typeText(*view, step.typed));
        }
        if (step.newLine) {
            ASSERT_TRUE(ui::testing::pressReturn());
        }
        // Scrolled by whole lines: the caret's line stands where the first line stood.
        EXPECT_NEAR(view->contentOffset().y, line * (step.lines - 1), 1.0);
        EXPECT_GE(view->contentSize().height, std::ceil(line * step.lines + 16));
        gfx::Rect caret = view->caretRect();
        // The bounds move with the content offset, so they are the part of the text that shows, in
        // the same coordinates as the caret. With four lines the caret is at 8 + 3 lines, far
        // below a box 45 high, yet inside these bounds.
        gfx::Rect visible = view->bounds();
        EXPECT_GE(caret.minY(), visible.minY());
        EXPECT_LE(caret.maxY(), visible.maxY());
        EXPECT_NEAR(caret.minY(), 8 + line * (step.lines - 1), 1.0) << "the caret stands on the last line";
        EXPECT_EQ(view->contentOffset().y, view->maximumContentOffset().y) << "the end of the text shows";
    }
    EXPECT_EQ(view->text(), "第一行\n第二行的字\nthird line\n");
    EXPECT_TRUE(kovi::testing::matchesSnapshot(*ui::render(*view), "text_view_typed_lines"));

    // The wheel moves the text first, and the page once the text is at its top.
    const double bottom = view->contentOffset().y;
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, -line}));
    EXPECT_EQ(view->contentOffset().y, bottom - line);
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, -1000}));
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_EQ(page->contentOffset().y, 0);
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, 40}));
    EXPECT_EQ(view->contentOffset().y, 40);
    // Moves the page off its top, since at 0 it could not show whether it had been scrolled up as
    // well.
    page->setContentOffset({0, 200});
    // The view takes only 40 of the 1000 to reach its top, and the rest is not passed on. Only the
    // next turn, begun with the text at its top, moves the page: 200 - 40 = 160. Had the surplus
    // been passed on, the page would stand at 0.
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, -1000}));
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, -40}));
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_EQ(page->contentOffset().y, 160);

    // A text that fits again leaves nothing to scroll: the wheel moves the page.
    view->setText("一行");
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_TRUE(ui::scrollWithWheel(view, {0, 10}));
    EXPECT_EQ(view->contentOffset().y, 0);
    // The page moves on from 160 by the 10 that the view has no use for.
    EXPECT_EQ(page->contentOffset().y, 170);
}

// The feedback box is a text view the member cannot scroll; what is typed past
// its bottom must still come into view instead of going on under its edge.
TEST_F(TextInputTest, ATextViewThatCannotBeScrolledStillShowsTheLineBeingTyped) {
    auto view = ui::makeView<ui::TextView>({10, 100, 300, 60});
    view->setFont(gfx::Font::system(16));
    // Turns off scrolling by the user only; the view must still move its own offset to follow the
    // caret.
    view->setScrollEnabled(false);
    window->addSubview(view);
    for (int i = 0; i < 6; ++i) {
        // Nine characters a round, checked after each one, so the caret must stay visible both
        // while the text fits and from the moment it overflows.
        ASSERT_TRUE(ui::testing::typeText(*view, "一句又一句的意见，"));
        const gfx::Rect caret = view->caretRect();
        EXPECT_GE(caret.minY(), view->bounds().minY()) << i;
        EXPECT_LE(caret.maxY(), view->bounds().maxY()) << i;
    }
    // Makes sure the text did outgrow the box; otherwise the checks in the loop would pass without
    // any scrolling.
    EXPECT_GT(view->contentOffset().y, 0);
}

}  // namespace
