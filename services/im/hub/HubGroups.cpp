// Groups (owners, styles, limits, bans, applications, invitations) and chat rooms.

#include "services/im/hub/HubState.hpp"

#include <functional>
#include <limits>
#include <utility>

#include "platform/base/Text.hpp"

namespace im {

namespace {

// What a group's name and description may hold, in characters: every list of
// public groups carries both.
constexpr std::size_t kMaxGroupSubject = 64;
constexpr std::size_t kMaxGroupDescription = 512;

// One refusal serves both createGroup's invitees and the names sent with the other operations. The
// limit equals the largest group, so one request can still name everyone a group may hold.
base::Value tooManyNames() {
    return hub::fail(ImErrorCode::InvalidArgument,
                     "too many names: " + std::to_string(ImHub::kMaxGroupMembers) + " at most");
}

// This speaks to the requester about their own quota; acceptApplication words its own refusal,
// because there the full list belongs to somebody else.
base::Value tooManyGroups() {
    return hub::fail(ImErrorCode::QuotaExceeded, "you are in too many groups; leave or dissolve one first");
}

// Items `start` on of a list of `count`, as many as fit a frame and at most
// `most`: the page, and where the next begins (`count` or past it when none is left).
std::pair<base::Value, std::size_t> boundedPage(std::size_t start, std::size_t count, std::size_t most,
                                                const std::function<base::Value(std::size_t)>& item) {
    base::Value page = base::Value::array();
    std::size_t bytes = 0;
    std::size_t i = start;
    for (; i < count && page.size() < most; ++i) {
        base::Value one = item(i);
        // Only the items' own JSON is counted, without separators or the reply around them, so
        // kPageBytes has to leave room for those within a frame.
        bytes += one.dump().size();
        // The first item goes in whatever its size; otherwise one larger than kPageBytes would
        // hand back the same cursor forever. With a limit of 100 bytes and items of 60 and 50, the
        // second brings the sum to 110, so the page holds one item and the next begins at the
        // second.
        if (!page.empty() && bytes > ImHub::kPageBytes) break;
        page.push_back(std::move(one));
    }
    // A start past the count skips the loop and comes back unchanged with an empty page, which is
    // why callers test the end with "<" and not with "!=".
    return {std::move(page), i};
}

// Here a cursor is a position written in decimal. Text that does not begin with a number parses as
// 0 and so gives the first page again. The cursor of myGroups is a group id and does not pass
// through here.
std::size_t cursorOf(const base::Value& request) {
    const auto cursor = wire::str(request, "cursor");
    return cursor.empty() ? 0 : static_cast<std::size_t>(std::strtoull(cursor.c_str(), nullptr, 10));
}

// The page size a request asks for; none (-1 or 0) asks for all that fit.
std::size_t sizeOf(const base::Value& request) {
    const auto size = wire::num(request, "size", -1);
    // The largest size_t switches off the item bound in boundedPage, which leaves kPageBytes as
    // the only thing that ends a page early.
    return size <= 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(size);
}

}  // namespace

using base::Value;
using hub::fail;
using hub::ok;

// Works on a copy, because two of the flags depend on who is looking and must not be written into
// the stored group.
ImGroup ImHub::groupView(const GroupState& g, bool withMembers, const std::string& viewer) const {
    ImGroup out = g.info;
    // The count comes from the stored list, so a view without members still tells how large the
    // group is.
    out.groupOccupantsCount = static_cast<int>(g.info.occupants.size());
    if (!withMembers) {
        out.occupants.clear();
        out.members.clear();
    }
    // A viewer without an account keeps whatever flags the stored group holds.
    if (auto acc = accounts_.find(viewer); acc != accounts_.end()) {
        out.isBlocked = acc->second->blockedGroups.count(g.info.groupId) > 0;
        // The account records the groups it has silenced, so the flag is the reverse: no entry
        // means that notices are on.
        out.isPushNotificationEnabled = acc->second->ignoredGroups.count(g.info.groupId) == 0;
    }
    return out;
}

// Checks nothing itself. The caller must know that the user is not yet an occupant and that both
// the group and the user's list have room, since push_back would add a second entry for the same
// name.
void ImHub::enterGroup(GroupState& g, const std::string& user, const std::string& placedBy) {
    g.info.occupants.push_back(user);
    g.info.members.push_back(user);
    // Whichever way the user comes in, a pending invitation is settled, so that nobody is occupant
    // and invitee at once and the invitation stops counting against their limit.
    invitationGone(g, user);
    if (auto acc = accounts_.find(user); acc != accounts_.end()) {
        acc->second->groups.insert(g.info.groupId);
        // Only a group somebody else put the user in gets an entry. Groups entered by joining, by
        // an accepted application or by accepting an invitation have none, and so do not use up
        // the share that place() allows to strangers.
        if (!placedBy.empty()) acc->second->placedBy[g.info.groupId] = placedBy;
    }
}

// An invitation is kept twice, in the group with its inviter and in the account as a group id.
// Both must go together, or the account's count towards kInvitationsPerAccount would drift.
void ImHub::invitationGone(GroupState& g, const std::string& user) {
    // With no invitation there is nothing to undo, so callers may call this without looking first,
    // even after enterGroup has already done it.
    if (!g.invitations.erase(user)) return;
    if (auto acc = accounts_.find(user); acc != accounts_.end()) acc->second->invitedTo.erase(g.info.groupId);
}

// An unknown account counts as having room, so this does not replace a check that the account
// exists. The comparison is strict: an account already in kGroupsPerAccount groups gets no more.
bool ImHub::roomForGroup(const std::string& user) const {
    auto acc = accounts_.find(user);
    return acc == accounts_.end() || acc->second->groups.size() < kGroupsPerAccount;
}

// Either enters the user at once or leaves an invitation to be answered. It neither looks at the
// group's size nor tells the user anything: callers check for a full group first and send the
// notice that fits the outcome.
ImHub::Placement ImHub::place(GroupState& g, const std::string& user, const std::string& inviter,
                              bool waitsForAnswer) {
    auto found = accounts_.find(user);
    if (found == accounts_.end() || hub::contains(g.info.occupants, user)) return Placement::Refused;
    Account& acc = *found->second;
    // A member who wants to be asked, or whose list is full, is not refused here; the request
    // falls through to an invitation.
    bool mayPlace = !waitsForAnswer && roomForGroup(user);
    if (mayPlace && !acc.buddies.count(inviter)) {
        // A stranger's groups fill a bounded part of the member's list, so
        // that no flood of them makes it useless.
        std::size_t byStrangers = 0;
        std::size_t byInviter = 0;
        for (const auto& [group, by] : acc.placedBy) {
            // Whoever is a buddy now does not count, even if they were a stranger when they placed
            // the member. Making a buddy of an inviter therefore frees the share their groups
            // took.
            if (acc.buddies.count(by)) continue;
            ++byStrangers;
            if (by == inviter) ++byInviter;
        }
        // Both counts leave out the group at hand, hence the strict comparisons: with a limit of
        // 3, two earlier groups let this one in and three turn it into an invitation.
        mayPlace = byStrangers < kGroupsByStrangers && byInviter < kGroupsByOneStranger;
    }
    if (mayPlace) {
        enterGroup(g, user, inviter);
        return Placement::Joined;
    }
    // A repeated invitation keeps the first inviter, who is the one told if it is declined. It is
    // tested before the limit, so an account at its limit still gets Invited for a group that
    // already asked.
    if (g.invitations.count(user)) return Placement::Invited;
    if (acc.invitedTo.size() >= kInvitationsPerAccount) return Placement::Refused;
    g.invitations[user] = inviter;
    acc.invitedTo.insert(g.info.groupId);
    return Placement::Invited;
}

// Takes the user out on both sides, group and account. It does not test whether the user was in
// the group, and the reason serves only the event, so it has no effect when tell is false.
void ImHub::removeFromGroup(GroupState& g, const std::string& user, ImGroupLeaveReason reason, bool tell) {
    hub::erase(g.info.occupants, user);
    hub::erase(g.info.members, user);
    if (auto acc = accounts_.find(user); acc != accounts_.end()) {
        acc->second->groups.erase(g.info.groupId);
        // Forgetting who placed the member gives that share of strangers' groups back.
        acc->second->placedBy.erase(g.info.groupId);
    }
    if (tell) {
        // Sent after the removal, so the count in the view no longer includes the user, and
        // without the lists, since the receiver is no longer in the group.
        notify(user,
               Value{{"ev", "leftGroup"},
                     {"group", wire::toJson(groupView(g, false, user))},
                     {"reason", static_cast<int>(reason)}},
               g.info.owner);
    }
}

void ImHub::dropGroup(const std::string& id, const std::string& except) {
    auto it = groups_.find(id);
    if (it == groups_.end()) return;
    auto& g = *it->second;
    // The loop walks a copy because removeFromGroup erases from the very list being walked.
    for (const auto& user : std::vector<std::string>(g.info.occupants)) {
        removeFromGroup(g, user, ImGroupLeaveReason::Destroyed, user != except);
    }
    while (!g.invitations.empty()) invitationGone(g, g.invitations.begin()->first);
    // This frees the GroupState, so a reference a caller took from groups_ is dead once dropGroup
    // returns.
    groups_.erase(it);
}

// Operations that need no existing group come first; the rest share one lookup and the checks
// after it. An operation it does not know yields nullptr, which is different from a failure reply.
ImHub::Reply ImHub::handleGroup(Request& r) {
    auto groupReply = [&](const GroupState& g, bool members = true) {
        return ok({{"group", wire::toJson(groupView(g, members, r.user))}});
    };
    if (r.op == "myGroups") {
        // In pages that fit a frame, whatever groups others put the member in:
        // "cursor" is the last group of the page, empty on the last page.
        const auto& mine = accounts_.at(r.user)->groups;
        std::vector<const GroupState*> after;
        // upper_bound looks for the first id after the cursor and does not need the cursor itself
        // to be there, so leaving that group between two pages does not lose the place.
        for (auto it = mine.upper_bound(wire::str(r.body, "cursor")); it != mine.end(); ++it) {
            if (auto g = groups_.find(*it); g != groups_.end()) after.push_back(g->second.get());
        }
        auto [list, end] = boundedPage(0, after.size(), kMaxPageItems,
                                       [&](std::size_t i) { return wire::toJson(groupView(*after[i], true, r.user)); });
        // Index end - 1 relies on boundedPage having taken at least one item whenever some were
        // left, which also requires kMaxPageItems to be above zero.
        const std::string cursor = end < after.size() ? after[end - 1]->info.groupId : std::string();
        return ok({{"list", list}, {"cursor", cursor}});
    }
    if (r.op == "createGroup") {
        if (!roomForGroup(r.user)) return tooManyGroups();
        // The group is built aside and enters groups_ only after every check has passed, so a
        // refused request leaves no half-made group behind.
        auto g = std::make_unique<GroupState>();
        auto& info = g->info;
        info.groupId = newId("group-");
        info.groupSubject = wire::str(r.body, "subject");
        info.groupDescription = wire::str(r.body, "description");
        if (base::text::length(info.groupSubject) > kMaxGroupSubject) {
            return fail(ImErrorCode::InvalidArgument, "subject too long");
        }
        if (base::text::length(info.groupDescription) > kMaxGroupDescription) {
            return fail(ImErrorCode::InvalidArgument, "description too long");
        }
        info.owner = r.user;
        auto style = wire::num(r.body, "style");
        if (style < 0 || style > 3) return fail(ImErrorCode::InvalidArgument, "bad group style");
        info.groupSetting.groupStyle = static_cast<ImGroupStyle>(style);
        // The size includes the owner, who is an occupant: a maximum of 1 makes a group nobody
        // else can enter. Without a value it is 200.
        const auto most = wire::num(r.body, "max", 200);
        if (most <= 0 || most > kMaxGroupMembers) {
            return fail(ImErrorCode::InvalidArgument,
                        "bad group size: from 1 to " + std::to_string(kMaxGroupMembers) + " members");
        }
        info.groupSetting.groupMaxUsersCount = static_cast<int>(most);
        std::vector<std::string> invitees = wire::stringsFromJson(r.body.value("invitees", Value::array()));
        if (invitees.size() > static_cast<std::size_t>(kMaxGroupMembers)) return tooManyNames();
        // Styles 2 and 3 are the public ones, 0 and 1 the private ones. The public list, the
        // search and groupInfo go by this flag and not by the style.
        info.isPublic = style >= 2;
        auto id = info.groupId;
        // Taken before the pointer is moved into the map. Moving a unique_ptr leaves the object
        // where it is, so the reference stays good while g itself becomes empty.
        auto& state = *g;
        groups_[id] = std::move(g);
        // The owner is an occupant, not one of the members.
        state.info.occupants = {r.user};
        // Done by hand because enterGroup would also list the owner among the members.
        accounts_.at(r.user)->groups.insert(id);
        for (const auto& name : invitees) {
            if (name == r.user || !accounts_.count(name)) continue;
            // Pending invitations take up no place, only occupants do. With a maximum of 3, the
            // owner and two who joined fill the group, and the remaining names are passed over
            // without an error.
            if (static_cast<int>(state.info.occupants.size()) >= state.info.groupSetting.groupMaxUsersCount) break;
            // At creation a member's own setting decides whether they are asked first;
            // addOccupants does not consult it, so there only the limits in place() lead to an
            // invitation.
            place(state, name, r.user, !accounts_.at(name)->autoAcceptInvitations);
        }
        // Notices wait for a second pass so that each view of the group shows everyone who was
        // placed, not just those before the receiver. Names that were refused get none.
        for (const auto& name : invitees) {
            if (hub::contains(state.info.occupants, name)) {
                notify(name, Value{{"ev", "joinedByInvitation"}, {"group", wire::toJson(groupView(state, true, name))},
                                   {"inviter", r.user}, {"message", wire::str(r.body, "welcome")}},
                       r.user);
            } else if (state.invitations.count(name)) {
                notify(name, Value{{"ev", "groupInvitation"}, {"groupId", id}, {"inviter", r.user},
                                   {"message", wire::str(r.body, "welcome")}},
                       r.user);
            }
        }
        return groupReply(state);
    }
    if (r.op == "publicGroups") {
        std::vector<const GroupState*> list;
        for (const auto& [id, g] : groups_) {
            if (g->info.isPublic) list.push_back(g.get());
        }
        // A page fits a frame however many groups are public.
        auto [page, end] = boundedPage(cursorOf(r.body), list.size(), sizeOf(r.body), [&](std::size_t i) {
            return wire::toJson(groupView(*list[i], false, r.user));
        });
        // The cursor is the position of the first group not sent. If 25 groups are public and
        // pages of 10 fit, the cursors are "10", "20" and then empty.
        return ok({{"list", page}, {"cursor", end < list.size() ? std::to_string(end) : std::string()}});
    }
    // Foreign operations must leave before the lookup below, or they would be answered with "group
    // not found". A new group operation needs its name here as well as a branch further down.
    if (r.op != "groupInfo" && r.op != "joinGroup" && r.op != "applyGroup" && r.op != "acceptApplication" &&
        r.op != "declineApplication" && r.op != "declineInvitation" && r.op != "acceptInvitation" && r.op != "leaveGroup" &&
        r.op != "destroyGroup" && r.op != "addOccupants" && r.op != "removeOccupants" && r.op != "ban" &&
        r.op != "unban" && r.op != "banList" && r.op != "changeSubject" && r.op != "blockGroup" &&
        r.op != "ignoreGroupPush" && r.op != "searchPublicGroup") {
        return nullptr;
    }
    auto id = wire::str(r.body, "id");
    auto it = groups_.find(id);
    if (it == groups_.end()) return fail(ImErrorCode::GroupNotFound, "group not found");
    GroupState& g = *it->second;
    auto& info = g.info;
    // Both flags are taken before any branch changes the group. The owner is among the occupants,
    // so isMember holds for them too.
    bool isOwner = info.owner == r.user;
    bool isMember = hub::contains(info.occupants, r.user);
    auto names = wire::stringsFromJson(r.body.value("names", Value::array()));
    if (names.size() > static_cast<std::size_t>(kMaxGroupMembers)) return tooManyNames();
    // A function and not a value, because addOccupants has to ask again after each name it places.
    auto full = [&] { return static_cast<int>(info.occupants.size()) >= info.groupSetting.groupMaxUsersCount; };

    if (r.op == "groupInfo") {
        if (!info.isPublic && !isMember) return fail(ImErrorCode::PermissionDenied, "not a member");
        return groupReply(g, wire::flag(r.body, "members", true));
    }
    if (r.op == "searchPublicGroup") {
        // A private group gets the same answer as one that does not exist, so a search does not
        // reveal it.
        if (!info.isPublic) return fail(ImErrorCode::GroupNotFound, "group not found");
        return groupReply(g, false);
    }
    if (r.op == "joinGroup") {
        if (info.groupSetting.groupStyle != ImGroupStyle::PublicOpenJoin) {
            return fail(ImErrorCode::PermissionDenied, "group is not open");
        }
        if (hub::contains(info.bans, r.user)) return fail(ImErrorCode::Banned, "banned from group");
        // Joining a group one is already in succeeds and changes nothing, even when the group is
        // full.
        if (!isMember) {
            if (full()) return fail(ImErrorCode::GroupFull, "group is full");
            if (!roomForGroup(r.user)) return tooManyGroups();
            enterGroup(g, r.user);
        }
        return groupReply(g, false);
    }
    if (r.op == "applyGroup") {
        if (info.groupSetting.groupStyle != ImGroupStyle::PublicJoinNeedApproval) {
            return fail(ImErrorCode::PermissionDenied, "group takes no applications");
        }
        if (hub::contains(info.bans, r.user)) return fail(ImErrorCode::Banned, "banned from group");
        if (isMember) return fail(ImErrorCode::AlreadyMember, "already a member");
        // The owner's copy goes out first and the applicant is recorded only if it was delivered
        // or queued. Otherwise an application would stand that the owner never heard of.
        if (!deliver(info.owner, Value{{"ev", "groupApplication"}, {"groupId", id}, {"groupName", info.groupSubject},
                                       {"applicant", r.user}, {"reason", wire::str(r.body, "message")}},
                     Cause{r.user, {}})) {
            return fail(ImErrorCode::QueueFull,
                        "the owner has too many applications and messages waiting; try again later");
        }
        g.applicants.insert(r.user);
        return groupReply(g, false);
    }
    if (r.op == "acceptApplication" || r.op == "declineApplication") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner decides");
        auto applicant = wire::str(r.body, "applicant");
        // The erase both tests for an application and uses it up, so each can be answered only
        // once and the owner cannot bring in someone who never applied.
        if (!g.applicants.erase(applicant)) return fail(ImErrorCode::NotFound, "no such application");
        if (r.op == "declineApplication") {
            notify(applicant, Value{{"ev", "applicationDeclined"}, {"groupId", id}, {"groupName", info.groupSubject},
                                    {"from", r.user}, {"reason", wire::str(r.body, "reason")}},
                   r.user);
            return ok();
        }
        if (full()) return fail(ImErrorCode::GroupFull, "group is full");
        // The quota asked about is the applicant's, not that of the owner who sends the request.
        if (!roomForGroup(applicant)) {
            return fail(ImErrorCode::QuotaExceeded, "the applicant is in too many groups");
        }
        enterGroup(g, applicant);
        notify(applicant, Value{{"ev", "applicationAccepted"}, {"group", wire::toJson(groupView(g, true, applicant))}},
               r.user);
        return ok();
    }
    if (r.op == "acceptInvitation") {
        auto inv = g.invitations.find(r.user);
        if (inv == g.invitations.end()) return fail(ImErrorCode::NotFound, "no such invitation");
        // A ban may have come after the invitation, since banning leaves invitations in place; it
        // wins here.
        if (hub::contains(info.bans, r.user)) return fail(ImErrorCode::Banned, "banned from group");
        if (!isMember) {
            if (full()) return fail(ImErrorCode::GroupFull, "group is full");
            if (!roomForGroup(r.user)) return tooManyGroups();
            enterGroup(g, r.user);
        }
        // enterGroup has already cleared the invitation of a newcomer; this call covers an invitee
        // who was an occupant already.
        invitationGone(g, r.user);
        return groupReply(g, true);
    }
    if (r.op == "declineInvitation") {
        auto inv = g.invitations.find(r.user);
        if (inv == g.invitations.end()) return fail(ImErrorCode::NotFound, "no such invitation");
        // Copied, because invitationGone erases the entry that inv points to.
        auto inviter = inv->second;
        invitationGone(g, r.user);
        notify(inviter, Value{{"ev", "invitationDeclined"}, {"groupId", id}, {"invitee", r.user},
                              {"reason", wire::str(r.body, "reason")}},
               r.user);
        return ok();
    }
    if (r.op == "leaveGroup") {
        if (!isMember) return fail(ImErrorCode::NotMember, "not a member");
        if (isOwner) return fail(ImErrorCode::PermissionDenied, "the owner destroys the group instead");
        // No event is needed, as the reply already tells the user that they have left.
        removeFromGroup(g, r.user, ImGroupLeaveReason::UserLeft, false);
        return ok();
    }
    if (r.op == "destroyGroup") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner destroys the group");
        // The group is gone after this call, so g and info must not be touched again and the reply
        // carries no view.
        dropGroup(id, r.user);
        return ok();
    }
    if (r.op == "addOccupants") {
        bool mayInvite = isOwner || (isMember && info.groupSetting.groupStyle == ImGroupStyle::PrivateMemberCanInvite);
        if (!mayInvite) return fail(ImErrorCode::PermissionDenied, "may not invite");
        for (const auto& name : names) {
            // Tested before the size, so naming people who are already in a full group is not an
            // error.
            if (!accounts_.count(name) || hub::contains(info.occupants, name)) continue;
            if (full()) return fail(ImErrorCode::GroupFull, "group is full");
            hub::erase(info.bans, name);
            switch (place(g, name, r.user, false)) {
            case Placement::Joined:
                notify(name, Value{{"ev", "joinedByInvitation"}, {"group", wire::toJson(groupView(g, true, name))},
                                   {"inviter", r.user}, {"message", wire::str(r.body, "welcome")}},
                       r.user);
                break;
            case Placement::Invited:
                notify(name, Value{{"ev", "groupInvitation"}, {"groupId", id}, {"inviter", r.user},
                                   {"message", wire::str(r.body, "welcome")}},
                       r.user);
                break;
            case Placement::Refused: break;
            }
        }
        return groupReply(g);
    }
    if (r.op == "removeOccupants" || r.op == "ban") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner removes members");
        for (const auto& name : names) {
            if (name == info.owner) continue;
            // Someone outside the group can be banned too, which keeps them from joining, applying
            // or accepting an invitation. Unknown names and repeats add nothing to the list.
            if (r.op == "ban" && accounts_.count(name) && !hub::contains(info.bans, name)) {
                // Every member's view of the group holds its bans.
                if (info.bans.size() >= static_cast<std::size_t>(kMaxGroupMembers)) {
                    return fail(ImErrorCode::QuotaExceeded, "too many bans; release one first");
                }
                info.bans.push_back(name);
            }
            if (hub::contains(info.occupants, name)) removeFromGroup(g, name, ImGroupLeaveReason::BeRemoved, true);
        }
        return groupReply(g);
    }
    if (r.op == "unban") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner releases bans");
        // Releasing a ban does not bring the user back into the group; they have to enter again.
        for (const auto& name : names) hub::erase(info.bans, name);
        return groupReply(g);
    }
    if (r.op == "banList") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner sees bans");
        return ok({{"list", info.bans}});
    }
    if (r.op == "changeSubject") {
        if (!isOwner) return fail(ImErrorCode::PermissionDenied, "only the owner renames");
        auto subject = wire::str(r.body, "subject");
        // A group keeps a name its members can see.
        if (subject.find_first_not_of(" \t\r\n") == std::string::npos) {
            return fail(ImErrorCode::InvalidArgument, "empty subject");
        }
        if (base::text::length(subject) > kMaxGroupSubject) return fail(ImErrorCode::InvalidArgument, "subject too long");
        info.groupSubject = subject;
        for (const auto& user : info.occupants) {
            // The view is built anew for each receiver, because the blocked and push flags in it
            // are their own.
            deliverLive(user, Value{{"ev", "groupUpdated"}, {"group", wire::toJson(groupView(g, true, user))}});
        }
        return groupReply(g);
    }
    if (r.op == "blockGroup") {
        if (!isMember) return fail(ImErrorCode::NotMember, "not a member");
        if (isOwner) return fail(ImErrorCode::PermissionDenied, "the owner cannot block the group");
        // Sending a group message passes over members who have the group in this set, so it
        // neither reaches them nor counts as missed.
        auto& set = accounts_.at(r.user)->blockedGroups;
        if (wire::flag(r.body, "block")) {
            set.insert(id);
        } else {
            set.erase(id);
        }
        return groupReply(g);
    }
    if (r.op == "ignoreGroupPush") {
        // This set only silences push notices, in notePush; the messages themselves still arrive.
        auto& set = accounts_.at(r.user)->ignoredGroups;
        if (wire::flag(r.body, "ignore")) {
            set.insert(id);
        } else {
            set.erase(id);
        }
        return ok({{"ignored", Value(std::vector<std::string>(set.begin(), set.end()))}});
    }
    // Reached only when an operation stands in the list above but has no branch of its own.
    return nullptr;
}

