// Following and the news a member hears of it: following and unfollowing,
// either follow list of any member, finding members by name, and the news
// other members make for the signed-in one: new followers (until followed
// back or ignored), comments on one's posts and replies to one's comments
// (new until the member has read their list). Follows keep the feed's shape
// ({from, to}); a relation gets its number the first time one is asked for.

#include <algorithm>
#include <string>
#include <vector>

#include "tools/sandbox/operations/FeedRecords.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

// Rows of a list the app reads in one go: comment news, search results.
constexpr std::size_t kNewsListLimit = 50;
constexpr std::size_t kSearchLimit = 30;
// Bytes of key words: some forty Chinese characters.
constexpr std::size_t kKeyWordsBytes = 120;

constexpr const char* kNewsNoSuchMember = "该会员不存在";

std::string newsField(const base::Value& record, const char* name) {
    return text(record.value(name, base::Value("")));
}

bool isSet(const base::Value& record, const char* name) { return newsField(record, name) == "1"; }

// Every relation carries its number ("id"), for ignoring a new follower by it.
// Relations the seed or an older sandbox wrote get theirs here.
void numberFollows(Context& c) {
    for (auto& follow : c.state().list("follows")) {
        if (follow.contains("id")) continue;
        follow["id"] = std::to_string(c.state().nextNumber("friend_id", 100));
        c.changed();
    }
}

bool isFollowing(State& state, const std::string& from, const std::string& to) {
    const auto& all = state.list("follows");
    return std::any_of(all.begin(), all.end(), [&](const base::Value& f) {
        return newsField(f, "from") == from && newsField(f, "to") == to;
    });
}

// A relation as the follow lists read it, showing the member on `shownSide`.
base::Value followRelation(State& state, const base::Value& follow, const char* shownSide, const Request& request) {
    base::Value out = base::Value::object();
    if (auto* member = state.find("members", "member_id", newsField(follow, shownSide))) {
        out = publicMember(*member, request);
    }
    out["friend_id"] = newsField(follow, "id");
    out["friend_frommid"] = newsField(follow, "from");
    out["friend_tomid"] = newsField(follow, "to");
    out["friend_addtime"] = follow.contains("addtime") ? newsField(follow, "addtime") : std::string("0");
    return out;
}

// The member a follow-list or follow operation names; "" for none.
std::string namedMember(Context& c, const char* parameter) {
    const long long id = c.request().intParam(parameter);
    if (id <= 0) return {};
    auto* member = c.state().find("members", "member_id", std::to_string(id));
    return member ? std::to_string(id) : std::string();
}

Reply followList(Context& c, const char* listedSide, const char* shownSide) {
    const std::string memberId = namedMember(c, "member_id");
    if (memberId.empty()) return Reply::refuse(kNewsNoSuchMember);
    numberFollows(c);
    base::Value list = base::Value::array();
    for (const auto& follow : c.state().list("follows")) {
        if (newsField(follow, listedSide) != memberId) continue;
        if (!c.state().find("members", "member_id", newsField(follow, shownSide))) continue;
        list.push_back(followRelation(c.state(), follow, shownSide, c.request()));
    }
    return Reply::ok(std::move(list));
}

Reply followMember(Context& c) {
    const std::string to = namedMember(c, "friend_tomid");
    if (to.empty()) return Reply::refuse(kNewsNoSuchMember);
    if (to == c.memberId()) return Reply::refuse("不能关注自己");
    if (isFollowing(c.state(), c.memberId(), to)) return Reply::refuse("您已关注过该会员");
    // Following a new follower back answers them: they leave the news.
    for (auto& follow : c.state().list("follows")) {
        if (newsField(follow, "from") == to && newsField(follow, "to") == c.memberId()) follow.erase("news");
    }
    c.state().list("follows").push_back({{"from", c.memberId()},
                                         {"to", to},
                                         {"id", std::to_string(c.state().nextNumber("friend_id", 100))},
                                         {"addtime", std::to_string(c.state().now())},
                                         {"news", "1"}});
    c.changed();
    return Reply::ok("关注成功");
}

