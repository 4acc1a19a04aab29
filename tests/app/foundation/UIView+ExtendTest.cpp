/*
 * Checks the free functions that extend views, table views and cells: geometry, corners and
 * borders, subview lists, fades, nib loading and animated reloads. Most tests call a helper on a
 * detached view and read the result from the view or its layer at once. Removal through
 * removeViews and the ends of the fades come later, so those tests must drive the main run loop
 * before they look again.
 */
#include "app/foundation/UIView+Extend.hpp"

#include <memory>
#include <vector>

#include "app/foundation/UITableView+Additions.hpp"
#include "app/foundation/UITableViewCell+Extend.hpp"
#include "app/foundation/UIView+Additions.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/Nib.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/ui/Transition.hpp"
#include "tests/app/foundation/FoundationTestSupport.hpp"

namespace {

class UIViewExtendTest : public kovi::testing::UiTest {
protected:
    // GoogleTest builds a new fixture for each test, so changes made to this view in one test
    // don't reach the next.
    std::shared_ptr<ui::View> view = ui::makeView({10, 20, 30, 40});
};

TEST_F(UIViewExtendTest, EachSetterReplacesOnePartAndKeepsTheRest) {
    struct Case {
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // view to change comes in as the argument.
        void (*change)(ui::View&);
        gfx::Rect frame;
        int frameChanges = 1;  // moving the centre is no assignment of the frame
    };
    const std::vector<Case> cases = {
        {[](ui::View& v) { setX(v, 12.25); }, {12.25, 20, 30, 40}},
        {[](ui::View& v) { setY(v, -5); }, {10, -5, 30, 40}},
        {[](ui::View& v) { setWidth(v, 50); }, {10, 20, 50, 40}},
        {[](ui::View& v) { setHeight(v, 0.5); }, {10, 20, 30, 0.5}},
        {[](ui::View& v) { setSize(v, {1, 2}); }, {10, 20, 1, 2}},
        {[](ui::View& v) { setOrigin(v, {3, 4}); }, {3, 4, 30, 40}},
        {[](ui::View& v) { setCenterX(v, 100); }, {85, 20, 30, 40}, 0},
        {[](ui::View& v) { setCenterY(v, 100); }, {10, 80, 30, 40}, 0},
    };
    // Each case starts from a new view at {10, 20, 30, 40}. Moving the centre keeps the size: for
    // centre x 100 and width 30 the left edge is 100 - 15 = 85, and for centre y 100 and height 40
    // the top is 100 - 20 = 80.
    for (const auto& c : cases) {
        auto v = ui::makeView({10, 20, 30, 40});
        int changes = 0;
        v->frameObservers().add([&](const gfx::Rect&, const gfx::Rect&) { ++changes; }, this);
        c.change(*v);
        EXPECT_EQ(v->frame(), c.frame);
        EXPECT_EQ(changes, c.frameChanges);
        // The observer holds a reference to changes, which is destroyed before v at the end of the
        // pass, so it is taken off while both still exist.
        v->frameObservers().removeAll(this);
    }
    EXPECT_EQ(x(*view), 10);
    EXPECT_EQ(y(*view), 20);
    EXPECT_EQ(width(*view), 30);
    EXPECT_EQ(height(*view), 40);
    EXPECT_EQ(size(*view), gfx::Size(30, 40));
    EXPECT_EQ(origin(*view), gfx::Point(10, 20));
    EXPECT_EQ(centerX(*view), 25);
    EXPECT_EQ(centerY(*view), 40);
}

TEST_F(UIViewExtendTest, CornersBordersAndSingleLines) {
    auto avatar = ui::makeView({0, 0, 40, 40});
    // A radius of 0 asks for a circle: half of the 40 point side gives 20. Any other value, such
    // as 6 below, is used as given.
    setRadius(*avatar, 0);
    EXPECT_EQ(avatar->layer()->cornerRadius(), 20);
    EXPECT_TRUE(avatar->clipsToBounds());
    EXPECT_EQ(radius(*avatar), 20);
    setRadius(*avatar, 6);
    EXPECT_EQ(avatar->layer()->cornerRadius(), 6);
    EXPECT_EQ(radius(*avatar), 6);

    setBorder(*view, gfx::Color::red(), 2);
    EXPECT_EQ(view->layer()->borderColor(), gfx::Color::red());
    EXPECT_EQ(view->layer()->borderWidth(), 2);

    struct Case {
        ViewBorderSide side;
        // Frame of the line right after it is added, in the box's own coordinates. For a box of 30
        // x 40 and a thickness of 1, the bottom line starts at 40 - 1 = 39 and the right one at 30
        // - 1 = 29.
        gfx::Rect added;
        gfx::Rect afterGrowing;  // the view grows to 60 x 80
    };
    for (const Case& c : {Case{ViewBorderSide::Top, {0, 0, 30, 1}, {0, 0, 60, 1}},
                          Case{ViewBorderSide::Left, {0, 0, 1, 40}, {0, 0, 1, 80}},
                          Case{ViewBorderSide::Bottom, {0, 39, 30, 1}, {0, 79, 60, 1}},
                          Case{ViewBorderSide::Right, {29, 0, 1, 40}, {29, 0, 1, 80}}}) {
        auto box = ui::makeView({0, 0, 30, 40});
        addSingleBorder(*box, c.side, gfx::Color::gray(), 1);
        ASSERT_EQ(box->subviews().size(), 1u);
        auto line = box->subviews()[0];
        EXPECT_EQ(line->frame(), c.added);
        EXPECT_EQ(line->backgroundColor(), gfx::Color::gray());
        // The border is added only once, so the line's new frame comes from resizing the box and
        // not from a second call.
        box->setFrame({0, 0, 60, 80});
        EXPECT_EQ(line->frame(), c.afterGrowing);
    }
}

TEST_F(UIViewExtendTest, SubviewsAreAddedInOrderAndRemovedByTag) {
    std::vector<std::shared_ptr<ui::View>> children;
    // Tag 1 appears twice so that removal by tag has to take every match, not just the first.
    for (int tag : {1, 2, 1, 3}) {
        children.push_back(ui::makeView());
        children.back()->setTag(tag);
    }
    addSubviewsWithArray(*view, children);
    EXPECT_EQ(view->subviews(), children);

    // Both children tagged 1 go, leaving tags 2 and 3. Keeping only tag 2 then leaves children[1],
    // and the repeated call finds nothing more to remove.
    removeSubviewWithTag(*view, 1);
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<ui::View>>{children[1], children[3]}));
    removeSubviewExceptTag(*view, 2);
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<ui::View>>{children[1]}));
    removeSubviewExceptTag(*view, 2);
    EXPECT_EQ(view->subviews().size(), 1u);
    removeAllSubviews(*view);
    EXPECT_TRUE(view->subviews().empty());

    // The vector still owns the four views after removeAllSubviews, so they can be added again.
    addSubviewsWithArray(*view, children);
    removeViews({children[0], children[2]});
    EXPECT_EQ(view->subviews().size(), 4u);  // later, on the main loop
    runLoop();
    EXPECT_EQ(view->subviews(), (std::vector<std::shared_ptr<ui::View>>{children[1], children[3]}));
}

