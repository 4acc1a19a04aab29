#pragma once
// The server side of the messaging service: accounts, sessions per device,
// one-to-one chats, groups, chat rooms, buddies, blacklists, robots, push
// options, offline queues and call signalling. Clients reach it through a
// transport: requests are JSON objects {"op": ...} answered by {"ok": true, ...}
// or {"error": {"code", "description"}}; the hub pushes events {"ev": ...} to
// connections. Thread-safe: every entry point takes the hub's lock. Timed work
// (delays, the call time-out) runs on the given run loop's clock.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/base/Value.hpp"
#include "services/im/ImTypes.hpp"

namespace im {

// The hub's end of one client link.
class HubConnection {
public:
    virtual ~HubConnection() = default;
    // Called with the hub's lock held, from any thread; must not call back into the hub.
    virtual void push(base::Value event) = 0;
    // The hub ends the link (other device, removed account, dropped connection).
    virtual void close() = 0;
};

using ConnectionId = std::uint64_t;

// A notification the service would send to a device that is not connected.
struct PushNotice {
    std::string user;
    std::string alert;
    std::string chatter;
};

class ImHub {
public:
    // Text messages and extensions above this many bytes are refused.
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;
    // Attachments above this many bytes are refused.
    static constexpr std::size_t kMaxAttachmentBytes = 10 * 1024 * 1024;
    // What one client address may do, so that one client cannot take every
    // place: register this many accounts an hour (run-loop clock), and keep
    // this many connections of accounts clients registered signed in at once;
    // those accounts hold at most kClientSessions places in all. Accounts the
    // administrator opened (members) are not counted: they always get in.
    // Links inside the process (no address) are not counted either.
    static constexpr std::size_t kRegistrationsPerAddress = 10;
    static constexpr double kRegistrationWindowSeconds = 3600;
    static constexpr std::size_t kSignedInPerAddress = 32;
    static constexpr std::size_t kClientSessions = 384;
    // What waits for a member who is away: this many events and bytes. One
    // sender (or one group) fills at most a quarter of it and senders who are
    // not the member's buddies, and groups, together at most half, so a
    // stranger's flood leaves room for friends; what one account has waiting
    // for all others is bounded too. A sender whose message cannot wait is
    // told so; a group's message reaches the members it can, and one who is
    // away learns at sign-in how many of the group's messages did not wait.
    static constexpr std::size_t kWaitingPerMember = 1000;
    static constexpr std::size_t kWaitingBytesPerMember = 4u << 20;
    static constexpr std::size_t kWaitingBytesPerSender = 16u << 20;
    // Waiting events go out in frames of about this many bytes, the next one
    // once the client has taken the last; an event leaves the queue only then.
    static constexpr std::size_t kWaitingFrameBytes = 1u << 20;
    // Uploaded attachments: what one account and what all accounts keep
    // stored; accounts that clients registered themselves share at most half
    // of the whole.
    static constexpr std::size_t kAttachmentBytesPerAccount = 32u << 20;
    static constexpr std::size_t kAttachmentBytesInAll = 256u << 20;
    // An upload no message refers to goes after ten minutes; one that a
    // message refers to stays a day after its upload, and while a message
    // waiting for its receiver refers to it, until a day after that message
    // was handed over; a week after its upload at the most (run-loop clock).
    static constexpr double kUnsentAttachmentSeconds = 600;
    static constexpr double kAttachmentSeconds = 86400;
    static constexpr double kLongestAttachmentSeconds = 7 * 86400;
    // An upload counts against the quotas as at least this many bytes, so
    // that tiny ones cannot pile up past what the hub keeps for each.
    static constexpr std::size_t kLeastUploadBytes = 4096;
    // Texts in requests (names, subjects, reasons, passwords...) are at most this long.
    static constexpr std::size_t kMaxTextBytes = kMaxMessageBytes;
    // A name a client registers is at most this many characters: names fill every list of members.
    static constexpr std::size_t kMaxUserNameCharacters = 64;
    // Requests but uploads are at most this large (a call's video frame is the
    // largest): a frame past it is taken for an upload, and refused by its
    // size before it is read when the account has no room for that much.
    static constexpr std::size_t kMaxRequestBytes = 2u << 20;
    // Groups: the members of one, and the groups one account is in (its own
    // included). Invitations are accepted automatically, but non-buddies put
    // a member in half that many groups at most, one of them in a tenth;
    // past that an invitation waits for the member's answer, and so many
    // wait at most.
    static constexpr int kMaxGroupMembers = 2000;
    static constexpr std::size_t kGroupsPerAccount = 500;
    static constexpr std::size_t kInvitationsPerAccount = 500;
    static constexpr std::size_t kGroupsByStrangers = kGroupsPerAccount / 2;
    static constexpr std::size_t kGroupsByOneStranger = kGroupsPerAccount / 10;
    // A list that could outgrow a frame (the member's groups, public groups,
    // a room's occupants) comes in pages of about this many bytes at most.
    static constexpr std::size_t kPageBytes = 1u << 20;
    static constexpr std::size_t kMaxPageItems = 200;

