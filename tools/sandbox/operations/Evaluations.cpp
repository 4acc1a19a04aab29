// Evaluations of goods and the replies under them. A person's evaluations and
// replies are kept in the state, so the goods detail, the evaluation list and
// a reply thread show them again.

#include <ctime>
#include <string>

#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kEvaluationPageSize = 10;

std::string evalField(const base::Value& record, const char* name) { return text(record.value(name, base::Value(""))); }

std::string evalNow() { return chinaTime(std::time(nullptr), "%Y-%m-%d"); }

base::Value evalMember(State& state, const std::string& memberId, const Request& request) {
    if (auto* member = state.find("members", "member_id", memberId)) return publicMember(*member, request);
    return nullptr;
}

// A kept record as the app reads it: its writer and, for a reply, whom it answers.
base::Value evalShown(State& state, const base::Value& kept, const Request& request) {
    base::Value out = {{"geval_id", evalField(kept, "geval_id")},
                       {"geval_content", evalField(kept, "geval_content")},
                       {"geval_addtime", evalField(kept, "geval_addtime")},
                       {"is_praise", evalField(kept, "is_praise")},
                       {"target_geval_id", evalField(kept, "target_geval_id")},
                       {"evaler_info", evalField(kept, "geval_isanonymous") == "1"
                                           ? base::Value{{"member_id", "0"}, {"member_nick", "匿名用户"}, {"member_avatar", ""}}
                                           : evalMember(state, evalField(kept, "member_id"), request)}};
    if (!evalField(kept, "geval_scores").empty()) out["geval_scores"] = evalField(kept, "geval_scores");
    const auto target = evalField(kept, "target_member_id");
    if (!target.empty()) out["target_evaler_info"] = evalMember(state, target, request);
    return out;
}

// The replies in one evaluation's thread, oldest first.
base::Value evalReplies(State& state, const std::string& rootId, const Request& request) {
    base::Value replies = base::Value::array();
    for (const auto& kept : state.list("evaluations")) {
        if (evalField(kept, "root_id") == rootId) replies.push_back(evalShown(state, kept, request));
    }
    return replies;
}

base::Value evalPage(const base::Value& all, long long page) {
    base::Value out = base::Value::array();
    const long long from = (page - 1) * kEvaluationPageSize;
    for (long long i = from; i < from + kEvaluationPageSize && i < static_cast<long long>(all.size()); ++i) {
        out.push_back(all[static_cast<std::size_t>(i)]);
    }
    return out;
}

// 1 or 2: every evaluation; 3 praise; 4 complaints. Newest first.
Reply goodsEvaluation(Context& c) {
    const auto goodsId = c.request().param("goods_id");
    if (!c.state().find("goods", "goods_id", goodsId)) return Reply::refuse("该商品不存在");
    const auto type = c.request().intParam("type");
    base::Value all = base::Value::array();
    const auto& kept = c.state().list("evaluations");
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (evalField(*it, "goods_id") != goodsId || !evalField(*it, "root_id").empty()) continue;
        const auto praise = evalField(*it, "is_praise");
        if ((type == 3 && praise != "1") || (type == 4 && praise != "0")) continue;
        auto shown = evalShown(c.state(), *it, c.request());
        shown["responds"] = evalReplies(c.state(), evalField(*it, "geval_id"), c.request());
        all.push_back(shown);
    }
    return Reply::ok(evalPage(all, c.request().page()));
}

Reply evaluationResponds(Context& c) {
    const auto rootId = c.request().param("target_geval_id");
    if (!c.state().find("evaluations", "geval_id", rootId)) return Reply::refuse("该评论不存在");
    return Reply::ok(evalPage(evalReplies(c.state(), rootId, c.request()), c.request().page()));
}

// target_geval_id 0 writes an evaluation; any other answers that evaluation or reply.
Reply respondsAdd(Context& c) {
    const auto goodsId = c.request().param("goods_id");
    if (!c.state().find("goods", "goods_id", goodsId)) return Reply::refuse("该商品不存在");
    const auto content = c.request().param("geval_content");
    if (content.empty()) return Reply::refuse("请输入评论内容");
    const auto memberId = c.memberId();
    const auto targetId = c.request().param("target_geval_id");
    base::Value record = {{"goods_id", goodsId},
                          {"member_id", memberId},
                          {"geval_content", content},
                          {"geval_addtime", evalNow()},
                          {"target_geval_id", targetId}};
    if (targetId == "0" || targetId.empty()) {
        const auto praise = c.request().param("is_praise");
        if (praise != "0" && praise != "1") return Reply::refuse("请选择好评或吐槽");
        record["is_praise"] = praise;
    } else {
        const auto* target = c.state().find("evaluations", "geval_id", targetId);
        if (!target || evalField(*target, "goods_id") != goodsId) return Reply::refuse("该评论不存在");
        const auto root = evalField(*target, "root_id").empty() ? targetId : evalField(*target, "root_id");
        const auto* rootRecord = c.state().find("evaluations", "geval_id", root);
        if (rootRecord && evalField(*rootRecord, "member_id") == memberId) return Reply::refuse("不能对自己的评论进行回复");
        record["root_id"] = root;
        record["target_member_id"] = evalField(*target, "member_id");
    }
    record["geval_id"] = std::to_string(c.state().nextNumber("geval_id", 300));
    c.state().append("evaluations", std::move(record));
    c.changed();
    return Reply::ok(targetId == "0" || targetId.empty() ? "评价成功" : "回复成功");
}

}  // namespace

base::Value goodsEvaluations(State& state, const std::string& goodsId, const Request& request) {
    base::Value out = base::Value::array();
    const auto& kept = state.list("evaluations");
    for (auto it = kept.rbegin(); it != kept.rend() && out.size() < 3; ++it) {
        if (evalField(*it, "goods_id") != goodsId || !evalField(*it, "root_id").empty()) continue;
        auto shown = evalShown(state, *it, request);
        shown["responds"] = evalReplies(state, evalField(*it, "geval_id"), request);
        out.push_back(shown);
    }
    return out;
}

void addEvaluationOperations(Registry& registry) {
    registry.add("goods", "goods_evaluation", Access::Open, goodsEvaluation);
    registry.add("goods", "goods_evaluation_responds", Access::Open, evaluationResponds);
    registry.add("member_index", "member_responds_add", Access::Member, respondsAdd);
}

}  // namespace sandbox
