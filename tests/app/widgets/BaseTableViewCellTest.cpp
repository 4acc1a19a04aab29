// The person row's long press and layout, and the avatar with its caption.

#include "app/widgets/BaseTableViewCell.hpp"

#include <gtest/gtest.h>

#include "app/widgets/IMRemarkImageView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/Driver.hpp"
#include "tests/support/TestEnvironment.hpp"

namespace kovi::testing {
namespace {

struct PressHeard : BaseTableCellDelegate {
    std::vector<ui::IndexPath> pressed;
    void cellImageViewLongPressAtIndexPath(const ui::IndexPath& indexPath) override { pressed.push_back(indexPath); }
};

class BaseTableViewCellTest : public AppTest {
protected:
    std::shared_ptr<BaseTableViewCell> rowInWindow() {
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        auto cell = std::make_shared<BaseTableViewCell>();
        cell->initWithStyle(ui::TableViewCellStyle::Default, "ContactListCell");
        cell->setFrame({0, 100, 320, 50});
        cell->textLabel()->setText("alice");
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    std::shared_ptr<ui::Window> window;
};

TEST_F(BaseTableViewCellTest, ALongPressReportsItsRowOnceAndOnlyWithADelegateAndARow) {
    auto cell = rowInWindow();
    auto heard = std::make_shared<PressHeard>();
    ASSERT_TRUE(ui::testing::longPress(*cell));  // neither delegate nor row yet
    cell->delegate = heard;
    ASSERT_TRUE(ui::testing::longPress(*cell));  // no row yet
    EXPECT_TRUE(heard->pressed.empty());
    cell->indexPath = ui::IndexPath::indexPathForRow(2, 3);
    ASSERT_TRUE(ui::testing::longPress(*cell, 1.5));
    EXPECT_EQ(heard->pressed, std::vector<ui::IndexPath>{ui::IndexPath::indexPathForRow(2, 3)});
}

TEST_F(BaseTableViewCellTest, ThePictureSitsAtTheLeftWithTheNameBesideItOverAHairline) {
    auto cell = rowInWindow();
    EXPECT_EQ(cell->imageView()->frame(), gfx::Rect(10, 8, 34, 34));
    EXPECT_EQ(cell->textLabel()->frame().origin.x, 54);
    EXPECT_EQ(cell->bottomLineView->frame(), gfx::Rect(0, 49, 320, 1));
}

TEST_F(BaseTableViewCellTest, ASixtyPointAvatarHasItsPictureInsetAndTheCaptionOverItsLowerThird) {
    auto tile = ui::makeView<IMRemarkImageView>({0, 0, 60, 60});
    tile->setRemark("小明");
    EXPECT_FALSE(tile->editing());
    ASSERT_EQ(tile->subviews().size(), 1u);
    auto picture = tile->subviews().front();
    EXPECT_EQ(picture->frame(), gfx::Rect(5, 10, 50, 50));
    ASSERT_EQ(picture->subviews().size(), 1u);
    auto caption = std::dynamic_pointer_cast<ui::Label>(picture->subviews().front());
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "小明");
    EXPECT_NEAR(caption->frame().origin.y, 33.33, 0.01);
    EXPECT_NEAR(caption->frame().size.height, 16.67, 0.01);
}

}  // namespace
}  // namespace kovi::testing
