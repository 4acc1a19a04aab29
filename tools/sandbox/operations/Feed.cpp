// The art circle: a member's feed of their own posts and those of the members
// they follow, newest first; the comments of a post and the replies under
// them; deleting one's own posts and forwarding any post one can see. Posts,
// comments and follows are kept in the state, so what people write stays.

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/operations/FeedRecords.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kCommentPageSize = 10;
// Comments a post carries in the feed; the comments page has them all.
constexpr std::size_t kPreviewComments = 5;
// Characters a comment may have.
constexpr std::size_t kCommentLimit = 500;
// Characters of a post, pictures a post may carry and the bytes of one picture.
constexpr std::size_t kPostLimit = 2000;
constexpr std::size_t kPostPictures = 30;
constexpr std::size_t kPostPictureBytes = 4 * 1024 * 1024;

constexpr const char* kNoSuchPost = "该动态不存在或已删除";
constexpr const char* kNoSuchComment = "该评论不存在或已删除";

std::string field(const base::Value& record, const char* name) { return text(record.value(name, base::Value(""))); }

// Characters, not bytes: the door has already checked the text is UTF-8.
std::size_t characters(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

// The members whose posts `memberId` sees: themself and those they follow.
std::set<std::string> circleOf(State& state, const std::string& memberId) {
    std::set<std::string> circle{memberId};
    for (const auto& follow : state.list("follows")) {
        if (field(follow, "from") == memberId) circle.insert(field(follow, "to"));
    }
    return circle;
}

// The server's wording of a post's age; an older post's day and time read in
// China time, as every other time the sandbox writes out.
std::string postTime(long long addtime, long long now) {
    const long long age = now - addtime;
    if (age < 60) return "刚刚";
    if (age < 3600) return std::to_string(age / 60) + "分钟前";
    if (age < 86400) return std::to_string(age / 3600) + "小时前";
    return chinaTime(addtime, "%Y-%m-%d %H:%M");
}

base::Value memberOrNull(State& state, const std::string& memberId, const Request& request) {
    if (auto* member = state.find("members", "member_id", memberId)) return publicMember(*member, request);
    return nullptr;
}

std::vector<const base::Value*> commentsOf(State& state, const std::string& traceId) {
    std::vector<const base::Value*> found;
    for (const auto& comment : state.list("trace_comments")) {
        if (field(comment, "comment_originalid") == traceId) found.push_back(&comment);
    }
    return found;
}

base::Value pictures(const base::Value& kept, const char* name, const Request& request) {
    base::Value out = base::Value::array();
    for (const auto& path : kept.value(name, base::Value::array())) {
        if (path.is_string()) out.push_back(pictureUrl(request, path.get<std::string>()));
    }
    return out;
}

// An ended show without an address of its own replays the sandbox's recording.
std::string liveAddress(const base::Value& post, const Request& request) {
    auto address = field(post, "live_url");
    if (address.empty() && field(post, "is_live") == "2") {
        address = request.origin + "/videos/replay/" + field(post, "trace_id") + ".mp4";
    }
    return address;
}

}  // namespace

base::Value shownComment(State& state, const base::Value& kept, const Request& request) {
    const std::string authorId = field(kept, "comment_memberid");
    const auto* author = state.find("members", "member_id", authorId);
    base::Value out = {{"comment_id", field(kept, "comment_id")},
                       {"comment_originalid", field(kept, "comment_originalid")},
                       {"comment_memberid", authorId},
                       {"comment_membername", author ? field(*author, "member_nick") : std::string()},
                       {"comment_content", field(kept, "comment_content")},
                       {"comment_addtime", field(kept, "comment_addtime")},
                       {"taget_comment_id", field(kept, "target_comment_id")},
                       {"trace_comments_member_info", memberOrNull(state, authorId, request)}};
    if (auto* target = state.find("trace_comments", "comment_id", field(kept, "target_comment_id"))) {
        out["target_comment_member_info"] = memberOrNull(state, field(*target, "comment_memberid"), request);
    }
    return out;
}

