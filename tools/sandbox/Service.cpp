/*
 * Takes requests from callers to the state and back. api and orderPage share one path: check the
 * request at the door, take stateMutex_, decide the reviews that are due, run the operation or
 * page, then save the change or undo it before answering. daySpent, countChange and
 * decideDueReviews work on the state without locking, so their callers must hold the mutex.
 * generation_ moves on with a change, and a kept answer is given only while its generation is
 * still the current one. Drawing a picture and waiting out a held answer happen after the lock is
 * let go.
 */
#include "tools/sandbox/Service.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "platform/base/Base64.hpp"
#include "platform/base/Text.hpp"
#include "tools/sandbox/operations/GoodsPages.hpp"
#include "tools/sandbox/operations/OnSale.hpp"
#include "tools/sandbox/operations/Records.hpp"
#include "tools/sandbox/operations/Reviews.hpp"

namespace sandbox {

namespace {

// Avatars a sandbox of an earlier version kept inside the state move to files.
bool moveAvatarsOutOfState(State& state) {
    bool moved = false;
    for (auto& member : state.list("members")) {
        if (!member.is_object() || !member.contains(kUploadedAvatarField)) continue;
        // A missing version counts as 0 and becomes "1". It is settled before avatarBlobName is
        // asked, because the name is made from the member as it stands then.
        if (number(member.value(kAvatarVersionField, base::Value(0))) < 1) member[kAvatarVersionField] = "1";
        auto bytes = base::base64::decode(text(member[kUploadedAvatarField]));
        // When the file can't be written, the avatar's text stays in the state and the next start
        // tries again. A text that doesn't decode has no bytes to write, so it is dropped without
        // a file.
        if (bytes && !state.writeBlob(avatarBlobName(member), *bytes)) continue;
        member.erase(kUploadedAvatarField);
        moved = true;
    }
    return moved;
}

// Fields whose operations take them without a length of their own, each
// with the bound the marketplace sets on it (in characters) and its refusal.
// A field an operation bounds itself keeps its operation's text.
struct FieldBound {
    const char* name;
    // Compared with base::text::length, not with a count of bytes; a text of exactly this length
    // still passes.
    std::size_t characters;
    const char* refusal;
};

// The table's order decides the refusal: when several fields are too long, the one listed first
// here is named, wherever it stands in the request.
constexpr FieldBound kFieldBounds[] = {
    {"geval_content", 500, "评论不能超过500字"},
    {"trace_content", 2000, "内容不能超过2000字"},
    {"password", 64, "密码长度不能超过64位"},
    {"password_confirm", 64, "密码长度不能超过64位"},
    {"confirm_password", 64, "密码长度不能超过64位"},
    {"userpwd", 64, "密码长度不能超过64位"},
    {"paypwd", 64, "密码长度不能超过64位"},
    {"confirm_paypwd", 64, "密码长度不能超过64位"},
    {"member_paypwd", 64, "密码长度不能超过64位"},
    {"username", 254, "账号过长"},
    {"member_name", 254, "账号过长"},
    {"captcha", 16, "验证码错误"},
    {"key", 128, "请登录"},
    {"pdc_bank_user", 32, "姓名过长"},
    {"pdc_zhifubao", 64, "账号过长"},
    {"pdc_weixin", 64, "账号过长"},
    {"pdc_bank_name", 64, "开户行名称过长"},
    {"pdc_bank_no", 32, "请输入正确的银行卡号"},
    {"member_identity_card", 32, "请输入正确的身份证号"},
    {"HX_userName", 64, "参数错误"},
    {"group_id", 64, "参数错误"},
    {"stream_id", 64, "参数错误"},
};

// The refusal of the first field past its bound, or nothing.
const char* fieldPastItsBound(const Request& request) {
    for (const auto& bound : kFieldBounds) {
        auto it = request.params.find(bound.name);
        // A UTF-16 unit takes at least one byte: a short text is within its bound unmeasured.
        if (it == request.params.end() || it->second.size() <= bound.characters) continue;
        // Measured only when the bytes alone don't settle it: 500 Chinese characters of three
        // bytes each make 1500 bytes in geval_content, past the 500 of the test above, yet their
        // length is 500 and they pass.
        if (base::text::length(it->second) > bound.characters) return bound.refusal;
    }
    return nullptr;
}

// One rule for every text a request brings, whatever the operation does with
// it: no control character (a NUL, an escape, a line break), no direction
// override or isolate that shows letters in another order than they are
// written, no line or paragraph separator. Only a text of several lines keeps
// its line breaks and tabs. A field is named here only for its refusal's
// words or its lines; a field named nowhere is held to the rule all the same.
struct TextRule {
    const char* name;
    const char* refusal;
    // Stays false for an entry that gives only a name and a refusal, so a new rule is for a single
    // line unless it says otherwise.
    bool lines = false;
};

constexpr const char* kPasswordControls = "密码不能包含控制字符";

constexpr TextRule kTextRules[] = {
    // Names other members see, or that sign a member in.
    {"username", Service::kNameControls},
    {"member_name", Service::kNameControls},
    {"member_nick", Service::kNameControls},
    {"member_truename", Service::kNameControls},
    {"true_name", Service::kNameControls},
    {"goods_name", Service::kNameControls},
    {"store_name", Service::kNameControls},
    {"pdc_bank_user", Service::kNameControls},
    {"pdc_bank_name", Service::kNameControls},
    {"member_cityname", Service::kNameControls},
    {"HX_userName", Service::kNameControls},
    {"member_qqinfo", Service::kNameControls},
    {"member_sinainfo", Service::kNameControls},
    // Other texts other members, a seller or a parcel's carrier read.
    {"member_career", "职业不能包含控制字符"},
    {"address", "地址不能包含控制字符"},
    {"post_code", "邮编不能包含控制字符"},
    {"invoice_no", "运单号不能包含控制字符"},
    {"shipping_code", "运单号不能包含控制字符"},
    {"goods_size", "作品尺寸不能包含控制字符"},
    {"goods_material", "作品材质不能包含控制字符"},
    {"password", kPasswordControls},
    {"password_confirm", kPasswordControls},
    {"confirm_password", kPasswordControls},
    {"userpwd", kPasswordControls},
    {"paypwd", kPasswordControls},
    {"confirm_paypwd", kPasswordControls},
    {"member_paypwd", kPasswordControls},
    // Texts of several lines.
    {"member_profile", "个人简介不能包含控制字符", true},
    {"member_personal_resume", "个人履历不能包含控制字符", true},
    {"content", "反馈内容不能包含控制字符", true},
    {"geval_content", "评价内容不能包含控制字符", true},
    {"comment", "评价内容不能包含控制字符", true},
    {"comment_content", "评论内容不能包含控制字符", true},
    {"trace_content", "内容不能包含控制字符", true},
    {"reason_info", "问题描述不能包含控制字符", true},
    {"goods_jingle", "作品描述不能包含控制字符", true},
};

// Told for a field without an entry in kTextRules, and for a parameter whose own name holds a
// control character, as such a name matches no entry.
constexpr const char* kTextControls = "内容不能包含控制字符";

// The pointer leads into the static table and stays valid. Null is a normal result: the caller
// then uses the one-line rule and the general refusal.
const TextRule* textRule(const std::string& name) {
    for (const auto& rule : kTextRules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

bool breaksTheRule(const std::string& value, bool lines) {
    if (!lines || value.find('\t') == std::string::npos) return base::text::hasControlCharacters(value, lines);
    // A tab only indents a line.
    std::string untabbed = value;
    // hasControlCharacters has no way to let tabs through, so they become spaces in a copy, and
    // only for texts of several lines. The request's own value keeps its tabs.
    std::replace(untabbed.begin(), untabbed.end(), '\t', ' ');
    return base::text::hasControlCharacters(untabbed, true);
}

// The refusal of the first text, or a parameter's name, that breaks the rule; nothing when none does.
const char* textWithControls(const Request& request) {
    for (const auto& [name, value] : request.params) {
        const TextRule* rule = textRule(name);
        // A name is held to the one-line rule even when its value may have several lines.
        if (breaksTheRule(name, false) || breaksTheRule(value, rule && rule->lines)) {
            return rule ? rule->refusal : kTextControls;
        }
    }
    return nullptr;
}

}  // namespace

// The bytes of a file are left out because they need not be text; only its two names are checked.
bool textsAreUtf8(const Request& request) {
    auto ok = [](const std::string& s) { return base::text::isValidUtf8(s); };
    for (const auto& [name, value] : request.params) {
        if (!ok(name) || !ok(value)) return false;
    }
    for (const auto& file : request.files) {
        if (!ok(file.name) || !ok(file.fileName)) return false;
    }
    return ok(request.act) && ok(request.op);
}

// log_ gets its default in the initializer list because the body may already write to it, before a
// caller has had a chance to use setLog. A failed save here is only logged: the service starts all
// the same, with the moved avatars in memory.
Service::Service(State& state, const Registry& registry, const Services& services, Limits limits)
    : state_(state), registry_(registry), services_(services), limits_(limits),
      log_([](const std::string& line) { std::cerr << "sandbox: " << line << std::endl; }) {
    if (moveAvatarsOutOfState(state_) && !state_.save()) log_("cannot save the state after moving avatars to files");
    // After the avatars: an old state kept them as long texts of its own.
    if (const auto cut = state_.cutOverlongTexts(); !cut.empty()) log_(cut);
}

std::string Service::refusalBody(const std::string& text) { return Reply::refuse(text).body(); }

std::optional<Service::Refusal> Service::refusedAtDoor(const Request& request, bool api) const {
    // Comes first so that the length and control character checks below work on well-formed text.
    if (!textsAreUtf8(request)) return Refusal{400, kNotUtf8};
    // The web site's pages take their forms' pictures.
    const Limits limits =
        api ? limitsFor(request.act, request.op) : limits_.forOperation(request.act, request.op);
    std::size_t total = 0;
    for (const auto& [name, value] : request.params) {
        // A name and its value share one limit: with the default 64 KiB, a field called password
        // has 65,528 bytes left for its value.
        if (name.size() + value.size() > limits.maxText) return Refusal{413, kTooLarge};
        total += name.size() + value.size();
    }
    if (request.files.size() > limits.maxFiles) return Refusal{413, kTooLarge};
    for (const auto& file : request.files) {
        if (file.bytes.size() > limits.maxFile) return Refusal{413, kTooLarge};
        total += file.bytes.size();
    }
    // Each part may be within its own limit and the sum still too large. By default three files of
    // 4 MiB leave 4 MiB of the 16 for everything else.
    if (total > limits.maxBody) return Refusal{413, kTooLarge};
    // Runs after the size checks, so that texts are measured and scanned only once their size is
    // known to be bounded.
    if (const char* refusal = fieldPastItsBound(request)) return Refusal{400, refusal};
    if (const char* refusal = textWithControls(request)) return Refusal{400, refusal};
    return std::nullopt;
}

Limits Service::limitsFor(const std::string& act, const std::string& op) const {
    Limits limits = limits_.forOperation(act, op);
    if (registry_.body(act, op) == Body::Form) {
        // Zero files makes refusedAtDoor refuse an upload to an operation that takes texts only.
        // The smaller of the two body sizes wins, by default 1 MiB out of 16, so a service set up
        // with a maxBody below maxForm keeps its own lower limit.
        limits.maxFiles = 0;
        limits.maxBody = std::min(limits.maxBody, limits.maxForm);
    }
    return limits;
}

std::optional<std::string> Service::refusedSender(const std::string& act, const std::string& op,
                                                  const std::string& key) {
    // An operation the registry doesn't know passes here as an open one does; this method judges
    // the sender only.
    if (!registry_.has(act, op) || registry_.isOpen(act, op)) return std::nullopt;
    std::lock_guard lock(stateMutex_);
    decideDueReviews();
    const auto* member = state_.memberWithKey(key);
    // Worked out before forgetReached, so that nothing is read through the member pointer after
    // that call; below it is only compared with null.
    const bool seller = member && isVerifiedSeller(*member);
    state_.forgetReached();
    if (!member) return std::string(Registry::kNotSignedIn);
    if (registry_.body(act, op) == Body::SellerFiles && !seller) return std::string(kNotVerified);
    return std::nullopt;
}

namespace {

// Whole days by integer division: a now() of 172,799 is day 1 and 172,800 is day 2. The same
// number is stored in a member's record, so both sides of the comparison turn over together.
long long dayOf(const State& state) { return state.now() / (24 * 3600); }

// Adds up names, values and file contents as the door does for maxBody, so a request weighs the
// same in both places.
std::size_t bytesOf(const Request& request) {
    std::size_t bytes = 0;
    for (const auto& [name, value] : request.params) bytes += name.size() + value.size();
    for (const auto& file : request.files) bytes += file.bytes.size();
    return bytes;
}

}  // namespace

// Looks at what was counted before the present request. With 1999 changes on record it answers
// false, the change goes through and is counted as number 2000, and the next one is refused. A
// request whose key belongs to no member has no day to spend.
bool Service::daySpent(const Request& request) {
    const auto* member = state_.memberWithKey(request.param("key"));
    if (!member) return false;
    const auto& days = state_.read().value("member_days", base::Value::object());
    const auto id = text(member->value("member_id", base::Value("")));
    // A record from another day counts as unspent and is left as it is; countChange replaces it at
    // the member's next change.
    if (!days.is_object() || !days.contains(id) || number(days[id].value("day", base::Value(0))) != dayOf(state_)) {
        return false;
    }
    return number(days[id].value("changes", base::Value(0))) >= kChangesPerMemberDay ||
           number(days[id].value("bytes", base::Value(0))) >= kBytesPerMemberDay;
}

// Must run before the save, so that the count reaches the disk together with the change it counts,
// and goes with it when a failed save is undone.
void Service::countChange(const Request& request) {
    const auto* member = state_.memberWithKey(request.param("key"));
    if (!member) return;
    auto& day = state_.object("member_days")[text(member->value("member_id", base::Value("")))];
    // Yesterday's count is forgotten: one record a member, whatever the days.
    if (!day.is_object() || number(day.value("day", base::Value(0))) != dayOf(state_)) {
        day = {{"day", dayOf(state_)}, {"changes", 0}, {"bytes", 0}};
    }
    day["changes"] = number(day["changes"]) + 1;
    day["bytes"] = number(day["bytes"]) + static_cast<long long>(bytesOf(request));
}

// Origin is part of the key, so two origins never share a body. Files are not, because only
// requests without files are kept.
std::string Service::cacheKey(const Request& request) const {
    // The operation itself, whether or not the parameters also name it.
    std::string key = request.origin + '\n' + request.method + '\n' + request.act + '\n' + request.op;
    for (const auto& [name, value] : request.params) {
        key += '\n';
        key += name;
        key += '=';
        key += value;
    }
    return key;
}

Answer Service::api(const Request& request) {
    // An API refusal is an envelope the app reads; only a body too large is an HTTP error.
    if (auto refused = refusedAtDoor(request, true)) {
        return Answer{refused->status == 413 ? 413 : 200, refusalBody(refused->text)};
    }
    // Open reads answer the same until the state changes.
    const bool keepable = request.method == "GET" && request.files.empty() && registry_.isOpen(request.act, request.op);
    const std::string key = keepable ? cacheKey(request) : std::string();
    Reply reply;
    bool notSaved = false;
    bool changed = false;
    unsigned long long answeredAt = 0;
    std::unique_ptr<HeldAnswer> held;
    {
        std::lock_guard lock(stateMutex_);
        // Comes before the look at the kept answers: a decision moves the generation on, and an
        // answer built before it is then no longer given.
        decideDueReviews();
        if (keepable && keptGeneration_ == generation_) {
            if (auto it = keptByKey_.find(key); it != keptByKey_.end()) return Answer{200, it->second->body};
        }
        // Files are never kept for a member whose day is spent.
        if (!request.files.empty() && daySpent(request)) {
            state_.forgetReached();
            return Answer{200, refusalBody(kDaySpent)};
        }
        Context context(state_, request, services_, &holds_);
        try {
            reply = registry_.handle(context);
            held = context.takeHold();
        } catch (const std::exception& e) {
            // Whatever the operation changed before it failed is undone.
            ++generation_;
            const bool reverted = state_.revertToSaved();
            log_(request.act + "/" + request.op + " failed: " + e.what() + (reverted ? "" : " (its changes stay)"));
            return Answer{500, refusalBody(kFailed)};
        }
        changed = context.hasChanged();
        if (changed && daySpent(request)) {
            // Reads go on; a change past the member's day is undone.
            state_.revertToSaved();
            state_.forgetReached();
            return Answer{200, refusalBody(kDaySpent)};
        }
        // Comes after the daySpent test above, which would otherwise count this change against
        // itself.
        if (changed) countChange(request);
        if (!changed) state_.forgetReached();
        if (changed) {
            ++generation_;
            if (!state_.save()) {
                notSaved = true;
                const bool reverted = state_.revertToSaved();
                log_(request.act + "/" + request.op + ": cannot save the state" +
                     (reverted ? "; the change is undone" : "; the change stays in memory only"));
            }
        }
        // Read while the lock is still held, so it names the state this reply was built from.
        answeredAt = generation_;
    }
    // The operation's own reply is dropped here, since it would report a change that was not
    // stored.
    if (notSaved) return Answer{500, refusalBody(kNotSaved)};
    // Waits with the state let go: only this client's answer is late.
    if (held && held->seconds() > 0) {
        // A waitHeld among the services takes the place of the real sleep.
        if (services_.waitHeld) {
            services_.waitHeld(held->seconds());
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(held->seconds()));
        }
    }
    held.reset();
    std::string body = reply.body();
    if (keepable && !changed) {
        std::lock_guard lock(stateMutex_);
        // An answer built before a later change is not kept.
        if (answeredAt != generation_) return Answer{200, std::move(body)};
        // Answers of an older generation are cleared only now, when the first one of the new
        // generation comes in. Until then the test at the top of api keeps them from being given.
        if (keptGeneration_ != generation_) {
            kept_.clear();
            keptByKey_.clear();
            keptBytes_ = 0;
            keptGeneration_ = generation_;
        }
        // Two clients may build the same answer at once. Adding it twice would leave an older list
        // entry whose removal erases the newer one's key from the map. An answer that would fill
        // the whole store by itself is not kept, so the loop below stops before it reaches the new
        // entry.
        if (!keptByKey_.count(key) && body.size() + key.size() < kKeptBytes) {
            kept_.push_back({key, body});
            // A list's iterators stay valid while other entries come and go, which lets the map
            // point straight into it.
            keptByKey_[key] = std::prev(kept_.end());
            keptBytes_ += body.size() + key.size();
            // Oldest first: 7 MiB kept and 2 MiB added make 9, so entries leave from the front
            // until the sum is 8 MiB or less.
            while (keptBytes_ > kKeptBytes) {
                keptBytes_ -= kept_.front().body.size() + kept_.front().key.size();
                keptByKey_.erase(kept_.front().key);
                kept_.pop_front();
            }
        }
    }
    return Answer{200, std::move(body)};
}

void Service::decideDueReviews() {
    // Written with sandbox:: because the bare name would find this method itself.
    if (!sandbox::decideDueReviews(state_, services_)) return;
    ++generation_;
    // Not saved, the decisions are undone and taken again at the next request.
    if (!state_.save()) {
        const bool reverted = state_.revertToSaved();
        log_(std::string("cannot save the reviews' decisions") +
             (reverted ? "; they are taken again later" : "; they stay in memory only"));
    }
}

void Service::restore(base::Value root) {
    std::lock_guard lock(stateMutex_);
    state_.replaceRoot(std::move(root));
    // Moves under the same lock as the new root, so a read answered just before fails the
    // answeredAt test in api and is not kept.
    ++generation_;
}

std::optional<std::string> Service::productPage(const std::string& goodsId) {
    std::lock_guard lock(stateMutex_);
    return sandbox::productPage(state_, goodsId);
}

// Follows the steps of api, but a refusal leaves as plain text with its real HTTP status, for a
// browser and not the app. make runs with stateMutex_ held, so it must not call a method of
// Service that locks: the mutex is not recursive.
Answer Service::orderPage(const Request& request, const std::function<OrderPage()>& make) {
    if (auto refused = refusedAtDoor(request, false)) {
        return Answer{refused->status, refused->text, "text/plain; charset=utf-8"};
    }
    OrderPage page;
    {
        std::lock_guard lock(stateMutex_);
        decideDueReviews();
        if (!request.files.empty() && daySpent(request)) {
            state_.forgetReached();
            return Answer{429, kDaySpent, "text/plain; charset=utf-8"};
        }
        try {
            page = make();
        } catch (const std::exception& e) {
            ++generation_;
            const bool reverted = state_.revertToSaved();
            log_(std::string("an order page failed: ") + e.what() + (reverted ? "" : " (its changes stay)"));
            return Answer{500, kFailed, "text/plain; charset=utf-8"};
        }
        if (page.changed && daySpent(request)) {
            state_.revertToSaved();
            // Replaces the page that was built, which would show a change that has just been
            // undone.
            page = {429, kDaySpent, "text/plain; charset=utf-8"};
        } else if (page.changed) {
            countChange(request);
        }
        if (!page.changed) state_.forgetReached();
        if (page.changed) {
            ++generation_;
            if (!state_.save()) {
                const bool reverted = state_.revertToSaved();
                log_(std::string("an order page cannot save the state") +
                     (reverted ? "; the change is undone" : "; the change stays in memory only"));
                return Answer{500, kNotSaved, "text/plain; charset=utf-8"};
            }
        }
    }
    return Answer{page.status, std::move(page.body), std::move(page.contentType), std::move(page.location)};
}

Answer Service::logisticsAnswer(const Request& request) {
    // The lambda may capture by reference, here and in the methods below, because orderPage calls
    // it before returning and doesn't store it.
    return orderPage(request, [&] { return sandbox::logisticsAnswer(request, services_.logisticsKey); });
}

Answer Service::trackingPage(const Request& request) {
    return orderPage(request, [&] { return sandbox::trackingPage(state_, request); });
}

std::optional<std::string> Service::showRecording(const std::string& traceId) {
    {
        std::lock_guard lock(stateMutex_);
        const auto* post = state_.find("traces", "trace_id", traceId);
        // The post belongs to the state, so it is read inside this block only; the clip does not
        // come from the state and is copied after the lock is let go.
        if (!post || text(post->value("is_live", base::Value(""))) != "2") return std::nullopt;
    }
    const auto& clip = sandbox::videoClip();
    if (clip.empty()) return std::nullopt;
    return clip;
}

Answer Service::evaluationPage(const Request& request) {
    return orderPage(request, [&] { return sandbox::evaluationPage(state_, request, services_); });
}

std::optional<std::string> Service::videoClip(const std::string& memberId, const std::string& goodsId,
                                              const std::string& mark) {
    // The path's form is checked without the state, so a malformed one is turned away without
    // waiting for the lock. The purchase is then looked up again at each request, whatever page
    // handed out the path.
    if (!isVideoClipPath(memberId, goodsId, mark)) return std::nullopt;
    {
        std::lock_guard lock(stateMutex_);
        if (!boughtVideo(state_, memberId, goodsId)) return std::nullopt;
    }
    const auto& clip = sandbox::videoClip();
    if (clip.empty()) return std::nullopt;
    return clip;
}

std::optional<std::string> Service::uploadedVideo(const std::string& name) {
    // Checked before the name is turned into a blob's name, so only names of the accepted form
    // reach the stored files.
    if (!isUploadedVideoName(name)) return std::nullopt;
    std::lock_guard lock(stateMutex_);
    return state_.readBlob(uploadedVideoBlob(name));
}

Answer Service::goodsPage(const Request& request) {
    return orderPage(request, [&] { return sandbox::goodsPage(state_, request, limits_.maxFile); });
}

Answer Service::sitePage(const Request& request) {
    const auto act = request.param("act");
    if (act == "login") return orderPage(request, [&] { return sandbox::mailPage(state_, request, services_); });
    // Any act not named here, an empty one included, gets the evaluation page.
    return act == "store_goods_add" || act == "store_goods_online" ? goodsPage(request) : evaluationPage(request);
}

std::optional<std::string> Service::picture(const std::string& path) {
    std::optional<Pictures::Order> order;
    {
        std::lock_guard lock(stateMutex_);
        // Everything drawing needs is gathered into the order under the lock. draw then works from
        // that alone and runs outside the lock, so several requests may be drawing at once.
        order = Pictures::order(state_, path);
    }
    if (!order) return std::nullopt;
    return pictures_.draw(*order);
}

}  // namespace sandbox
