/*
 * Reads the record of joined rooms from the user defaults into a list and takes single rooms out
 * of it, under the key ChatNotices gives; nothing is cached between calls.
 */
#include "app/contacts/MyChatroom.hpp"

#include "app/widgets/ChatNotices.hpp"
#include "platform/base/UserDefaults.hpp"

MyChatroom MyChatroom::chatroomWithId(std::string chatroomId, std::string chatroomName) {
    return MyChatroom{std::move(chatroomId), std::move(chatroomName)};
}

std::vector<MyChatroom> MyChatroom::joinedChatrooms() {
    std::vector<MyChatroom> rooms;
    auto record = base::UserDefaults::standard().dictionaryForKey(ChatNotices::joinedChatroomsKey());
    if (!record || !record->is_object()) return rooms;
    for (const auto& [id, name] : record->items()) {
        // A name that is not a string reads as "", which keeps the room listed.
        rooms.push_back(chatroomWithId(id, name.is_string() ? name.get<std::string>() : std::string()));
    }
    return rooms;
}

void MyChatroom::forgetChatroom(const std::string& chatroomId) {
    auto& defaults = base::UserDefaults::standard();
    const std::string key = ChatNotices::joinedChatroomsKey();
    // A missing record becomes an empty one, so the erase has an object to work on.
    auto record = defaults.dictionaryForKey(key).value_or(base::Value::object());
    if (!record.is_object()) record = base::Value::object();
    record.erase(chatroomId);
    defaults.setObject(record, key);
    defaults.synchronize();
}