base::Value shownTrace(State& state, const base::Value& kept, const Request& request) {
    const std::string traceId = field(kept, "trace_id");
    const std::string authorId = field(kept, "trace_memberid");
    const auto* author = state.find("members", "member_id", authorId);
    const auto comments = commentsOf(state, traceId);
    base::Value preview = base::Value::array();
    for (std::size_t i = 0; i < comments.size() && i < kPreviewComments; ++i) {
        preview.push_back(shownComment(state, *comments[i], request));
    }
    const long long addtime = number(kept.value("trace_addtime", base::Value(0)));
    base::Value out = {{"trace_id", traceId},
                       {"trace_memberid", authorId},
                       {"trace_membername", author ? field(*author, "member_nick") : std::string()},
                       {"trace_title", field(kept, "trace_title")},
                       {"trace_content", field(kept, "trace_content")},
                       {"trace_addtime", std::to_string(addtime)},
                       {"time", postTime(addtime, state.now())},
                       {"trace_from", field(kept, "trace_from")},
                       {"trace_originalid", "0"},
                       {"trace_originalmemberid", "0"},
                       {"trace_originalmembername", ""},
                       {"trace_commentcount", std::to_string(comments.size())},
                       {"trace_member_info", memberOrNull(state, authorId, request)},
                       {"trace_images", pictures(kept, "images", request)},
                       {"trace_images_360", pictures(kept, "images_360", request)},
                       {"trace_comments", preview},
                       {"share_url", request.origin + "/wap/trace.html?trace_id=" + traceId},
                       {"is_live", kept.contains("is_live") ? field(kept, "is_live") : std::string("0")},
                       {"live_pic", author ? avatarUrl(request, *author) : std::string()},
                       {"live_url", liveAddress(kept, request)},
                       {"live_watch_number", kept.contains("live_watch_number") ? field(kept, "live_watch_number")
                                                                                : std::string("0")}};
    if (auto* original = state.find("traces", "trace_id", field(kept, "trace_originalid"))) {
        const std::string originalAuthor = field(*original, "trace_memberid");
        out["trace_originalid"] = field(*original, "trace_id");
        out["trace_originalmemberid"] = originalAuthor;
        const auto* member = state.find("members", "member_id", originalAuthor);
        if (member) out["trace_originalmembername"] = field(*member, "member_nick");
        // A forwarded show is the original's, as it stands now: live while
        // it is, then its replay, under its host's cover.
        if (original->contains("is_live") && field(*original, "is_live") != "0") {
            out["is_live"] = field(*original, "is_live");
            out["live_pic"] = member ? avatarUrl(request, *member) : std::string();
            out["live_url"] = liveAddress(*original, request);
            out["live_watch_number"] = original->contains("live_watch_number")
                                           ? field(*original, "live_watch_number")
                                           : std::string("0");
        }
    }
    if (auto* goods = state.find("goods", "goods_id", field(kept, "goods_id"))) {
        out["goods_info"] = goodsSummary(state, *goods, request);
    }
    return out;
}

