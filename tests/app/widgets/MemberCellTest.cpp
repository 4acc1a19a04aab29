#include "app/widgets/MemberCell.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

class MemberRowTest : public WidgetUiTest {};

TEST_F(MemberRowTest, OnlySexZeroIsAManNoSexChosenShowsNoBadgeAndTheIconKeepsTheMensSize) {
    // Pictures of different sizes, so the size shows which one was measured.
    bundlePicture("men", {26, 26}, gfx::Color::fromRGB(60, 120, 200));
    bundlePicture("women", {30, 20}, gfx::Color::fromRGB(220, 80, 120));
    auto cell = std::make_shared<MemberCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "MemberCell");
    struct Case {
        const char* sex;  // nullptr: the record has no sex at all
        const char* picture;  // nullptr: no badge
    };
    const Case cases[] = {{"0", "men.png"}, {"1", "women.png"}, {"2", "women.png"}, {"-1", "women.png"},
                          {nullptr, nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex ? c.sex : "absent");
        base::Value fields = {{"member_nick", "林墨"}};
        if (c.sex) fields["member_sex"] = c.sex;
        for (const bool follow : {false, true}) {
            std::any record;
            if (follow) {
                record = makeRecord<SnsFriendModel>(fields);
            } else {
                record = makeRecord<MemberModel>(fields);
            }
            cell->refleshData(record, 320, 60, 0);
            EXPECT_EQ(cell->sexView->image(), c.picture ? gfx::Image::named(c.picture) : nullptr);
            EXPECT_EQ(cell->sexView->frame().size, (gfx::Size{13, 13}));
            EXPECT_EQ(cell->sexView->frame().minX(), cell->nameLable->frame().maxX() + 2);
        }
    }
    // Anything but a member has no sex to show.
    cell->refleshData(std::string("not a member"), 320, 60, 0);
    EXPECT_FALSE(cell->sexView->image());
}

// A new member's long name and career with no city: the name and its badge
// end before the follow button, the career starts under the name, and each
// ends with "…" where its room ends.
TEST_F(MemberRowTest, LongTextsEndBeforeTheFollowButtonWithAnEllipsis) {
    bundlePicture("men", {26, 26}, gfx::Color::fromRGB(60, 120, 200));
    auto cell = std::make_shared<MemberCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "MemberCell");
    cell->setFrame({0, 0, 320, 58});
    cell->refleshData(makeRecord<MemberModel>({{"member_nick", "画廊漫步者第二位收藏家"},
                                               {"member_sex", "0"},
                                               {"member_career", "独立策展人兼水墨山水与当代油画收藏顾问"}}),
                      320, 58, 1);
    const double button = cell->addBt->frame().minX();
    EXPECT_LE(cell->sexView->frame().maxX(), button);
    EXPECT_EQ(cell->positionLable->frame().minX(), cell->nameLable->frame().minX()) << "no gap for a missing city";
    for (const auto& label : {cell->nameLable, cell->positionLable}) {
        SCOPED_TRACE(label->text());
        ASSERT_GT(gfx::sizeWithFont(label->text(), label->font()).width, label->bounds().width());
        EXPECT_LE(label->frame().maxX(), button);
        EXPECT_EQ(label->lineBreakMode(), gfx::LineBreakMode::TruncateTail);
    }
    EXPECT_TRUE(matchesSnapshot(*ui::render(*cell), "widgets/member_row_long_texts"));
}

}  // namespace
}  // namespace kovi::testing
