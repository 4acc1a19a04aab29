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
#include "platform/net/UrlEncoding.hpp"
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
// Answers that tell whether a number or address has an account (a code asked
// for, a registration tried) given to one client address within a minute:
// enough for its members to register and reset, whoever else shares the
// address, too few to find out which numbers are members'.
constexpr std::size_t kAccountLookUpsPerClientMinute = 20;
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
constexpr const char* kAccountMailUnconfirmed = "请先打开验证邮件中的链接完成注册";
constexpr const char* kAccountMailSent = "验证邮件已发送，请打开邮件中的链接完成注册";
constexpr int kAccountEmailType = 2;
// A registration by mail waits this long for its address to be confirmed;
// until then it holds nothing, and the address's owner may register too.
constexpr long long kAccountMailLinkSeconds = 24 * 3600;
// A mailed link that sets a new password works this long, once.
constexpr long long kAccountResetLinkSeconds = 3600;
// New members (and registrations waiting for their mail) from one client
// address within an hour.
constexpr std::size_t kAccountRegistrationsPerClientHour = 10;
constexpr const char* kAccountTooManyRegistrations = "注册过于频繁，请稍后再试";
// Passwords as the app's screens take them, each rule said the way those
// screens say it: a registration's from six characters on, a password set in
// place of an old or forgotten one from seven.
struct PasswordRule {
    std::size_t minimum;
    // What a refusal and a form say of the length.
    const char* length;
};
constexpr PasswordRule kAccountRegistrationPassword = {6, "不能少于6位"};
constexpr PasswordRule kAccountNewPassword = {7, "必须大于6位"};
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

// The form mail addresses are kept and compared in: "TWIN@x.com",
// "twin@X.COM" and the full-width "ｔｗｉｎ@x.com" are one address, so one member.
std::string mailKey(const std::string& typed) { return base::text::foldedForMatching(typed); }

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

// A member's fields that link the request's verified platform accounts.
base::Value platformLinks(Context& c, const std::vector<const PlatformField*>& platforms) {
    base::Value links = base::Value::object();
    for (const auto* field : platforms) {
        links[field->idField] = c.request().param(field->idField);
        if (field->nameField) links[field->nameField] = c.request().param(field->nameField);
    }
    return links;
}

// Links those accounts to `member`; false (and nothing linked) when one of
// them already belongs to another member.
bool linkPlatforms(State& state, base::Value& member, const base::Value& links) {
    std::string memberId = text(member.value("member_id", base::Value("")));
    for (const auto& field : kPlatformFields) {
        if (!links.contains(field.idField)) continue;
        auto* owner = memberWithPlatformId(state, field, text(links[field.idField]));
        if (owner && text(owner->value("member_id", base::Value(""))) != memberId) return false;
    }
    for (const auto& [name, value] : links.items()) member[name] = value;
    return true;
}

// A member an earlier sandbox made at a registration by mail before the
// address was confirmed; nothing confirms one any more.
bool mailUnconfirmed(const base::Value& m) { return text(m.value("member_email_confirmed", base::Value("1"))) == "0"; }

// The member a login names. Such an unconfirmed one holds neither its address
// nor a session: its registration has lapsed, and the address's owner may
// register it.
base::Value* memberOf(Context& c, const std::string& login) {
    auto* member = c.state().memberByLogin(login);
    return member && !mailUnconfirmed(*member) ? member : nullptr;
}

// Keeps in each list of times under `times` those after `since`; empty lists go.
void keepTimesSince(base::Value& times, long long since) {
    for (auto it = times.begin(); it != times.end();) {
        base::Value kept = base::Value::array();
        if (it->is_array()) {
            for (const auto& at : *it) {
                if (number(at) > since) kept.push_back(at);
            }
        }
        *it = std::move(kept);
        it = it->empty() ? times.erase(it) : std::next(it);
    }
}

// Entries of `entries` (by token) whose "expires" has passed go.
void dropLapsed(State& state, base::Value& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        it = number(it->value("expires", base::Value(0))) < state.now() ? entries.erase(it) : std::next(it);
    }
}