    explicit ImHub(base::RunLoop& loop = base::RunLoop::main());
    ~ImHub();
    ImHub(const ImHub&) = delete;
    ImHub& operator=(const ImHub&) = delete;

    // `address` is the client's network address; empty for a link inside the process.
    ConnectionId connect(std::shared_ptr<HubConnection> connection, std::string address = {});
    // The client side closed the link.
    void disconnect(ConnectionId id);
    // Whether the connection has signed in to an account.
    bool isSignedIn(ConnectionId id) const;
    // Whether no account is signed in on the connection, or one a client registered.
    bool byClient(ConnectionId id) const;
    // The reply to a frame of `bytes` refused by its size before it is read:
    // one larger than any request but an upload is held to the account's
    // upload quota. Nothing when it may come.
    std::optional<base::Value> frameRefused(ConnectionId id, std::size_t bytes);
    base::Value handle(ConnectionId id, const base::Value& request);
    // The loop its timed work runs on.
    base::RunLoop& runLoop() const { return loop_; }

    // Attachments: stored bytes and the address they are served at. What
    // the hub stores itself this way (a test's) stays; clients' uploads are
    // held to the quotas and times above.
    std::string storeAttachment(std::string bytes);
    std::optional<std::string> attachment(const std::string& addressOrId) const;
    void setAttachmentBaseUrl(std::string base);
    std::string attachmentBaseUrl() const;

    // The secret of the service's administrator, who alone opens accounts
    // with `adminRegister` (the marketplace server's members' accounts); empty,
    // the default: nobody may. Names it opened, or createAccount did, are
    // never taken by a client's own registration.
    void setAdministratorSecret(std::string secret);

    // ---- test controls ----
    void createAccount(const std::string& user, const std::string& password);
    // Ends the account; its sessions get the account-removed event.
    void removeAccount(const std::string& user);
    // Another device signs in to the account: its sessions get the other-device event.
    void loginElsewhere(const std::string& user);
    // Drops the account's connections and refuses new ones until restored.
    void dropConnection(const std::string& user);
    void restoreConnection(const std::string& user);
    void setForbiddenWords(std::vector<std::string> words);
    // A robot account: a message that is one of its menu's choices gets that
    // choice's answer from `answers`, any other message the menu.
    void addRobot(const std::string& name, const std::string& nickname, const std::string& menuTitle,
                  std::vector<std::string> menu, std::map<std::string, std::string> answers = {});
    void createChatroom(const ImChatroom& room);
    void kickFromChatroom(const std::string& roomId, const std::string& user);
    void destroyChatroom(const std::string& roomId);
    void kickFromGroup(const std::string& groupId, const std::string& user);
    void destroyGroup(const std::string& groupId);
    void setAutoAcceptInvitations(const std::string& user, bool on);
    // Messages reach their receivers this many seconds later (run-loop clock).
    void setDeliveryDelay(double seconds);
    // The hour of day used for no-disturb periods.
    void setHourOfDay(int hour);
    std::vector<PushNotice> pushOutbox() const;
    void clearPushOutbox();
    bool isOnline(const std::string& user) const;
    // Events waiting for the account, and how many attachments clients uploaded are kept.
    std::size_t offlineCount(const std::string& user) const;
    std::size_t uploadedAttachmentCount() const;
    std::optional<ImGroup> group(const std::string& id) const;
    // The push options the hub keeps for the account; none for an unknown one.
    std::optional<ImPushOptions> pushOptions(const std::string& user) const;