ImHub::Reply ImHub::handleRoom(Request& r) {
    if (r.op == "rooms") {
        Value list = Value::array();
        for (const auto& [id, room] : rooms_) list.push_back(wire::toJson(room->info));
        return ok({{"list", list}, {"cursor", ""}});
    }
    if (r.op != "joinRoom" && r.op != "leaveRoom" && r.op != "roomInfo" && r.op != "roomOccupants") return nullptr;
    auto id = wire::str(r.body, "id");
    auto it = rooms_.find(id);
    if (it == rooms_.end()) return fail(ImErrorCode::ChatroomNotFound, "chat room not found");
    RoomState& room = *it->second;
    auto view = [&] {
        // The live count goes into a copy, so the stored description of the room stays as it was
        // created.
        ImChatroom info = room.info;
        info.chatroomOccupantsCount = static_cast<int>(room.occupants.size());
        return wire::toJson(info);
    };
    if (r.op == "joinRoom") {
        if (hub::contains(room.occupants, r.user)) {
            // Although it is a failure, the reply carries the room, so a client that is already
            // inside gets its current state without asking again.
            Value reply = fail(ImErrorCode::AlreadyInChatroom, "already in the chat room");
            reply["room"] = view();
            return reply;
        }
        // A maximum of zero or less means that the room has no limit.
        if (room.info.chatroomMaxOccupantsCount > 0 &&
            static_cast<int>(room.occupants.size()) >= room.info.chatroomMaxOccupantsCount) {
            return fail(ImErrorCode::ChatroomFull, "chat room is full");
        }
        // The others are told before the newcomer is added, so the newcomer does not receive news
        // of their own arrival.
        for (const auto& user : room.occupants) {
            deliverLive(user, Value{{"ev", "roomJoined"}, {"room", view()}, {"user", r.user}});
        }
        room.occupants.push_back(r.user);
        return ok({{"room", view()}});
    }
    if (r.op == "leaveRoom") {
        // Erased first, so the one who leaves is not among those told.
        hub::erase(room.occupants, r.user);
        for (const auto& user : room.occupants) {
            deliverLive(user, Value{{"ev", "roomLeft"}, {"room", view()}, {"user", r.user}});
        }
        return ok();
    }
    if (r.op == "roomInfo") return ok({{"room", view()}});
    // Occupants: a size of -1 (or 0) asks for as many as fit a frame.
    auto [page, end] = boundedPage(cursorOf(r.body), room.occupants.size(), sizeOf(r.body),
                                   [&](std::size_t i) { return Value(room.occupants[i]); });
    return ok({{"list", page}, {"cursor", end < room.occupants.size() ? std::to_string(end) : std::string()}});
}

