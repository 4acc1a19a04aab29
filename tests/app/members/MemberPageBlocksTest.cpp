// The blocks at the head of the member pages: the profile header with its
// fixed height, verification mark, sex icon, corner controls and counters;
// the résumé; the works tiles with their placement and sizes as covers load;
// and the dynamics heading.

#include <gtest/gtest.h>

#include "app/foundation/DVUtils.hpp"
#include "app/foundation/IconButton.hpp"
#include "app/members/DynamicTitleView.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/members/UserResumeView.hpp"
#include "app/members/UserWorksView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Render.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/support/snapshots/Snapshots.hpp"

namespace kovi::testing {
namespace {

class MemberPageBlocksTest : public QivTest {
protected:
    static MemberModelPtr member(base::Value fields = base::Value::object()) {
        base::Value base = {{"member_id", "16"},       {"member_nick", "周若溪"}, {"member_sex", "1"},
                            {"member_is_vip", "1"},    {"member_cityname", "杭州"}, {"member_career", "国画画家"},
                            {"member_profile", "以墨写山"}, {"member_attention_count", "3"}, {"attention_me_count", "0"}};
        base.update(fields);
        return makeRecord<MemberModel>(base);
    }
    static std::shared_ptr<UserInfoView> header(const MemberModelPtr& m, double width = 320) {
        auto view = ui::makeView<UserInfoView>({0, 0, width, 120});
        view->refleshView(m);
        return view;
    }
};

TEST_F(MemberPageBlocksTest, TheHeaderIs208Point5HighAtAnyWidthAndOwnOrNot) {
    for (double width : {0.0, 320.0, 375.0, 414.0}) {
        for (bool own : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (own ? " own" : " another's"));
            DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", own ? 16 : 15}, {"key", "k"}}));
            auto view = header(member(), width);
            EXPECT_DOUBLE_EQ(view->frame().height(), 208.5);
            EXPECT_DOUBLE_EQ(view->bgBt->frame().height(), 208.5);
            EXPECT_DOUBLE_EQ(view->bottomLineView->frame().origin.y, 207.5);
            EXPECT_DOUBLE_EQ(view->headView->frame().origin.y, 22.5);
            EXPECT_DOUBLE_EQ(view->myFaverateBt->frame().origin.y, 165.5);
        }
    }
}

TEST_F(MemberPageBlocksTest, MarksIconsAndTheCornerFollowTheRecord) {
    struct Case {
        const char* what;
        base::Value fields;
        bool signedInAsShown;
        bool vip;
        const char* sex;
        std::optional<std::string> followTitle;  // none: the QR symbol
    };
    const Case cases[] = {
        {"vip 1, woman, followed", {{"member_is_vip", "1"}, {"member_sex", "1"}, {"is_attention", "1"}}, false, true,
         "women", "取消关注"},
        {"vip 2 is no mark, sex 2 a woman", {{"member_is_vip", "2"}, {"member_sex", "2"}, {"is_attention", "7"}}, false,
         false, "women", "取消关注"},
        {"a man not followed", {{"member_is_vip", "0"}, {"member_sex", "0"}, {"is_attention", "0"}}, false, false, "men",
         "关注"},
        {"oneself", {{"member_sex", "0"}}, true, true, "men", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataStore::removeCurMember();
        if (c.signedInAsShown) DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 16}, {"key", "k"}}));
        auto view = header(member(c.fields));
        EXPECT_EQ(view->vipView->image() != nullptr, c.vip);
        EXPECT_EQ(view->vipView->frame().isEmpty(), !c.vip);
        EXPECT_EQ(view->sexView->image(), gfx::Image::named(c.sex));
        if (c.followTitle) {
            EXPECT_EQ(view->qrcodeView->tag(), UserInfoView::kFollowTag);
            EXPECT_EQ(view->qrcodeView->titleForState(ui::ControlState::Normal), c.followTitle);
            EXPECT_EQ(view->qrcodeView->frame(), gfx::Rect(245, 168, 64, 25));
            EXPECT_EQ(view->chatWithMeBt->frame(), gfx::Rect(242, 26, 50, 80));
            EXPECT_EQ(view->chatWithMeBt->nameLable()->text(), "私信");
            EXPECT_TRUE(view->arrowView->isHidden());
        } else {
            EXPECT_EQ(view->qrcodeView->tag(), UserInfoView::kQrCodeTag);
            EXPECT_EQ(view->qrcodeView->frame(), gfx::Rect(250, 32.5, 50, 50));
            auto symbol = view->qrcodeView->imageForState(ui::ControlState::Normal);
            ASSERT_TRUE(symbol);
            EXPECT_EQ(symbol->pixelWidth(), 60);
            EXPECT_TRUE(view->chatWithMeBt->frame().isEmpty());
            EXPECT_FALSE(view->arrowView->isHidden());
            EXPECT_DOUBLE_EQ(view->arrowView->frame().midY(), 57.5);
        }
    }
}

