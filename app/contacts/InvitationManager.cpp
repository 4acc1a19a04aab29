/*
 * Requests are turned into dictionaries and kept as one array per login name in the user defaults.
 * The manager holds no list in memory: adding and removing read the whole array, change that copy
 * and write it back, so the stored value is the sole state. Reading back checks the types of the
 * fields before an entity is built.
 */
#include "app/contacts/InvitationManager.hpp"

#include "platform/base/UserDefaults.hpp"

namespace {

// Every field of a request, strings but for the kind.
constexpr const char* kStringFields[] = {"applicantUsername", "applicantNick", "reason",      "receiverUsername",
                                         "receiverNick",      "groupId",       "groupSubject"};

}  // namespace

// An unset nickname is left out instead of written as "", so that fromValue can give back none
// rather than an empty name.
base::Value ApplyEntity::toValue() const {
    base::Value value = base::Value::object();
    value["applicantUsername"] = applicantUsername;
    if (applicantNick) value["applicantNick"] = *applicantNick;
    value["reason"] = reason;
    value["receiverUsername"] = receiverUsername;
    if (receiverNick) value["receiverNick"] = *receiverNick;
    value["style"] = style;
    value["groupId"] = groupId;
    value["groupSubject"] = groupSubject;
    return value;
}

std::optional<ApplyEntity> ApplyEntity::fromValue(const base::Value& value) {
    if (!value.is_object()) return std::nullopt;
    // A missing key passes, while a present one of another type rejects the whole entry: {} reads
    // as a friend request with empty strings, {"reason": 5} as none.
    for (const char* key : kStringFields) {
        auto field = value.find(key);
        if (field != value.end() && !field->is_string()) return std::nullopt;
    }
    auto style = value.find("style");
    if (style != value.end() && !style->is_number_integer()) return std::nullopt;
    auto text = [&](const char* key) { return value.value(key, std::string()); };
    auto optionalText = [&](const char* key) -> std::optional<std::string> {
        auto field = value.find(key);
        if (field == value.end()) return std::nullopt;
        return field->get<std::string>();
    };
    ApplyEntity entity;
    entity.applicantUsername = text("applicantUsername");
    entity.applicantNick = optionalText("applicantNick");
    entity.reason = text("reason");
    entity.receiverUsername = text("receiverUsername");
    entity.receiverNick = optionalText("receiverNick");
    entity.style = style == value.end() ? 0 : style->get<int>();
    entity.groupId = text("groupId");
    entity.groupSubject = text("groupSubject");
    return entity;
}

InvitationManager& InvitationManager::sharedInstance() {
    static InvitationManager manager;
    return manager;
}

// The lists share the user defaults with the app's own settings, and a chat
// name may be spelt like one of them ("curMember", "firstStart"): the prefix
// keeps a user's requests from overwriting the signed-in member or a setting.
std::string InvitationManager::storeKey(const std::string& loginUser) { return "ApplyRequests_" + loginUser; }

std::vector<ApplyEntityPtr> InvitationManager::stored(const std::string& loginUser) const {
    // Treats nothing kept and an unreadable value alike, as an empty list to add to or remove
    // from.
    return applyEmtitiesWithloginUser(loginUser).value_or(std::vector<ApplyEntityPtr>{});
}

void InvitationManager::store(const std::vector<ApplyEntityPtr>& list, const std::string& loginUser) {
    base::Value array = base::Value::array();
    for (const auto& entity : list) array.push_back(entity->toValue());
    base::UserDefaults::standard().setObject(std::move(array), storeKey(loginUser));
}

void InvitationManager::addInvitation(const ApplyEntity& entity, const std::string& loginUser) {
    auto list = stored(loginUser);
    // Stored as a copy, with no look for an equal request, so adding the same one twice keeps two.
    list.push_back(std::make_shared<ApplyEntity>(entity));
    store(list, loginUser);
}

void InvitationManager::removeInvitation(const ApplyEntity& entity, const std::string& loginUser) {
    auto list = stored(loginUser);
    for (auto it = list.begin(); it != list.end(); ++it) {
        const ApplyEntity& kept = **it;
        // Nicknames, reason and kind are not compared. Where both group ids are "", the two
        // usernames alone decide.
        if (kept.applicantUsername == entity.applicantUsername && kept.groupId == entity.groupId &&
            kept.receiverUsername == entity.receiverUsername) {
            list.erase(it);
            // The erase invalidates the iterator, so the loop has to end here.
            break;
        }
    }
    store(list, loginUser);
}

std::optional<std::vector<ApplyEntityPtr>> InvitationManager::applyEmtitiesWithloginUser(
    const std::string& loginUser) const {
    auto value = base::UserDefaults::standard().objectForKey(storeKey(loginUser));
    // Callers can tell none (nothing kept) from an empty list (a kept value that is empty, is not
    // an array or has a bad entry).
    if (!value || value->is_null()) return std::nullopt;
    std::vector<ApplyEntityPtr> list;
    if (!value->is_array()) return list;
    for (const auto& item : *value) {
        auto entity = ApplyEntity::fromValue(item);
        // One unreadable entry makes the whole value unreadable: nothing half-read is shown.
        if (!entity) return std::vector<ApplyEntityPtr>{};
        list.push_back(std::make_shared<ApplyEntity>(std::move(*entity)));
    }
    return list;
}
