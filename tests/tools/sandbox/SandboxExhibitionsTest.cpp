// The sandbox's exhibitions as the app meets them: current and past
// exhibitions in the two lists' own numbering (current ones on and past ones
// over whatever the day), a member's exhibitions (of their own works), an
// exhibition's works, the VR exhibitions, and the banners and pages they
// name, all on the sandbox's own host; and the exhibition screens drawn
// from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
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
    // The banners show the exhibitions' dates, which count from the day the
    // sandbox runs: one day keeps the pictures the same.
    SandboxExhibitionsTest() {
        origin = launchSandbox(sandbox, {.data = env.home() / "sandbox", .settings = {{"KOVI_SANDBOX_TODAY", "2016-07-01"}}});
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

// The sample is dated from the day the sandbox runs: whatever the day, each
// current exhibition (and VR hall) is on, having begun and not yet ended, and
// each past one is over.
TEST_F(SandboxExhibitionsTest, CurrentExhibitionsAreOnAndPastOnesOverWhateverTheDay) {
    // China's date now, as the sandbox words it.
    const auto now = std::time(nullptr) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&now, &tm);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &tm);
    for (const std::string& day : {std::string(today), std::string("2016-07-01"), std::string("2031-02-28")}) {
        SCOPED_TRACE(day);
        std::unique_ptr<ChildProcess> dated;
        const bool fixed = day != today;
        std::map<std::string, std::string> settings;
        if (fixed) settings["KOVI_SANDBOX_TODAY"] = day;
        ASSERT_FALSE(launchSandbox(dated, {.data = env.home() / ("dated-" + day), .settings = settings}).empty());
        const auto current = exhibitions(2);
        const auto past = exhibitions(1);
        ASSERT_EQ(current.size(), 3u);
        ASSERT_EQ(past.size(), 2u);
        for (const auto& e : current) {
            SCOPED_TRACE(e->activity_title);
            EXPECT_LE(e->activity_start_date, day);
            EXPECT_GE(e->activity_end_date, day);
        }
        for (const auto& e : past) {
            SCOPED_TRACE(e->activity_title);
            EXPECT_LT(e->activity_end_date, day);
            EXPECT_LE(e->activity_start_date, e->activity_end_date);
        }
        for (const auto& [type, over] : {std::pair{2, false}, std::pair{1, true}}) {
            for (const auto& hall : vrExhibitions(type)) {
                SCOPED_TRACE(hall->vrexhibition_title);
                EXPECT_EQ(hall->vrexhibition_end_date < day, over);
                EXPECT_LE(hall->vrexhibition_start_date, day);
            }
        }
    }
    ChildProcess wrong({KOVI_SANDBOX_PROGRAM, "--port", "0", "--data", (env.home() / "wrong").string()},
                       {{"KOVI_SANDBOX_TODAY", "2016-02-30"}});
    EXPECT_TRUE(wrong.waitFor(std::regex("KOVI_SANDBOX_TODAY is not a day"), 30));
    EXPECT_EQ(wrong.wait(30), 2);
}

