#include "app/widgets/MemberCell.hpp"

#include <gtest/gtest.h>

#include "app/QivCore/BaseModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "tests/app/widgets/WidgetTestSupport.hpp"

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

}  // namespace
}  // namespace kovi::testing
