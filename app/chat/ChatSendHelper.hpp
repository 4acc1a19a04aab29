#pragma once
// Sends what a member typed: emoji become their text codes on the way out,
// and every reader turns them back.

#include <string>

#include "platform/base/Value.hpp"
#include "services/im/ImTypes.hpp"

class ChatSendHelper {
public:
    // The message the client hands back, shown at once; its outcome comes by
    // the client's events. `ext` may be null.
    static im::ImMessagePtr sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                      im::ImMessageType messageType, bool requireEncryption,
                                                      const base::Value& ext);
};
