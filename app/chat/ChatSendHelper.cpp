/*
 * Wraps one piece of content, be it text, picture, voice, video or place, in a message body and
 * hands it to sendMessage, the single point where the chat manager builds the message and then
 * sends it. Each kind has two overloads: the one with a group flag turns the flag into a message
 * type and calls the one that takes the type. Receiver, encryption flag and extension pass through
 * both unchanged. The functions share no state, so they can be called in any order.
 */
#include "app/chat/ChatSendHelper.hpp"

#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

// These are the only two types the flag overloads can produce; a caller that needs any other has
// to use the overload that takes the type.
im::ImMessageType typeForGroupFlag(bool isChatGroup) {
    return isChatGroup ? im::ImMessageType::GroupChat : im::ImMessageType::Chat;
}

}  // namespace

// Emoji are converted here and not in sendMessage, so a text body handed straight to sendMessage
// would go out unconverted.
im::ImMessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                           im::ImMessageType messageType, bool requireEncryption,
                                                           const base::Value& ext) {
    return sendMessage(toUsername,
                       im::ImMessageBody::makeText(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text)),
                       messageType, requireEncryption, ext);
}

// A missing picture and a failed encoding both come back as an empty string, so a caller can't
// tell the two apart.
std::string ChatSendHelper::imageBytes(const gfx::Image* image, const ChatImageOptions& options) {
    if (!image) return {};
    return image->jpegData(options.compressionQuality).value_or(std::string());
}

im::ImMessagePtr ChatSendHelper::sendImageMessageWithImage(const std::shared_ptr<gfx::Image>& image,
                                                           const std::string& toUsername,
                                                           im::ImMessageType messageType, bool requireEncryption,
                                                           const base::Value& ext) {
    ChatImageOptions options;
    // The struct starts at 1.0, so the quality has to be set before imageBytes reads it. The same
    // 0.6 then goes into the body next to the bytes it produced.
    options.compressionQuality = kImageCompressionQuality;
    auto body = im::ImMessageBody::makeImage(imageBytes(image.get(), options), kImageDisplayName,
                                             options.compressionQuality);
    return sendMessage(toUsername, std::move(body), messageType, requireEncryption, ext);
}

// The body is taken by reference and copied into sendMessage's by-value parameter, so the caller's
// own body stays as it was.
im::ImMessagePtr ChatSendHelper::sendVoice(const im::ImMessageBody& voice, const std::string& toUsername,
                                           im::ImMessageType messageType, bool requireEncryption,
                                           const base::Value& ext) {
    return sendMessage(toUsername, voice, messageType, requireEncryption, ext);
}

im::ImMessagePtr ChatSendHelper::sendVideo(const im::ImMessageBody& video, const std::string& toUsername,
                                           im::ImMessageType messageType, bool requireEncryption,
                                           const base::Value& ext) {
    return sendMessage(toUsername, video, messageType, requireEncryption, ext);
}

// Latitude comes before longitude all the way down. Both are plain doubles, so swapped arguments
// would still compile.
im::ImMessagePtr ChatSendHelper::sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                                      const std::string& toUsername, im::ImMessageType messageType,
                                                      bool requireEncryption, const base::Value& ext) {
    return sendMessage(toUsername, im::ImMessageBody::makeLocation(latitude, longitude, address), messageType,
                       requireEncryption, ext);
}

// The braces make a list of exactly one body, which fits the chat screen's handlers, as they read
// only the first body of a message.
im::ImMessagePtr ChatSendHelper::sendMessage(const std::string& username, im::ImMessageBody body,
                                             im::ImMessageType messageType, bool requireEncryption,
                                             const base::Value& ext) {
    auto& chat = im::ImClient::shared().chatManager();
    auto message = chat.buildMessage(username, {std::move(body)}, messageType, requireEncryption, ext);
    return chat.sendMessage(message);
}

im::ImMessagePtr ChatSendHelper::sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                           bool isChatGroup, bool requireEncryption,
                                                           const base::Value& ext) {
    // The converted type is what selects the other overload. Passing the bool on as it is would
    // pick this function again and recurse without end; the same holds for the four below.
    return sendTextMessageWithString(text, toUsername, typeForGroupFlag(isChatGroup), requireEncryption, ext);
}

im::ImMessagePtr ChatSendHelper::sendImageMessageWithImage(const std::shared_ptr<gfx::Image>& image,
                                                           const std::string& toUsername, bool isChatGroup,
                                                           bool requireEncryption, const base::Value& ext) {
    return sendImageMessageWithImage(image, toUsername, typeForGroupFlag(isChatGroup), requireEncryption, ext);
}

im::ImMessagePtr ChatSendHelper::sendVoice(const im::ImMessageBody& voice, const std::string& toUsername,
                                           bool isChatGroup, bool requireEncryption, const base::Value& ext) {
    return sendVoice(voice, toUsername, typeForGroupFlag(isChatGroup), requireEncryption, ext);
}

im::ImMessagePtr ChatSendHelper::sendVideo(const im::ImMessageBody& video, const std::string& toUsername,
                                           bool isChatGroup, bool requireEncryption, const base::Value& ext) {
    return sendVideo(video, toUsername, typeForGroupFlag(isChatGroup), requireEncryption, ext);
}

im::ImMessagePtr ChatSendHelper::sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                                      const std::string& toUsername, bool isChatGroup,
                                                      bool requireEncryption, const base::Value& ext) {
    return sendLocationLatitude(latitude, longitude, address, toUsername, typeForGroupFlag(isChatGroup),
                                requireEncryption, ext);
}
