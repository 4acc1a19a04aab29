/*
 * Keeps the user's groups in memory and in the open store, and passes group replies and pushed
 * events on to the chat listeners. Single groups enter through cache, leave through uncache, and
 * whole lists go through replaceCache; these take the core's mutex, check the frame's arrival
 * place, then change memory and store together. Requests hand their reply's place along with the
 * group so that this check can be made. The list is announced after the cache has changed, because
 * announceList reads it from there.
 */
#include "services/im/GroupManager.hpp"

#include "services/im/ChatManager.hpp"
#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

namespace {
// Unlike the buddy reader, this keeps an entry for each item of the array, whatever its id.
std::vector<ImGroup> groupsFrom(const Value& list) {
    std::vector<ImGroup> out;
    if (!list.is_array()) return out;
    for (const auto& item : list) out.push_back(wire::groupFromJson(item));
    return out;
}
}  // namespace

// Returns a copy made under the lock, so callers can walk it without holding the mutex while other
// threads change the cache.
std::vector<ImGroup> GroupManager::groupList() const {
    std::lock_guard lock(core_->mutex);
    return core_->groupsCache;
}

// Reads the setting that ignoreGroupPushNotification writes. No open store and a setting never
// saved both give an empty list.
std::vector<std::string> GroupManager::ignoredGroupIds() const {
    auto store = core_->openStore();
    if (!store) return {};
    auto value = store->settings().get("ignoredGroups");
    return value ? wire::stringsFromJson(*value) : std::vector<std::string>{};
}

// Adds or updates one group. A frame older than what is held for this id is dropped whole, so
// neither memory nor store changes. Otherwise the group is merged with the held one, since replies
// may leave parts out, and the merged result goes to both places. A known group keeps its position
// in the list; a new one goes to the end.
void GroupManager::cache(const ImGroup& group, std::uint64_t place, bool bansAsGiven) {
    auto store = core_->openStore();
    std::lock_guard lock(core_->mutex);
    if (!core_->cacheOrders["groups"].admitEntry(group.groupId, place)) return;
    auto& list = core_->groupsCache;
    auto it = std::find_if(list.begin(), list.end(), [&](const ImGroup& g) { return g.groupId == group.groupId; });
    ImGroup merged = group;
    if (it != list.end()) {
        // A reply without members keeps the members already known.
        if (merged.occupants.empty()) {
            merged.occupants = it->occupants;
            merged.members = it->members;
        }
        // An empty ban list normally means the frame did not tell. With two bans held, a subject
        // change whose reply has none leaves both in place; only a caller passing `bansAsGiven`
        // can empty the list.
        if (merged.bans.empty() && !bansAsGiven) merged.bans = it->bans;
        *it = merged;
    } else {
        list.push_back(merged);
    }
    if (store) store->groups().save(merged);
}

// The order check comes before the search, so the removal is noted even if the group isn't in the
// cache. An older frame that still contains the group then can't put it back.
void GroupManager::uncache(const std::string& groupId, std::uint64_t place) {
    auto store = core_->openStore();
    std::lock_guard lock(core_->mutex);
    if (!core_->cacheOrders["groups"].admitEntry(groupId, place)) return;
    std::erase_if(core_->groupsCache, [&](const ImGroup& g) { return g.groupId == groupId; });
    if (store) store->groups().remove(groupId);
}

// Replaces the whole list except for entries changed by newer frames. Say the cache holds A and C
// because newer frames left B and joined C, and an older list says A and B: `newer` is B and C, A
// comes from the list, B is skipped, C is kept from the cache, and the result is A and C. If the
// list as a whole is too old, the held one is returned unchanged.
std::vector<ImGroup> GroupManager::replaceCache(const std::vector<ImGroup>& groups, std::uint64_t place) {
    auto store = core_->openStore();
    std::lock_guard lock(core_->mutex);
    std::set<std::string> newer;
    if (!core_->cacheOrders["groups"].admitList(place, &newer)) return core_->groupsCache;
    // Groups a newer frame joined, changed or left stay as that frame left them.
    std::vector<ImGroup> merged;
    for (const auto& g : groups) {
        if (!newer.count(g.groupId)) merged.push_back(g);
    }
    // A group that a newer frame removed is no longer in the cache, so this loop doesn't bring it
    // back, and the loop above has already skipped it.
    for (const auto& g : core_->groupsCache) {
        if (newer.count(g.groupId)) merged.push_back(g);
    }
    core_->groupsCache = merged;
    if (store) store->groups().replaceAll(merged);
    return merged;
}