namespace {

void newestFirst(std::vector<const base::Value*>& posts) {
    std::stable_sort(posts.begin(), posts.end(), [](const base::Value* a, const base::Value* b) {
        return number(a->value("trace_addtime", base::Value(0))) > number(b->value("trace_addtime", base::Value(0)));
    });
}

// The post the request names, when the session's member may see it.
base::Value* visiblePost(Context& c) {
    auto* post = c.state().find("traces", "trace_id", std::to_string(c.request().intParam("trace_id")));
    if (!post) return nullptr;
    return circleOf(c.state(), c.memberId()).count(field(*post, "trace_memberid")) ? post : nullptr;
}

Reply feed(Context& c) {
    const auto circle = circleOf(c.state(), c.memberId());
    std::vector<const base::Value*> posts;
    for (const auto& post : c.state().list("traces")) {
        if (circle.count(field(post, "trace_memberid"))) posts.push_back(&post);
    }
    newestFirst(posts);
    const auto page = static_cast<std::size_t>(c.request().page());
    base::Value list = base::Value::array();
    for (std::size_t i = (page - 1) * kPostPageSize; i < posts.size() && list.size() < kPostPageSize; ++i) {
        list.push_back(shownTrace(c.state(), *posts[i], c.request()));
    }
    return Reply::ok(std::move(list));
}

Reply comments(Context& c) {
    const auto& r = c.request();
    const auto* post = c.state().find("traces", "trace_id", std::to_string(r.intParam("comment_originalid")));
    if (!post || field(*post, "trace_memberid") != std::to_string(r.intParam("member_id"))) {
        return Reply::refuse(kNoSuchPost);
    }
    const auto all = commentsOf(c.state(), field(*post, "trace_id"));
    const auto page = static_cast<std::size_t>(r.page());
    base::Value list = base::Value::array();
    for (std::size_t i = (page - 1) * kCommentPageSize; i < all.size() && list.size() < kCommentPageSize; ++i) {
        list.push_back(shownComment(c.state(), *all[i], r));
    }
    return Reply::ok(std::move(list));
}

Reply addComment(Context& c) {
    const auto& r = c.request();
    auto* post = c.state().find("traces", "trace_id", std::to_string(r.intParam("comment_originalid")));
    if (!post || !circleOf(c.state(), c.memberId()).count(field(*post, "trace_memberid"))) {
        return Reply::refuse(kNoSuchPost);
    }
    const std::string content = r.param("comment_content");
    if (blank(content)) return Reply::refuse("请输入评论内容");
    if (characters(content) > kCommentLimit) return Reply::refuse("评论内容不能超过500字");
    const long long targetId = r.intParam("target_comment_id");
    if (targetId != 0) {
        const auto* target = c.state().find("trace_comments", "comment_id", std::to_string(targetId));
        if (!target || field(*target, "comment_originalid") != field(*post, "trace_id")) {
            return Reply::refuse(kNoSuchComment);
        }
        if (field(*target, "comment_memberid") == c.memberId()) return Reply::refuse("不能对自己的评论进行回复");
    }
    const long long id = c.state().nextNumber("comment_id", 1000);
    c.state().list("trace_comments").push_back({{"comment_id", std::to_string(id)},
                                                {"comment_originalid", field(*post, "trace_id")},
                                                {"comment_memberid", c.memberId()},
                                                {"comment_content", content},
                                                {"comment_addtime", std::to_string(c.state().now())},
                                                {"target_comment_id", std::to_string(targetId)}});
    c.changed();
    return Reply::ok(targetId != 0 ? "回复成功" : "评论成功");
}

Reply deletePost(Context& c) {
    auto* post = c.state().find("traces", "trace_id", std::to_string(c.request().intParam("trace_id")));
    if (!post) return Reply::refuse(kNoSuchPost);
    if (field(*post, "trace_memberid") != c.memberId()) return Reply::refuse("只能删除自己的动态");
    const std::string traceId = field(*post, "trace_id");
    auto& posts = c.state().list("traces");
    posts.erase(std::remove_if(posts.begin(), posts.end(),
                               [&](const base::Value& p) { return field(p, "trace_id") == traceId; }),
                posts.end());
    auto& kept = c.state().list("trace_comments");
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const base::Value& k) { return field(k, "comment_originalid") == traceId; }),
               kept.end());
    c.changed();
    return Reply::ok("删除成功");
}

// A forward points at the first post of its chain, whichever link was forwarded.
Reply forwardPost(Context& c) {
    const auto* post = visiblePost(c);
    if (!post) return Reply::refuse(kNoSuchPost);
    const base::Value* original = post;
    if (auto* root = c.state().find("traces", "trace_id", field(*post, "trace_originalid"))) original = root;
    const long long id = c.state().nextNumber("trace_id", 1000);
    base::Value forward = {{"trace_id", std::to_string(id)},
                           {"trace_memberid", c.memberId()},
                           {"trace_from", "9"},
                           {"trace_addtime", std::to_string(c.state().now())},
                           {"trace_originalid", field(*original, "trace_id")},
                           {"trace_content", field(*original, "trace_content")}};
    for (const char* name : {"images", "images_360", "goods_id"}) {
        if (original->contains(name)) forward[name] = (*original)[name];
    }
    c.state().list("traces").push_back(std::move(forward));
    c.changed();
    return Reply::ok("转发成功");
}

