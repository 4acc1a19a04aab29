/*
 * Sends chat room requests to the service and turns the replies into room types. Joining, leaving
 * and listing answer through callbacks, while the two look-ups hold the calling thread until the
 * reply is in. Events from the service come in through onEvent, which passes them on to chat
 * listeners. No room list is kept here, so callers work from the replies and events.
 */
#include "services/im/ChatroomManager.hpp"

#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

void ChatroomManager::joinChatroom(const std::string& roomId, RoomDone done) {
    core_->callAsync(Value{{"op", "joinRoom"}, {"id", roomId}}, [roomId, done](const Value& reply, const ImErrorOpt& error) {
        std::optional<ImChatroom> room;
        // When the transport fails, callAsync hands over a null value, so the type is checked
        // before the key.
        if (reply.is_object() && reply.contains("room")) room = wire::chatroomFromJson(reply["room"]);
        // If the error reply brings no room, one is made from the id alone, without the details a
        // full reply carries.
        if (!room && error && error->code == ImErrorCode::AlreadyInChatroom) room = ImChatroom::chatroomWithId(roomId);
        if (done) done(room, error);
    });
}

void ChatroomManager::leaveChatroom(const std::string& roomId, RoomDone done) {
    core_->callAsync(Value{{"op", "leaveRoom"}, {"id", roomId}}, [roomId, done](const Value&, const ImErrorOpt& error) {
        // The room is handed back on failure too, so only the error tells whether leaving worked.
        if (done) done(ImChatroom::chatroomWithId(roomId), error);
    });
}

void ChatroomManager::fetchChatrooms(const std::string& cursor, int pageSize, PageDone done) {
    core_->callAsync(Value{{"op", "rooms"}, {"cursor", cursor}, {"size", pageSize}},
                     [done](const Value& reply, const ImErrorOpt& error) {
                         ImCursorResult<ImChatroom> page;
                         if (!error) {
                             for (const auto& item : reply.value("list", Value::array())) {
                                 page.list.push_back(wire::chatroomFromJson(item));
                             }
                             // The caller passes this cursor to the next call to continue the
                             // listing. On an error the page stays empty.
                             page.cursor = wire::str(reply, "cursor");
                         }
                         if (done) done(page, error);
                     });
}

ImChatroomResult ChatroomManager::fetchChatroomInfo(const std::string& roomId) {
    auto reply = core_->call(Value{{"op", "roomInfo"}, {"id", roomId}});
    ImChatroomResult result;
    result.error = errorOf(reply);
    if (!result.error) result.chatroom = wire::chatroomFromJson(reply.value().value("room", Value::object()));
    return result;
}

ImOccupantsResult ChatroomManager::fetchOccupants(const std::string& roomId, const std::string& cursor,
                                                  int pageSize) {
    auto reply = core_->call(Value{{"op", "roomOccupants"}, {"id", roomId}, {"cursor", cursor}, {"size", pageSize}});
    ImOccupantsResult result;
    result.error = errorOf(reply);
    if (!result.error) {
        result.page.list = wire::stringsFromJson(reply.value().value("list", Value::array()));
        result.page.cursor = wire::str(reply.value(), "cursor");
    }
    return result;
}

void ChatroomManager::onEvent(const std::string& name, const Value& event) {
    auto room = wire::chatroomFromJson(event.value("room", Value::object()));
    auto user = wire::str(event, "user");
    if (name == "roomJoined") {
        core_->emitChat([room, user](ChatListener& l) { l.onChatroomOccupantJoined(room, user); });
    } else if (name == "roomLeft") {
        core_->emitChat([room, user](ChatListener& l) { l.onChatroomOccupantLeft(room, user); });
    } else if (name == "roomRemoved") {
        // Reason 1 means this user was removed; any other value is taken as the room being
        // destroyed. Event names other than these three are ignored.
        auto reason = wire::num(event, "reason") == 1 ? ImChatroomLeaveReason::BeRemoved : ImChatroomLeaveReason::Destroyed;
        core_->emitChat([room, reason](ChatListener& l) { l.onRemovedFromChatroom(room, reason); });
    }
}

}  // namespace im