// Takes a fresh copy of the cache, so call it after cache or uncache; called before, it would post
// the old list.
void GroupManager::announceList() {
    auto list = groupList();
    core_->emitChat([list](ChatListener& l) { l.onGroupListUpdated(list, std::nullopt); });
}

// Turns a reply into a group and passes on its arrival place, which the callback would otherwise
// lose because it never sees the reply. `group` is empty on an error, but also on a success that
// carries no group, so callbacks test `group` itself before caching.
void GroupManager::groupCall(Value request, PlacedGroupDone done) {
    core_->callAsync(std::move(request), [done](const Value& reply, const ImErrorOpt& error) {
        std::optional<ImGroup> group;
        if (!error && reply.contains("group")) group = wire::groupFromJson(reply["group"]);
        if (done) done(group, error, Transport::arrivalOf(reply));
    });
}

// For requests whose group is handed to the caller without being cached, so the place is dropped.
// Which overload runs depends on whether the callback takes the third argument.
void GroupManager::groupCall(Value request, GroupDone done) {
    groupCall(std::move(request), [done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t) {
        if (done) done(group, error);
    });
}

// Starts at the empty cursor, which marks the first page; the place of 0 is replaced once that
// page arrives.
void GroupManager::fetchMyGroupsList(GroupsDone done) { fetchMyGroupsFrom("", {}, 0, std::move(done)); }

// Fetches one page and calls itself for the next, carrying along the groups gathered so far. The
// cache is replaced only once the last page is in, so a failure halfway leaves it as it was and
// drops the gathered pages. Listeners and `done` are called once per fetch, at the end or at the
// first error, and on an error they get an empty list.
void GroupManager::fetchMyGroupsFrom(std::string cursor, std::vector<ImGroup> got, std::uint64_t place,
                                     GroupsDone done) {
    // Must be read before the cursor is moved into the request below, since a moved-from string
    // can't be relied on to tell the first page from later ones.
    const bool first = cursor.empty();
    Value request{{"op", "myGroups"}, {"cursor", std::move(cursor)}};
    core_->callAsync(std::move(request), [this, first, got = std::move(got), place, done](
                                             const Value& reply, const ImErrorOpt& error) mutable {
        std::vector<ImGroup> groups;
        if (!error) {
            // Changes that came after the first page are kept over what later pages say.
            if (first) place = Transport::arrivalOf(reply);
            auto page = groupsFrom(reply.value("list", Value::array()));
            got.insert(got.end(), page.begin(), page.end());
            auto next = reply.value("cursor", std::string());
            // An empty cursor ends the list. An empty page ends it too, so a server that keeps
            // returning a cursor without groups can't make this run forever.
            if (!next.empty() && !page.empty()) return fetchMyGroupsFrom(std::move(next), std::move(got), place, done);
            // The place is the first page's. With pages at places 10 and 14 and a group update at
            // 12, the update counts as newer than 10 and stays; judged by 14 it would be
            // overwritten, though the first page may have been written before it. The returned
            // list can therefore differ from `got`.
            groups = replaceCache(got, place);
        }
        core_->emitChat([groups, error](ChatListener& l) { l.onGroupListUpdated(groups, error); });
        if (done) done(groups, error);
    });
}

// No callback is needed, but listeners are still sent the list, or the error, when the fetch ends.
void GroupManager::refresh() { fetchMyGroupsList(nullptr); }

void GroupManager::createGroup(const std::string& subject, const std::string& description,
                               const std::vector<std::string>& invitees, const std::string& welcome,
                               const ImGroupStyleSetting& setting, GroupDone done) {
    Value request{{"op", "createGroup"},       {"subject", subject},
                  {"description", description}, {"invitees", invitees},
                  {"welcome", welcome},        {"style", static_cast<int>(setting.groupStyle)},
                  {"max", setting.groupMaxUsersCount}};
    // The group is cached before the list is announced, so the announcement includes it. A reply
    // without a group changes nothing, and `done` is still called.
    groupCall(std::move(request), [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error,
                                               std::uint64_t place) {
        if (group) {
            cache(*group, place);
            announceList();
        }
        if (done) done(group, error);
    });
}

// Caches the answer only for a group already in the list. The id may be that of a group the user
// isn't in, and cache would add it to the user's own groups. Without occupants in the reply, the
// cached group keeps those it has, while `done` gets the group just as the reply gave it.
void GroupManager::fetchGroupInfo(const std::string& groupId, bool includesOccupants, GroupDone done) {
    groupCall(Value{{"op", "groupInfo"}, {"id", groupId}, {"members", includesOccupants}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group && core_->currentUser() != "") {
                      auto list = groupList();
                      bool mine = std::any_of(list.begin(), list.end(),
                                              [&](const ImGroup& g) { return g.groupId == group->groupId; });
                      if (mine) cache(*group, place);
                  }
                  if (done) done(group, error);
              });
}

