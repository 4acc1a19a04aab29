#pragma once
// The pending friend and group requests of each chat user, kept in the user
// defaults so they outlive a restart and a new login. Each chat user has a
// list of his own under a key of his own; one user's requests never show in
// another's list. Main thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"

// One request: who asks (or invites), who received it, its kind and, for the
// two group kinds, the group.
struct ApplyEntity {
    enum Style { Friend = 0, GroupInvitation = 1, JoinGroup = 2 };

    std::string applicantUsername;
    std::optional<std::string> applicantNick;
    std::string reason;
    std::string receiverUsername;
    std::optional<std::string> receiverNick;
    int style = Friend;
    std::string groupId;
    std::string groupSubject;

    // As kept: a dictionary of the fields, an unset nickname left out.
    base::Value toValue() const;
    // None unless every field present has its type.
    static std::optional<ApplyEntity> fromValue(const base::Value& value);
};
using ApplyEntityPtr = std::shared_ptr<ApplyEntity>;

class InvitationManager {
public:
    static InvitationManager& sharedInstance();

    // Appends the request to `loginUser`'s list (oldest first).
    void addInvitation(const ApplyEntity& entity, const std::string& loginUser);
    // Removes the first request with the same applicant, group and receiver;
    // the list is written back even when none matched.
    void removeInvitation(const ApplyEntity& entity, const std::string& loginUser);
    // The user's list, oldest first; none when nothing is kept for him. A
    // kept value that cannot be read is an empty list.
    std::optional<std::vector<ApplyEntityPtr>> applyEmtitiesWithloginUser(const std::string& loginUser) const;

    // Where a chat user's requests are kept.
    static std::string storeKey(const std::string& loginUser);

private:
    std::vector<ApplyEntityPtr> stored(const std::string& loginUser) const;
    void store(const std::vector<ApplyEntityPtr>& list, const std::string& loginUser);
};
