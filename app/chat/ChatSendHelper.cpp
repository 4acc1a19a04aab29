#include "app/chat/ChatSendHelper.hpp"

#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

im::ImMessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                           im::ImMessageType messageType, bool requireEncryption,
                                                           const base::Value& ext) {
    auto& chat = im::ImClient::shared().chatManager();
    auto message = chat.buildMessage(
        toUsername, {im::ImMessageBody::makeText(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text))},
        messageType, requireEncryption, ext);
    return chat.sendMessage(message);
}
