// The sandbox's exhibitions as the app meets them: current and past
// exhibitions in the two lists' own numbering, a member's exhibitions, an
// exhibition's works, the VR exhibitions, and the banners and pages they
// name, all on the sandbox's own host; and the exhibition screens drawn
// from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/catalogue/AddViewController.hpp"
#include "app/catalogue/QivBannerListPage.hpp"
#include "app/catalogue/QivCheckedWebPage.hpp"
#include "app/catalogue/QivNewVrViewController.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/ActivityModel.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/VrExhibitionModel.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"
#include "tests/app/QivCore/ScreenSteps.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tests/support/snapshots/ScreenSnapshots.hpp"

namespace kovi::testing {
namespace {

class SandboxExhibitionsTest : public QivTest {
protected:
    SandboxExhibitionsTest() {
        origin = launchSandbox(sandbox, {.data = env.home() / "sandbox"});
    }

    // Runs one list operation and answers its records (failing the test on a failure).
    template <class Record, class Call>
    std::vector<std::shared_ptr<Record>> listOf(Call call) {
        std::optional<std::vector<std::shared_ptr<Record>>> records;
        std::optional<base::Error> error;
        call([&](const std::vector<std::shared_ptr<Record>>& r) { records = r; },
             [&](const base::Error& e) { error = e; });
        EXPECT_TRUE(runUntil([&] { return records || error; }));
        EXPECT_FALSE(error) << (error ? error->message() : "");
        return records.value_or(std::vector<std::shared_ptr<Record>>{});
    }
    std::vector<std::shared_ptr<ActivityModel>> exhibitions(int type) {
        return listOf<ActivityModel>([type](auto ok, auto fail) {
            GoodsExhibitionModel::exhibition_listWithtype(type, {}, ok, fail);
        });
    }
    std::vector<std::shared_ptr<ActivityModel>> memberExhibitions(int memberId, int type) {
        return listOf<ActivityModel>([=](auto ok, auto fail) {
            SnsFriendModel::friends_exhibitionsWithmember_id(memberId, type, {}, ok, fail);
        });
    }
    std::vector<std::shared_ptr<VrExhibitionModel>> vrExhibitions(int type) {
        return listOf<VrExhibitionModel>([type](auto ok, auto fail) {
            VrExhibitionModel::vrexhibition_listWithtype(type, {}, ok, fail);
        });
    }
    void expectPicture(const std::string& url, gfx::Size size) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(url.starts_with(origin + "/pictures/"));
        auto body = fetchFromSandbox(url);
        ASSERT_TRUE(body);
        auto image = gfx::Image::fromData(*body);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), size.width);
        EXPECT_EQ(image->pixelHeight(), size.height);
    }
    void expectPage(const std::string& url, const std::string& text) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(QivCheckedWebPage::isConfiguredPage(url)) << "the app would refuse it";
        auto page = fetchFromSandbox(url);
        ASSERT_TRUE(page);
        EXPECT_NE(page->find(text), std::string::npos);
    }
    static std::vector<int> ids(const std::vector<std::shared_ptr<ActivityModel>>& list) {
        std::vector<int> out;
        for (const auto& a : list) out.push_back(a->activity_id);
        return out;
    }

    std::unique_ptr<ChildProcess> sandbox;
    std::string origin;
};

