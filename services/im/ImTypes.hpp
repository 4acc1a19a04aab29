#pragma once
// The records the messaging library hands to the app. Messages are shared
// objects: the library updates the very object `sendMessage` returned (its
// delivery state, its attachment paths) on the main thread before telling the
// listeners, so a screen holding it sees the change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Value.hpp"
#include "services/im/ImCodes.hpp"

namespace im {

// Extension dictionaries: JSON values that keep text, number and bool apart.
using Ext = base::Value;

struct ImError {
    int code = ImErrorCode::Failure;
    std::string description;

    bool operator==(const ImError&) const = default;
};
// "An error or none", as the completions report it.
using ImErrorOpt = std::optional<ImError>;

struct ImSize {
    double width = 0;
    double height = 0;
    bool operator==(const ImSize&) const = default;
};

// A file carried by a message: its bytes live at `localPath` once downloaded
// and at `remotePath` (an address) on the service.
struct ImAttachment {
    std::string displayName;
    std::string localPath;
    std::string remotePath;
    std::int64_t fileLength = 0;
    ImDownloadState downloadState = ImDownloadState::NotStarted;
    bool operator==(const ImAttachment&) const = default;
};

struct ImMessageBody {
    ImBodyKind kind = ImBodyKind::Text;
    // Text body: the text. Command body: the action.
    std::string text;
    // Image, video, voice and file bodies.
    ImAttachment attachment;
    // Image and video bodies.
    ImAttachment thumbnail;
    ImSize size;
    ImSize thumbnailSize;
    double compressionQuality = 1.0;
    // Voice and video: seconds.
    int duration = 0;
    // Location body.
    double latitude = 0;
    double longitude = 0;
    std::string address;

    static ImMessageBody makeText(std::string text);
    static ImMessageBody makeCommand(std::string action);
    // The image as encoded bytes (JPEG or PNG); the library writes them to a file of its own.
    static ImMessageBody makeImage(std::string bytes, std::string displayName, double compressionQuality);
    static ImMessageBody makeImageFile(std::string path, std::string displayName);
    static ImMessageBody makeVoice(std::string amrPath, std::string displayName, int durationSeconds);
    static ImMessageBody makeVideo(std::string mp4Path, std::string displayName, int durationSeconds = 0);
    static ImMessageBody makeLocation(double latitude, double longitude, std::string address);

    bool hasAttachment() const;
    bool operator==(const ImMessageBody&) const = default;

    // Set by makeImage until the message is sent; never stored or transported.
    std::string pendingBytes;
};

struct ImMessage {
    std::string messageId;
    // The other party's user name, or the group or chat-room id.
    std::string conversationChatter;
    std::string from;
    std::string to;
    // The sender within a group or chat room.
    std::string groupSenderName;
    ImMessageType messageType = ImMessageType::Chat;
    std::vector<ImMessageBody> messageBodies;
    // Null when the message has no extension.
    Ext ext;
    std::int64_t timestamp = 0;  // ms since 1970
    ImDeliveryState deliveryState = ImDeliveryState::Pending;
    bool isRead = false;
    bool isReadAcked = false;
    bool isOfflineMessage = false;
    bool requireEncryption = false;

    bool operator==(const ImMessage&) const = default;
};
using ImMessagePtr = std::shared_ptr<ImMessage>;

struct ImGroupStyleSetting {
    ImGroupStyle groupStyle = ImGroupStyle::PrivateOnlyOwnerInvite;
    int groupMaxUsersCount = 200;
    bool operator==(const ImGroupStyleSetting&) const = default;
};

struct ImGroup {
    std::string groupId;
    std::string groupSubject;
    std::string groupDescription;
    std::string owner;
    // The owner first, then the other users.
    std::vector<std::string> occupants;
    // The users other than the owner.
    std::vector<std::string> members;
    std::vector<std::string> bans;
    int groupOccupantsCount = 0;
    bool isPublic = false;
    bool isPushNotificationEnabled = true;
    bool isBlocked = false;
    ImGroupStyleSetting groupSetting;

    static ImGroup groupWithId(std::string id);
    bool operator==(const ImGroup&) const = default;
};

struct ImChatroom {
    std::string chatroomId;
    std::string chatroomSubject;
    std::string chatroomDescription;
    std::string owner;
    int chatroomMaxOccupantsCount = 0;
    int chatroomOccupantsCount = 0;

    static ImChatroom chatroomWithId(std::string id);
    bool operator==(const ImChatroom&) const = default;
};

// One page of a listing; an empty cursor means there is no further page.
template <typename T>
struct ImCursorResult {
    std::vector<T> list;
    std::string cursor;
};

struct ImBuddy {
    std::string username;
    ImBuddyFollowState followState = ImBuddyFollowState::None;
    bool isPendingApproval = false;

    static ImBuddy buddyWithUsername(std::string name);
    bool operator==(const ImBuddy&) const = default;
};

struct ImRobot {
    std::string username;
    std::string nickname;
    bool operator==(const ImRobot&) const = default;
};

struct ImPushOptions {
    ImPushDisplayStyle displayStyle = ImPushDisplayStyle::SimpleBanner;
    std::string nickname;
    ImPushNoDisturbStatus noDisturbStatus = ImPushNoDisturbStatus::Off;
    int noDisturbingStartH = 0;
    int noDisturbingEndH = 0;
    bool operator==(const ImPushOptions&) const = default;
};

// A read receipt: the reader acknowledged `messageId` of the conversation with `chatter`.
struct ImReceipt {
    std::string messageId;
    std::string chatter;
    std::string from;
};

// A call's sound: mono 16-bit samples at this rate, sent in chunks of at most
// kCallAudioLargestChunk samples (a fifth of a second).
inline constexpr int kCallAudioSampleRate = 8000;
inline constexpr int kCallAudioLargestChunk = kCallAudioSampleRate / 5;

// Statistics of a video call, from the frames actually delivered.
struct ImVideoStats {
    int width = 0;
    int height = 0;
    int timedelay = 0;
    int framerate = 0;
    int lostcnt = 0;
    int localBitrate = 0;
    int remoteBitrate = 0;
};

}  // namespace im