    // ---- sample relations (imd's command line) ----
    // They may name accounts that clients register later: such an account is
    // held, refuses every login, and its first registration (or createAccount)
    // takes it over with its buddies, groups and waiting events.
    void addSampleFriends(const std::string& a, const std::string& b);
    // `group.groupId`, `owner`, `members`, `groupSubject` and the style are
    // kept; false when the id is taken or the owner missing.
    bool addSampleGroup(const ImGroup& group);
    // Waits for `to`'s answer and reaches `to` at its next login.
    bool addSampleFriendRequest(const std::string& from, const std::string& to, const std::string& message);
    // An application to a group that takes applications, for its owner to answer.
    bool addSampleGroupApplication(const std::string& groupId, const std::string& applicant, const std::string& reason);

private:
    struct Account;
    struct Connection;
    struct GroupState;
    struct RoomState;
    struct CallState;
    struct Request;
    struct Waiting;
    // A client's upload and how long it stays.
    struct Upload {
        std::string bytes;
        std::string owner;
        bool byClient = false;  // the owner is an account a client registered
        std::size_t counted = 0;  // against the quotas
        double uploaded = 0;
        double keepUntil = 0;
        int waiting = 0;  // messages waiting for their receivers that refer to it
        bool referred = false;
    };
    // Who caused an event that waits for a member: the sender, and the group
    // when it is a group's message (a group has a share of its own).
    struct Cause {
        std::string sender;
        std::string group;
    };

    using Reply = base::Value;

    // Dispatch by family (each in its own source file).
    Reply handleSession(Request& r);
    Reply handleMessage(Request& r);
    Reply handleContact(Request& r);
    Reply handleGroup(Request& r);
    Reply handleRoom(Request& r);
    Reply handlePush(Request& r);
    Reply handleCall(Request& r);

    Reply login(Request& r, bool resume);
    Reply registerAccount(Request& r);
    Reply adminRegister(Request& r);
    // Refused when the client's address or all client-registered accounts hold their share of places.
    std::optional<Reply> sessionRefused(const Connection& c, const std::string& user) const;
    void endSessions(const std::string& user, const char* event, ConnectionId except = 0);

    // Delivers an event to every live connection of the user, or keeps it
    // waiting; false when it cannot wait (the member's queue holds the
    // cause's share). Events of a robot's or an unknown account go nowhere.
    bool deliver(const std::string& user, base::Value event, const Cause& cause);
    // Delivers to live connections only: nothing waits (rooms, calls, updates).
    void deliverLive(const std::string& user, base::Value event);
    bool wait(const std::string& user, base::Value event, const Cause& cause);
    // The next frame of what waits for `user` on connection `to`: what it
    // was not sent yet.
    void sendWaiting(const std::string& user, ConnectionId to);
    // The client took what waits up to `through`: it leaves the queue.
    void waitingTaken(const std::string& user, std::uint64_t through);
    void forgetWaiting(Account& account, const Waiting& waiting);
    void pushTo(ConnectionId id, base::Value event);
    std::vector<ConnectionId> connectionsOf(const std::string& user) const;
    // False when it cannot wait for an offline receiver.
    bool routeMessage(const std::string& to, const base::Value& wireMessage, const Cause& cause,
                      const std::string& chatter);
    Reply upload(Request& r);
    // Why an upload of `size` bytes by `owner` cannot be kept, or nothing.
    std::optional<Reply> uploadRefused(const std::string& owner, std::size_t size);
    // A message that refers to uploads keeps them longer.
    void attachmentsReferred(const ImMessage& message);
    void sweepUploads();
    // Looks for uploads past their time a while later, while any are kept.
    void sweepLater();
    void forgetUpload(std::map<std::string, Upload>::iterator it);
    void notePush(const std::string& user, const ImMessage& message, const std::string& chatter);
    void robotAnswer(const std::string& robot, const std::string& user, const std::string& asked,
                     std::int64_t afterMs);

