#include "tools/sandbox/operations/OrderPages.hpp"

#include <algorithm>
#include <vector>

#include "platform/base/Text.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kPageWaybillMax = 32;
constexpr std::size_t kEvaluationMax = 200;

bool pageWaybill(const std::string& nu) {
    return !nu.empty() && nu.size() <= kPageWaybillMax && std::all_of(nu.begin(), nu.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    });
}

OrderPage htmlPage(const std::string& title, const std::string& body, int status = 200) {
    return {status,
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
                "</title><style>body{font-family:sans-serif;margin:12px;color:#333}h3{color:#65c8d0}"
                "li{margin:8px 0}a{color:#65c8d0}"
                // A full-width control has no padding or border of its own,
                // which would widen it past the page's margin: the text box's
                // frame is its wrapper's.
                ".box{border:1px solid #ccc;padding:4px}"
                "textarea{width:100%;font-size:15px;border:0;padding:0}"
                ".send{width:100%;height:40px;background:#65c8d0;color:white;border:0;padding:0;font-size:15px}"
                ".error{color:#d9534f}.star{display:inline-block;white-space:nowrap;margin-right:6px}</style></head><body>" +
                body + "</body></html>"};
}

std::string pageField(const base::Value& record, const char* name) { return text(record.value(name, base::Value(""))); }

}  // namespace

OrderPage logisticsAnswer(const Request& request, const std::string& logisticsKey) {
    const auto nu = request.param("nu");
    if (request.param("key") != logisticsKey || request.param("com") != "shunfeng" || !pageWaybill(nu)) {
        return {400, "bad request", "text/plain; charset=utf-8"};
    }
    return {200, request.origin + "/logistics/trace?nu=" + nu, "text/plain; charset=utf-8"};
}

OrderPage trackingPage(State& state, const Request& request) {
    const auto nu = request.param("nu");
    if (!pageWaybill(nu)) return htmlPage("运单查询", "<p>运单号有误</p>", 404);
    const base::Value* shipped = nullptr;
    for (const auto& order : state.list("orders")) {
        if (pageField(order, "shipping_code") == nu) shipped = &order;
    }
    std::string body = "<h3>顺丰速运 " + nu + "</h3>";
    if (!shipped) return htmlPage("运单查询", body + "<p>暂无物流信息</p>");
    // The parcel moves on with the clock: a day to the hub, a day to the door.
    const auto sent = order_book::strictNumber(pageField(*shipped, "shipping_time")).value_or(state.now());
    const long long hours = std::max(0LL, (state.now() - sent) / 3600);
    std::vector<std::string> steps = {order_book::timeText(std::to_string(sent)) +
                                      " 卖家已发货，快递员已揽收"};
    if (hours >= 2) steps.push_back("快件已发往转运中心");
    if (hours >= 24) steps.push_back("快件已到达目的地城市");
    if (hours >= 36) steps.push_back("快递员正在派送");
    if (order_book::orderState(*shipped) >= 40) steps.push_back("已签收，感谢使用顺丰速运");
    body += "<ul>";
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) body += "<li>" + htmlEscaped(*it) + "</li>";
    body += "</ul>";
    return htmlPage("运单查询", body);
}

OrderPage evaluationPage(State& state, const Request& request, const Services& services) {
    const auto op = request.param("op");
    if (request.param("act") != "member_evaluate" || (op != "add" && op != "save")) {
        return htmlPage("Kovi", "<p>页面不存在</p>", 404);
    }
    auto* member = state.memberWithKey(request.param("key"));
    if (!member) return htmlPage("商品评价", "<p>请登录</p>", 403);
    auto id = order_book::strictNumber(request.param("order_id"));
    auto* order = id ? state.find("orders", "order_id", std::to_string(*id)) : nullptr;
    if (!order || !order_book::isBuyer(*order, *member) || order_book::flag(*order, "delete_state")) {
        return htmlPage("商品评价", "<p>订单不存在</p>", 404);
    }
    if (order_book::flag(*order, "evaluation_state")) return htmlPage("商品评价", "<h3>该订单已评价</h3><p>感谢您的评价</p>");
    if (order_book::orderState(*order) != 40) return htmlPage("商品评价", "<p>确认收货后才能评价</p>");

    const std::string action = "/wapofqiv/index.php?act=member_evaluate&op=save&order_id=" + std::to_string(*id) +
                               "&key=" + net::percentEncode(request.param("key"));
    std::string problem;
    if (op == "save" && request.method == "POST") {
        const auto scores = order_book::strictNumber(request.param("geval_scores"));
        const auto content = base::text::trim(request.param("geval_content"));
        const auto anonymous = request.param("geval_isanonymous");
        if (!scores || *scores < 1 || *scores > 5) {
            problem = "请选择评分";
        } else if (content.empty()) {
            problem = "请填写评价内容";
        } else if (base::text::length(content) > kEvaluationMax) {
            problem = "评价内容不能超过200个字";
        } else if (!anonymous.empty() && anonymous != "1") {
            problem = "参数错误";
        } else {
            Context context(state, request, services);
            context.setMember(member);
            order_book::evaluate(context, *order, content, *scores >= 4, static_cast<int>(*scores), anonymous == "1");
            OrderPage page{303, "", "text/html; charset=utf-8", true};
            page.location = "/wapofqiv/index.php?act=member_evaluate&op=add&order_id=" + std::to_string(*id) +
                            "&key=" + net::percentEncode(request.param("key"));
            return page;
        }
    } else if (op == "save") {
        const auto praise = request.param("praise");
        if (praise != "0" && praise != "1") return htmlPage("商品评价", "<p>请选择好评或吐槽</p>", 400);
        Context context(state, request, services);
        context.setMember(member);
        order_book::evaluate(context, *order, praise == "1" ? "好评！" : "不太满意", praise == "1");
        OrderPage page = htmlPage("商品评价", "<h3>评价成功</h3><p>感谢您的评价</p>");
        page.changed = true;
        return page;
    }
    std::string body = "<h3>订单 " + htmlEscaped(pageField(*order, "order_sn")) + "</h3><ul>";
    for (const auto& line : order->value("extend_order_goods", base::Value::array())) {
        body += "<li>" + htmlEscaped(pageField(line, "goods_name")) + " ￥" + htmlEscaped(pageField(line, "goods_price")) +
                "</li>";
    }
    body += "</ul>";
    if (!problem.empty()) body += "<p class=\"error\">" + htmlEscaped(problem) + "</p>";
    const auto chosen = request.param("geval_scores").empty() ? std::string("5") : request.param("geval_scores");
    body += "<form method=\"post\" action=\"" + htmlEscaped(action) + "\"><p>评分</p><p>";
    for (int stars = 5; stars >= 1; --stars) {
        const auto value = std::to_string(stars);
        body += "<label class=\"star\"><input type=\"radio\" name=\"geval_scores\" value=\"" + value + "\"" +
                (value == chosen ? " checked" : "") + "> " + value + "星</label> ";
    }
    body += "</p><div class=\"box\"><textarea name=\"geval_content\" rows=\"4\" maxlength=\"200\" "
            "placeholder=\"说说您对作品的评价\">" +
            htmlEscaped(request.param("geval_content")) + "</textarea></div>";
    body += "<p><label><input type=\"checkbox\" name=\"geval_isanonymous\" value=\"1\"" +
            std::string(request.param("geval_isanonymous") == "1" ? " checked" : "") + "> 匿名评价</label></p>";
    body += "<p><input type=\"submit\" class=\"send\" value=\"提交评价\"></p></form>";
    return htmlPage("商品评价", body);
}

}  // namespace sandbox
