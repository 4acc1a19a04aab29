/*
 * Answers clients' requests and carries events to members, over records guarded by one mutex. A
 * connection starts without a user; handle checks its sign-in and texts, then offers the request
 * to the handlers until one answers. Events go through deliver to a member's signed-in
 * connections, or into the account's queue, which login and the client's confirmations empty.
 * Entry points such as connect and handle take mutex_, while helpers such as pushTo and
 * endSessions expect it held. The mutex has to be re-entrant: handle holds it while
 * registerAccount calls createAccount, which locks it again.
 */
#include "services/im/hub/ImHub.hpp"

#include <openssl/crypto.h>

#include <algorithm>

#include "platform/base/Log.hpp"
#include "platform/base/Text.hpp"
#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;
using hub::fail;
using hub::ok;

ImHub::ImHub(base::RunLoop& loop) : loop_(loop), random_(std::random_device{}()) {}

// Timers such as the upload sweep capture this, so they have to be cancelled before the hub is
// gone.
ImHub::~ImHub() { loop_.cancelAll(owner()); }

// One counter serves all prefixes, so numbers are not repeated between kinds: after 6, prefix "m"
// gives "m7".
std::string ImHub::newId(const char* prefix) { return prefix + std::to_string(++counter_); }

// Four random numbers give 16 hex digits each, 64 in all, the lowest four bits first. Attachment
// ids use the first 24.
std::string ImHub::newToken() {
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        auto n = random_();
        for (int k = 0; k < 16; ++k) token += hex[(n >> (k * 4)) & 15];
    }
    return token;
}

// The connection has no user yet, which is how handle knows to allow just the few operations open
// before login.
ConnectionId ImHub::connect(std::shared_ptr<HubConnection> link, std::string address) {
    std::lock_guard lock(mutex_);
    auto id = nextConnection_++;
    auto c = std::make_unique<Connection>();
    c->link = std::move(link);
    c->address = std::move(address);
    connections_.emplace(id, std::move(c));
    return id;
}

// Removes the connection alone. The device's token stays for a later resume, and events the client
// had not confirmed stay in the account's queue.
void ImHub::disconnect(ConnectionId id) {
    std::lock_guard lock(mutex_);
    connections_.erase(id);
}

bool ImHub::isSignedIn(ConnectionId id) const {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(id);
    return it != connections_.end() && !it->second->user.empty();
}

// A null reply from a handler means that the operation is not its own. The first other reply ends
// the search, so an operation's name should belong to one handler.
Value ImHub::handle(ConnectionId id, const Value& body) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(id);
    if (it == connections_.end()) return fail(ImErrorCode::ServerUnreachable, "not connected");
    // The user is copied here and does not change when the request itself signs in or off; the
    // body is a reference and has to outlive the call.
    Request r{id, body, wire::str(body, "op"), it->second->user};
    if (r.op.empty()) return fail(ImErrorCode::InvalidArgument, "no operation");
    static const std::set<std::string> open = {"register", "adminRegister", "login", "resume", "fetchAttachment",
                                               "attachmentBase"};
    if (r.user.empty() && !open.count(r.op)) return fail(ImErrorCode::NotLoggedIn, "not logged in");
    // Comes before the handlers because they store texts and show them to other members.
    if (auto wrong = hub::unfitText(body)) return fail(ImErrorCode::InvalidArgument, *wrong);
    using Handler = Reply (ImHub::*)(Request&);
    for (Handler h : {&ImHub::handleSession, &ImHub::handleMessage, &ImHub::handleContact, &ImHub::handleGroup,
                      &ImHub::handleRoom, &ImHub::handlePush, &ImHub::handleCall}) {
        Reply reply = (this->*h)(r);
        if (!reply.is_null()) return reply;
    }
    return fail(ImErrorCode::InvalidArgument, "unknown operation " + r.op);
}

// ---- sessions ----

bool ImHub::byClient(ConnectionId id) const {
    // A connection that is unknown or not signed in counts as a client's, so the answer is false
    // just for a signed-in managed account.
    std::lock_guard lock(mutex_);
    auto c = connections_.find(id);
    if (c == connections_.end() || c->second->user.empty()) return true;
    auto account = accounts_.find(c->second->user);
    return account == accounts_.end() || !account->second->managed;
}