    ImGroup groupView(const GroupState& g, bool withMembers, const std::string& viewer) const;
    void removeFromGroup(GroupState& g, const std::string& user, ImGroupLeaveReason reason, bool tell);
    // Puts the user in the group (`placedBy` another who put it there).
    void enterGroup(GroupState& g, const std::string& user, const std::string& placedBy = {});
    // Whether the account may be in one more group.
    bool roomForGroup(const std::string& user) const;
    // What becomes of `inviter` putting `user` in the group: in at once
    // (invitations accepted automatically, within the share of those who
    // put others in groups), an invitation that waits, or neither.
    enum class Placement { Joined, Invited, Refused };
    Placement place(GroupState& g, const std::string& user, const std::string& inviter, bool waitsForAnswer);
    void invitationGone(GroupState& g, const std::string& user);
    // A notice of what changed (a buddy, a group); one that cannot wait is
    // left out: the member reads the lists again at sign-in.
    void notify(const std::string& user, base::Value event, const std::string& sender);
    void dropGroup(const std::string& id, const std::string& except);
    // The caller alone hears `callerError`, when the call could not be made.
    void endCall(const std::string& sessionId, ImCallEndReason reason,
                 const ImErrorOpt& callerError = std::nullopt);
    void sendCallStatus(const CallState& call, const std::string& user, ImCallStatus status,
                        ImCallEndReason reason, const ImErrorOpt& error = std::nullopt);

    Account& heldAccount(const std::string& user);
    std::string newId(const char* prefix);
    std::string newToken();

    mutable std::recursive_mutex mutex_;
    base::RunLoop& loop_;
    std::mt19937_64 random_;
    std::uint64_t counter_ = 0;
    ConnectionId nextConnection_ = 1;
    std::map<ConnectionId, std::unique_ptr<Connection>> connections_;
    std::map<std::string, std::unique_ptr<Account>> accounts_;
    std::map<std::string, std::unique_ptr<GroupState>> groups_;
    std::map<std::string, std::unique_ptr<RoomState>> rooms_;
    std::map<std::string, std::unique_ptr<CallState>> calls_;
    // What the hub stored itself, and clients' uploads.
    std::map<std::string, std::string> attachments_;
    std::map<std::string, Upload> uploads_;
    // Bytes of clients' uploads kept: by account, by client-registered accounts, in all.
    std::map<std::string, std::size_t> uploadedBy_;
    std::size_t uploadedByClients_ = 0;
    std::size_t uploaded_ = 0;
    base::TaskId sweep_ = 0;
    // Bytes waiting for others, by sender.
    std::map<std::string, std::size_t> waitingFrom_;
    std::string attachmentBase_ = "hub://attachments/";
    std::set<std::string> unreachable_;
    std::string adminSecret_;
    // Times of the latest registrations by client address.
    std::map<std::string, std::deque<double>> registrations_;
    std::vector<std::string> forbidden_;
    std::vector<PushNotice> outbox_;
    double deliveryDelay_ = 0;
    int hourOfDay_ = 12;
    // Timed tasks on the loop carry this owner so the hub can cancel them all on destruction.
    const void* owner() const { return this; }
};

}  // namespace im
