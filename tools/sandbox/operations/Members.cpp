// Sign-in, registration with its SMS code, the member's own record, the push
// id, and members looked up by chat account.

#include <regex>

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kCodeSeconds = 600;
constexpr int kEmailType = 2;

bool isMobile(const std::string& text) {
    static const std::regex mobile("1[0-9]{10}");
    return std::regex_match(text, mobile);
}

bool isEmail(const std::string& text) {
    static const std::regex email("[^@\\s]+@[^@\\s]+\\.[^@\\s]+");
    return std::regex_match(text, email);
}

Reply login(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    if (username.empty() || password.empty()) return Reply::refuse("请输入用户名和密码");
    auto* member = c.state().memberByLogin(username);
    // One answer for an unknown name and a wrong password: names are not given away.
    if (!member || !c.state().checkPassword(*member, password)) return Reply::refuse("用户名或密码错误");
    auto& m = *member;
    m["member_old_login_time"] = m.value("member_login_time", base::Value(""));
    m["member_login_time"] = std::to_string(c.state().now());
    m["member_login_num"] = std::to_string(number(m.value("member_login_num", base::Value(0))) + 1);
    std::string key = c.state().signIn(m);
    c.changed();
    return Reply::ok(ownMember(m, r, key));
}

Reply sendRegistrationCode(Context& c) {
    std::string mobile = c.request().param("username");
    if (!isMobile(mobile)) return Reply::refuse("请输入正确的手机号");
    if (c.state().memberByLogin(mobile)) return Reply::refuse("该手机号已注册");
    std::string code = c.state().randomDigits(6);
    auto& codes = c.state().root()["codes"];
    if (!codes.is_object()) codes = base::Value::object();
    codes[mobile] = {{"code", code}, {"expires", c.state().now() + kCodeSeconds}};
    c.changed();
    if (c.services().announce) c.services().announce("SMS code for " + mobile + ": " + code);
    return Reply::ok("验证码已发送");
}

// The code sent to `mobile`, used up when it matches.
bool takeCode(Context& c, const std::string& mobile, const std::string& code) {
    auto& codes = c.state().root()["codes"];
    if (!codes.is_object() || !codes.contains(mobile)) return false;
    const auto& sent = codes[mobile];
    bool good = !code.empty() && text(sent.value("code", base::Value(""))) == code &&
                number(sent.value("expires", base::Value(0))) >= c.state().now();
    if (good) codes.erase(mobile);
    return good;
}

Reply registerMember(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    bool byEmail = r.intParam("type") == kEmailType;
    if (byEmail ? !isEmail(username) : !isMobile(username)) {
        return Reply::refuse(byEmail ? "请输入正确的邮箱" : "请输入正确的手机号");
    }
    if (password.size() < 6) return Reply::refuse("密码长度必须大于6位");
    if (password != r.param("password_confirm")) return Reply::refuse("两次输入的密码不一致");
    if (c.state().memberByLogin(username)) return Reply::refuse("该用户已注册");
    if (!byEmail && !takeCode(c, username, r.param("captcha"))) return Reply::refuse("验证码错误");

    long long highest = 0;
    for (const auto& m : c.state().list("members")) highest = std::max(highest, number(m.value("member_id", base::Value(0))));
    std::string id = std::to_string(c.state().nextNumber("member_id", highest));
    std::string now = std::to_string(c.state().now());
    base::Value member = {{"member_id", id},
                          {"member_name", username},
                          {"member_nick", username},
                          {"member_sex", "0"},
                          {"member_mobile", byEmail ? "" : username},
                          {"member_mobile_bind", byEmail ? "0" : "1"},
                          {"member_email", byEmail ? username : ""},
                          {"member_time", now},
                          {"member_login_num", "0"},
                          {"available_predeposit", "0.00"},
                          {"freeze_predeposit", "0.00"},
                          {"member_ava_dorlo", "0"},
                          {"member_rec_dorlo", "0"},
                          {"member_is_vip", "0"},
                          {"HX_userName", "kovi_" + id},
                          {"HX_userPwd", c.state().chatPassword("kovi_" + id)}};
    for (const char* social : {"member_qqopenid", "member_qqinfo", "member_wx_openid", "member_sinaopenid",
                               "member_sinainfo"}) {
        if (!r.param(social).empty()) member[social] = r.param(social);
    }
    c.state().setPassword(member, password);
    if (c.services().createChatAccount) {
        c.services().createChatAccount(text(member["HX_userName"]), text(member["HX_userPwd"]));
    }
    c.state().list("members").push_back(member);
    c.changed();
    if (byEmail) return Reply::ok("注册成功，请登录");
    auto& stored = c.state().list("members").back();
    return Reply::ok(ownMember(stored, r, c.state().signIn(stored)));
}

Reply memberInfo(Context& c) { return Reply::ok(ownMember(c.member(), c.request(), c.request().param("key"))); }

Reply savePushId(Context& c) {
    c.member()["member_cid"] = c.request().param("member_cid");
    c.changed();
    return Reply::ok("保存成功");
}

// The members behind a comma-separated list of chat accounts, for the names
// and pictures of chat partners; unknown accounts are left out.
Reply chatPartners(Context& c) {
    base::Value found = base::Value::array();
    std::string names = c.request().param("HX_userName") + ",";
    for (std::size_t start = 0, comma; (comma = names.find(',', start)) != std::string::npos; start = comma + 1) {
        std::string name = names.substr(start, comma - start);
        if (name.empty()) continue;
        for (const auto& m : c.state().list("members")) {
            if (text(m.value("HX_userName", base::Value(""))) == name) found.push_back(publicMember(m, c.request()));
        }
    }
    return Reply::ok(std::move(found));
}

}  // namespace

void addMemberOperations(Registry& registry) {
    registry.add("login", "index", Access::Open, login);
    registry.add("login", "registidentifycode", Access::Open, sendRegistrationCode);
    registry.add("login", "register", Access::Open, registerMember);
    registry.add("member_index", "member_info", Access::Member, memberInfo);
    registry.add("member_index", "update_cid", Access::Member, savePushId);
    registry.add("goods", "gethxavatar", Access::Open, chatPartners);
}

}  // namespace sandbox