void GroupManager::joinPublicGroup(const std::string& groupId, GroupDone done) {
    groupCall(Value{{"op", "joinGroup"}, {"id", groupId}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) {
                      cache(*group, place);
                      announceList();
                  }
                  if (done) done(group, error);
              });
}

// An application doesn't make the user a member, so nothing is cached here; the group enters the
// cache with the applicationAccepted event.
void GroupManager::applyJoinPublicGroup(const std::string& groupId, const std::string& groupName,
                                        const std::string& message, GroupDone done) {
    groupCall(Value{{"op", "applyGroup"}, {"id", groupId}, {"name", groupName}, {"message", message}},
              std::move(done));
}

// The unnamed second argument is not sent; the server gets only the group id and the applicant.
ImErrorOpt GroupManager::acceptApplication(const std::string& groupId, const std::string&,
                                           const std::string& applicant) {
    return errorOf(core_->call(Value{{"op", "acceptApplication"}, {"id", groupId}, {"applicant", applicant}}));
}

ImErrorOpt GroupManager::rejectApplication(const std::string& groupId, const std::string&,
                                           const std::string& applicant, const std::string& reason) {
    return errorOf(core_->call(
        Value{{"op", "declineApplication"}, {"id", groupId}, {"applicant", applicant}, {"reason", reason}}));
}

// Blocks until the server answers. A success without a group in the reply returns no error but
// caches and announces nothing.
ImErrorOpt GroupManager::acceptInvitation(const std::string& groupId, const std::string& inviter) {
    auto reply = core_->call(Value{{"op", "acceptInvitation"}, {"id", groupId}, {"inviter", inviter}});
    if (auto error = errorOf(reply)) return error;
    if (reply.value().contains("group")) {
        cache(wire::groupFromJson(reply.value()["group"]), Transport::arrivalOf(reply.value()));
        announceList();
    }
    return std::nullopt;
}

ImErrorOpt GroupManager::rejectInvitation(const std::string& groupId, const std::string& inviter,
                                          const std::string& reason) {
    return errorOf(
        core_->call(Value{{"op", "declineInvitation"}, {"id", groupId}, {"inviter", inviter}, {"reason", reason}}));
}

// The group leaves the cache first, then its messages and conversation go if the deleteOnLeave
// setting is on, which it is when unset. Nothing is removed unless the server confirmed.
void GroupManager::leaveGroup(const std::string& groupId, ErrorDone done) {
    core_->callAsync(Value{{"op", "leaveGroup"}, {"id", groupId}},
                     [this, groupId, done](const Value& reply, const ImErrorOpt& error) {
                         if (!error) {
                             uncache(groupId, Transport::arrivalOf(reply));
                             if (wire::flag(core_->settings, "deleteOnLeave", true)) {
                                 if (auto store = core_->openStore()) {
                                     store->messages().removeAll(groupId);
                                     store->conversations().remove(groupId);
                                 }
                                 // Guards the live conversation map, which needs the same cleaning
                                 // as the store or the deleted conversation would still be listed.
                                 // The lock ends with this block, before the announcement and
                                 // `done`.
                                 std::lock_guard lock(core_->mutex);
                                 core_->conversations.erase(groupId);
                             }
                             announceList();
                         }
                         if (done) done(error);
                     });
}

// Removes only the group itself; this callback neither reads deleteOnLeave nor deletes messages or
// the conversation.
void GroupManager::destroyGroup(const std::string& groupId, ErrorDone done) {
    core_->callAsync(Value{{"op", "destroyGroup"}, {"id", groupId}},
                     [this, groupId, done](const Value& reply, const ImErrorOpt& error) {
                         if (!error) {
                             uncache(groupId, Transport::arrivalOf(reply));
                             announceList();
                         }
                         if (done) done(error);
                     });
}

// Blocks until the server answers. `error` and `group` can both be empty, when the call succeeded
// but the reply carried no group. The returned group is the reply's own, not the merged one in the
// cache.
ImGroupResult GroupManager::addOccupants(const std::vector<std::string>& names, const std::string& groupId,
                                         const std::string& welcome) {
    auto reply = core_->call(Value{{"op", "addOccupants"}, {"id", groupId}, {"names", names}, {"welcome", welcome}});
    ImGroupResult result;
    result.error = errorOf(reply);
    if (!result.error && reply.value().contains("group")) {
        result.group = wire::groupFromJson(reply.value()["group"]);
        cache(*result.group, Transport::arrivalOf(reply.value()));
    }
    return result;
}

