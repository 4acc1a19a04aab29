// Accounts: sign-in with a password or a platform account, registration and
// its SMS code, the change of the login password and the two ways back in
// after a forgotten one. SMS codes are "sent" to the sandbox's log.

#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/Text.hpp"
#include "services/share/AccessToken.hpp"
#include "services/share/SharePlatforms.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr long long kAccountCodeSeconds = 600;
// A code takes this many guesses, the last of which spends it.
constexpr long long kAccountCodeTries = 3;
// One code a minute for an account; a few a minute in all.
constexpr long long kAccountCodeInterval = 60;
constexpr std::size_t kAccountCodesPerClientMinute = 10;
// Codes for one account and purpose within an hour from addresses its member
// has not signed in from: a client changing its address gets no more, and
// the member's own addresses never wait for them.
constexpr std::size_t kAccountCodesPerAccountHour = 5;
constexpr long long kAccountCodeHour = 3600;
// The addresses a member signed in from last, kept to know the member by.
constexpr std::size_t kAccountKnownClients = 5;
// Wrong guesses of a password before each further one waits, and the waits.
constexpr long long kAccountFreeGuesses = 5;
constexpr long long kAccountFirstWait = 60;
constexpr long long kAccountLongestWait = 24 * 3600;
// A sign-in's guesses slow down whoever makes them, never the member: they are
// counted by client address and name together, and past the free ones each
// answer is held back, a second more each time up to ten; the right password
// still passes. A count is forgotten ten minutes after its last guess.
constexpr long long kAccountLongestSignInHold = 10;
constexpr long long kAccountSignInMemory = 600;
constexpr const char* kAccountSignInBusy = "登录尝试过于频繁，请稍后再试";
constexpr const char* kAccountTooManyCodes = "验证码发送过于频繁，请稍后再试";
constexpr const char* kAccountMailUnconfirmed = "请先完成邮箱验证：验证码已发送至您的邮箱";
constexpr int kAccountEmailType = 2;
constexpr std::size_t kAccountMinimumPassword = 6;
constexpr const char* kAccountNotLinked = "请输入用户信息与第三方信息绑定";
constexpr const char* kAccountBadToken = "第三方账号验证失败，请重新授权";
constexpr const char* kAccountWrongPassword = "用户名或密码错误";

// The longest mail address a mail server takes.
constexpr std::size_t kAccountMaxEmail = 254;