ImHub::Reply ImHub::handleSession(Request& r) {
    if (r.op == "register") return registerAccount(r);
    if (r.op == "adminRegister") return adminRegister(r);
    if (r.op == "login") return login(r, false);
    if (r.op == "resume") return login(r, true);
    if (r.op == "logoff") {
        auto& c = *connections_.at(r.connection);
        auto acc = accounts_.find(c.user);
        // With "unbind" the device cannot resume and needs the password again; without it the
        // token stays valid. The connection stays open either way, ready for another login.
        if (acc != accounts_.end() && wire::flag(r.body, "unbind")) acc->second->tokens.erase(c.device);
        c.user.clear();
        return ok();
    }
    if (r.op == "attachmentBase") return ok({{"base", attachmentBaseUrl()}});
    if (r.op == "fetchAttachment") {
        auto bytes = attachment(wire::str(r.body, "url"));
        if (!bytes) return fail(ImErrorCode::NotFound, "no such attachment");
        return ok({{"data", wire::base64Encode(*bytes)}});
    }
    if (r.op == "upload") return upload(r);
    if (r.op == "offlineReceived") {
        // A negative number becomes 0 before the cast: -1 as unsigned would be the largest value
        // and would empty the whole queue.
        const auto through = static_cast<std::uint64_t>(std::max<std::int64_t>(0, wire::num(r.body, "through")));
        waitingTaken(r.user, through);
        // The next frame goes once the client has taken the last one whole: an
        // answer given again, or for an older frame, sends nothing.
        auto& c = *connections_.at(r.connection);
        if (through >= c.waitingSent && !accounts_.at(r.user)->offline.empty()) sendWaiting(r.user, r.connection);
        return ok();
    }
    // Becomes a null reply, which sends handle on to the next handler.
    return nullptr;
}

ImHub::Reply ImHub::registerAccount(Request& r) {
    auto user = wire::str(r.body, "user");
    auto password = wire::str(r.body, "password");
    if (user.empty() || password.empty()) return fail(ImErrorCode::InvalidArgument, "empty user or password");
    // Counts characters rather than bytes, so names in scripts of several bytes per character get
    // the same length.
    if (base::text::length(user) > kMaxUserNameCharacters) {
        return fail(ImErrorCode::InvalidArgument,
                    "user name too long: at most " + std::to_string(kMaxUserNameCharacters) + " characters");
    }
    // A name held for the administrator is taken too: whoever registered it
    // first would otherwise be the member it was held for.
    if (accounts_.count(user)) return fail(ImErrorCode::NameTaken, "user name taken");
    const auto& address = connections_.at(r.connection)->address;
    // Connections from inside the process have no address and are not limited.
    if (!address.empty()) {
        auto& times = registrations_[address];
        const double now = loop_.now();
        while (!times.empty() && times.front() <= now - kRegistrationWindowSeconds) times.pop_front();
        // Times older than the window were just dropped, so what is left is the number of recent
        // registrations. A refused attempt is not recorded and does not prolong the wait.
        if (times.size() >= kRegistrationsPerAddress) {
            return fail(ImErrorCode::RateLimited, "too many registrations from this address; try again later");
        }
        times.push_back(now);
    }
    createAccount(user, password);
    // createAccount marks the account as managed, so the mark is taken back here; login and the
    // upload quotas treat the two kinds differently.
    accounts_.at(user)->managed = false;
    return ok({{"user", user}});
}

