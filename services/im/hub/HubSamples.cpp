// Sample relations: made on the hub's records directly, as the requests that
// would have made them leave them, events waiting included.

#include "services/im/hub/HubSamples.hpp"

#include <array>
#include <initializer_list>
#include <map>
#include <vector>

#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;

// Finds the record for a name, or makes one that is held: login then answers "account not found"
// until createAccount opens it. An account that exists, held or open, comes back unchanged. The
// caller holds mutex_; the reference outlives later insertions because the map stores pointers.
ImHub::Account& ImHub::heldAccount(const std::string& user) {
    // For a new name this puts a null pointer into the map, so it has to be filled before the
    // method returns.
    auto& account = accounts_[user];
    if (!account) {
        account = std::make_unique<Account>();
        account->held = true;
    }
    return *account;
}

// Empty names and a name paired with itself are passed over without an error; applySampleOption
// refuses them beforehand so that the user hears of it.
void ImHub::addSampleFriends(const std::string& a, const std::string& b) {
    std::lock_guard lock(mutex_);
    if (a.empty() || b.empty() || a == b) return;
    // Friendship is stored on both sides: for ada and bo, the first turn gives ada the buddy bo,
    // the second gives bo the buddy ada.
    for (const auto& [one, other] : {std::pair{a, b}, std::pair{b, a}}) {
        auto& account = heldAccount(one);
        // Has to run before the assignment below adds the buddy; otherwise the name would always
        // look known and never reach buddyOrder. A pair given twice keeps one place in the order.
        if (!account.buddies.count(other)) account.buddyOrder.push_back(other);
        account.buddies[other] = ImBuddyFollowState::Both;
    }
}

// Builds the whole group before storing it in groups_, and answers false, changing nothing, when
// the id or owner is empty or the id is taken.
bool ImHub::addSampleGroup(const ImGroup& group) {
    std::lock_guard lock(mutex_);
    if (group.groupId.empty() || group.owner.empty() || groups_.count(group.groupId)) return false;
    auto state = std::make_unique<GroupState>();
    auto& info = state->info;
    info.groupId = group.groupId;
    info.groupSubject = group.groupSubject;
    info.groupDescription = group.groupDescription;
    info.owner = group.owner;
    // The owner is an occupant from the start, so a member list that names the owner too skips
    // that entry below.
    info.occupants = {group.owner};
    info.groupSetting.groupStyle = group.groupSetting.groupStyle;
    // A limit of zero or less becomes 200, while 50 stays 50.
    info.groupSetting.groupMaxUsersCount =
        group.groupSetting.groupMaxUsersCount > 0 ? group.groupSetting.groupMaxUsersCount : 200;
    info.isPublic = group.groupSetting.groupStyle == ImGroupStyle::PublicJoinNeedApproval ||
                    group.groupSetting.groupStyle == ImGroupStyle::PublicOpenJoin;
    // Membership is kept twice, in the group's occupants and in the account's own groups, and both
    // have to agree.
    heldAccount(group.owner).groups.insert(info.groupId);
    for (const auto& member : group.members) {
        if (member.empty() || hub::contains(info.occupants, member)) continue;
        heldAccount(member);
        enterGroup(*state, member);
    }
    // The key is read from info, which lives inside state; that works because std::move is just a
    // cast and ownership passes when the assignment itself runs.
    groups_[info.groupId] = std::move(state);
    return true;
}

// False means an empty name or a request to oneself. A repeated request counts as success.
bool ImHub::addSampleFriendRequest(const std::string& from, const std::string& to, const std::string& message) {
    std::lock_guard lock(mutex_);
    if (from.empty() || to.empty() || from == to) return false;
    heldAccount(from);
    // The set remembers who has asked, so "ada:bo:hi" followed by "ada:bo:hello" leaves one event,
    // with "hi".
    if (!heldAccount(to).requestsFrom.insert(from).second) return true;
    // An empty group in the cause makes the event count against its sender if it has to wait. The
    // request stays in requestsFrom even if deliver finds no room for the event.
    deliver(to, Value{{"ev", "friendRequest"}, {"from", from}, {"message", message}}, Cause{from, {}});
    return true;
}

// The group has to exist already, so its "--group" option comes before the "--group-request" that
// names it.
bool ImHub::addSampleGroupApplication(const std::string& groupId, const std::string& applicant,
                                      const std::string& reason) {
    std::lock_guard lock(mutex_);
    auto it = groups_.find(groupId);
    if (it == groups_.end() || applicant.empty()) return false;
    auto& g = *it->second;
    // Applications exist for the approval style alone; the other three styles, and somebody who is
    // in the group already, are refused.
    if (g.info.groupSetting.groupStyle != ImGroupStyle::PublicJoinNeedApproval ||
        hub::contains(g.info.occupants, applicant)) {
        return false;
    }
    heldAccount(applicant);
    // A second application by the same person succeeds without telling the owner again, and the
    // first reason stands.
    if (!g.applicants.insert(applicant).second) return true;
    deliver(g.info.owner,
            Value{{"ev", "groupApplication"}, {"groupId", groupId}, {"groupName", g.info.groupSubject},
                  {"applicant", applicant}, {"reason", reason}},
            Cause{applicant, {}});
    return true;
}

// A const pointer at namespace scope would have internal linkage; the extern declaration in the
// included header makes it visible to other sources.
const char* const kSampleOptionsUsage =
    "[--friends a:b]... [--group id:owner-invites|members-invite|approval|open:owner:member,...:subject]..."
    " [--robot name:nickname:menu title:item[=answer]|item[=answer]...]..."
    " [--friend-request from:to:message]..."
    " [--group-request group:applicant:reason]...";

