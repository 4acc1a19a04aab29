#pragma once
// Groups: the member's list, creation, joining, applications, invitations,
// members, bans, subject, blocking and push ignoring, and public listings.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

struct ImGroupResult {
    std::optional<ImGroup> group;
    ImErrorOpt error;
};

class GroupManager {
public:
    using GroupDone = std::function<void(const std::optional<ImGroup>& group, const ImErrorOpt& error)>;
    using GroupsDone = std::function<void(const std::vector<ImGroup>& groups, const ImErrorOpt& error)>;
    using ErrorDone = std::function<void(const ImErrorOpt& error)>;
    using NamesDone = std::function<void(const std::vector<std::string>& names, const ImErrorOpt& error)>;
    using PageDone = std::function<void(const ImCursorResult<ImGroup>& page, const ImErrorOpt& error)>;

    explicit GroupManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    GroupManager(const GroupManager&) = delete;
    GroupManager& operator=(const GroupManager&) = delete;

    std::vector<ImGroup> groupList() const;
    std::vector<std::string> ignoredGroupIds() const;
    void fetchMyGroupsList(GroupsDone done);
    void createGroup(const std::string& subject, const std::string& description,
                     const std::vector<std::string>& invitees, const std::string& welcomeMessage,
                     const ImGroupStyleSetting& setting, GroupDone done);
    void fetchGroupInfo(const std::string& groupId, bool includesOccupants, GroupDone done);
    void joinPublicGroup(const std::string& groupId, GroupDone done);
    void applyJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& message,
                              GroupDone done);
    ImErrorOpt acceptApplication(const std::string& groupId, const std::string& groupName,
                                 const std::string& applicant);
    ImErrorOpt rejectApplication(const std::string& groupId, const std::string& groupName,
                                 const std::string& applicant, const std::string& reason);
    // Joins the group the invitation is for; the group is kept with the member's groups.
    ImErrorOpt acceptInvitation(const std::string& groupId, const std::string& inviter);
    ImErrorOpt rejectInvitation(const std::string& groupId, const std::string& inviter, const std::string& reason);
    void leaveGroup(const std::string& groupId, ErrorDone done);
    void destroyGroup(const std::string& groupId, ErrorDone done);
    // Synchronous; meant for background queues.
    ImGroupResult addOccupants(const std::vector<std::string>& names, const std::string& groupId,
                               const std::string& welcomeMessage);
    void removeOccupants(const std::vector<std::string>& names, const std::string& groupId, GroupDone done);
    // Bans: the users leave the group and go on its ban list.
    void blockOccupants(const std::vector<std::string>& names, const std::string& groupId, GroupDone done);
    void unblockOccupants(const std::vector<std::string>& names, const std::string& groupId, GroupDone done);
    // Stores the list in the cached group record too.
    void fetchGroupBans(const std::string& groupId, NamesDone done);
    void changeGroupSubject(const std::string& subject, const std::string& groupId);
    // The same, telling the outcome: the renamed group, or why not.
    void changeGroupSubject(const std::string& subject, const std::string& groupId, GroupDone done);
    void blockGroup(const std::string& groupId, GroupDone done);
    void unblockGroup(const std::string& groupId, GroupDone done);
    void ignoreGroupPushNotification(const std::string& groupId, bool ignore, NamesDone done);
    // An empty cursor starts at the beginning; a size of -1 asks for everything.
    void fetchPublicGroups(const std::string& cursor, int pageSize, PageDone done);
    void searchPublicGroup(const std::string& groupId, GroupDone done);

    void onEvent(const std::string& name, const base::Value& event);
    void refresh();

private:
    // The group a reply carries, with the reply's arrival place.
    using PlacedGroupDone =
        std::function<void(const std::optional<ImGroup>& group, const ImErrorOpt& error, std::uint64_t place)>;
    void groupCall(base::Value request, PlacedGroupDone done);
    void groupCall(base::Value request, GroupDone done);
    // Each keeps what a frame from `place` says unless a newer frame changed
    // the group (see CacheOrder); replaceCache answers the list held after.
    void cache(const ImGroup& group, std::uint64_t place, bool bansAsGiven = false);
    void uncache(const std::string& groupId, std::uint64_t place);
    std::vector<ImGroup> replaceCache(const std::vector<ImGroup>& groups, std::uint64_t place);
    void announceList();
    // The member's groups come in pages: `got` holds those of the pages
    // before, `place` the first page's arrival.
    void fetchMyGroupsFrom(std::string cursor, std::vector<ImGroup> got, std::uint64_t place, GroupsDone done);

    std::shared_ptr<ClientCore> core_;
};

}  // namespace im
