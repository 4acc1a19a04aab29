// Exhibitions: the marketplace's current and past exhibitions, a member's
// exhibitions, an exhibition's works and the VR exhibitions. Current
// exhibitions are the home page's (seed/home.json); past ones, the works,
// the members behind each exhibition and the VR exhibitions come from
// seed/exhibitions.json. The two exhibition lists number current and past
// the opposite way round, as the marketplace's own server does. The sample
// exhibitions are dated from the day the sandbox runs (ExhibitionDates.hpp).

#include <vector>

#include "tools/sandbox/operations/ExhibitionDates.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

// exhibition_list and vrexhibition_list: 2 current, 1 past.
constexpr long long kListCurrentType = 2;
constexpr long long kListPastType = 1;
// friends_exhibitions: 1 current, 2 past.
constexpr long long kMemberCurrentType = 1;
constexpr long long kMemberPastType = 2;

// The state an exhibition list type asks for ("0" current, "1" past), or
// nothing for a type the list does not know.
const char* stateForType(long long type, long long currentType, long long pastType) {
    if (type == currentType) return "0";
    if (type == pastType) return "1";
    return nullptr;
}

// Every exhibition, current ones first, in the seed's order.
std::vector<const base::Value*> allExhibitions(State& state) {
    std::vector<const base::Value*> all;
    for (const char* list : {"activities", "past_activities"}) {
        for (const auto& activity : state.list(list)) all.push_back(&activity);
    }
    return all;
}

base::Value exhibitionRecord(const base::Value& activity, const Request& request) {
    base::Value out = activity;
    out.erase("page");
    out.erase("banner_colour");
    const std::string id = text(activity.value("activity_id", base::Value("")));
    out["activity_banner"] = pictureUrl(request, "banner/" + id + ".jpg");
    out["activity_deurl"] = request.origin + "/mobile/cache/" + text(activity.value("page", base::Value("")));
    return out;
}

base::Value exhibitionsOf(State& state, const Request& request, const char* wanted, const std::string& memberId) {
    base::Value list = base::Value::array();
    if (!wanted) return list;
    const auto& owners = state.read().value("exhibition_members", base::Value::object());
    for (const auto* kept : allExhibitions(state)) {
        const auto activity = datedExhibition(*kept, "activity", state.sampleDay());
        if (text(activity.value("activity_state", base::Value(""))) != wanted) continue;
        const std::string id = text(activity.value("activity_id", base::Value("")));
        if (!memberId.empty() && text(owners.value(id, base::Value(""))) != memberId) continue;
        list.push_back(exhibitionRecord(activity, request));
    }
    return list;
}

Reply exhibitionList(Context& c) {
    const auto& r = c.request();
    return Reply::ok(exhibitionsOf(c.state(), r, stateForType(r.intParam("type"), kListCurrentType, kListPastType), ""));
}

Reply memberExhibitions(Context& c) {
    const auto& r = c.request();
    const std::string memberId = r.param("member_id");
    if (!c.state().find("members", "member_id", memberId)) return Reply::refuse("会员不存在");
    return Reply::ok(exhibitionsOf(c.state(), r, stateForType(r.intParam("type"), kMemberCurrentType, kMemberPastType),
                                   memberId));
}

Reply exhibitionGoods(Context& c) {
    const auto& r = c.request();
    const auto& works = c.state().read().value("exhibition_works", base::Value::object());
    base::Value list = base::Value::array();
    for (const auto& id : works.value(r.param("activity_id"), base::Value::array())) {
        if (auto* goods = c.state().find("goods", "goods_id", text(id))) {
            list.push_back(goodsSummary(c.state(), *goods, r));
        }
    }
    return Reply::ok(std::move(list));
}

Reply vrExhibitionList(Context& c) {
    const auto& r = c.request();
    const char* wanted = stateForType(r.intParam("type"), kListCurrentType, kListPastType);
    base::Value list = base::Value::array();
    for (const auto& kept : c.state().list("vrexhibitions")) {
        const auto hall = datedExhibition(kept, "vrexhibition", c.state().sampleDay());
        if (!wanted || text(hall.value("vrexhibition_state", base::Value(""))) != wanted) continue;
        base::Value out = hall;
        out.erase("page");
        out.erase("banner_colour");
        out["vrexhibition_banner"] =
            pictureUrl(r, "vrbanner/" + text(hall.value("vrexhibition_id", base::Value(""))) + ".jpg");
        out["vrexhibition_url"] = r.origin + "/mobile/cache/" + text(hall.value("page", base::Value("")));
        list.push_back(std::move(out));
    }
    return Reply::ok(std::move(list));
}

}  // namespace

void addExhibitionOperations(Registry& registry) {
    registry.add("exhibition", "exhibition_list", Access::Open, exhibitionList);
    registry.add("exhibition", "exhibition_goodslist", Access::Open, exhibitionGoods);
    registry.add("friends_home_page", "friends_exhibitions", Access::Open, memberExhibitions);
    registry.add("vrexhibition", "vrexhibition_list", Access::Open, vrExhibitionList);
}

}  // namespace sandbox