// An exhibition of art is its member's: its title names them, and every work
// it shows is theirs.
TEST_F(SandboxExhibitionsTest, AnArtistsExhibitionNamesTheArtistAndShowsTheirOwnWorks) {
    int shown = 0;
    for (const auto& [memberId, nick] : std::vector<std::pair<int, std::string>>{
             {15, "林墨"}, {16, "周若溪"}, {17, "陈一舟"}, {21, "青衫"}, {22, "小满"}}) {
        auto own = memberExhibitions(memberId, 1);
        for (auto& past : memberExhibitions(memberId, 2)) own.push_back(past);
        for (const auto& exhibition : own) {
            SCOPED_TRACE(exhibition->activity_title);
            if (exhibition->activity_type == 1) {
                EXPECT_NE(exhibition->activity_title.find(nick), std::string::npos) << "stands as " << nick << "'s";
            }
            auto works = listOf<GoodsModel>([&](auto ok, auto fail) {
                GoodsExhibitionModel::exhibition_goodslistWithactivity_id(exhibition->activity_id, {}, ok, fail);
            });
            for (const auto& work : works) EXPECT_EQ(work->member_nick, nick) << work->goods_name;
            ++shown;
        }
    }
    EXPECT_EQ(shown, 5) << "every exhibition is a member's";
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

// What a preface says of its show is true of it: a count of works (三件,
// 二十幅) is the number of works the show holds.
TEST_F(SandboxExhibitionsTest, APrefaceCountsTheWorksItsShowHolds) {
    // A count written in Chinese numerals up to 99, before 件 or 幅.
    const std::map<std::string, int> digits = {{"一", 1}, {"二", 2}, {"两", 2}, {"三", 3}, {"四", 4},
                                               {"五", 5}, {"六", 6}, {"七", 7}, {"八", 8}, {"九", 9}};
    const auto counts = [&](const std::string& text) {
        std::vector<int> found;
        // Alternatives, not a bracket: each numeral is three bytes of UTF-8.
        // "每一件" (each one) counts nothing.
        const std::regex count("(每)?((?:一|二|两|三|四|五|六|七|八|九|十)+)(?:件|幅)");
        for (std::sregex_iterator it(text.begin(), text.end(), count), end; it != end; ++it) {
            if ((*it)[1].matched) continue;
            const std::string numeral = (*it)[2].str();
            const auto ten = numeral.find("十");
            const auto digit = [&](const std::string& d) { return d.empty() ? 0 : digits.at(d); };
            found.push_back(ten == std::string::npos
                                ? digit(numeral)
                                : (ten == 0 ? 1 : digit(numeral.substr(0, ten))) * 10 + digit(numeral.substr(ten + 3)));
        }
        return found;
    };
    auto all = exhibitions(2);
    for (auto& past : exhibitions(1)) all.push_back(past);
    int counted = 0;
    for (const auto& exhibition : all) {
        SCOPED_TRACE(exhibition->activity_title);
        const auto works = listOf<GoodsModel>([&](auto ok, auto fail) {
            GoodsExhibitionModel::exhibition_goodslistWithactivity_id(exhibition->activity_id, {}, ok, fail);
        });
        for (const auto& text : {exhibition->activity_desc, fetchFromSandbox(exhibition->activity_deurl).value_or("")}) {
            for (int count : counts(text)) {
                EXPECT_EQ(count, static_cast<int>(works.size()));
                ++counted;
            }
        }
    }
    EXPECT_GT(counted, 0) << "林墨's preface counts its works";
}

// A show's title and words name no season its dates contradict (a winter
// show in summer), whatever the day the sandbox runs.
TEST_F(SandboxExhibitionsTest, NoShowNamesASeasonItsDatesContradict) {
    // The months each word belongs to.
    const std::vector<std::pair<std::string, std::set<int>>> seasons = {
        {"冬", {11, 12, 1, 2}}, {"雪", {11, 12, 1, 2, 3}}, {"春", {1, 2, 3, 4, 5}}, {"夏", {5, 6, 7, 8, 9}},
        {"秋", {8, 9, 10, 11}}};
    const auto month = [](const std::string& day) { return std::stoi(day.substr(5, 2)); };
    for (const std::string day : {"2027-01-15", "2027-04-15", "2027-07-15", "2027-10-15"}) {
        SCOPED_TRACE(day);
        std::unique_ptr<ChildProcess> dated;
        ASSERT_FALSE(launchSandbox(dated, {.data = env.home() / ("seasons-" + day), .settings = {{"KOVI_SANDBOX_TODAY", day}}})
                         .empty());
        std::vector<std::tuple<std::string, std::string, std::string>> shows;
        for (int type : {1, 2}) {
            for (const auto& e : exhibitions(type)) {
                shows.emplace_back(e->activity_title + " " + e->activity_desc, e->activity_start_date, e->activity_end_date);
            }
            for (const auto& hall : vrExhibitions(type)) {
                shows.emplace_back(hall->vrexhibition_title, hall->vrexhibition_start_date, hall->vrexhibition_end_date);
            }
        }
        ASSERT_GE(shows.size(), 10u);
        for (const auto& [words, start, end] : shows) {
            for (const auto& [season, months] : seasons) {
                if (words.find(season) == std::string::npos) continue;
                EXPECT_TRUE(months.count(month(start)) && months.count(month(end)))
                    << words << " runs " << start << " to " << end;
            }
        }
    }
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

// The first exhibition's preface showed the about page's picture.
TEST_F(SandboxExhibitionsTest, NoPrefaceShowsTheAboutPagesPicture) {
    const std::regex picture(R"re(<img src="([^"]+)")re");
    // The bytes of the first picture of the page at `address`.
    auto pictureOf = [&](const std::string& address) -> std::optional<std::string> {
        auto html = fetchFromSandbox(address);
        std::smatch m;
        if (!html || !std::regex_search(*html, m, picture)) return std::nullopt;
        const auto src = m[1].str();
        return fetchFromSandbox(src.starts_with("/") ? origin + src : address.substr(0, address.rfind('/') + 1) + src);
    };
    const auto about = pictureOf(origin + "/mobile/appsetting/about.html");
    ASSERT_TRUE(about);
    auto all = exhibitions(2);
    for (auto& past : exhibitions(1)) all.push_back(past);
    ASSERT_FALSE(all.empty());
    for (const auto& exhibition : all) {
        SCOPED_TRACE(exhibition->activity_title);
        const auto shown = pictureOf(exhibition->activity_deurl);
        ASSERT_TRUE(shown);
        EXPECT_NE(*shown, *about);
    }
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
