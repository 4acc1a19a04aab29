#pragma once
// Chat rooms: joining and leaving, listings, and synchronous look-ups meant for
// background queues.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

struct ImChatroomResult {
    std::optional<ImChatroom> chatroom;
    ImErrorOpt error;
};

struct ImOccupantsResult {
    ImCursorResult<std::string> page;
    ImErrorOpt error;
};

class ChatroomManager {
public:
    using RoomDone = std::function<void(const std::optional<ImChatroom>& room, const ImErrorOpt& error)>;
    using PageDone = std::function<void(const ImCursorResult<ImChatroom>& page, const ImErrorOpt& error)>;

    explicit ChatroomManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    ChatroomManager(const ChatroomManager&) = delete;
    ChatroomManager& operator=(const ChatroomManager&) = delete;

    // A second join fails with 1041 and still hands back the room.
    void joinChatroom(const std::string& roomId, RoomDone done);
    void leaveChatroom(const std::string& roomId, RoomDone done);
    void fetchChatrooms(const std::string& cursor, int pageSize, PageDone done);
    ImChatroomResult fetchChatroomInfo(const std::string& roomId);
    // A size of -1 asks for every occupant in one page.
    ImOccupantsResult fetchOccupants(const std::string& roomId, const std::string& cursor, int pageSize);

    void onEvent(const std::string& name, const base::Value& event);

private:
    std::shared_ptr<ClientCore> core_;
};

}  // namespace im
