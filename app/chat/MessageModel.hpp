#pragma once
// One message of the messaging client, ready for a chat table to draw:
// whether the signed-in account sent it, who sent it, and the fields of its
// first body's kind, beside the message and the body themselves. The
// delivery state and the id are read from the message at each access, so
// send results show without a new model.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/Geometry.hpp"
#include "platform/gfx/Image.hpp"
#include "services/im/ImTypes.hpp"

class MessageModel {
public:
    std::int64_t type = 0;  // the first body's kind (im::ImBodyKind); 0 with no body
    bool isSender = false;
    bool isRead = false;
    std::int64_t messageType = 0;  // the conversation kind (im::ImMessageType)

    std::optional<std::string> headImageURL;
    std::string nickName;
    std::string username;
    std::string content;

    gfx::Size size;
    gfx::Size thumbnailSize;
    std::optional<std::string> imageRemoteURL;
    std::shared_ptr<gfx::Image> image;
    std::shared_ptr<gfx::Image> thumbnailImage;
    std::string localPath;
    std::string remotePath;

    std::int64_t time = 0;
    std::optional<im::ImAttachment> chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;

    std::string address;
    double latitude = 0;
    double longitude = 0;

    std::optional<im::ImMessageBody> messageBody;
    im::ImMessagePtr message;

    std::int64_t status() const { return message ? std::int64_t(message->deliveryState) : 0; }
    std::string messageId() const { return message ? message->messageId : std::string(); }
};