// A name a client registered is refused, a managed one gets the given password, and a held or new
// one is created.
ImHub::Reply ImHub::adminRegister(Request& r) {
    const auto secret = wire::str(r.body, "secret");
    // Without a configured secret nobody is the administrator. The sizes are compared first
    // because CRYPTO_memcmp reads the same length from both; its time does not depend on where
    // they differ.
    const bool admin = !adminSecret_.empty() && secret.size() == adminSecret_.size() &&
                       CRYPTO_memcmp(secret.data(), adminSecret_.data(), secret.size()) == 0;
    if (!admin) return fail(ImErrorCode::PermissionDenied, "not the administrator");
    auto user = wire::str(r.body, "user");
    auto password = wire::str(r.body, "password");
    if (user.empty() || password.empty()) return fail(ImErrorCode::InvalidArgument, "empty user or password");
    auto known = accounts_.find(user);
    if (known != accounts_.end() && !known->second->held && !known->second->managed) {
        // A client registered the name itself: it is that client's, and the
        // administrator chooses another.
        return fail(ImErrorCode::NameTaken, "user name taken");
    }
    if (known != accounts_.end() && !known->second->held) {
        // Its own again (a restarted marketplace server): what it holds stays,
        // and whoever signed in with an older password is out.
        auto& account = *known->second;
        // The same password again leaves sessions alone. With a new one the tokens go too, or an
        // old device could still resume.
        if (account.password != password) {
            account.password = password;
            account.tokens.clear();
            endSessions(user, nullptr);
        }
        return ok({{"user", user}});
    }
    createAccount(user, password);
    return ok({{"user", user}});
}

// Checks everything before it changes a session, so a failed attempt leaves the account's other
// sessions running.
ImHub::Reply ImHub::login(Request& r, bool resume) {
    auto user = wire::str(r.body, "user");
    auto device = wire::str(r.body, "device");
    auto it = accounts_.find(user);
    if (it == accounts_.end() || it->second->held) return fail(ImErrorCode::AccountNotFound, "account not found");
    if (unreachable_.count(user)) return fail(ImErrorCode::ServerUnreachable, "server unreachable");
    Account& acc = *it->second;
    auto& c = *connections_.at(r.connection);
    // Managed accounts are exempt from the limits on sessions.
    if (!acc.managed) {
        if (auto refused = sessionRefused(c, user)) return *refused;
    }
    std::string token;
    if (resume) {
        auto t = acc.tokens.find(device);
        // A token is good for the device it was given to, and resuming hands back the same one.
        if (t == acc.tokens.end() || t->second.empty() || t->second != wire::str(r.body, "token")) {
            return fail(ImErrorCode::BadCredentials, "session expired");
        }
        token = t->second;
    } else {
        // Robots have no password of their own, so they are refused whatever is sent.
        if (acc.robot || acc.password != wire::str(r.body, "password")) {
            return fail(ImErrorCode::BadCredentials, "wrong user name or password");
        }
        token = newToken();
        // Replaces the device's earlier token, which can no longer resume.
        acc.tokens[device] = token;
    }
    // One session per account: a sign-in from another device ends the others.
    endSessions(user, "otherDevice", r.connection);
    c.user = user;
    c.device = device;
    // Starting again at 0 makes sendWaiting repeat whatever an earlier connection was sent but did
    // not confirm.
    c.waitingSent = 0;
    acc.everLoggedIn = true;
    sendWaiting(user, r.connection);
    return ok({{"user", user}, {"token", token}});
}

// Limits sessions of client-registered accounts, by address and in all. A connection inside the
// process, or one that is signed in already, is let through.
std::optional<ImHub::Reply> ImHub::sessionRefused(const Connection& c, const std::string& user) const {
    if (c.address.empty() || !c.user.empty()) return std::nullopt;
    // Sessions of this account end with this sign-in: they do not count.
    std::size_t fromAddress = 0;
    std::size_t inAll = 0;
    for (const auto& [id, other] : connections_) {
        // Counts signed-in network connections of other users; managed accounts are left out just
        // below.
        if (other->address.empty() || other->user.empty() || other->user == user) continue;
        auto account = accounts_.find(other->user);
        if (account == accounts_.end() || account->second->managed) continue;
        ++inAll;
        if (other->address == c.address) ++fromAddress;
    }
    // The new session is not in the count yet, so reaching the limit is enough to refuse: with a
    // limit of 3, the fourth is turned away.
    if (fromAddress >= kSignedInPerAddress) {
        return fail(ImErrorCode::RateLimited, "too many sessions from this address");
    }
    if (inAll >= kClientSessions) {
        return fail(ImErrorCode::RateLimited, "every place for accounts clients registered is taken");
    }
    return std::nullopt;
}

