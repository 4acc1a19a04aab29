#pragma once
// Turns the messaging client's messages into the models chat tables draw.

#include <memory>

#include "app/chat/MessageModel.hpp"

class MessageModelManager {
public:
    // Never fails. The display name and the avatar are the caller's to set.
    // A voice message seen for the first time gets {"isPlayed": false} in its
    // extension, written back to the client's store.
    static std::shared_ptr<MessageModel> modelWithMessage(const im::ImMessagePtr& message);
};