// Updates the cache without announcing the list, since the user's set of groups is the same; the
// caller learns the outcome through `done`.
void GroupManager::removeOccupants(const std::vector<std::string>& names, const std::string& groupId,
                                   GroupDone done) {
    groupCall(Value{{"op", "removeOccupants"}, {"id", groupId}, {"names", names}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) cache(*group, place);
                  if (done) done(group, error);
              });
}

void GroupManager::blockOccupants(const std::vector<std::string>& names, const std::string& groupId,
                                  GroupDone done) {
    groupCall(Value{{"op", "ban"}, {"id", groupId}, {"names", names}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) cache(*group, place);
                  if (done) done(group, error);
              });
}

// Passes `bansAsGiven` to cache. If the only banned name is lifted, the reply's ban list is empty,
// and without the flag cache would read that as not told and keep the name.
void GroupManager::unblockOccupants(const std::vector<std::string>& names, const std::string& groupId,
                                    GroupDone done) {
    groupCall(Value{{"op", "unban"}, {"id", groupId}, {"names", names}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  // The ban list may now be empty; store it as it is.
                  if (group) cache(*group, place, true);
                  if (done) done(group, error);
              });
}

// Changes only the bans of a cached group and leaves its other fields alone. `done` gets the names
// from the reply even if the group isn't cached or a newer frame kept its own state.
void GroupManager::fetchGroupBans(const std::string& groupId, NamesDone done) {
    core_->callAsync(Value{{"op", "banList"}, {"id", groupId}},
                     [this, groupId, done](const Value& reply, const ImErrorOpt& error) {
                         std::vector<std::string> bans;
                         if (!error) {
                             bans = wire::stringsFromJson(reply.value("list", Value::array()));
                             auto store = core_->openStore();
                             std::lock_guard lock(core_->mutex);
                             auto& order = core_->cacheOrders["groups"];
                             for (auto& g : core_->groupsCache) {
                                 // The id is compared first so that admitEntry runs only for the
                                 // matching group. Swapping the two would note a change for this
                                 // id while looking at other groups, even if it isn't cached at
                                 // all.
                                 if (g.groupId != groupId || !order.admitEntry(groupId, Transport::arrivalOf(reply))) {
                                     continue;
                                 }
                                 g.bans = bans;
                                 if (store) store->groups().save(g);
                             }
                         }
                         if (done) done(bans, error);
                     });
}

// For callers that don't need the outcome; the null callback is why `done` is tested before it is
// called.
void GroupManager::changeGroupSubject(const std::string& subject, const std::string& groupId) {
    changeGroupSubject(subject, groupId, nullptr);
}

void GroupManager::changeGroupSubject(const std::string& subject, const std::string& groupId, GroupDone done) {
    groupCall(Value{{"op", "changeSubject"}, {"id", groupId}, {"subject", subject}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) cache(*group, place);
                  if (done) done(group, error);
              });
}

// Shares one server operation with unblockGroup; the `block` flag tells them apart. The cache
// takes the group from the reply, so nothing changes locally before the server agrees.
void GroupManager::blockGroup(const std::string& groupId, GroupDone done) {
    groupCall(Value{{"op", "blockGroup"}, {"id", groupId}, {"block", true}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) cache(*group, place);
                  if (done) done(group, error);
              });
}

void GroupManager::unblockGroup(const std::string& groupId, GroupDone done) {
    groupCall(Value{{"op", "blockGroup"}, {"id", groupId}, {"block", false}},
              [this, done](const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place) {
                  if (group) cache(*group, place);
                  if (done) done(group, error);
              });
}

// The reply carries the full list of ignored groups, not just the one changed. If a newer frame
// has already set the list, this one isn't kept, and listeners and `done` get the stored list
// instead. On an error they get an empty list with the error, and the setting stays.
void GroupManager::ignoreGroupPushNotification(const std::string& groupId, bool ignore, NamesDone done) {
    core_->callAsync(Value{{"op", "ignoreGroupPush"}, {"id", groupId}, {"ignore", ignore}},
                     [this, done](const Value& reply, const ImErrorOpt& error) {
                         std::vector<std::string> ignored;
                         if (!error) {
                             ignored = wire::stringsFromJson(reply.value("ignored", Value::array()));
                             if (!core_->keepSetting("ignoredGroups", ignored, Transport::arrivalOf(reply))) {
                                 ignored = ignoredGroupIds();
                             }
                         }
                         core_->emitChat([ignored, error](ChatListener& l) { l.onIgnoreGroupPushFinished(ignored, error); });
                         if (done) done(ignored, error);
                     });
}