// A null event closes the sessions without telling the clients why. The tokens stay, so a caller
// that wants to prevent a resume clears them itself.
void ImHub::endSessions(const std::string& user, const char* event, ConnectionId except) {
    for (auto& [id, c] : connections_) {
        if (id == except || c->user != user) continue;
        // Pushed before the close, while the link can still carry it.
        if (event) c->link->push(Value{{"ev", event}});
        // The record stays in connections_ until disconnect, so the user is cleared to keep later
        // events from going to a closed link.
        c->user.clear();
        c->link->close();
    }
}

// ---- delivery ----

std::vector<ConnectionId> ImHub::connectionsOf(const std::string& user) const {
    // An empty name would match the connections nobody is signed in on, so callers pass a real
    // one.
    std::vector<ConnectionId> out;
    for (const auto& [id, c] : connections_) {
        if (c->user == user) out.push_back(id);
    }
    return out;
}

void ImHub::pushTo(ConnectionId id, Value event) {
    auto it = connections_.find(id);
    if (it != connections_.end()) it->second->link->push(std::move(event));
}

// True when the event went to a live connection or wait had no objection; false means the queue
// had no room, and the caller decides what to do about it.
bool ImHub::deliver(const std::string& user, Value event, const Cause& cause) {
    auto live = connectionsOf(user);
    if (live.empty()) return wait(user, std::move(event), cause);
    for (auto id : live) pushTo(id, event);
    return true;
}

// An event sent this way is lost for a member who is away, since it does not go through wait.
void ImHub::deliverLive(const std::string& user, Value event) {
    for (auto id : connectionsOf(user)) pushTo(id, event);
}

// For notices whose loss is acceptable: a full queue is logged and the caller is not told.
void ImHub::notify(const std::string& user, Value event, const std::string& sender) {
    if (!deliver(user, std::move(event), Cause{sender, {}})) {
        base::logInfo("imd: a notice for a member whose queue is full is left out; the lists tell it at sign-in");
    }
}

// ---- attachments ----

std::string ImHub::storeAttachment(std::string bytes) {
    // These are kept in attachments_, which the quotas and the sweep for uploads do not touch.
    std::lock_guard lock(mutex_);
    auto id = newToken().substr(0, 24);
    attachments_[id] = std::move(bytes);
    return attachmentBase_ + id;
}

std::optional<std::string> ImHub::attachment(const std::string& addressOrId) const {
    std::lock_guard lock(mutex_);
    // Cuts an address down to what follows its last slash, so a link made under an earlier base
    // still finds its bytes.
    const auto id = hub::attachmentId(addressOrId);
    if (auto it = attachments_.find(id); it != attachments_.end()) return it->second;
    auto it = uploads_.find(id);
    // One whose time is up is gone, whether or not the sweep has come by.
    const double now = loop_.now();
    if (it == uploads_.end() || (it->second.waiting == 0 && now >= it->second.keepUntil) ||
        now >= it->second.uploaded + kLongestAttachmentSeconds) {
        return std::nullopt;
    }
    return it->second.bytes;
}

void ImHub::setAttachmentBaseUrl(std::string base) {
    std::lock_guard lock(mutex_);
    // Ids are appended as they are, so a base that is not empty has to end in a slash, or
    // attachmentId could not find the id again.
    attachmentBase_ = std::move(base);
}

std::string ImHub::attachmentBaseUrl() const {
    std::lock_guard lock(mutex_);
    return attachmentBase_;
}

// ---- test controls ----

void ImHub::createAccount(const std::string& user, const std::string& password) {
    std::lock_guard lock(mutex_);
    auto& account = accounts_[user];
    // Opening a held account keeps its friends, groups and waiting events, which is how sample
    // relations reach the member who signs in later.
    if (account && account->held) {
        account->held = false;
    } else {
        // An account that was not held starts afresh: of an earlier record, just the group
        // relations moved below remain.
        auto fresh = std::make_unique<Account>();
        // The groups that name it keep it.
        if (account) {
            fresh->groups = std::move(account->groups);
            fresh->placedBy = std::move(account->placedBy);
            fresh->invitedTo = std::move(account->invitedTo);
        }
        account = std::move(fresh);
    }
    account->password = password;
    account->managed = true;
}