// Checked by hand, not by a pattern: a pattern matched by recursion ran a
// worker's stack out on a long account text.
bool isAccountMobile(const std::string& text) {
    return text.size() == 11 && text.front() == '1' &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// One "@" between a name and a domain with a dot inside it, no spaces, and
// no longer than a mail server takes.
bool isAccountEmail(const std::string& text) {
    if (text.size() > kAccountMaxEmail) return false;
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
    if (std::any_of(text.begin(), text.end(), [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; })) {
        return false;
    }
    const auto domain = std::string_view(text).substr(at + 1);
    const auto dot = domain.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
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

// A member who registered by mail and has not confirmed the address yet.
bool mailUnconfirmed(const base::Value& m) { return text(m.value("member_email_confirmed", base::Value("1"))) == "0"; }

// The client's address among those the member is known by, the oldest
// forgotten first.
void rememberClient(Context& c, const base::Value& member) {
    auto& known = c.state().object("member_clients");
    auto& clients = known[text(member.value("member_id", base::Value("")))];
    if (!clients.is_array()) clients = base::Value::array();
    const auto& client = c.request().client;
    for (auto it = clients.begin(); it != clients.end();) {
        it = text(*it) == client ? clients.erase(it) : std::next(it);
    }
    clients.push_back(client);
    if (clients.size() > kAccountKnownClients) clients.erase(clients.begin());
}

bool knownClient(Context& c, const base::Value& member) {
    const auto& known = c.state().read().value("member_clients", base::Value::object());
    const auto id = text(member.value("member_id", base::Value("")));
    if (!known.is_object() || !known.contains(id) || !known[id].is_array()) return false;
    const auto& clients = known[id];
    return std::any_of(clients.begin(), clients.end(),
                       [&](const base::Value& at) { return text(at) == c.request().client; });
}

Reply signInMember(Context& c, base::Value& m) {
    if (mailUnconfirmed(m)) return Reply::refuse(kAccountMailUnconfirmed);
    m["member_old_login_time"] = m.value("member_login_time", base::Value(""));
    m["member_login_time"] = std::to_string(c.state().now());
    m["member_login_num"] = std::to_string(number(m.value("member_login_num", base::Value(0))) + 1);
    std::string key = c.state().signIn(m);
    rememberClient(c, m);
    c.changed();
    return Reply::ok(ownMember(m, c.request(), key));
}

// The refusal while the guesses counted under `slot` wait ("" when they need not).
std::string slotRefusal(Context& c, const std::string& slot, const std::string& refusal) {
    const auto& guesses = c.state().read().value("guesses", base::Value::object());
    if (!guesses.is_object() || !guesses.contains(slot)) return {};
    const long long wait = number(guesses[slot].value("until", base::Value(0))) - c.state().now();
    if (wait <= 0) return {};
    return refusal + std::to_string((wait + 59) / 60) + "分钟后再试";
}

void countSlotGuess(Context& c, const std::string& slot, bool right, long long longestWait) {
    auto& guesses = c.state().object("guesses");
    // A sign-in's count is forgotten a while after its last guess: names
    // nobody has would otherwise be kept for good.
    for (auto it = guesses.begin(); it != guesses.end();) {
        const long long until = number(it->value("until", base::Value(0)));
        const bool stale = it.key().starts_with("signin:") && until < c.state().now() - kAccountSignInMemory;
        it = stale ? guesses.erase(it) : std::next(it);
    }
    if (right) {
        if (guesses.contains(slot)) {
            guesses.erase(slot);
            c.changed();
        }
        return;
    }
    const long long wrong = number(guesses.value(slot, base::Value::object()).value("wrong", base::Value(0))) + 1;
    long long wait = 0;
    if (wrong >= kAccountFreeGuesses) {
        wait = kAccountFirstWait;
        for (long long n = kAccountFreeGuesses; n < wrong && wait < longestWait; ++n) wait *= 2;
        wait = std::min(wait, longestWait);
    }
    guesses[slot] = {{"wrong", wrong}, {"until", c.state().now() + wait}};
    c.changed();
}

// Seconds the answer to the next sign-in guess under `slot` is held back.
long long signInHold(Context& c, const std::string& slot) {
    const auto& guesses = c.state().read().value("guesses", base::Value::object());
    if (!guesses.is_object() || !guesses.contains(slot)) return 0;
    const long long wrong = number(guesses[slot].value("wrong", base::Value(0)));
    if (wrong < kAccountFreeGuesses) return 0;
    return std::min(wrong - kAccountFreeGuesses + 1, kAccountLongestSignInHold);
}

// The member of a name and password, or null with the refusal's text: one
// answer for an unknown name and a wrong password, so names are not given
// away; one client guessing at one name too often waits, and nobody else.
base::Value* memberWithPassword(Context& c, const std::string& username, const std::string& password,
                                std::string& refusal) {
    refusal = kAccountWrongPassword;
    // A name nobody has is guessed at as a member's is, and waits alike.
    const auto slot = "signin:" + c.request().client + ":" + username;
    if (const long long hold = signInHold(c, slot); hold > 0 && !c.holdAnswer(slot, double(hold))) {
        // One guess at a time per name: answers held in parallel would not slow anyone.
        refusal = kAccountSignInBusy;
        return nullptr;
    }
    auto* member = c.state().memberByLogin(username);
    static const base::Value nobody = base::Value::object();
    const bool right = c.state().checkPassword(member ? *member : nobody, password) && member;
    countSlotGuess(c, slot, right, 0);
    return right ? member : nullptr;
}

Reply passwordLogin(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    if (username.empty() || password.empty()) return Reply::refuse("请输入用户名和密码");
    std::string refusal;
    auto* member = memberWithPassword(c, username, password, refusal);
    if (!member) return Reply::refuse(refusal);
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
        std::string refusal;
        auto* member = memberWithPassword(c, username, r.param("password"), refusal);
        if (!member) return Reply::refuse(refusal);
        if (!linkPlatforms(c, *member, platforms)) return Reply::refuse("该第三方账号已关联其他Kovi账号");
        return signInMember(c, *member);
    }
    const auto* field = platforms.front();
    auto* member = memberWithPlatformId(c.state(), *field, r.param(field->idField));
    if (!member) return Reply::refuse(kAccountNotLinked);
    return signInMember(c, *member);
}

// Codes are kept per purpose: one asked for a registration does not reset a
// password. A code typed into the app is kept per client address too: one
// asked for from elsewhere neither holds up the owner's nor is spent by the
// owner's guesses, and the other way round.
std::string codeSlot(Context& c, const std::string& purpose, const std::string& account) {
    const bool typed = purpose == "register" || purpose == "reset";
    return purpose + ":" + account + (typed ? "@" + c.request().client : std::string());
}

// Why a new code cannot be sent now, or "" when it can: one code a minute for
// each account and purpose, and a few a minute from each client address, so
// codes cannot be asked for as fast as they can be guessed, and no client
// uses up anyone else's; a few an hour for each account from addresses its
// member is not known by.
std::string codeRequestProblem(Context& c, const std::string& purpose, const std::string& account) {
    const auto slot = codeSlot(c, purpose, account);
    const auto* member = c.state().memberByLogin(account);
    const bool known = member && knownClient(c, *member);
    const long long now = c.state().now();
    auto& requests = c.state().object("code_requests");
    // A budget shared by every client, kept by an earlier sandbox.
    requests.erase("recent");
    // Both keys first: adding one moves the other (an ordered object is a vector).
    if (!requests["clients"].is_object()) requests["clients"] = base::Value::object();
    if (!requests["last"].is_object()) requests["last"] = base::Value::object();
    if (!requests["accounts"].is_object()) requests["accounts"] = base::Value::object();
    auto& clients = requests["clients"];
    auto& accounts = requests["accounts"];
    const auto keepSince = [](base::Value& times, long long since) {
        for (auto it = times.begin(); it != times.end();) {
            base::Value kept = base::Value::array();
            for (const auto& at : *it) {
                if (number(at) > since) kept.push_back(at);
            }
            *it = std::move(kept);
            it = it->empty() ? times.erase(it) : std::next(it);
        }
    };
    keepSince(clients, now - 60);
    keepSince(accounts, now - kAccountCodeHour);
    auto& last = requests["last"];
    for (auto it = last.begin(); it != last.end();) {
        it = number(*it) <= now - kAccountCodeInterval ? last.erase(it) : std::next(it);
    }
    const auto client = c.request().client;
    const std::size_t fromClient = clients.contains(client) ? clients[client].size() : 0;
    if (last.contains(slot) || fromClient >= kAccountCodesPerClientMinute) return kAccountTooManyCodes;
    const auto accountKey = purpose + ":" + account;
    if (!known) {
        if (accounts.contains(accountKey) && accounts[accountKey].size() >= kAccountCodesPerAccountHour) {
            return kAccountTooManyCodes;
        }
        if (!accounts.contains(accountKey)) accounts[accountKey] = base::Value::array();
        accounts[accountKey].push_back(now);
    }
    last[slot] = now;
    if (!clients.contains(client)) clients[client] = base::Value::array();
    clients[client].push_back(now);
    return {};
}

// Sends a new code for `purpose` to a mobile number (or a mail address); its
// text, or the refusal's.
std::optional<std::string> sendCode(Context& c, const std::string& purpose, const std::string& account) {
    if (auto problem = codeRequestProblem(c, purpose, account); !problem.empty()) {
        c.changed();
        return std::nullopt;
    }
    const auto slot = codeSlot(c, purpose, account);
    std::string code = c.state().randomDigits(6);
    auto& codes = c.state().object("codes");
    codes[slot] = {{"code", code}, {"expires", c.state().now() + kAccountCodeSeconds}, {"tries", 0}};
    c.changed();
    if (c.services().announce) {
        c.services().announce((isAccountMobile(account) ? "SMS code for " : "mail code for ") + account + ": " + code);
    }
    return code;
}

// The code sent to `account` for `purpose`, used up when it matches. A wrong
// guess counts: after a few the code is spent, and only a new one will do.
bool takeCode(Context& c, const std::string& purpose, const std::string& account, const std::string& code) {
    auto& codes = c.state().object("codes");
    std::string slot = codeSlot(c, purpose, account);
    if (!codes.contains(slot)) return false;
    auto& sent = codes[slot];
    const bool live = number(sent.value("expires", base::Value(0))) >= c.state().now();
    const auto expected = text(sent.value("code", base::Value("")));
    const bool good = live && !code.empty() && code.size() == expected.size() &&
                      CRYPTO_memcmp(code.data(), expected.data(), code.size()) == 0;
    const long long tries = number(sent.value("tries", base::Value(0))) + 1;
    if (good || !live || tries >= kAccountCodeTries) {
        codes.erase(slot);
    } else {
        sent["tries"] = tries;
    }
    c.changed();
    return good;
}

// A registration's code goes to the mobile number, or to the mail address of
// a registration by mail.
Reply sendRegistrationCode(Context& c) {
    std::string account = c.request().param("username");
    const bool mail = isAccountEmail(account);
    if (!mail && !isAccountMobile(account)) return Reply::refuse("请输入正确的手机号");
    if (c.state().memberByLogin(account)) return Reply::refuse(mail ? "该邮箱已注册" : "该手机号已注册");
    if (!sendCode(c, "register", account)) return Reply::refuse(kAccountTooManyCodes);
    return Reply::ok("验证码已发送");
}

// A new password, twice: the refusal's text, or empty when it will do.
std::string passwordProblem(const std::string& password, const std::string& confirm) {
    if (base::text::length(password) < kAccountMinimumPassword) return "密码长度必须大于6位";
    if (password != confirm) return "两次输入的密码不一致";
    return {};
}

// A new member's public name until they choose one: their login with its
// middle hidden ("139****5678", "l***@example.com"), so other members never
// read a mobile number or a mail address.
std::string maskedLogin(const std::string& login, bool byEmail) {
    if (byEmail) {
        const auto at = login.find('@');
        return login.substr(0, std::min<std::size_t>(1, at)) + "***" + login.substr(at);
    }
    return login.substr(0, 3) + "****" + login.substr(login.size() - 4);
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
    // A mail address is confirmed by a code like a mobile number: the one
    // asked for before registering, or the one mailed now and confirmed later.
    const bool confirmed = !r.param("captcha").empty() || !byEmail;
    if (confirmed && !takeCode(c, "register", username, r.param("captcha"))) return Reply::refuse("验证码错误");

    long long highest = 0;
    for (const auto& m : c.state().list("members")) highest = std::max(highest, number(m.value("member_id", base::Value(0))));
    std::string id = std::to_string(c.state().nextNumber("member_id", highest));
    std::string now = std::to_string(c.state().now());
    base::Value member = {{"member_id", id},
                          {"member_name", username},
                          {"member_nick", maskedLogin(username, byEmail)},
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
    if (byEmail) member["member_email_confirmed"] = confirmed ? "1" : "0";
    linkPlatforms(c, member, platforms);
    c.state().setPassword(member, password);
    if (c.services().createChatAccount) {
        c.services().createChatAccount(text(member["HX_userName"]), text(member["HX_userPwd"]));
    }
    c.state().list("members").push_back(member);
    c.changed();
    if (byEmail && confirmed) return Reply::ok("注册成功，请登录");
    if (byEmail) {
        if (auto code = sendCode(c, "confirm", username); code && c.services().announce) {
            c.services().announce("confirm " + username + " at " + r.origin +
                                  "/mobile/index.php?act=login&op=email_confirm&username=" + username + "&captcha=" + *code);
        }
        return Reply::ok("注册成功，请查收邮件中的验证码完成验证后登录");
    }
    auto& stored = c.state().list("members").back();
    rememberClient(c, stored);
    return Reply::ok(ownMember(stored, r, c.state().signIn(stored)));
}

// The code mailed at a registration by mail confirms the address.
Reply confirmMail(Context& c) {
    const auto& r = c.request();
    const auto address = r.param("username");
    auto* member = c.state().find("members", "member_email", address);
    if (!member || !mailUnconfirmed(*member)) return Reply::refuse("验证码错误");
    if (!takeCode(c, "confirm", address, r.param("captcha"))) return Reply::refuse("验证码错误");
    (*member)["member_email_confirmed"] = "1";
    c.changed();
    return Reply::ok("邮箱验证成功，请登录");
}

Reply sendResetCode(Context& c) {
    std::string mobile = c.request().param("username");
    if (!isAccountMobile(mobile)) return Reply::refuse("请输入正确的手机号");
    if (!c.state().find("members", "member_mobile", mobile)) return Reply::refuse("该手机号未注册");
    if (!sendCode(c, "reset", mobile)) return Reply::refuse(kAccountTooManyCodes);
    return Reply::ok("验证码已发送");
}

// Every session of the member ends: whoever had the old password is out.
void endSessions(State& state, const base::Value& member) {
    auto& sessions = state.object("sessions");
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
    c.changed();
    if (!codeRequestProblem(c, "mail", address).empty()) {
        return Reply::refuse(kAccountTooManyCodes);
    }
    if (c.state().find("members", "member_email", address) && c.services().announce) {
        c.services().announce("password reset mail for " + address + " (not sent: the sandbox sends no mail)");
    }
    return Reply::ok("如该邮箱已注册，重置密码的邮件已发出，请查收");
}

Reply changePassword(Context& c) {
    const auto& r = c.request();
    auto& member = c.member();
    if (auto wait = guessRefusal(c, member, "login"); !wait.empty()) return Reply::refuse(wait);
    const bool right = c.state().checkPassword(member, r.param("userpwd"));
    countGuess(c, member, "login", right);
    if (!right) return Reply::refuse("当前密码错误");
    std::string password = r.param("password");
    if (auto problem = passwordProblem(password, r.param("confirm_password")); !problem.empty()) {
        return Reply::refuse(problem);
    }
    c.state().setPassword(member, password);
    c.changed();
    return Reply::ok("密码修改成功");
}

std::string guessSlot(const base::Value& member, const std::string& kind) {
    return kind + ":" + text(member.value("member_id", base::Value("")));
}

}  // namespace

std::string guessRefusal(Context& c, const base::Value& member, const std::string& kind) {
    return slotRefusal(c, guessSlot(member, kind), kind == "pay" ? "支付密码错误次数过多，请" : "密码错误次数过多，请");
}

void countGuess(Context& c, const base::Value& member, const std::string& kind, bool right) {
    countSlotGuess(c, guessSlot(member, kind), right, kAccountLongestWait);
}

bool takeResetCode(Context& c, const std::string& mobile, const std::string& code) {
    return takeCode(c, "reset", mobile, code);
}

void addAccountOperations(Registry& registry) {
    registry.add("login", "index", Access::Open, passwordLogin);
    registry.add("login", "third_party_login", Access::Open, socialLogin);
    registry.add("login", "registidentifycode", Access::Open, sendRegistrationCode);
    registry.add("login", "register", Access::Open, registerMember);
    registry.add("login", "email_confirm", Access::Open, confirmMail);
    registry.add("login", "forgetidentifycode", Access::Open, sendResetCode);
    registry.add("member_pwd", "forget_pwd", Access::Open, resetPassword);
    registry.add("login", "find_password", Access::Open, mailPasswordReset);
    registry.add("member_index", "modify_pwd", Access::Member, changePassword);
}

}  // namespace sandbox
