// Accounts: sign-in with a password or a platform account, registration and
// its SMS code, the change of the login password and the two ways back in
// after a forgotten one. SMS codes are "sent" to the sandbox's log.

#include <regex>
#include <vector>

#include "platform/base/Text.hpp"
#include "services/share/AccessToken.hpp"
#include "services/share/SharePlatforms.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kAccountCodeSeconds = 600;
constexpr int kAccountEmailType = 2;
constexpr std::size_t kAccountMinimumPassword = 6;
constexpr const char* kAccountNotLinked = "请输入用户信息与第三方信息绑定";
constexpr const char* kAccountBadToken = "第三方账号验证失败，请重新授权";
constexpr const char* kAccountWrongPassword = "用户名或密码错误";

bool isAccountMobile(const std::string& text) {
    static const std::regex mobile("1[0-9]{10}");
    return std::regex_match(text, mobile);
}

bool isAccountEmail(const std::string& text) {
    static const std::regex email("[^@\\s]+@[^@\\s]+\\.[^@\\s]+");
    return std::regex_match(text, email);
}

// A platform account field of a member: the id and, where the platform has
// one, the name that goes with it.
struct PlatformField {
    const char* platform;
    const char* idField;
    const char* nameField;  // null: none
};

constexpr PlatformField kPlatformFields[] = {
    {share::platform::kQQ, "member_qqopenid", "member_qqinfo"},
    {share::platform::kWechatSession, "member_wx_openid", nullptr},
    {share::platform::kSina, "member_sinaopenid", "member_sinainfo"},
};

// The platform accounts of a request whose access token the share service
// issued for their user id; ids without one are not taken.
std::vector<const PlatformField*> verifiedPlatforms(Context& c) {
    const auto& r = c.request();
    std::vector<const PlatformField*> verified;
    for (const auto& field : kPlatformFields) {
        std::string id = r.param(field.idField);
        if (!id.empty() && share::isAccessTokenFor(r.param("access_token"), c.services().shareAppKey, field.platform, id)) {
            verified.push_back(&field);
        }
    }
    return verified;
}

bool hasPlatformIds(const Request& r) {
    for (const auto& field : kPlatformFields) {
        if (!r.param(field.idField).empty()) return true;
    }
    return false;
}

base::Value* memberWithPlatformId(State& state, const PlatformField& field, const std::string& id) {
    return state.find("members", field.idField, id);
}

// Links the verified platform accounts to `member`; false (and nothing linked)
// when one of them already belongs to another member.
bool linkPlatforms(Context& c, base::Value& member, const std::vector<const PlatformField*>& platforms) {
    const auto& r = c.request();
    std::string memberId = text(member.value("member_id", base::Value("")));
    for (const auto* field : platforms) {
        auto* owner = memberWithPlatformId(c.state(), *field, r.param(field->idField));
        if (owner && text(owner->value("member_id", base::Value(""))) != memberId) return false;
    }
    for (const auto* field : platforms) {
        member[field->idField] = r.param(field->idField);
        if (field->nameField) member[field->nameField] = r.param(field->nameField);
    }
    return true;
}

Reply signInMember(Context& c, base::Value& m) {
    m["member_old_login_time"] = m.value("member_login_time", base::Value(""));
    m["member_login_time"] = std::to_string(c.state().now());
    m["member_login_num"] = std::to_string(number(m.value("member_login_num", base::Value(0))) + 1);
    std::string key = c.state().signIn(m);
    c.changed();
    return Reply::ok(ownMember(m, c.request(), key));
}

// The member of a name and password, or null: one answer for an unknown name
// and a wrong password, so names are not given away.
base::Value* memberWithPassword(Context& c, const std::string& username, const std::string& password) {
    auto* member = c.state().memberByLogin(username);
    return member && c.state().checkPassword(*member, password) ? member : nullptr;
}

Reply passwordLogin(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    if (username.empty() || password.empty()) return Reply::refuse("请输入用户名和密码");
    auto* member = memberWithPassword(c, username, password);
    if (!member) return Reply::refuse(kAccountWrongPassword);
    return signInMember(c, *member);
}

// With a name and password: signs that member in and links the platform
// account to it. Without: signs in the member the platform account belongs to.
Reply socialLogin(Context& c) {
    const auto& r = c.request();
    auto platforms = verifiedPlatforms(c);
    if (platforms.empty()) return Reply::refuse(kAccountBadToken);
    std::string username = r.param("username");
    if (!username.empty()) {
        auto* member = memberWithPassword(c, username, r.param("password"));
        if (!member) return Reply::refuse(kAccountWrongPassword);
        if (!linkPlatforms(c, *member, platforms)) return Reply::refuse("该第三方账号已关联其他Kovi账号");
        return signInMember(c, *member);
    }
    const auto* field = platforms.front();
    auto* member = memberWithPlatformId(c.state(), *field, r.param(field->idField));
    if (!member) return Reply::refuse(kAccountNotLinked);
    return signInMember(c, *member);
}

// Codes are kept per purpose: one asked for a registration does not reset a password.
std::string codeSlot(const std::string& purpose, const std::string& mobile) { return purpose + ":" + mobile; }

void sendCode(Context& c, const std::string& purpose, const std::string& mobile) {
    std::string code = c.state().randomDigits(6);
    auto& codes = c.state().root()["codes"];
    if (!codes.is_object()) codes = base::Value::object();
    codes[codeSlot(purpose, mobile)] = {{"code", code}, {"expires", c.state().now() + kAccountCodeSeconds}};
    c.changed();
    if (c.services().announce) c.services().announce("SMS code for " + mobile + ": " + code);
}