// Public groups are handed to the caller and never enter the cache, which holds the user's own.
// The returned cursor is what the caller passes in to ask for the next page.
void GroupManager::fetchPublicGroups(const std::string& cursor, int pageSize, PageDone done) {
    core_->callAsync(Value{{"op", "publicGroups"}, {"cursor", cursor}, {"size", pageSize}},
                     [done](const Value& reply, const ImErrorOpt& error) {
                         ImCursorResult<ImGroup> page;
                         if (!error) {
                             page.list = groupsFrom(reply.value("list", Value::array()));
                             page.cursor = wire::str(reply, "cursor");
                         }
                         if (done) done(page, error);
                     });
}

void GroupManager::searchPublicGroup(const std::string& groupId, GroupDone done) {
    groupCall(Value{{"op", "searchPublicGroup"}, {"id", groupId}}, std::move(done));
}

// Applies a pushed event to the cache first and then posts it to listeners. An event too old for
// the cache is still passed on, because cache and uncache don't report a refusal. Listeners get
// the group as the event carried it, while the cache may hold a merged one. Unknown names do
// nothing.
void GroupManager::onEvent(const std::string& name, const Value& event) {
    auto& c = *core_;
    // Read for all names, from an empty object if the event has no group; the branches for
    // invitations and applications use the event's own fields instead.
    auto group = wire::groupFromJson(event.value("group", Value::object()));
    if (name == "leftGroup") {
        auto reasonCode = wire::num(event, "reason");
        // Only 0 to 2 are cast; a code of 5, for example, is reported as UserLeft.
        auto reason = reasonCode >= 0 && reasonCode <= 2 ? static_cast<ImGroupLeaveReason>(reasonCode)
                                                         : ImGroupLeaveReason::UserLeft;
        uncache(group.groupId, Transport::arrivalOf(event));
        if (wire::flag(c.settings, "deleteOnLeave", true)) {
            if (auto store = c.openStore()) {
                store->messages().removeAll(group.groupId);
                store->conversations().remove(group.groupId);
            }
            // As in leaveGroup, the lock covers only the erase and is released before the
            // listeners are posted to.
            std::lock_guard lock(c.mutex);
            c.conversations.erase(group.groupId);
        }
        c.emitChat([group, reason](ChatListener& l) { l.onLeftGroup(group, reason, std::nullopt); });
        announceList();
    } else if (name == "joinedByInvitation" || name == "applicationAccepted") {
        cache(group, Transport::arrivalOf(event));
        if (name == "joinedByInvitation") {
            c.emitChat([group](ChatListener& l) { l.onJoinedGroupByInvitation(group, std::nullopt); });
        } else {
            c.emitChat([group](ChatListener& l) { l.onApplicationAccepted(group); });
        }
        announceList();
    } else if (name == "groupUpdated") {
        // The list itself is not announced here; listeners get the single group, and groupList
        // returns the updated entry from now on.
        cache(group, Transport::arrivalOf(event));
        c.emitChat([group](ChatListener& l) { l.onGroupInfoUpdated(group, std::nullopt); });
    } else if (name == "groupInvitation") {
        auto id = wire::str(event, "groupId"), inviter = wire::str(event, "inviter"), msg = wire::str(event, "message");
        c.emitChat([id, inviter, msg](ChatListener& l) { l.onGroupInvitationReceived(id, inviter, msg); });
    } else if (name == "groupApplication") {
        auto id = wire::str(event, "groupId"), groupName = wire::str(event, "groupName");
        auto applicant = wire::str(event, "applicant"), reason = wire::str(event, "reason");
        c.emitChat([id, groupName, applicant, reason](ChatListener& l) {
            l.onJoinGroupApplicationReceived(id, groupName, applicant, reason, std::nullopt);
        });
    } else if (name == "applicationDeclined") {
        auto from = wire::str(event, "from"), groupName = wire::str(event, "groupName");
        auto reason = wire::str(event, "reason");
        c.emitChat([from, groupName, reason](ChatListener& l) {
            l.onApplicationRefused(from, groupName, reason, std::nullopt);
        });
    } else if (name == "invitationDeclined") {
        auto id = wire::str(event, "groupId"), invitee = wire::str(event, "invitee"), reason = wire::str(event, "reason");
        c.emitChat([id, invitee, reason](ChatListener& l) { l.onInvitationRefused(id, invitee, reason); });
    }
}

}  // namespace im