namespace {

// `count` fields split at colons, the last one taking the rest; nothing when
// there are fewer, or when one of those `required` (by index) is empty.
std::optional<std::vector<std::string>> fields(const std::string& text, std::size_t count,
                                               std::initializer_list<std::size_t> required) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Cuts count - 1 fields at colons and leaves the rest whole: with count 3, "ada:bo:see: you"
    // gives "ada", "bo" and "see: you".
    while (out.size() + 1 < count) {
        const auto colon = text.find(':', from);
        if (colon == std::string::npos) return std::nullopt;
        out.push_back(text.substr(from, colon - from));
        from = colon + 1;
    }
    out.push_back(text.substr(from));
    // The indexes are not checked, so each one in required has to be below count.
    for (auto i : required) {
        if (out[i].empty()) return std::nullopt;
    }
    return out;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto at = text.find(separator, from);
        const auto end = at == std::string::npos ? text.size() : at;
        // Empty pieces are dropped: "a,,b," gives "a" and "b", and an empty text gives nothing.
        if (end > from) out.push_back(text.substr(from, end - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

std::optional<ImGroupStyle> styleNamed(const std::string& name) {
    static const std::array<std::pair<const char*, ImGroupStyle>, 4> styles{{
        {"owner-invites", ImGroupStyle::PrivateOnlyOwnerInvite},
        {"members-invite", ImGroupStyle::PrivateMemberCanInvite},
        {"approval", ImGroupStyle::PublicJoinNeedApproval},
        {"open", ImGroupStyle::PublicOpenJoin},
    }};
    // The match is exact, capitals included, and an unknown name gives nothing.
    for (const auto& [text, style] : styles) {
        if (name == text) return style;
    }
    return std::nullopt;
}

}  // namespace

// Has to name the same options as the branches of applySampleOption; one added here alone would
// end there as "unknown sample option".
bool isSampleOption(const std::string& option) {
    return option == "--friends" || option == "--group" || option == "--robot" || option == "--friend-request" ||
           option == "--group-request";
}

std::optional<std::string> applySampleOption(ImHub& hub, const std::string& option, const std::string& value) {
    if (option == "--friends") {
        auto pair = fields(value, 2, {0, 1});
        if (!pair || (*pair)[0] == (*pair)[1]) return option + " wants two names, a:b";
        hub.addSampleFriends((*pair)[0], (*pair)[1]);
        return std::nullopt;
    }
    if (option == "--group") {
        // The members, index 3, may be empty: "g1:open:ada::Tea" makes a group of ada alone.
        auto parts = fields(value, 5, {0, 1, 2, 4});
        if (!parts) return option + " wants id:style:owner:members:subject";
        auto style = styleNamed((*parts)[1]);
        if (!style) return option + ": the style is owner-invites, members-invite, approval or open";
        ImGroup group;
        group.groupId = (*parts)[0];
        group.groupSetting.groupStyle = *style;
        group.owner = (*parts)[2];
        group.members = split((*parts)[3], ',');
        group.groupSubject = (*parts)[4];
        // Id and owner were checked above, so the one refusal left in addSampleGroup is an id
        // already in use.
        if (!hub.addSampleGroup(group)) return option + ": the group " + group.groupId + " is given twice";
        return std::nullopt;
    }
    if (option == "--robot") {
        // The nickname may be empty. An empty menu passes here too and is caught below, once its
        // empty items are gone.
        auto parts = fields(value, 4, {0, 2});
        if (!parts) return option + " wants name:nickname:menu title:item[=answer]|item[=answer]";
        // A choice's answer follows its first "=": the menu shows the words before it.
        std::vector<std::string> menu;
        std::map<std::string, std::string> answers;
        for (const auto& item : split((*parts)[3], '|')) {
            const auto equals = item.find('=');
            // Without "=" the position is npos and substr takes the whole item. "Hours=9=17" gives
            // the words "Hours" and the answer "9=17".
            menu.push_back(item.substr(0, equals));
            if (menu.back().empty()) return option + ": a menu item has words before its answer";
            // "Hours=" stores an empty answer, whereas plain "Hours" stores no entry.
            if (equals != std::string::npos) answers[menu.back()] = item.substr(equals + 1);
        }
        if (menu.empty()) return option + ": a robot's menu has at least one item";
        hub.addRobot((*parts)[0], (*parts)[1], (*parts)[2], std::move(menu), std::move(answers));
        return std::nullopt;
    }
    if (option == "--friend-request") {
        auto parts = fields(value, 3, {0, 1});
        if (!parts || (*parts)[0] == (*parts)[1] || !hub.addSampleFriendRequest((*parts)[0], (*parts)[1], (*parts)[2])) {
            return option + " wants from:to:message, two names";
        }
        return std::nullopt;
    }
    if (option == "--group-request") {
        auto parts = fields(value, 3, {0, 1});
        if (!parts) return option + " wants group:applicant:reason";
        // One message covers the refusals: an unknown group, a style without applications, or an
        // applicant who is an occupant.
        if (!hub.addSampleGroupApplication((*parts)[0], (*parts)[1], (*parts)[2])) {
            return option + ": " + (*parts)[0] + " is no group given before that takes applications, or " +
                   (*parts)[1] + " is in it";
        }
        return std::nullopt;
    }
    return "unknown sample option " + option;
}

}  // namespace im
