#pragma once
// One chat room the member joined at least once, with the name it had at
// the first join ("" when it had none), and the record of those rooms kept
// per chat account in the user defaults (room id -> name). The chat screen
// adds to the record; the joined-rooms list reads it and forgets rooms.

#include <string>
#include <vector>

class MyChatroom {
public:
    std::string chatroomId;
    std::string chatroomName;

    static MyChatroom chatroomWithId(std::string chatroomId, std::string chatroomName);

    // The signed-in chat account's rooms, in the record's order.
    static std::vector<MyChatroom> joinedChatrooms();
    // Takes the room out of the signed-in account's record; the others' records stay.
    static void forgetChatroom(const std::string& chatroomId);
};