Reply unfollowMember(Context& c) {
    const std::string to = namedMember(c, "friend_tomid");
    if (to.empty()) return Reply::refuse(kNewsNoSuchMember);
    auto& all = c.state().list("follows");
    const auto kept = std::remove_if(all.begin(), all.end(), [&](const base::Value& f) {
        return newsField(f, "from") == c.memberId() && newsField(f, "to") == to;
    });
    if (kept == all.end()) return Reply::refuse("您还没有关注该会员");
    all.erase(kept, all.end());
    c.changed();
    return Reply::ok("已取消关注");
}

// Followers the member has neither followed back nor ignored, newest first.
std::vector<base::Value*> newFollowers(Context& c) {
    std::vector<base::Value*> found;
    for (auto& follow : c.state().list("follows")) {
        if (newsField(follow, "to") == c.memberId() && isSet(follow, "news") &&
            c.state().find("members", "member_id", newsField(follow, "from"))) {
            found.insert(found.begin(), &follow);
        }
    }
    return found;
}

Reply newFollowerList(Context& c) {
    numberFollows(c);
    base::Value list = base::Value::array();
    for (const auto* follow : newFollowers(c)) {
        auto shown = followRelation(c.state(), *follow, "from", c.request());
        // 2: the member already follows the follower, 1: not yet.
        shown["friend_followstate"] = isFollowing(c.state(), c.memberId(), newsField(*follow, "from")) ? "2" : "1";
        list.push_back(std::move(shown));
    }
    return Reply::ok(std::move(list));
}

Reply ignoreFollower(Context& c) {
    const long long id = c.request().intParam("friend_id");
    numberFollows(c);
    auto* follow = id > 0 ? c.state().find("follows", "id", std::to_string(id)) : nullptr;
    if (!follow || newsField(*follow, "to") != c.memberId()) return Reply::refuse("该关注不存在");
    // The follower still follows; only the news goes.
    follow->erase("news");
    c.changed();
    return Reply::ok("已忽略");
}

// Comment news: comments others made on the member's posts, or replies others
// made to the member's comments. Each kind keeps its own read mark.
enum class NewsKind { Comments, Replies };

const char* readMark(NewsKind kind) { return kind == NewsKind::Comments ? "read_by_author" : "read_by_target"; }

// The post of a comment, when it is one of the member's news of that kind.
const base::Value* newsPost(Context& c, const base::Value& comment, NewsKind kind) {
    if (newsField(comment, "comment_memberid") == c.memberId()) return nullptr;
    const auto* post = c.state().find("traces", "trace_id", newsField(comment, "comment_originalid"));
    if (!post) return nullptr;
    const std::string target = newsField(comment, "target_comment_id");
    const bool isReply = !target.empty() && target != "0";
    if (kind == NewsKind::Comments) {
        return !isReply && newsField(*post, "trace_memberid") == c.memberId() ? post : nullptr;
    }
    if (!isReply) return nullptr;
    const auto* answered = c.state().find("trace_comments", "comment_id", target);
    return answered && newsField(*answered, "comment_memberid") == c.memberId() ? post : nullptr;
}

// Members write no titles; a notice names the post by what it says, or by the
// goods it links, so its row never shows an empty title beside the picture.
void titleFromText(base::Value& post) {
    if (!post.value("trace_title", std::string()).empty()) return;
    std::string title = post.value("trace_content", std::string());
    if (title.empty() && post.contains("goods_info") && post["goods_info"].is_object()) {
        title = post["goods_info"].value("goods_name", std::string());
    }
    post["trace_title"] = std::move(title);
}

std::size_t unreadCount(Context& c, NewsKind kind) {
    const auto& all = c.state().list("trace_comments");
    return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [&](const base::Value& comment) {
        return !isSet(comment, readMark(kind)) && newsPost(c, comment, kind);
    }));
}

