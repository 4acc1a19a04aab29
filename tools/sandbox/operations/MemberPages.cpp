// A member's main page: the member as any visitor sees them, with their
// series covers, follow counts and whether the visitor follows them (known by
// the visitor's session, never by a parameter), and the member's posts; the
// signed-in member's own posts by their session.

#include <string>

#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr const char* kNoSuchMember = "会员不存在";

std::string memberField(const base::Value& record, const char* name) {
    return text(record.value(name, base::Value("")));
}

// The member the request's "member_id" names, if there is one.
base::Value* pageMember(Context& c) {
    return c.state().find("members", "member_id", std::to_string(c.request().intParam("member_id")));
}

bool memberFollows(State& state, const std::string& from, const std::string& to) {
    if (from.empty()) return false;
    for (const auto& follow : state.list("follows")) {
        if (memberField(follow, "from") == from && memberField(follow, "to") == to) return true;
    }
    return false;
}

long long memberFollowCount(State& state, const char* side, const std::string& memberId) {
    long long n = 0;
    for (const auto& follow : state.list("follows")) n += memberField(follow, side) == memberId ? 1 : 0;
    return n;
}

// The cover of a series: the member's first goods of that kind on sale.
base::Value memberSeriesCover(Context& c, const std::string& memberId, int kind) {
    for (const auto& goods : c.state().list("goods")) {
        if (memberField(goods, "seller_id") == memberId && goodsKind(goods) == kind && isListed(goods)) {
            return goodsSummary(c.state(), goods, c.request());
        }
    }
    return nullptr;
}

// The cover of the exhibitions: the member's first exhibition, its banner
// drawn with its words clear of the series' name laid over its bottom.
base::Value memberExhibitionCover(Context& c, const std::string& memberId) {
    const auto& owners = c.state().read().value("exhibition_members", base::Value::object());
    for (const char* list : {"activities", "past_activities"}) {
        for (const auto& activity : c.state().list(list)) {
            const std::string id = memberField(activity, "activity_id");
            if (text(owners.value(id, base::Value(""))) != memberId) continue;
            return {{"activity_id", id},
                    {"activity_title", memberField(activity, "activity_title")},
                    {"activity_banner", pictureUrl(c.request(), "banner/" + id + "_cover.jpg")}};
        }
    }
    return nullptr;
}

Reply memberHomeReply(Context& c) {
    const auto* member = pageMember(c);
    if (!member) return Reply::refuse(kNoSuchMember);
    const std::string memberId = memberField(*member, "member_id");
    base::Value out = publicMember(*member, c.request());
    // Anyone may open a member's page: it names them by nickname, never by their login.
    out["member_name"] = memberField(*member, "member_nick");
    out["member_personal_resume"] = memberField(*member, "member_personal_resume");
    out["share_url"] = c.request().origin + "/wap/member.html?member_id=" + memberId;
    out["member_attention_count"] = std::to_string(memberFollowCount(c.state(), "from", memberId));
    out["attention_me_count"] = std::to_string(memberFollowCount(c.state(), "to", memberId));
    const bool following = memberFollows(c.state(), c.memberId(), memberId);
    out["is_attention"] = following ? "1" : "0";
    out["is_friend"] = following ? "1" : "0";
    out["art"] = memberSeriesCover(c, memberId, 1);
    out["video"] = memberSeriesCover(c, memberId, 2);
    out["clothes"] = memberSeriesCover(c, memberId, 3);
    out["exhibition"] = memberExhibitionCover(c, memberId);
    return Reply::ok(std::move(out));
}

base::Value memberPostList(Context& c, const std::string& memberId) {
    const auto posts = postsOf(c.state(), memberId);
    const auto page = static_cast<std::size_t>(c.request().page());
    base::Value list = base::Value::array();
    for (std::size_t i = (page - 1) * kPostPageSize; i < posts.size() && list.size() < kPostPageSize; ++i) {
        list.push_back(shownTrace(c.state(), *posts[i], c.request()));
    }
    return list;
}

// Anyone's posts, as their public page lists them.
Reply memberPostsReply(Context& c) {
    const auto* member = pageMember(c);
    if (!member) return Reply::refuse(kNoSuchMember);
    return Reply::ok(memberPostList(c, memberField(*member, "member_id")));
}

// The signed-in member's own posts: the session says whose, whatever
// "member_id" the request carries.
Reply ownPostsReply(Context& c) { return Reply::ok(memberPostList(c, c.memberId())); }

}  // namespace

void addMemberPageOperations(Registry& registry) {
    registry.add("friends_home_page", "friends_home", Access::Open, memberHomeReply);
    registry.add("friends_home_page", "friends_traces", Access::Open, memberPostsReply);
    registry.add("member_index", "member_traces", Access::Member, ownPostsReply);
}

}  // namespace sandbox
