// The home page in one reply (banners, bulletins, featured artists and the
// goods lists) and the list of every bulletin. Banners, bulletins and the
// picks of the home page come from seed/home.json; the goods lists by kind
// are the best-selling goods of each kind.

#include <algorithm>
#include <vector>

#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/OnSale.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kHomeKindCount = 6;
constexpr long long kNoticePageSize = 10;

// A page of the web pages the sandbox serves under /mobile/cache/.
std::string homeCachePage(const Request& request, const base::Value& record) {
    return request.origin + "/mobile/cache/" + text(record.value("page", base::Value("")));
}

base::Value homeActivity(const base::Value& activity, const Request& request, long long today) {
    base::Value out = datedExhibition(activity, "activity", today);
    out.erase("page");
    out.erase("banner_colour");
    out["activity_banner"] = pictureUrl(request, "banner/" + text(activity.value("activity_id", base::Value(""))) + ".jpg");
    out["activity_deurl"] = homeCachePage(request, activity);
    return out;
}

base::Value homeArticle(const base::Value& article, const Request& request) {
    base::Value out = article;
    out.erase("page");
    out["article_url"] = homeCachePage(request, article);
    out["share_url"] = homeCachePage(request, article);
    return out;
}

// The goods named by id, in the order named; ids without goods are skipped.
base::Value homePicks(Context& c, const base::Value& ids) {
    base::Value list = base::Value::array();
    if (!ids.is_array()) return list;
    for (const auto& id : ids) {
        if (auto* goods = c.state().find("goods", "goods_id", text(id)); goods && isListed(*goods)) {
            list.push_back(goodsSummary(c.state(), *goods, c.request()));
        }
    }
    return list;
}

base::Value homeBestSelling(Context& c, int kind) {
    std::vector<const base::Value*> found;
    for (const auto& goods : c.state().list("goods")) {
        if (goodsKind(goods) == kind && isListed(goods)) found.push_back(&goods);
    }
    std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) {
        return number(a->value("goods_salenum", base::Value(0))) > number(b->value("goods_salenum", base::Value(0)));
    });
    base::Value list = base::Value::array();
    for (std::size_t i = 0; i < found.size() && i < kHomeKindCount; ++i) {
        list.push_back(goodsSummary(c.state(), *found[i], c.request()));
    }
    return list;
}

Reply homePage(Context& c) {
    const auto& r = c.request();
    base::Value home = c.state().read().value("home", base::Value::object());
    base::Value datas = base::Value::object();

    base::Value banners = base::Value::array();
    for (const auto& activity : c.state().list("activities")) {
        banners.push_back(homeActivity(activity, r, c.state().sampleDay()));
    }
    datas["activityList"] = std::move(banners);

    base::Value notices = base::Value::array();
    const auto shown = static_cast<std::size_t>(number(home.value("notices", base::Value(3))));
    for (const auto& article : c.state().list("articles")) {
        if (notices.size() >= shown) break;
        notices.push_back(homeArticle(article, r));
    }
    datas["notice_list"] = std::move(notices);

    base::Value artists = base::Value::array();
    for (const auto& id : home.value("artists", base::Value::array())) {
        if (auto* member = c.state().find("members", "member_id", text(id))) artists.push_back(publicMember(*member, r));
    }
    datas["artist_list"] = std::move(artists);

    datas["goods_list_pop"] = homePicks(c, home.value("popular", base::Value::array()));
    datas["goods_list_paintings"] = homeBestSelling(c, 1);
    datas["goods_list_videos"] = homeBestSelling(c, 2);
    datas["goods_list_clothes"] = homeBestSelling(c, 3);
    datas["goods_list_notpop"] = homePicks(c, home.value("notpop", base::Value::array()));
    return Reply::ok(std::move(datas));
}

Reply noticeListAll(Context& c) {
    const auto& r = c.request();
    const long long page = r.page();
    const auto& articles = c.state().list("articles");
    base::Value list = base::Value::array();
    for (auto i = static_cast<std::size_t>((page - 1) * kNoticePageSize);
         i < articles.size() && list.size() < static_cast<std::size_t>(kNoticePageSize); ++i) {
        list.push_back(homeArticle(articles[i], r));
    }
    return Reply::ok(std::move(list));
}

}  // namespace

void addHomeOperations(Registry& registry) {
    registry.add("home_page", "home_page", Access::Open, homePage);
    registry.add("home_page", "notice_list_all", Access::Open, noticeListAll);
}

}  // namespace sandbox
