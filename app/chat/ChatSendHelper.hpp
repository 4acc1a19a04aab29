#pragma once
// Turns one piece of content into a message to one receiver and hands it to
// the messaging client, which sends it in the background. The message comes
// back at once, so the caller can show it while it travels; its outcome
// arrives later by the client's events. Emoji become their text codes on the
// way out, and every reader turns them back.

#include <memory>
#include <string>

#include "platform/base/Value.hpp"
#include "platform/gfx/Image.hpp"
#include "services/im/ImTypes.hpp"

// How the client squeezes a picture before it goes out.
struct ChatImageOptions {
    double compressionQuality = 1.0;
};

class ChatSendHelper {
public:
    // What every picture goes out as, whatever it was picked as.
    static constexpr const char* kImageDisplayName = "image.jpg";
    static constexpr double kImageCompressionQuality = 0.6;

    // `ext` may be null: the message then carries no extension.
    static im::ImMessagePtr sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                      im::ImMessageType messageType, bool requireEncryption,
                                                      const base::Value& ext);
    static im::ImMessagePtr sendImageMessageWithImage(const std::shared_ptr<gfx::Image>& image,
                                                      const std::string& toUsername, im::ImMessageType messageType,
                                                      bool requireEncryption, const base::Value& ext);
    // The voice attachment: an AMR file with its seconds in `duration`.
    static im::ImMessagePtr sendVoice(const im::ImMessageBody& voice, const std::string& toUsername,
                                      im::ImMessageType messageType, bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendVideo(const im::ImMessageBody& video, const std::string& toUsername,
                                      im::ImMessageType messageType, bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                                 const std::string& toUsername, im::ImMessageType messageType,
                                                 bool requireEncryption, const base::Value& ext);
    // The common last step: one body to one receiver.
    static im::ImMessagePtr sendMessage(const std::string& username, im::ImMessageBody body,
                                        im::ImMessageType messageType, bool requireEncryption, const base::Value& ext);

    // The same with a group flag: a group message when `isChatGroup`, else one-to-one.
    static im::ImMessagePtr sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                      bool isChatGroup, bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendImageMessageWithImage(const std::shared_ptr<gfx::Image>& image,
                                                      const std::string& toUsername, bool isChatGroup,
                                                      bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendVoice(const im::ImMessageBody& voice, const std::string& toUsername, bool isChatGroup,
                                      bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendVideo(const im::ImMessageBody& video, const std::string& toUsername, bool isChatGroup,
                                      bool requireEncryption, const base::Value& ext);
    static im::ImMessagePtr sendLocationLatitude(double latitude, double longitude, const std::string& address,
                                                 const std::string& toUsername, bool isChatGroup,
                                                 bool requireEncryption, const base::Value& ext);

    // The picture as the client would squeeze it with these options: JPEG
    // bytes, or empty when there is no picture to encode.
    static std::string imageBytes(const gfx::Image* image, const ChatImageOptions& options);
};