// The code sent to `mobile` for `purpose`, used up when it matches.
bool takeCode(Context& c, const std::string& purpose, const std::string& mobile, const std::string& code) {
    auto& codes = c.state().root()["codes"];
    std::string slot = codeSlot(purpose, mobile);
    if (!codes.is_object() || !codes.contains(slot)) return false;
    const auto& sent = codes[slot];
    bool good = !code.empty() && text(sent.value("code", base::Value(""))) == code &&
                number(sent.value("expires", base::Value(0))) >= c.state().now();
    if (good) codes.erase(slot);
    return good;
}

Reply sendRegistrationCode(Context& c) {
    std::string mobile = c.request().param("username");
    if (!isAccountMobile(mobile)) return Reply::refuse("请输入正确的手机号");
    if (c.state().memberByLogin(mobile)) return Reply::refuse("该手机号已注册");
    sendCode(c, "register", mobile);
    return Reply::ok("验证码已发送");
}

// A new password, twice: the refusal's text, or empty when it will do.
std::string passwordProblem(const std::string& password, const std::string& confirm) {
    if (base::text::length(password) < kAccountMinimumPassword) return "密码长度必须大于6位";
    if (password != confirm) return "两次输入的密码不一致";
    return {};
}

Reply registerMember(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    bool byEmail = r.intParam("type") == kAccountEmailType;
    if (byEmail ? !isAccountEmail(username) : !isAccountMobile(username)) {
        return Reply::refuse(byEmail ? "请输入正确的邮箱" : "请输入正确的手机号");
    }
    if (auto problem = passwordProblem(password, r.param("password_confirm")); !problem.empty()) {
        return Reply::refuse(problem);
    }
    if (c.state().memberByLogin(username)) return Reply::refuse("该用户已注册");
    auto platforms = verifiedPlatforms(c);
    if (hasPlatformIds(r) && platforms.empty()) return Reply::refuse(kAccountBadToken);
    for (const auto* field : platforms) {
        if (memberWithPlatformId(c.state(), *field, r.param(field->idField))) {
            return Reply::refuse("该第三方账号已关联其他Kovi账号");
        }
    }
    if (!byEmail && !takeCode(c, "register", username, r.param("captcha"))) return Reply::refuse("验证码错误");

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
    linkPlatforms(c, member, platforms);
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

Reply sendResetCode(Context& c) {
    std::string mobile = c.request().param("username");
    if (!isAccountMobile(mobile)) return Reply::refuse("请输入正确的手机号");
    if (!c.state().find("members", "member_mobile", mobile)) return Reply::refuse("该手机号未注册");
    sendCode(c, "reset", mobile);
    return Reply::ok("验证码已发送");
}

// Every session of the member ends: whoever had the old password is out.
void endSessions(State& state, const base::Value& member) {
    auto& sessions = state.root()["sessions"];
    if (!sessions.is_object()) return;
    std::string memberId = text(member.value("member_id", base::Value("")));
    for (auto it = sessions.begin(); it != sessions.end();) {
        it = text(*it) == memberId ? sessions.erase(it) : std::next(it);
    }
}

Reply resetPassword(Context& c) {
    const auto& r = c.request();
    std::string mobile = r.param("username");
    std::string password = r.param("password");
    if (auto problem = passwordProblem(password, r.param("confirm_password")); !problem.empty()) {
        return Reply::refuse(problem);
    }
    auto* member = c.state().find("members", "member_mobile", mobile);
    if (!member || !takeCode(c, "reset", mobile, r.param("captcha"))) return Reply::refuse("验证码错误");
    c.state().setPassword(*member, password);
    endSessions(c.state(), *member);
    c.changed();
    return Reply::ok("密码修改成功");
}

// The sandbox sends no mail; it says so in its log when the address is known.
// The answer is the same either way, so addresses are not given away.
Reply mailPasswordReset(Context& c) {
    std::string address = c.request().param("member_name");
    if (!isAccountEmail(address)) return Reply::refuse("请输入正确的邮箱");
    if (c.state().find("members", "member_email", address) && c.services().announce) {
        c.services().announce("password reset mail for " + address + " (not sent: the sandbox sends no mail)");
    }
    return Reply::ok("如该邮箱已注册，重置密码的邮件已发出，请查收");
}

Reply changePassword(Context& c) {
    const auto& r = c.request();
    auto& member = c.member();
    if (!c.state().checkPassword(member, r.param("userpwd"))) return Reply::refuse("当前密码错误");
    std::string password = r.param("password");
    if (auto problem = passwordProblem(password, r.param("confirm_password")); !problem.empty()) {
        return Reply::refuse(problem);
    }
    c.state().setPassword(member, password);
    c.changed();
    return Reply::ok("密码修改成功");
}

}  // namespace

bool takeResetCode(Context& c, const std::string& mobile, const std::string& code) {
    return takeCode(c, "reset", mobile, code);
}

void addAccountOperations(Registry& registry) {
    registry.add("login", "index", Access::Open, passwordLogin);
    registry.add("login", "third_party_login", Access::Open, socialLogin);
    registry.add("login", "registidentifycode", Access::Open, sendRegistrationCode);
    registry.add("login", "register", Access::Open, registerMember);
    registry.add("login", "forgetidentifycode", Access::Open, sendResetCode);
    registry.add("member_pwd", "forget_pwd", Access::Open, resetPassword);
    registry.add("login", "find_password", Access::Open, mailPasswordReset);
    registry.add("member_index", "modify_pwd", Access::Member, changePassword);
}

}  // namespace sandbox