// From here to the end of the file each method takes mutex_ itself; the handlers and helpers above
// do not lock.
void ImHub::createChatroom(const ImChatroom& info) {
    std::lock_guard lock(mutex_);
    auto room = std::make_unique<RoomState>();
    room->info = info;
    rooms_[info.chatroomId] = std::move(room);
}

void ImHub::kickFromChatroom(const std::string& roomId, const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(roomId);
    if (it == rooms_.end() || !hub::contains(it->second->occupants, user)) return;
    hub::erase(it->second->occupants, user);
    deliverLive(user, Value{{"ev", "roomRemoved"}, {"room", wire::toJson(it->second->info)},
                            {"reason", static_cast<int>(ImChatroomLeaveReason::BeRemoved)}});
}

void ImHub::destroyChatroom(const std::string& roomId) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    // The occupants have to be told before the erase below, which frees both their list and the
    // room's description.
    for (const auto& user : it->second->occupants) {
        deliverLive(user, Value{{"ev", "roomRemoved"}, {"room", wire::toJson(it->second->info)},
                                {"reason", static_cast<int>(ImChatroomLeaveReason::Destroyed)}});
    }
    rooms_.erase(it);
}

void ImHub::kickFromGroup(const std::string& groupId, const std::string& user) {
    std::lock_guard lock(mutex_);
    auto it = groups_.find(groupId);
    // Tested here because removeFromGroup would send its event even to someone who was never in
    // the group.
    if (it == groups_.end() || !hub::contains(it->second->info.occupants, user)) return;
    removeFromGroup(*it->second, user, ImGroupLeaveReason::BeRemoved, true);
}

void ImHub::destroyGroup(const std::string& groupId) {
    std::lock_guard lock(mutex_);
    dropGroup(groupId, {});
}

// Returns a copy that stays usable after the lock is released. Its blocked and push flags are
// those of the owner.
std::optional<ImGroup> ImHub::group(const std::string& id) const {
    std::lock_guard lock(mutex_);
    auto it = groups_.find(id);
    if (it == groups_.end()) return std::nullopt;
    return groupView(*it->second, true, it->second->info.owner);
}

}  // namespace im