// Whether the client may register another member this hour: one address
// cannot make accounts (each with its chat account) as fast as it can ask.
bool registrationAllowed(Context& c) {
    auto& byClient = c.state().object("registrations");
    keepTimesSince(byClient, c.state().now() - kAccountCodeHour);
    const auto& client = c.request().client;
    return !byClient.contains(client) || byClient[client].size() < kAccountRegistrationsPerClientHour;
}

// Counts a look-up of whether an account exists against the client
// address's budget, as a sign-in's guess counts; false, and nothing told,
// once this minute's is spent.
bool lookUpAllowed(Context& c) {
    auto& byClient = c.state().object("account_lookups");
    keepTimesSince(byClient, c.state().now() - 60);
    c.changed();
    const auto& client = c.request().client;
    if (byClient.contains(client) && byClient[client].size() >= kAccountLookUpsPerClientMinute) return false;
    if (!byClient.contains(client)) byClient[client] = base::Value::array();
    byClient[client].push_back(c.state().now());
    return true;
}

void noteRegistration(Context& c) {
    auto& byClient = c.state().object("registrations");
    const auto& client = c.request().client;
    if (!byClient.contains(client)) byClient[client] = base::Value::array();
    byClient[client].push_back(c.state().now());
    c.changed();
}

// The sandbox sends no mail: what it would send is logged.
void mailTo(Context& c, const std::string& address, const std::string& what) {
    if (c.services().announce) c.services().announce("mail to " + address + ": " + what);
}

// A mailed link to one of the sandbox's pages. Its own address, never the
// one a request named: a link carries a secret to the address's owner, and a
// forged Host would send it elsewhere.
std::string mailLink(Context& c, const std::string& op, const std::string& token) {
    return c.services().origin + "/wapofqiv/index.php?act=login&op=" + op + "&token=" + token;
}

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
    return Reply::ok(ownMember(c.state(), m, c.request(), key));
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
    auto* member = memberOf(c, username);
    static const base::Value nobody = base::Value::object();
    const bool right = c.state().checkPassword(member ? *member : nobody, password) && member;
    countSlotGuess(c, slot, right, 0);
    return right ? member : nullptr;
}

// Whether `login` is a mail address whose registration waits for its link
// and `password` the one it was made with: its maker is told what to do. A
// few of them are tried, each as dear as a sign-in.
bool waitsForItsMail(Context& c, const std::string& login, const std::string& password) {
    constexpr int kTried = 3;
    const auto address = mailKey(login);
    if (!isAccountEmail(address)) return false;
    const auto& waiting = c.state().read().value("mail_registrations", base::Value::object());
    if (!waiting.is_object()) return false;
    int tried = 0;
    for (const auto& [token, entry] : waiting.items()) {
        if (text(entry.value("address", base::Value(""))) != address ||
            number(entry.value("expires", base::Value(0))) < c.state().now()) {
            continue;
        }
        const base::Value holder{{"password", entry.value("password", base::Value())}};
        if (c.state().checkPassword(holder, password)) return true;
        if (++tried == kTried) break;
    }
    return false;
}

