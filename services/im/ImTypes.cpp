#include "services/im/ImTypes.hpp"

namespace im {

ImMessageBody ImMessageBody::makeText(std::string text) {
    ImMessageBody body;
    body.kind = ImBodyKind::Text;
    body.text = std::move(text);
    return body;
}

ImMessageBody ImMessageBody::makeCommand(std::string action) {
    ImMessageBody body;
    body.kind = ImBodyKind::Command;
    body.text = std::move(action);
    return body;
}

ImMessageBody ImMessageBody::makeImage(std::string bytes, std::string displayName, double quality) {
    ImMessageBody body;
    body.kind = ImBodyKind::Image;
    body.attachment.displayName = std::move(displayName);
    body.attachment.fileLength = static_cast<std::int64_t>(bytes.size());
    body.compressionQuality = quality;
    body.pendingBytes = std::move(bytes);
    return body;
}

ImMessageBody ImMessageBody::makeImageFile(std::string path, std::string displayName) {
    ImMessageBody body;
    body.kind = ImBodyKind::Image;
    body.attachment.displayName = std::move(displayName);
    body.attachment.localPath = std::move(path);
    return body;
}

ImMessageBody ImMessageBody::makeVoice(std::string amrPath, std::string displayName, int seconds) {
    ImMessageBody body;
    body.kind = ImBodyKind::Voice;
    body.attachment.displayName = std::move(displayName);
    body.attachment.localPath = std::move(amrPath);
    body.duration = seconds;
    return body;
}

ImMessageBody ImMessageBody::makeVideo(std::string mp4Path, std::string displayName, int seconds) {
    ImMessageBody body;
    body.kind = ImBodyKind::Video;
    body.attachment.displayName = std::move(displayName);
    body.attachment.localPath = std::move(mp4Path);
    body.duration = seconds;
    return body;
}

ImMessageBody ImMessageBody::makeLocation(double latitude, double longitude, std::string address) {
    ImMessageBody body;
    body.kind = ImBodyKind::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = std::move(address);
    return body;
}

bool ImMessageBody::hasAttachment() const {
    return kind == ImBodyKind::Image || kind == ImBodyKind::Video || kind == ImBodyKind::Voice ||
           kind == ImBodyKind::File;
}

ImGroup ImGroup::groupWithId(std::string id) {
    ImGroup group;
    group.groupId = std::move(id);
    return group;
}

ImChatroom ImChatroom::chatroomWithId(std::string id) {
    ImChatroom room;
    room.chatroomId = std::move(id);
    return room;
}

ImBuddy ImBuddy::buddyWithUsername(std::string name) {
    ImBuddy buddy;
    buddy.username = std::move(name);
    return buddy;
}

}  // namespace im