bool looksLikeJpeg(const std::string& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// The members one follows, as the remind-members picker lists them.
Reply followed(Context& c) {
    base::Value list = base::Value::array();
    for (const auto& follow : c.state().list("follows")) {
        if (field(follow, "from") != c.memberId()) continue;
        const auto* member = c.state().find("members", "member_id", field(follow, "to"));
        if (!member) continue;
        base::Value shown = publicMember(*member, c.request());
        shown["friend_frommid"] = c.memberId();
        shown["friend_tomid"] = field(follow, "to");
        list.push_back(std::move(shown));
    }
    return Reply::ok(std::move(list));
}

// A new post: its text, its pictures ("img0", "img1", ... in that order) and
// the followed members it reminds.
Reply publish(Context& c) {
    const auto& r = c.request();
    const std::string content = r.param("trace_content");
    std::vector<const std::string*> pictures;
    for (std::size_t n = 0;; ++n) {
        const auto name = "img" + std::to_string(n);
        const auto part = std::find_if(r.files.begin(), r.files.end(), [&](const auto& f) { return f.name == name; });
        if (part == r.files.end()) break;
        if (!looksLikeJpeg(part->bytes) || part->bytes.size() > kPostPictureBytes) return Reply::refuse("图片格式不正确");
        pictures.push_back(&part->bytes);
    }
    if (pictures.size() != r.files.size()) return Reply::refuse("图片格式不正确");
    if (blank(content)) return Reply::refuse("内容为空");
    if (characters(content) > kPostLimit) return Reply::refuse("内容不能超过2000字");
    if (pictures.size() > kPostPictures) return Reply::refuse("图片不能超过30张");
    // Only followed members can be reminded; the list is ids joined by commas.
    base::Value reminded = base::Value::array();
    const auto circle = circleOf(c.state(), c.memberId());
    const std::string ids = r.param("member_id");
    std::size_t start = 0;
    while (!ids.empty() && start <= ids.size()) {
        const auto comma = std::min(ids.find(',', start), ids.size());
        const std::string id = ids.substr(start, comma - start);
        if (id.empty() || id.size() > 18 || !std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
            id == c.memberId() || !circle.count(id)) {
            return Reply::refuse("提醒的好友不正确");
        }
        reminded.push_back(id);
        start = comma + 1;
    }
    const long long id = c.state().nextNumber("trace_id", 1000);
    base::Value images = base::Value::array();
    for (std::size_t n = 0; n < pictures.size(); ++n) {
        const std::string name = std::to_string(id) + "_" + std::to_string(n + 1);
        if (!c.state().writeBlob("trace_" + name + ".jpg", *pictures[n])) return Reply::refuse("图片保存失败，请稍后再试");
        images.push_back("trace/" + name + ".jpg");
    }
    c.state().list("traces").push_back({{"trace_id", std::to_string(id)},
                                        {"trace_memberid", c.memberId()},
                                        {"trace_from", "6"},
                                        {"trace_addtime", std::to_string(c.state().now())},
                                        {"trace_content", content},
                                        {"images", images},
                                        {"reminded", reminded}});
    c.changed();
    return Reply::ok("发布成功");
}

// Asked before a replay plays: only an ended show has one. A forward of a
// show replays the original's.
Reply replay(Context& c) {
    const auto* post = c.state().find("traces", "trace_id", std::to_string(c.request().intParam("trace_id")));
    if (post && field(*post, "trace_from") == "9")
        post = c.state().find("traces", "trace_id", field(*post, "trace_originalid"));
    if (!post || field(*post, "is_live") != "2") return Reply::refuse("该直播没有回放");
    return Reply::ok("成功");
}

}  // namespace

std::vector<const base::Value*> postsOf(State& state, const std::string& memberId) {
    std::vector<const base::Value*> posts;
    for (const auto& post : state.list("traces")) {
        if (field(post, "trace_memberid") == memberId) posts.push_back(&post);
    }
    newestFirst(posts);
    return posts;
}

void addFeedOperations(Registry& registry) {
    registry.add("member_index", "member_friends_trace", Access::Member, feed);
    registry.add("friends_home_page", "friends_trace_comments", Access::Open, comments);
    registry.add("member_index", "trace_comment_add", Access::Member, addComment);
    registry.add("member_index", "member_traces_del", Access::Member, deletePost);
    registry.add("member_index", "member_trace_forward", Access::Member, forwardPost);
    registry.add("member_index", "member_attention_list", Access::Member, followed);
    registry.add("member_index", "member_traces_add", Access::Member, publish, Body::Files);
    registry.add("friends_home_page", "update_live", Access::Open, replay);
}

}  // namespace sandbox