TEST_F(MemberPageBlocksTest, ProfileLinesCountersAndTheCityLine) {
    struct Case {
        std::string profile;
        int lines;
    };
    const Case cases[] = {{"一二三四五六七八九十一二三四五六", 1}, {"一二三四五六七八九十一二三四五六七", 2}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        auto view = header(member({{"member_profile", c.profile}, {"member_attention_count", "0"}}));
        EXPECT_EQ(view->profileLable->numberOfLines(), c.lines);
        EXPECT_DOUBLE_EQ(view->profileLable->frame().height(), 17);
        EXPECT_EQ(view->myFaverateBt->titleForState(ui::ControlState::Normal), "我关注的 0");
        EXPECT_EQ(view->faverateMeBt->titleForState(ui::ControlState::Normal), "关注我的 0");
    }
    auto view = header(member());
    EXPECT_EQ(view->cityLable->text(), "杭州 | 国画画家");
    EXPECT_DOUBLE_EQ(view->cityLable->frame().origin.x, 160 + 19);
    EXPECT_DOUBLE_EQ(view->nameLable->frame().maxX(), 150) << "the nickname ends 10 points left of the centre";
}

// A new member has filled in neither city nor career, and may never have
// chosen a sex: the line beside the name shows only what there is, and a name
// with nothing beside it is centred under the avatar.
TEST_F(MemberPageBlocksTest, TheCityLineShowsWhatIsFilledInAndANameAloneIsCentred) {
    struct Case {
        const char* city;
        const char* career;
        const char* line;
    };
    const Case cases[] = {
        {"杭州", "国画画家", "杭州 | 国画画家"}, {"杭州", "", "杭州"}, {"", "国画画家", "国画画家"}, {"", "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.city) + "/" + c.career);
        auto view = header(member({{"member_cityname", c.city}, {"member_career", c.career}}));
        EXPECT_EQ(view->cityLable->text(), c.line);
        const double badgeEnd = view->sexView->frame().maxX();
        if (*c.line) {
            EXPECT_DOUBLE_EQ(view->nameLable->frame().maxX(), 150);
        } else {
            EXPECT_DOUBLE_EQ(view->nameLable->frame().minX() + badgeEnd, 320) << "name and badge centred";
        }
    }

    DataStore::setCurMember(makeRecord<MemberModel>({{"member_id", 15}, {"key", "k"}}));
    auto view = header(member({{"member_nick", "139****5678"}, {"member_sex", nullptr}, {"member_is_vip", "0"},
                               {"member_cityname", ""}, {"member_career", ""}, {"member_profile", ""},
                               {"member_attention_count", "0"}}));
    EXPECT_DOUBLE_EQ(view->nameLable->frame().midX(), 160) << "no badge: the name alone is centred";
    view->setBackgroundColor(gfx::Color::white());
    EXPECT_TRUE(matchesSnapshot(*ui::render(*view), "members/header_new_member"));
}

// A mail member's masked address, a long career, a long profile: each of the
// header's lines ends as a label of the platform's own line breaking does,
// with "…" where its room ends, never cut off at a word as if it were whole.
TEST_F(MemberPageBlocksTest, AHeaderTextTooLongForItsLineEndsWithAnEllipsis) {
    auto view = header(
        member({{"member_nick", "w***@example.com"},
                {"member_career", "国家一级美术师、中国美术家协会会员、西湖画院院长"},
                {"member_profile", "以墨写山，以水写云，三十年来只画江南的雨、雾里的桥和桥下的船。"}}));
    for (const auto& label : {view->nameLable, view->cityLable, view->profileLable}) {
        SCOPED_TRACE(label->text());
        ASSERT_GT(gfx::sizeWithFont(label->text(), label->font()).width, label->bounds().width());
        EXPECT_LE(label->frame().maxX(), view->bounds().width()) << "its end shows, inside the header";
        auto platforms = ui::makeView<ui::Label>(label->frame());
        platforms->setFont(label->font());
        platforms->setTextColor(label->textColor());
        platforms->setTextAlignment(label->textAlignment());
        platforms->setText(label->text());
        const auto difference = compareImages(*ui::render(*platforms), *ui::render(*label));
        EXPECT_TRUE(difference.same()) << difference.differingPixels << " pixels differ";
    }
    EXPECT_TRUE(matchesSnapshot(*ui::render(*view), "members/header_long_texts"));
}

TEST_F(MemberPageBlocksTest, AnEmptyResumeSaysSoInGrey) {
    auto resume = ui::makeView<UserResumeView>({0, 208.5, 320, 120});
    resume->refleshView(member({{"member_personal_resume", ""}}));
    EXPECT_EQ(resume->resumeLable->text(), UserResumeView::kNoResume);
    EXPECT_EQ(resume->resumeLable->textColor(), DynamicTitleView::kSubtitleGrey);
    const double line = gfx::sizeWithFont(UserResumeView::kNoResume, DVUtils::getFontWithPX(20), {286, 1e9}).height;
    EXPECT_DOUBLE_EQ(resume->frame().height(), 68 + line + 24);
    EXPECT_DOUBLE_EQ(resume->frame().origin.y, 208.5);
    resume->refleshView(member({{"member_personal_resume", "专攻山水。"}}));
    EXPECT_EQ(resume->resumeLable->textColor(), gfx::Color::black());
}

TEST_F(MemberPageBlocksTest, TilesStackInOrderAndTakeTheirCoversProportions) {
    const double side = 320 - 34;
    auto cover = [](const char* key) { return base::Value{{key, ""}}; };
    auto m = member({{"art", cover("goods_image")}, {"exhibition", cover("activity_banner")}, {"clothes", cover("goods_image")}});
    std::vector<float> reported;
    auto works = std::make_shared<UserWorksView>();
    auto owner = std::make_shared<int>();
    works->initWithFrame_memberModel({0, 300, 320, 1}, m,
                                     base::bind(std::weak_ptr<int>(owner), [&](float h) { reported.push_back(h); }));
    ASSERT_TRUE(works->huihuaView && works->zhanlanView && works->yuanchuangView);
    EXPECT_FALSE(works->yingxianghuaView);
    EXPECT_EQ(works->count, 3);
    EXPECT_EQ(reported, std::vector<float>{static_cast<float>(47 + 3 * side + 60)}) << "told once while built";
    EXPECT_EQ(works->huihuaView->coverView->image(), gfx::Image::named("zhangsan-1.png")) << "an empty address keeps the stand-in";

    // Covers arrive in any order: 800 x 400 halves a tile, no picture makes it 200 high.
    works->yuanchuangView->coverLoaded(gfx::Image::create({800, 400}));
    works->huihuaView->coverLoaded(nullptr);
    works->zhanlanView->coverLoaded(gfx::Image::create({100, 300}));
    const double heights[] = {200, side * 3, side / 2};
    const std::shared_ptr<SeriesView> tiles[] = {works->huihuaView, works->zhanlanView, works->yuanchuangView};
    double y = 47;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(tiles[i]->frame().origin.y, y);
        EXPECT_DOUBLE_EQ(tiles[i]->frame().height(), heights[i]);
        EXPECT_DOUBLE_EQ(tiles[i]->serieslabel->frame().origin.y, heights[i] - 21);
        y += heights[i] + 20;
    }
    EXPECT_DOUBLE_EQ(works->frame().height(), y);
    EXPECT_DOUBLE_EQ(works->frame().origin.y, 300);
    EXPECT_FLOAT_EQ(reported.back(), static_cast<float>(y));
    EXPECT_EQ(works->huihuaView->serieslabel->text(), "绘画系列");

    EXPECT_FALSE(UserWorksView::hasWorks(*member()));
    EXPECT_TRUE(UserWorksView::hasWorks(*member({{"video", cover("goods_image")}})));
}

TEST_F(MemberPageBlocksTest, TheDynamicsHeadingIs66HighAndCarriesTheMember) {
    auto m = member();
    auto title = std::make_shared<DynamicTitleView>();
    title->initWithFrame_memberModel({5, 400, 320, 40}, m);
    EXPECT_EQ(title->frame(), gfx::Rect(0, 400, 320, 66));
    const auto* carried = std::any_cast<MemberModelPtr>(&title->userDynamicBt->data());
    ASSERT_TRUE(carried);
    EXPECT_EQ(*carried, m);
}

}  // namespace
}  // namespace kovi::testing