TEST_F(SandboxExhibitionsTest, TheTwoExhibitionListsNumberCurrentAndPastTheirOwnWay) {
    struct Case {
        const char* name;
        std::function<std::vector<std::shared_ptr<ActivityModel>>()> list;
        std::vector<int> ids;
        int state;
    };
    const Case cases[] = {
        {"the marketplace's current (2)", [&] { return exhibitions(2); }, {1, 2, 3}, 0},
        {"the marketplace's past (1)", [&] { return exhibitions(1); }, {4, 5}, 1},
        {"a type the list does not know", [&] { return exhibitions(7); }, {}, 0},
        {"a member's current (1)", [&] { return memberExhibitions(15, 1); }, {1}, 0},
        {"a member's past (2)", [&] { return memberExhibitions(15, 2); }, {5}, 1},
        {"a member without exhibitions", [&] { return memberExhibitions(21, 1); }, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.list();
        EXPECT_EQ(ids(list), c.ids);
        for (const auto& exhibition : list) {
            EXPECT_EQ(exhibition->activity_state, c.state);
            EXPECT_FALSE(exhibition->activity_title.empty());
        }
    }
}

TEST_F(SandboxExhibitionsTest, EveryExhibitionHasItsBannerItsPrefaceAndItsWorks) {
    auto all = exhibitions(2);
    for (auto& past : exhibitions(1)) all.push_back(past);
    ASSERT_EQ(all.size(), 5u);
    for (const auto& exhibition : all) {
        SCOPED_TRACE(exhibition->activity_title);
        expectPicture(exhibition->activity_banner, {750, 489});
        expectPage(exhibition->activity_deurl, "展览前言");
        // Its own preface, not another exhibition's.
        expectPage(exhibition->activity_deurl, "<h1>" + exhibition->activity_title + "</h1>");
        auto works = listOf<GoodsModel>([&](auto ok, auto fail) {
            GoodsExhibitionModel::exhibition_goodslistWithactivity_id(exhibition->activity_id, {}, ok, fail);
        });
        EXPECT_FALSE(works.empty());
        for (const auto& goods : works) EXPECT_GT(goods->goods_id, 0);
    }
    auto none = listOf<GoodsModel>([](auto ok, auto fail) {
        GoodsExhibitionModel::exhibition_goodslistWithactivity_id(999, {}, ok, fail);
    });
    EXPECT_TRUE(none.empty());
}

// Every preface once showed the same mountain sunset, whatever work its
// caption named. Each shows its own: one of the exhibition's works as the
// catalogue sells it, or a picture of its own where the catalogue has none.
TEST_F(SandboxExhibitionsTest, EachPrefaceShowsAPictureOfItsOwn) {
    auto all = exhibitions(2);
    for (auto& past : exhibitions(1)) all.push_back(past);
    ASSERT_EQ(all.size(), 5u);
    const std::regex picture(R"re(<div class="picture">\s*<img src="(/[^"]+)")re");
    const std::regex goodsPicture(R"(/pictures/goods/(\d+)\.jpg)");
    std::set<std::string> shown;
    for (const auto& exhibition : all) {
        SCOPED_TRACE(exhibition->activity_title);
        auto page = fetchFromSandbox(exhibition->activity_deurl);
        ASSERT_TRUE(page);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(*page, m, picture));
        const std::string address = m[1].str();
        auto bytes = fetchFromSandbox(origin + address);
        ASSERT_TRUE(bytes) << address;
        EXPECT_TRUE(gfx::Image::fromData(*bytes)) << address;
        shown.insert(*bytes);
        if (std::smatch goods; std::regex_match(address, goods, goodsPicture)) {
            auto works = listOf<GoodsModel>([&](auto ok, auto fail) {
                GoodsExhibitionModel::exhibition_goodslistWithactivity_id(exhibition->activity_id, {}, ok, fail);
            });
            EXPECT_TRUE(std::any_of(works.begin(), works.end(),
                                    [&](const auto& work) { return std::to_string(work->goods_id) == goods[1].str(); }))
                << address << " is none of the exhibition's works";
        }
    }
    EXPECT_EQ(shown.size(), all.size()) << "two prefaces show the same picture";
    EXPECT_FALSE(fetchFromSandbox(origin + "/pictures/preface/999.jpg")) << "no exhibition, no picture";
}

TEST_F(SandboxExhibitionsTest, VrExhibitionsHaveTheirBannersAndPagesOnTheSandboxsHost) {
    auto current = vrExhibitions(2);
    auto past = vrExhibitions(1);
    EXPECT_EQ(current.size(), 4u);
    EXPECT_EQ(past.size(), 1u);
    for (auto& hall : past) current.push_back(hall);
    std::set<std::string> pages;
    for (const auto& hall : current) {
        SCOPED_TRACE(hall->vrexhibition_title);
        expectPicture(hall->vrexhibition_banner, {636, 528});
        expectPage(hall->vrexhibition_url, "VR 展厅");
        pages.insert(fetchFromSandbox(hall->vrexhibition_url).value_or(""));
    }
    EXPECT_EQ(pages.size(), current.size()) << "each hall shows its own page";
}

// A VR tile's title breaks between Chinese characters and between words,
// never inside one: "360°" reads whole on its line.
TEST(SandboxVrTileTitle, BreaksBetweenWordsAndCharactersNeverInsideANumber) {
    const gfx::Size tile{636, 528};
    struct Case {
        const char* title;
        std::vector<std::size_t> lineStarts;  // in characters (all of one UTF-16 unit here)
    };
    const Case cases[] = {
        {"林墨工作室 360° 实景", {0, 6}},
        {"云上美术馆·山水厅", {0, 6}},
        {"2015 冬季线上群展", {0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto lines = sandbox::tileBannerTitle(c.title, tile).lines();
        std::vector<std::size_t> starts;
        for (const auto& line : lines) starts.push_back(line.range.location);
        EXPECT_EQ(starts, c.lineStarts);
    }
}

TEST_F(SandboxExhibitionsTest, TheExhibitionsAndTheVrHallLookLikeAGallery) {
    auto window = ui::makeView<ui::Window>({0, 0, 320, 568});
    window->makeKeyAndVisible();

    auto pager = std::make_shared<AddViewController>();
    pager->init();
    pager->intoHome = 1;
    auto nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(pager);
    window->setRootViewController(nav);
    ASSERT_TRUE(runUntil([&] {
        auto page = std::dynamic_pointer_cast<QivBannerListPage>(pager->loadedPageAtIndex(1));
        return page && page->tableView->numberOfSections() == 2;
    }));
    ASSERT_TRUE(ScreenSteps::waitUntilLoaded()) << "the pictures are still coming";
    EXPECT_TRUE(screenMatchesSnapshot("sandbox_exhibitions"));

    auto hall = std::make_shared<QivNewVrViewController>();
    hall->init();
    nav = std::make_shared<ui::NavigationController>();
    nav->initWithRootViewController(hall);
    window->setRootViewController(nav);
    ASSERT_TRUE(runUntil([&] { return hall->goodList.size() == 4; }));
    ASSERT_TRUE(ScreenSteps::waitUntilLoaded()) << "the pictures are still coming";
    EXPECT_TRUE(screenMatchesSnapshot("sandbox_vr_hall"));
}

}  // namespace
}  // namespace kovi::testing
