/*
 * Builds a fresh model from one client message: first the sender and the fields any message has,
 * then those that depend on the kind of its first body. Later bodies are not looked at. A null
 * message gives a model with its defaults, and one without bodies returns before the switch. The
 * voice case can also change the message itself, which the model shares rather than copies.
 */
#include "app/chat/MessageModelManager.hpp"

#include "app/chat/ConvertToCommonEmoticonsHelper.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

namespace {

std::shared_ptr<gfx::Image> messagePicture(const std::string& path) {
    if (path.empty()) return nullptr;
    return gfx::Image::fromFile(path);
}

}  // namespace

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const im::ImMessagePtr& message) {
    auto model = std::make_shared<MessageModel>();
    if (!message) return model;
    const im::ImMessageBody* body = message->messageBodies.empty() ? nullptr : &message->messageBodies.front();
    auto& chat = im::ImClient::shared().chatManager();
    // Stays unset unless the login information is an object holding a text user name; with it
    // unset, no message counts as sent by this account.
    std::optional<std::string> me;
    if (auto info = chat.loginInfo(); info && info->is_object() && info->contains("username") &&
                                        (*info)["username"].is_string()) {
        me = (*info)["username"].template get<std::string>();
    }
    // Every kind but Chat names its sender in groupSenderName. Both isSender and username rest on
    // this choice.
    const bool inGroup = message->messageType != im::ImMessageType::Chat;
    const std::string sender = inGroup ? message->groupSenderName : message->from;

    model->isRead = message->isRead;
    if (body) model->messageBody = *body;
    model->message = message;
    model->type = body ? std::int64_t(body->kind) : 0;
    model->isSender = me && *me == sender;
    model->isPlaying = false;
    model->messageType = std::int64_t(message->messageType);
    model->username = sender;
    if (!body) return model;

    switch (body->kind) {
        case im::ImBodyKind::Text:
            model->content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body->text);
            break;
        case im::ImBodyKind::Image:
            model->thumbnailSize = {body->thumbnailSize.width, body->thumbnailSize.height};
            model->size = {body->size.width, body->size.height};
            model->localPath = body->attachment.localPath;
            model->thumbnailImage = messagePicture(body->thumbnail.localPath);
            // A sent picture is drawn from the local thumbnail file and leaves imageRemoteURL
            // unset; a received one carries the remote address instead.
            if (model->isSender) {
                model->image = messagePicture(body->thumbnail.localPath);
            } else {
                model->imageRemoteURL = body->attachment.remotePath;
            }
            break;
        case im::ImBodyKind::Video:
            model->thumbnailSize = model->size = {body->size.width, body->size.height};
            // For a video this is the path of the still picture, not of the film, whose attachment
            // stays reachable through messageBody.
            model->localPath = body->thumbnail.localPath;
            model->thumbnailImage = messagePicture(body->thumbnail.localPath);
            model->image = model->thumbnailImage;
            break;
        case im::ImBodyKind::Location:
            model->address = body->address;
            model->latitude = body->latitude;
            model->longitude = body->longitude;
            break;
        case im::ImBodyKind::Voice:
            model->time = body->duration;
            model->chatVoice = body->attachment;
            if (message->ext.is_object()) {
                auto played = message->ext.find("isPlayed");
                // A number counts as the platform's boolValue would read it.
                model->isPlayed = played != message->ext.end() &&
                                  ((played->is_boolean() && played->template get<bool>()) ||
                                   (played->is_number() && played->template get<double>() != 0));
            } else {
                // Replacing an extension that is not an object means the next model of this
                // message takes the branch above and writes nothing. It also gives
                // MessageReadManager the object it needs to record the message as played. An
                // object that merely lacks the key is left alone and read as not played.
                message->ext = base::Value::object({{"isPlayed", false}});
                chat.updateMessageExtToDB(*message);
            }
            model->localPath = body->attachment.localPath;
            model->remotePath = body->attachment.remotePath;
            break;
        default:
            break;
    }
    return model;
}