TEST_F(UIViewExtendTest, FadeInEndsTransparentAndFadeOutOpaqueAfterAThirdOfASecond) {
    window->addSubview(view);
    bool faded = false;
    fadeInOnComplet(*view, [&](bool) { faded = true; });
    // The view reports its final alpha as soon as the fade starts; only the completion callback
    // waits for the animation.
    EXPECT_EQ(view->alpha(), 0);
    base::RunLoop::main().advance(0.29);
    EXPECT_FALSE(faded);
    // The clock has now moved 0.29 + 0.02 = 0.31 seconds, so the callback must have come between
    // those two readings.
    base::RunLoop::main().advance(0.02);
    EXPECT_TRUE(faded);

    bool shown = false;
    fadeOutOnComplet(*view, [&](bool) { shown = true; });
    EXPECT_EQ(view->alpha(), 1);
    base::RunLoop::main().advance(0.31);
    EXPECT_TRUE(shown);
}

class GoodsHeaderView : public ui::View {};
class OrderCell : public ui::TableViewCell {};

TEST_F(UIViewExtendTest, NibViewsAndCellsComeFromTheNibNamedAfterTheClass) {
    // With no nib registered under the class name yet, the result is null. This check has to come
    // before the registration below.
    EXPECT_FALSE(viewFromXIB<GoodsHeaderView>());
    // Both nib builders share this counter, so it tells whether a call loaded a nib: 1 after the
    // header, 2 after the first cell, and still 2 when the table supplies the cell itself.
    int built = 0;
    ui::Nib::registerNib("GoodsHeaderView", [&](const std::shared_ptr<ui::Responder>&) {
        ++built;
        return ui::NibContents{{ui::makeView<GoodsHeaderView>({0, 0, 320, 120})}, {}};
    });
    auto header = viewFromXIB<GoodsHeaderView>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size, gfx::Size(320, 120));

    ui::Nib::registerNib("OrderCell", [&](const std::shared_ptr<ui::Responder>&) {
        ++built;
        auto cell = std::make_shared<OrderCell>();
        // The cell carries the same reuse identifier that is registered with the table further
        // down.
        cell->initWithStyle(ui::TableViewCellStyle::Default, kCellWithTableViewIdentifier);
        return ui::NibContents{{cell}, {}};
    });
    auto table = ui::makeView<ui::TableView>({0, 0, 320, 400});
    auto fresh = cellWithTableView<OrderCell>(*table);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(built, 2);
    // A cell the table can give (queued or of a registered class) comes back without loading the nib.
    table->registerClass<OrderCell>(kCellWithTableViewIdentifier);
    auto queued = cellWithTableView<OrderCell>(*table);
    ASSERT_TRUE(queued);
    EXPECT_EQ(built, 2);
}

struct TallCell : ui::TableViewCell {
    static double heightForCell() { return 88; }
};

TEST_F(UIViewExtendTest, CellClassesGiveTheirHeightAndReloadsCanSlideIn) {
    EXPECT_EQ(heightForCell<TallCell>(), 88);
    // OrderCell declares no heightForCell of its own, so the template falls back to 0.
    EXPECT_EQ(heightForCell<OrderCell>(), 0);

    auto table = ui::makeView<ui::TableView>({0, 0, 320, 400});
    // A plain reload must leave no animation under the key, which shows that the transition found
    // afterwards comes from the animated call.
    reloadData(*table, false);
    EXPECT_FALSE(table->layer()->animationForKey(kTableReloadAnimationKey));
    reloadData(*table, true);
    auto first =
        std::dynamic_pointer_cast<ui::Transition>(table->layer()->animationForKey(kTableReloadAnimationKey));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), "reveal");
    EXPECT_EQ(first->subtype(), ui::kTransitionFromBottom);
    EXPECT_EQ(first->duration(), 0.3);
    EXPECT_EQ(first->fillMode(), ui::kFillModeBoth);
    // A second animated reload takes the first one's place.
    reloadData(*table, true);
    // Holding the first transition in a shared pointer keeps it alive, so the new one can't get
    // the same address and the comparison is meaningful.
    EXPECT_NE(table->layer()->animationForKey(kTableReloadAnimationKey), first);
}

}  // namespace