void ImHub::setAdministratorSecret(std::string secret) {
    // An empty secret turns adminRegister off.
    std::lock_guard lock(mutex_);
    adminSecret_ = std::move(secret);
}

void ImHub::removeAccount(const std::string& user) {
    std::lock_guard lock(mutex_);
    endSessions(user, "accountRemoved");
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return;
    // Gives back the senders' shares and the uploads these events held. Erasing the account alone
    // would leave them counted with nothing to release them.
    for (const auto& waiting : it->second->offline) forgetWaiting(*it->second, waiting);
    accounts_.erase(it);
}

void ImHub::loginElsewhere(const std::string& user) {
    std::lock_guard lock(mutex_);
    // No connection is excepted, so the member is signed out everywhere, though a device's token
    // can still resume.
    endSessions(user, "otherDevice");
}

void ImHub::dropConnection(const std::string& user) {
    std::lock_guard lock(mutex_);
    // Makes login answer "server unreachable" until restoreConnection is called.
    unreachable_.insert(user);
    for (auto& [id, c] : connections_) {
        if (c->user == user) c->link->close();
    }
    // Finds the records by their user, so the loop above must not clear it as endSessions does.
    std::erase_if(connections_, [&](const auto& kv) { return kv.second->user == user; });
}

void ImHub::restoreConnection(const std::string& user) {
    std::lock_guard lock(mutex_);
    // Lifts the refusal but brings no connection back; the client has to sign in again.
    unreachable_.erase(user);
}

void ImHub::setForbiddenWords(std::vector<std::string> words) {
    std::lock_guard lock(mutex_);
    forbidden_ = std::move(words);
}

void ImHub::addRobot(const std::string& name, const std::string& nickname, const std::string& menuTitle,
                     std::vector<std::string> menu, std::map<std::string, std::string> answers) {
    std::lock_guard lock(mutex_);
    // Replaces whatever account had this name. The robot is neither held nor managed, so
    // registerAccount and adminRegister both answer that the name is taken.
    auto acc = std::make_unique<Account>();
    acc->robot = true;
    acc->robotNickname = nickname;
    acc->menuTitle = menuTitle;
    acc->menu = std::move(menu);
    acc->menuAnswers = std::move(answers);
    accounts_[name] = std::move(acc);
}

void ImHub::setAutoAcceptInvitations(const std::string& user, bool on) {
    std::lock_guard lock(mutex_);
    // An unknown name is ignored rather than created.
    if (auto it = accounts_.find(user); it != accounts_.end()) it->second->autoAcceptInvitations = on;
}

void ImHub::setDeliveryDelay(double seconds) {
    std::lock_guard lock(mutex_);
    deliveryDelay_ = seconds;
}

void ImHub::setHourOfDay(int hour) {
    std::lock_guard lock(mutex_);
    hourOfDay_ = hour;
}

std::vector<PushNotice> ImHub::pushOutbox() const {
    std::lock_guard lock(mutex_);
    return outbox_;
}

void ImHub::clearPushOutbox() {
    std::lock_guard lock(mutex_);
    outbox_.clear();
}

bool ImHub::isOnline(const std::string& user) const {
    std::lock_guard lock(mutex_);
    // Online means signed in on at least one connection; an open connection without a login does
    // not count.
    return !connectionsOf(user).empty();
}

std::size_t ImHub::offlineCount(const std::string& user) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    // Includes events that were sent but not yet confirmed, since they leave the queue in
    // waitingTaken. An unknown account counts 0.
    return it == accounts_.end() ? 0 : it->second->offline.size();
}

std::size_t ImHub::uploadedAttachmentCount() const {
    std::lock_guard lock(mutex_);
    // May include uploads past their time that the sweep has not reached, which attachment already
    // refuses to give out.
    return uploads_.size();
}

}  // namespace im