Reply passwordLogin(Context& c) {
    const auto& r = c.request();
    std::string username = r.param("username");
    std::string password = r.param("password");
    if (username.empty() || password.empty()) return Reply::refuse("请输入用户名和密码");
    std::string refusal;
    auto* member = memberWithPassword(c, username, password, refusal);
    if (!member && refusal == kAccountWrongPassword && waitsForItsMail(c, username, password)) {
        refusal = kAccountMailUnconfirmed;
    }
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
        if (!linkPlatforms(c.state(), *member, platformLinks(c, platforms))) {
            return Reply::refuse("该第三方账号已关联其他Kovi账号");
        }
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
    const auto* member = memberOf(c, account);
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
    keepTimesSince(clients, now - 60);
    keepTimesSince(accounts, now - kAccountCodeHour);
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

// A new code for `purpose`, sent to a mobile number (or a mail address)
// whatever the budgets say; its text.
std::string issueCode(Context& c, const std::string& purpose, const std::string& account) {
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

// Sends a new code for `purpose` within the budgets; its text, or nothing
// when it may not be sent now.
std::optional<std::string> sendCode(Context& c, const std::string& purpose, const std::string& account) {
    if (auto problem = codeRequestProblem(c, purpose, account); !problem.empty()) {
        c.changed();
        return std::nullopt;
    }
    return issueCode(c, purpose, account);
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
    const std::string typed = c.request().param("username");
    const bool mail = isAccountEmail(mailKey(typed));
    const std::string account = mail ? mailKey(typed) : typed;
    if (!mail && !isAccountMobile(account)) return Reply::refuse("请输入正确的手机号");
    if (!lookUpAllowed(c)) return Reply::refuse(kAccountTooManyCodes);
    if (memberOf(c, account)) return Reply::refuse(mail ? "该邮箱已注册" : "该手机号已注册");
    if (!sendCode(c, "register", account)) return Reply::refuse(kAccountTooManyCodes);
    return Reply::ok("验证码已发送");
}

// A new password, twice: the refusal's text, or empty when it will do.
std::string passwordProblem(const std::string& password, const std::string& confirm, const PasswordRule& rule) {
    if (base::text::length(password) < rule.minimum) return std::string("密码长度") + rule.length;
    if (password != confirm) return "两次输入的密码不一致";
    return {};
}

// A new member's public name until they choose one: their login with its
// middle hidden ("139****5678", "l***@example.com"), so other members never
// read a mobile number or a mail address.
std::string maskedLogin(const std::string& login, bool byEmail) {
    if (byEmail) {
        const auto at = login.find('@');
        // Its first character whole, however many bytes it takes.
        return base::text::firstCharacter(login.substr(0, at)) + "***" + login.substr(at);
    }
    return login.substr(0, 3) + "****" + login.substr(login.size() - 4);
}

// A new member's record, numbered after every other: a mobile number's or a
// mail address's. The password and the chat account are the caller's to add.
base::Value newMember(Context& c, const std::string& login, bool byEmail) {
    long long highest = 0;
    for (const auto& m : c.state().list("members")) highest = std::max(highest, number(m.value("member_id", base::Value(0))));
    std::string id = std::to_string(c.state().nextNumber("member_id", highest));
    std::string now = std::to_string(c.state().now());
    return {{"member_id", id},
            {"member_name", login},
            {"member_nick", maskedLogin(login, byEmail)},
            {"member_mobile", byEmail ? "" : login},
            {"member_mobile_bind", byEmail ? "0" : "1"},
            {"member_email", byEmail ? login : ""},
            {"member_time", now},
            {"member_login_num", "0"},
            {"available_predeposit", "0.00"},
            {"freeze_predeposit", "0.00"},
            {"member_ava_dorlo", "0"},
            {"member_rec_dorlo", "0"},
            {"member_is_vip", "0"}};
}

// A confirmed address is the member's alone: a record an earlier sandbox
// kept of an unconfirmed registration of it goes (it never signed in, so
// nothing else names it).
void dropUnconfirmed(Context& c, const std::string& address) {
    auto* stale = c.state().memberByLogin(address);
    if (!stale || !mailUnconfirmed(*stale)) return;
    const auto id = text(stale->value("member_id", base::Value("")));
    auto& members = c.state().list("members");
    for (auto it = members.begin(); it != members.end();) {
        it = text(it->value("member_id", base::Value(""))) == id ? members.erase(it) : std::next(it);
    }
}

// A registration by mail without a code: nothing is made until the link
// mailed to the address is opened, so an address nobody confirms holds
// nothing and its owner may register it all the same.
Reply awaitMailConfirmation(Context& c, const std::string& address, const std::string& password,
                            const base::Value& links) {
    auto& waiting = c.state().object("mail_registrations");
    dropLapsed(c.state(), waiting);
    base::Value holder = base::Value::object();
    c.state().setPassword(holder, password);
    const auto token = c.state().randomHex(16);
    waiting[token] = {{"address", address},
                      {"password", holder["password"]},
                      {"links", links},
                      {"expires", c.state().now() + kAccountMailLinkSeconds}};
    noteRegistration(c);
    mailTo(c, address, "open " + mailLink(c, "email_confirm", token) +
                           " to finish registering (ignore it if you did not register)");
    return Reply::ok(kAccountMailSent);
}

Reply registerMember(Context& c) {
    const auto& r = c.request();
    bool byEmail = r.intParam("type") == kAccountEmailType;
    std::string username = byEmail ? mailKey(r.param("username")) : r.param("username");
    std::string password = r.param("password");
    if (byEmail ? !isAccountEmail(username) : !isAccountMobile(username)) {
        return Reply::refuse(byEmail ? "请输入正确的邮箱" : "请输入正确的手机号");
    }
    if (auto problem = passwordProblem(password, r.param("password_confirm"), kAccountRegistrationPassword); !problem.empty()) {
        return Reply::refuse(problem);
    }
    if (!lookUpAllowed(c)) return Reply::refuse(kAccountTooManyRegistrations);
    if (memberOf(c, username)) return Reply::refuse("该用户已注册");
    auto platforms = verifiedPlatforms(c);
    if (hasPlatformIds(r) && platforms.empty()) return Reply::refuse(kAccountBadToken);
    for (const auto* field : platforms) {
        if (memberWithPlatformId(c.state(), *field, r.param(field->idField))) {
            return Reply::refuse("该第三方账号已关联其他Kovi账号");
        }
    }
    if (!registrationAllowed(c)) return Reply::refuse(kAccountTooManyRegistrations);
    // A mail address is confirmed by a code like a mobile number (the one
    // asked for before registering), or by the link mailed now.
    if (byEmail && r.param("captcha").empty()) {
        return awaitMailConfirmation(c, username, password, platformLinks(c, platforms));
    }
    if (!takeCode(c, "register", username, r.param("captcha"))) return Reply::refuse("验证码错误");

    base::Value member = newMember(c, username, byEmail);
    openChatAccount(c.state(), c.services(), member);
    linkPlatforms(c.state(), member, platformLinks(c, platforms));
    c.state().setPassword(member, password);
    if (byEmail) dropUnconfirmed(c, username);
    c.state().list("members").push_back(member);
    noteRegistration(c);
    if (byEmail) return Reply::ok("注册成功，请登录");
    auto& stored = c.state().list("members").back();
    rememberClient(c, stored);
    return Reply::ok(ownMember(c.state(), stored, r, c.state().signIn(stored)));
}

// A code for a forgotten password, or for a new pay password: to a mobile
// number, or to a member's confirmed mail address (a member without a
// mobile number sets a pay password with it).
Reply sendResetCode(Context& c) {
    const std::string typed = c.request().param("username");
    if (const auto address = mailKey(typed); isAccountEmail(address)) {
        if (!codeRequestProblem(c, "reset", address).empty()) {
            c.changed();
            return Reply::refuse(kAccountTooManyCodes);
        }
        c.changed();
        // The same answer for an address nobody has: addresses are not given away.
        if (memberOf(c, address)) issueCode(c, "reset", address);
        return Reply::ok("验证码已发送至您的邮箱，请查收");
    }
    if (!isAccountMobile(typed)) return Reply::refuse("请输入正确的手机号");
    if (!lookUpAllowed(c)) return Reply::refuse(kAccountTooManyCodes);
    if (!c.state().find("members", "member_mobile", typed)) return Reply::refuse("该手机号未注册");
    if (!sendCode(c, "reset", typed)) return Reply::refuse(kAccountTooManyCodes);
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
    if (auto problem = passwordProblem(password, r.param("confirm_password"), kAccountNewPassword); !problem.empty()) {
        return Reply::refuse(problem);
    }
    auto* member = c.state().find("members", "member_mobile", mobile);
    if (!member || !takeCode(c, "reset", mobile, r.param("captcha"))) return Reply::refuse("验证码错误");
    c.state().setPassword(*member, password);
    endSessions(c.state(), *member);
    c.changed();
    return Reply::ok("密码修改成功");
}

// A forgotten password by mail: the member of a confirmed address is mailed
// a link to a page that sets a new one. The answer is the same either way,
// so addresses are not given away.
Reply mailPasswordReset(Context& c) {
    const std::string address = mailKey(c.request().param("member_name"));
    if (!isAccountEmail(address)) return Reply::refuse("请输入正确的邮箱");
    c.changed();
    if (!codeRequestProblem(c, "mail", address).empty()) {
        return Reply::refuse(kAccountTooManyCodes);
    }
    if (const auto* member = memberOf(c, address)) {
        const auto id = text(member->value("member_id", base::Value("")));
        auto& resets = c.state().object("mail_resets");
        dropLapsed(c.state(), resets);
        // The latest link alone works.
        for (auto it = resets.begin(); it != resets.end();) {
            it = text(it->value("member_id", base::Value(""))) == id ? resets.erase(it) : std::next(it);
        }
        const auto token = c.state().randomHex(16);
        resets[token] = {{"member_id", id}, {"expires", c.state().now() + kAccountResetLinkSeconds}};
        mailTo(c, address, "open " + mailLink(c, "mail_reset", token) + " to set a new password");
    }
    return Reply::ok("如该邮箱已注册，重置密码的邮件已发出，请查收");
}

// ---- the pages mailed links open ----

OrderPage mailPageOf(const std::string& title, const std::string& body, int status = 200) {
    return {status,
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
            "content=\"width=device-width,initial-scale=1\"><title>" +
                htmlEscaped(title) +
                "</title><style>body{font-family:sans-serif;margin:24px;color:#333;max-width:480px}h3{color:#65c8d0}"
                "input{display:block;width:92%;margin:8px 0 16px;padding:8px;font-size:15px;"
                "border:1px solid #ccc}.send{background:#65c8d0;color:white;border:0;padding:10px}"
                ".error{color:#d9534f}</style></head><body>" +
                body + "</body></html>"};
}

// The link of a registration by mail: the address is confirmed, and the
// member made, unless someone confirmed it first.
OrderPage confirmationPage(Context& c) {
    constexpr const char* kTitle = "邮箱验证";
    const auto token = c.request().param("token");
    // The links of an address that is now a member's, until they would have
    // lapsed: opened again they say so rather than to register anew. Made
    // before the waiting ones are reached: a new key of the state moves the
    // others.
    dropLapsed(c.state(), c.state().object("mail_confirmed"));
    auto takeLink = [&c](const std::string& taken, const base::Value& entry) {
        c.state().object("mail_confirmed")[taken] = {{"address", entry.value("address", base::Value(""))},
                                                     {"expires", entry.value("expires", base::Value(0))}};
    };
    if (const auto& used = c.state().object("mail_confirmed"); !token.empty() && used.contains(token)) {
        const auto address = text(used[token].value("address", base::Value("")));
        if (memberOf(c, address)) {
            return mailPageOf(kTitle, "<h3>邮箱已验证</h3><p>邮箱 " + htmlEscaped(address) +
                                          " 已验证，注册已完成，请在Kovi中用这个邮箱登录。</p>");
        }
    }
    auto& waiting = c.state().object("mail_registrations");
    dropLapsed(c.state(), waiting);
    if (token.empty() || !waiting.contains(token)) {
        return mailPageOf(kTitle, "<h3>链接已失效</h3><p>验证链接无效或已过期，请在Kovi中重新注册。</p>", 404);
    }
    const base::Value entry = waiting[token];
    const auto address = text(entry.value("address", base::Value("")));
    waiting.erase(token);
    c.changed();
    if (memberOf(c, address)) {
        takeLink(token, entry);
        return mailPageOf(kTitle, "<h3>该邮箱已注册</h3><p>请在Kovi中用这个邮箱登录。</p>", 409);
    }
    base::Value member = newMember(c, address, true);
    if (!linkPlatforms(c.state(), member, entry.value("links", base::Value::object()))) {
        return mailPageOf(kTitle, "<h3>注册未完成</h3><p>该第三方账号已关联其他Kovi账号。</p>", 409);
    }
    openChatAccount(c.state(), c.services(), member);
    member["password"] = entry.value("password", base::Value::object());
    dropUnconfirmed(c, address);
    c.state().list("members").push_back(member);
    // Other registrations of the address lapse: it is taken.
    takeLink(token, entry);
    for (auto it = waiting.begin(); it != waiting.end();) {
        if (text(it->value("address", base::Value(""))) != address) {
            ++it;
            continue;
        }
        takeLink(it.key(), *it);
        it = waiting.erase(it);
    }
    return mailPageOf(kTitle, "<h3>邮箱验证成功</h3><p>注册已完成，请回到Kovi用邮箱 " + htmlEscaped(address) +
                                  " 和注册时设置的密码登录。</p>");
}

// The link of a forgotten password: a form that sets a new one, once.
OrderPage mailResetPage(Context& c) {
    constexpr const char* kTitle = "重置密码";
    const auto& r = c.request();
    auto& resets = c.state().object("mail_resets");
    dropLapsed(c.state(), resets);
    const auto token = r.param("token");
    base::Value* member = nullptr;
    if (!token.empty() && resets.contains(token)) {
        member = c.state().find("members", "member_id", text(resets[token].value("member_id", base::Value(""))));
    }
    if (!member) return mailPageOf(kTitle, "<h3>链接已失效</h3><p>链接无效或已过期，请在Kovi中重新找回密码。</p>", 404);
    std::string problem;
    if (r.method == "POST") {
        const auto password = r.param("password");
        problem = passwordProblem(password, r.param("confirm_password"), kAccountNewPassword);
        if (problem.empty()) {
            c.state().setPassword(*member, password);
            endSessions(c.state(), *member);
            resets.erase(token);
            c.changed();
            return mailPageOf(kTitle, "<h3>密码已重置</h3><p>请回到Kovi用新密码登录。</p>");
        }
    }
    const auto action = "/wapofqiv/index.php?act=login&op=mail_reset&token=" + net::percentEncode(token);
    std::string body = "<h3>重置密码</h3><p>账号 " + htmlEscaped(text(member->value("member_email", base::Value("")))) + "</p>";
    if (!problem.empty()) body += "<p class=\"error\">" + htmlEscaped(problem) + "</p>";
    body += "<form method=\"post\" action=\"" + htmlEscaped(action) +
            "\"><input type=\"password\" name=\"password\" placeholder=\"新密码（" + kAccountNewPassword.length +
            "）\" autocomplete=\"new-password\">"
            "<input type=\"password\" name=\"confirm_password\" placeholder=\"再次输入新密码\" "
            "autocomplete=\"new-password\"><input type=\"submit\" class=\"send\" value=\"确认修改\"></form>";
    return mailPageOf(kTitle, body);
}

Reply changePassword(Context& c) {
    const auto& r = c.request();
    auto& member = c.member();
    if (auto wait = guessRefusal(c, member, "login"); !wait.empty()) return Reply::refuse(wait);
    const bool right = c.state().checkPassword(member, r.param("userpwd"));
    countGuess(c, member, "login", right);
    if (!right) return Reply::refuse("当前密码错误");
    std::string password = r.param("password");
    if (auto problem = passwordProblem(password, r.param("confirm_password"), kAccountNewPassword); !problem.empty()) {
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

bool takeResetCode(Context& c, const std::string& account, const std::string& code) {
    return takeCode(c, "reset", account, code);
}

std::string boundAccount(const base::Value& member, const std::string& typed) {
    const auto mobile = text(member.value("member_mobile", base::Value("")));
    if (!typed.empty() && typed == mobile && text(member.value("member_mobile_bind", base::Value(""))) == "1") {
        return mobile;
    }
    const auto address = text(member.value("member_email", base::Value("")));
    if (!typed.empty() && mailBound(member) && mailKey(typed) == mailKey(address)) return address;
    return {};
}

bool mailBound(const base::Value& member) {
    return !text(member.value("member_email", base::Value(""))).empty() && !mailUnconfirmed(member);
}

ChatAccount openChatAccount(State& state, const Services& services, base::Value& member) {
    // A few names are tried; past them the member is left without a chat account.
    constexpr int kChatNames = 3;
    const auto id = text(member.value("member_id", base::Value("")));
    auto user = text(member.value("HX_userName", base::Value("")));
    if (user.empty()) user = "kovi_" + id;
    for (int tried = 1;; ++tried) {
        member["HX_userName"] = user;
        member["HX_userPwd"] = state.chatPassword(user);
        if (!services.openChatAccount) return ChatAccount::Opened;
        const auto opened = services.openChatAccount(user, text(member["HX_userPwd"]));
        if (opened != ChatAccount::NameTaken || tried == kChatNames) return opened;
        // A client registered the name at the hub itself: it stays theirs,
        // and the member gets one nobody can foresee.
        user = "kovi_" + id + "_" + state.randomHex(4);
    }
}

OrderPage mailPage(State& state, const Request& request, const Services& services) {
    Context c(state, request, services);
    const auto op = request.param("op");
    OrderPage page = op == "email_confirm" ? confirmationPage(c)
                     : op == "mail_reset"  ? mailResetPage(c)
                                           : mailPageOf("Kovi", "<p>页面不存在</p>", 404);
    page.changed = c.hasChanged();
    return page;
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