// The newest first, one row a comment; reading the list reads them all. A
// row's post carries no comments of its own but, for a reply, the member's
// comment it answers: the post's other comments are rows of their own or old.
Reply commentNews(Context& c, NewsKind kind) {
    base::Value list = base::Value::array();
    auto& all = c.state().list("trace_comments");
    for (auto it = all.rbegin(); it != all.rend() && list.size() < kNewsListLimit; ++it) {
        const auto* post = newsPost(c, *it, kind);
        if (!post) continue;
        const std::string authorId = newsField(*it, "comment_memberid");
        base::Value shown = {{"comment_id", newsField(*it, "comment_id")},
                             {"comment_originalid", newsField(*it, "comment_originalid")},
                             {"comment_memberid", authorId},
                             {"comment_content", newsField(*it, "comment_content")},
                             {"comment_addtime", newsField(*it, "comment_addtime")},
                             {"taget_comment_id", newsField(*it, "target_comment_id")},
                             {"comment_is_read", isSet(*it, readMark(kind)) ? "1" : "0"},
                             {"trace_info", shownTrace(c.state(), *post, c.request())}};
        base::Value answered = base::Value::array();
        if (kind == NewsKind::Replies) {
            if (auto* target = c.state().find("trace_comments", "comment_id", newsField(*it, "target_comment_id"))) {
                answered.push_back(shownComment(c.state(), *target, c.request()));
            }
        }
        shown["trace_info"]["trace_comments"] = std::move(answered);
        titleFromText(shown["trace_info"]);
        if (auto* author = c.state().find("members", "member_id", authorId)) {
            shown["new_comments_member_info"] = publicMember(*author, c.request());
        }
        list.push_back(std::move(shown));
        if (!isSet(*it, readMark(kind))) {
            (*it)[readMark(kind)] = "1";
            c.changed();
        }
    }
    return Reply::ok(std::move(list));
}

Reply newsCounters(Context& c) {
    return Reply::ok({{"new_comments_num", std::to_string(unreadCount(c, NewsKind::Comments))},
                      {"new_attentions_num", std::to_string(newFollowers(c).size())},
                      {"new_responds_num", std::to_string(unreadCount(c, NewsKind::Replies))}});
}

// Members whose nick or account name holds the key words (Latin letters in
// either case), others than the member, with whether the member follows them.
// No key words list members to begin with.
Reply findMembers(Context& c) {
    const std::string words = c.request().param("key_words");
    if (words.size() > kKeyWordsBytes) return Reply::refuse("搜索内容过长");
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) {
            return ch < 0x80 ? static_cast<char>(std::tolower(ch)) : static_cast<char>(ch);
        });
        return s;
    };
    const std::string wanted = lower(words);
    base::Value list = base::Value::array();
    for (const auto& member : c.state().list("members")) {
        const std::string id = newsField(member, "member_id");
        if (id == c.memberId()) continue;
        if (lower(newsField(member, "member_nick")).find(wanted) == std::string::npos &&
            lower(newsField(member, "member_name")).find(wanted) == std::string::npos) {
            continue;
        }
        auto shown = publicMember(member, c.request());
        // A login may be found by, but is never shown: the row carries the nickname.
        shown["member_name"] = newsField(member, "member_nick");
        shown["is_friend"] = isFollowing(c.state(), c.memberId(), id) ? "1" : "0";
        list.push_back(std::move(shown));
        if (list.size() == kSearchLimit) break;
    }
    return Reply::ok(std::move(list));
}

}  // namespace

void addNewsOperations(Registry& registry) {
    registry.add("member_index", "member_friend_add", Access::Member, followMember);
    registry.add("member_index", "member_friend_del", Access::Member, unfollowMember);
    registry.add("friends_home_page", "member_attention_list", Access::Open,
                 [](Context& c) { return followList(c, "from", "to"); });
    registry.add("friends_home_page", "attention_me_list", Access::Open,
                 [](Context& c) { return followList(c, "to", "from"); });
    registry.add("member_index", "member_new_messages", Access::Member, newsCounters);
    registry.add("member_index", "member_new_attentions", Access::Member, newFollowerList);
    registry.add("member_index", "member_new_attention_ignore", Access::Member, ignoreFollower);
    registry.add("member_index", "member_new_comments", Access::Member,
                 [](Context& c) { return commentNews(c, NewsKind::Comments); });
    registry.add("member_index", "member_new_responds", Access::Member,
                 [](Context& c) { return commentNews(c, NewsKind::Replies); });
    registry.add("member_index", "member_list", Access::Member, findMembers);
}

}  // namespace sandbox
