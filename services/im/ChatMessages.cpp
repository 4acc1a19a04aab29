// Conversations and messages: building, sending with uploads, receiving with
// downloads, receipts and offline batches.

#include <algorithm>

#include "platform/base/Files.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/WorkQueue.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ClientCore.hpp"
#include "services/im/ImageInfo.hpp"
#include "services/im/VideoThumbnail.hpp"
#include "services/im/Wire.hpp"
#include "services/im/hub/ImHub.hpp"

namespace im {

using base::Value;

namespace {

// What names the files of one body of a message, the same on every download.
std::string attachmentKey(const ImMessage& m, std::size_t index) {
    // Sender and id are joined with the body's index, so two files of one message stay apart: body
    // 1 of message "m7" from "ann" gives "ann/m7#1". ClientCore::attachmentPath hashes the key, so
    // the slash here does not make a folder.
    return m.from + "/" + m.messageId + "#" + std::to_string(index);
}

bool hasThumbnail(ImBodyKind kind) { return kind == ImBodyKind::Image || kind == ImBodyKind::Video; }

// A video to send whose thumbnail is still to be made.
bool needsThumbnail(const ImMessageBody& body) {
    // A thumbnail that has already succeeded is kept, so a resend does not decode the movie again.
    // Without a local path there is no movie to read.
    return body.kind == ImBodyKind::Video && !body.attachment.localPath.empty() &&
           body.thumbnail.downloadState != ImDownloadState::Succeeded;
}

// Where the next file of a message goes up to the service: a body's
// attachment, then a video's thumbnail. None once the service holds them all.
struct Upload {
    std::size_t body = 0;
    bool thumbnail = false;
};

// An empty remotePath is what marks a file as still to go up, and the first match in body order
// wins. uploadThenSend asks again after each upload: a lone video with a ready thumbnail gives {0,
// false}, then {0, true}, then nullopt.
std::optional<Upload> nextUpload(const ImMessage& m) {
    for (std::size_t i = 0; i < m.messageBodies.size(); ++i) {
        const auto& body = m.messageBodies[i];
        if (body.hasAttachment() && body.attachment.remotePath.empty()) return Upload{i, false};
        // A video whose picture could not be made is passed over here, so the message still goes
        // out.
        if (body.kind == ImBodyKind::Video && body.thumbnail.downloadState == ImDownloadState::Succeeded &&
            body.thumbnail.remotePath.empty()) {
            return Upload{i, true};
        }
    }
    return std::nullopt;
}

}  // namespace

// ---- conversations ----

std::vector<ImConversationPtr> ChatManager::conversations() const { return core_->conversationList(); }

// Stored rows are merged with what is in memory: where a chatter is in both, the object in memory
// is returned, so holders keep sharing one. With append false, new objects go to the caller alone
// and a later call builds others.
std::vector<ImConversationPtr> ChatManager::loadAllConversationsFromDatabase(bool append) {
    auto& c = *core_;
    auto store = c.openStore();
    std::vector<ImConversationPtr> out;
    if (!store) return out;
    for (auto& row : store->conversations().all()) {
        // One lock spans the look-up and the insertion, so two threads loading the same row with
        // append set cannot each register an object for it.
        std::lock_guard lock(c.mutex);
        auto it = c.conversations.find(row.chatter);
        if (it != c.conversations.end()) {
            out.push_back(it->second);
            continue;
        }
        auto conv = std::make_shared<ImConversation>(c.weak_from_this(), row.chatter, row.type, row.ext);
        if (append) c.conversations[row.chatter] = conv;
        out.push_back(std::move(conv));
    }
    return out;
}

// "Created" means new in memory: a conversation that was stored but not yet loaded also sets the
// flag and announces the list.
ImConversationPtr ChatManager::conversationForChatter(const std::string& chatter, ImConversationType type) {
    if (chatter.empty()) return nullptr;
    bool created = false;
    auto conv = core_->conversation(chatter, type, &created);
    if (created) announceConversations();
    return conv;
}

bool ChatManager::saveConversations(const std::vector<ImConversationPtr>& list, bool append) {
    auto& c = *core_;
    auto store = c.openStore();
    if (!store) return false;
    bool ok = true;
    for (const auto& conv : list) {
        if (!conv) continue;
        // The save stands to the left of &&, so it runs for the rest of the list after a failure.
        // If the first of three fails, the other two are still saved and the result is false.
        ok = store->conversations().save(ConversationRow{conv->chatter(), conv->conversationType(), conv->ext()}) && ok;
        if (append) {
            std::lock_guard lock(c.mutex);
            // emplace leaves an object already registered for this chatter in place, so pointers
            // handed out earlier stay the shared ones.
            c.conversations.emplace(conv->chatter(), conv);
        }
    }
    return ok;
}

bool ChatManager::removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool announce) {
    return removeConversationsByChatters({chatter}, deleteMessages, announce);
}

// The result is true when the store or the map in memory reports a removal for at least one
// chatter; deleting messages does not count towards it. Listeners are told once, after the loop,
// even when nothing was removed.
bool ChatManager::removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages,
                                                bool announce) {
    auto& c = *core_;
    auto store = c.openStore();
    if (!store) return false;
    bool any = false;
    for (const auto& chatter : chatters) {
        if (deleteMessages) store->messages().removeAll(chatter);
        // The removal comes before "|| any" so that it runs for each chatter; the other way round,
        // the first success would skip the later ones.
        any = store->conversations().remove(chatter) || any;
        std::lock_guard lock(c.mutex);
        any = c.conversations.erase(chatter) > 0 || any;
    }
    if (announce) {
        announceConversations();
        c.emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    }
    return any;
}

// Puts a message into the store without sending it. A missing id is generated and a missing
// conversation falls back to the receiver, both before the insert, because the row and the
// conversation are keyed by them.
bool ChatManager::insertMessage(const ImMessagePtr& message) {
    auto store = core_->openStore();
    if (!message || !store) return false;
    if (message->messageId.empty()) message->messageId = core_->newMessageId();
    if (message->conversationChatter.empty()) message->conversationChatter = message->to;
    bool created = false;
    core_->conversation(message->conversationChatter, message->messageType, &created);
    bool stored = store->messages().insert(*message);
    // The caller's object becomes the live one for its id, so later changes looked up by id, such
    // as updateMessageExtToDB and sendReadAck, reach it.
    core_->trackPtr(message);
    if (created) announceConversations();
    return stored;
}

void ChatManager::announceConversations() {
    auto list = core_->conversationList();
    core_->emitChat([list](ChatListener& l) { l.onConversationListUpdated(list); });
}

// ---- sending ----

ImMessagePtr ChatManager::buildMessage(const std::string& receiver, std::vector<ImMessageBody> bodies,
                                       ImMessageType type, bool requireEncryption, const Ext& ext) {
    // Nothing is stored or sent at this point. sendMessage sets the sender again, since a message
    // may be built under one sign-in and sent under another.
    auto m = std::make_shared<ImMessage>();
    m->messageId = core_->newMessageId();
    m->conversationChatter = receiver;
    m->from = core_->currentUser();
    m->to = receiver;
    m->messageType = type;
    // One's own group messages read like everyone else's: the sender within the group is set.
    if (type != ImMessageType::Chat) m->groupSenderName = m->from;
    m->messageBodies = std::move(bodies);
    m->ext = ext;
    m->timestamp = core_->nowMs();
    m->requireEncryption = requireEncryption;
    m->isRead = true;  // one's own messages are never unread
    return m;
}

// Prepares the bodies, stores the message and passes it to thumbnailThenSend, then uploadThenSend,
// and finally deliverOutcome. The same object is returned; the outcome reaches listeners through
// onDeliveryStateChanged. resendMessage enters here too, so each step has to bear a second run on
// the same message.
ImMessagePtr ChatManager::sendMessage(const ImMessagePtr& message) {
    if (!message) return message;
    auto& c = *core_;
    auto store = c.openStore();
    message->from = c.currentUser();
    if (message->messageType != ImMessageType::Chat) message->groupSenderName = message->from;
    if (message->conversationChatter.empty()) message->conversationChatter = message->to;
    if (message->messageId.empty()) message->messageId = c.newMessageId();
    message->deliveryState = ImDeliveryState::Delivering;
    message->isRead = true;
    c.trackPtr(message);
    // With no store or no user, the message ends as Failed before any file is touched. The last
    // argument is false because no server has refused anything.
    if (!store || message->from.empty()) {
        deliverOutcome(message, notLoggedIn(), false);
        return message;
    }
    // Image bytes handed over in memory go to a file the library names.
    for (std::size_t i = 0; i < message->messageBodies.size(); ++i) {
        auto& body = message->messageBodies[i];
        if (body.kind == ImBodyKind::Image && !body.pendingBytes.empty()) {
            auto path = c.attachmentPath(message->messageId + "#" + std::to_string(i), body.kind, false);
            base::Files::writeAtomic(path, body.pendingBytes);
            body.attachment.localPath = path.string();
            // Once cleared, the bytes are not written again: a resend skips this block and goes on
            // with the file at localPath.
            body.pendingBytes.clear();
        }
        if (body.hasAttachment()) {
            // The sender already has the file, so there is nothing to download and the state
            // starts as Succeeded.
            body.attachment.downloadState = ImDownloadState::Succeeded;
            if (body.kind == ImBodyKind::Image) {
                if (auto bytes = base::Files::read(body.attachment.localPath)) {
                    // When the file cannot be read or its size not made out, the body keeps the
                    // size it was given.
                    if (auto size = imageSize(*bytes)) body.size = *size;
                }
                // An image's thumbnail is the same file as the image, with the same size; no
                // smaller copy is made.
                body.thumbnail.localPath = body.attachment.localPath;
                body.thumbnail.downloadState = ImDownloadState::Succeeded;
                body.thumbnailSize = body.size;
            }
        }
    }
    bool created = false;
    c.conversation(message->conversationChatter, message->messageType, &created);
    // The insert refuses an id that is already stored, as happens on a resend, and the update then
    // writes the new state. Doing this before the uploads means the message is in the store while
    // its files are still on the way.
    if (!store->messages().insert(*message)) store->messages().update(*message);
    if (created) announceConversations();
    thumbnailThenSend(message);
    return message;
}

// The work is split over threads: jobs are collected on the calling thread, movies are decoded on
// the work queue, and the bodies are changed back on main. Each Job carries copies of the paths
// and the body's index, so the worker does not read the message's bodies.
void ChatManager::thumbnailThenSend(const ImMessagePtr& message) {
    struct Job {
        std::size_t body;
        std::string movie;
        std::filesystem::path thumbnail;
        std::optional<VideoThumbnail> made;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < message->messageBodies.size(); ++i) {
        const auto& body = message->messageBodies[i];
        if (!needsThumbnail(body)) continue;
        jobs.push_back({i, body.attachment.localPath,
                        core_->attachmentPath(message->messageId + "#" + std::to_string(i), body.kind, true), {}});
    }
    // Messages without such a video skip the queue and start uploading within this call.
    if (jobs.empty()) {
        uploadThenSend(message);
        return;
    }
    // Decoding a movie's first picture takes longer than a main-thread turn
    // should: the message shows at once, its picture once made.
    base::WorkQueue::global().async([weak = std::weak_ptr<ClientCore>(core_), this, message, jobs = std::move(jobs)]() mutable {
        for (auto& job : jobs) {
            job.made = makeVideoThumbnail(job.movie);
            // A picture that cannot be written counts as not made, so the step on main never
            // points a body at a missing file.
            if (job.made && !base::Files::writeAtomic(job.thumbnail, job.made->jpeg)) job.made.reset();
        }
        auto core = weak.lock();
        if (!core) return;
        core->onMain([this, message, jobs = std::move(jobs)](ClientCore& c) {
            bool any = false;
            for (const auto& job : jobs) {
                // A video without a picture goes without a thumbnail.
                if (!job.made) continue;
                auto& body = message->messageBodies[job.body];
                body.thumbnail.localPath = job.thumbnail.string();
                body.thumbnail.downloadState = ImDownloadState::Succeeded;
                body.thumbnailSize = job.made->thumbnailSize;
                body.size = job.made->videoSize;
                any = true;
            }
            if (any) {
                // The row was stored before the picture existed, so the thumbnail's path, state
                // and sizes have to be written again. The nullopt given to listeners below means
                // no error.
                if (auto store = c.openStore()) store->messages().update(*message);
                c.emitChat([message](ChatListener& l) { l.onThumbnailDownloadStateChanged(message, std::nullopt); });
            }
            uploadThenSend(message);
        });
    });
}

// The whole path runs again under the same id. Files that already have a remotePath are not
// uploaded twice, so a message that failed after its first upload carries on with the next file.
ImMessagePtr ChatManager::resendMessage(const ImMessagePtr& message) { return sendMessage(message); }

// Each call does one step: it uploads the next file and calls itself from the reply, or sends the
// message when nextUpload finds nothing left. Files therefore go up one after another, and the
// first failure ends the chain. A lone video with a thumbnail takes three calls: attachment,
// thumbnail, send.
void ChatManager::uploadThenSend(const ImMessagePtr& message) {
    if (auto upload = nextUpload(*message)) {
        auto& body = message->messageBodies[upload->body];
        ImAttachment& file = upload->thumbnail ? body.thumbnail : body.attachment;
        auto bytes = base::Files::read(file.localPath);
        // The file may have been deleted since the message was built, above all before a resend.
        // This is a local failure, so it is not reported as a refusal by the server.
        if (!bytes) {
            deliverOutcome(message, ImError{ImErrorCode::NotFound, "attachment file not found"}, false);
            return;
        }
        // The limit applies to the raw bytes, before base64 turns every 3 bytes into 4 characters.
        // A file of exactly kMaxAttachmentBytes passes.
        if (bytes->size() > ImHub::kMaxAttachmentBytes) {
            deliverOutcome(message, ImError{ImErrorCode::MessageTooLarge, "attachment too large"}, false);
            return;
        }
        // fileLength describes the attachment, so the thumbnail's length is not recorded.
        if (!upload->thumbnail) file.fileLength = static_cast<std::int64_t>(bytes->size());
        core_->callAsync(Value{{"op", "upload"}, {"data", wire::base64Encode(*bytes)}},
                         [this, message, upload = *upload](const Value& reply, const ImErrorOpt& error) {
                             if (error) {
                                 deliverOutcome(message, error, false);
                                 return;
                             }
                             // The body is looked up again by index, because the reference taken
                             // above ends with the outer call and must not be captured.
                             auto& body = message->messageBodies[upload.body];
                             (upload.thumbnail ? body.thumbnail : body.attachment).remotePath = wire::str(reply, "url");
                             // The picture serves as its own thumbnail.
                             if (body.kind == ImBodyKind::Image) body.thumbnail.remotePath = body.attachment.remotePath;
                             // The remotePath just set is what moves nextUpload on to the
                             // following file.
                             uploadThenSend(message);
                         });
        return;
    }
    // By now the bodies carry their remote addresses, which the receiver needs in order to fetch
    // the files; sending before the uploads finish would leave those out.
    core_->callAsync(Value{{"op", "send"}, {"message", wire::toWire(*message)}},
                     [this, message](const Value&, const ImErrorOpt& error) {
                         // These three codes tell of a failed connection, not of a refusal, so
                         // they only mark the message as Failed. Any other error also raises
                         // onServerRejectedMessage.
                         deliverOutcome(message, error, error && error->code != ImErrorCode::NetworkFailure &&
                                                            error->code != ImErrorCode::ServerUnreachable &&
                                                            error->code != ImErrorCode::Timeout);
                     });
}

// The sending paths end here, with success or failure. The state is set and stored before
// listeners are told, so one that reads the store finds the same state as in the object. A refusal
// is emitted ahead of the general state change.
void ChatManager::deliverOutcome(const ImMessagePtr& message, const ImErrorOpt& error, bool rejectedByServer) {
    auto& c = *core_;
    message->deliveryState = error ? ImDeliveryState::Failed : ImDeliveryState::Delivered;
    if (auto store = c.openStore()) store->messages().update(*message);
    if (error && rejectedByServer) {
        auto id = message->messageId;
        auto chatter = message->conversationChatter;
        auto e = *error;
        c.emitChat([id, chatter, e](ChatListener& l) { l.onServerRejectedMessage(id, chatter, e); });
    }
    c.emitChat([message, error](ChatListener& l) { l.onDeliveryStateChanged(message, error); });
}

bool ChatManager::updateMessageExtToDB(const ImMessage& message) {
    auto store = core_->openStore();
    if (!store) return false;
    // Chat screens store a voice's first mark from their queue, on their own
    // copy: the shared object takes it on main.
    core_->changeLive([id = message.messageId, ext = message.ext](ClientCore& c) {
        if (auto it = c.liveMessages.find(id); it != c.liveMessages.end()) {
            // An entry can outlive its message, because the map holds weak pointers; lock() gives
            // null once the last holder has let go.
            if (auto live = it->second.lock()) live->ext = ext;
        }
    });
    return store->messages().updateExt(message.messageId, message.ext);
}

void ChatManager::sendReadAck(const ImMessage& message) {
    auto& c = *core_;
    auto me = c.currentUser();
    // Receipts exist for one-to-one messages received, once each.
    if (message.messageType != ImMessageType::Chat || message.from == me || me.empty()) return;
    auto store = c.openStore();
    if (store) {
        // The stored flag is checked, not the one in the argument, because the caller may hold an
        // older copy.
        auto stored = store->messages().find(message.messageId);
        if (stored && stored->isReadAcked) return;
        // The mark is set before the request goes out, so a second call for the same message
        // returns early. Without an open store there is no such check and the receipt is still
        // sent.
        store->messages().setReadAcked(message.messageId);
    }
    c.changeLive([id = message.messageId](ClientCore& core) {
        if (auto it = core.liveMessages.find(id); it != core.liveMessages.end()) {
            if (auto live = it->second.lock()) live->isReadAcked = true;
        }
    });
    Value request{{"op", "readAck"}, {"id", message.messageId}, {"to", message.from}};
    // Callers use a background queue: answer without the main loop.
    if (!c.main.isLoopThread()) {
        // This call holds the background thread until the reply is in. A failure is only logged,
        // as the function has no result to report it with.
        auto reply = c.call(request);
        if (auto error = errorOf(reply)) base::logInfo("im: read receipt not sent: " + error->description);
        return;
    }
    c.callAsync(std::move(request), [](const Value&, const ImErrorOpt&) {});
}

// ---- receiving ----

ImMessagePtr ChatManager::receive(const Value& wireMessage, bool offline, bool announce) {
    // Null comes back when there is no store, when the frame has no id, or when the message is
    // already stored. receiveOffline relies on this to leave repeats out of its lists.
    auto& c = *core_;
    auto store = c.openStore();
    if (!store) return nullptr;
    ImMessage m = wire::messageFromWire(wireMessage);
    if (m.messageId.empty()) return nullptr;
    // A one-to-one message is filed under its sender, others under the receiver: "ann" writing to
    // group "team" lands in "team", while "ann" writing to this user lands in "ann".
    m.conversationChatter = m.messageType == ImMessageType::Chat ? m.from : m.to;
    m.deliveryState = ImDeliveryState::Delivered;
    m.isRead = false;
    m.isOfflineMessage = offline;
    // Only the first body decides whether the message is a command.
    bool isCommand = !m.messageBodies.empty() && m.messageBodies.front().kind == ImBodyKind::Command;
    if (isCommand) {
        // Commands leave before the store is touched: they make no row and no conversation, and
        // get no check for repeats against the store.
        auto msg = c.track(std::move(m));
        if (announce) c.emitChat([msg](ChatListener& l) { l.onCmdMessageReceived(msg); });
        return msg;
    }
    // Every local path is one this client names; the frame's own never count.
    for (std::size_t i = 0; i < m.messageBodies.size(); ++i) {
        auto& body = m.messageBodies[i];
        if (!body.hasAttachment()) {
            // Bodies without an attachment lose whatever file fields the frame brought, so no path
            // or state from the sender stays on them.
            body.attachment = ImAttachment{};
            body.thumbnail = ImAttachment{};
            continue;
        }
        body.attachment.localPath = c.attachmentPath(attachmentKey(m, i), body.kind, false).string();
        // Voices start as Downloading because the loop below fetches them right away; other files
        // wait until fetchMessage is called.
        body.attachment.downloadState =
            body.kind == ImBodyKind::Voice ? ImDownloadState::Downloading : ImDownloadState::NotStarted;
        if (hasThumbnail(body.kind)) {
            body.thumbnail.localPath = c.attachmentPath(attachmentKey(m, i), body.kind, true).string();
            // Downloading is both the state shown and the sign the loop below goes by. Without a
            // remote address there is nothing to fetch, so the state stays NotStarted.
            body.thumbnail.downloadState =
                body.thumbnail.remotePath.empty() ? ImDownloadState::NotStarted : ImDownloadState::Downloading;
        } else {
            body.thumbnail = ImAttachment{};
        }
    }
    bool created = false;
    c.conversation(m.conversationChatter, m.messageType, &created);
    // The insert doubles as the check for repeats, so it has to come before tracking, downloads
    // and listeners; a frame delivered twice stops here.
    if (!store->messages().insert(m)) return nullptr;  // seen before
    // The downloads must work on the tracked object, since they change its state and the listeners
    // are handed that same pointer.
    auto msg = c.track(std::move(m));
    // Voices and thumbnails come down at once, like the app expects to show them.
    for (const auto& body : msg->messageBodies) {
        if (body.kind == ImBodyKind::Voice) download(msg, false, nullptr);
        if (body.thumbnail.downloadState == ImDownloadState::Downloading) download(msg, true, nullptr);
    }
    // receiveOffline passes false and announces once for its whole frame instead of once per
    // message.
    if (announce) {
        if (created) announceConversations();
        c.emitChat([msg](ChatListener& l) { l.onMessageReceived(msg); });
        c.emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    }
    return msg;
}

// What waited comes in one frame or several: the first one opens the
// delivery, each frame kept is answered so the hub lets go of it and sends
// the next, and the one without "more" ends it.
void ChatManager::receiveOffline(const Value& frame) {
    auto& c = *core_;
    // offlineArriving stays set between frames, so the opening call goes out once per delivery and
    // not once per frame.
    if (!c.offlineArriving) c.emitChat([](ChatListener& l) { l.onWillReceiveOfflineMessages(); });
    c.offlineArriving = true;
    // With no store, receive keeps nothing, so the frame must go unanswered: the hub then still
    // holds the messages.
    const bool kept = c.openStore() != nullptr;
    std::vector<ImMessagePtr> list;
    std::vector<ImMessagePtr> commands;
    const Value messages = frame.value("messages", Value::array());
    if (messages.is_array()) {
        for (const auto& wireMessage : messages) {
            auto msg = receive(wireMessage, true, false);
            if (!msg) continue;
            bool isCommand = !msg->messageBodies.empty() && msg->messageBodies.front().kind == ImBodyKind::Command;
            (isCommand ? commands : list).push_back(msg);
        }
    }
    if (const auto missed = frame.find("missed"); missed != frame.end() && missed->is_object()) {
        for (const auto& [group, count] : missed->items()) {
            base::logWarning("im: " + count.dump() + " messages of group " + group +
                             " did not wait for this account: the group's share of what waits was full");
        }
    }
    // The answer goes out after the loop has stored the messages. It covers everything up to
    // "through", repeats included, so a message seen before does not keep the hub waiting.
    if (kept && frame.contains("through")) {
        c.callAsync(Value{{"op", "offlineReceived"}, {"through", frame["through"]}},
                    [](const Value&, const ImErrorOpt& error) {
                        if (error) base::logInfo("im: waiting messages not acknowledged: " + error->description);
                    });
    }
    if (!list.empty()) {
        announceConversations();
        c.emitChat([list](ChatListener& l) { l.onOfflineMessagesReceived(list); });
        c.emitChat([](ChatListener& l) { l.onUnreadMessagesCountChanged(); });
    }
    // The lists grow over the whole delivery. With frames of 100 and 20 messages,
    // onOfflineMessagesReceived comes twice, with 100 and 20, and onOfflineMessagesFinished once,
    // with 120.
    c.offlineMessages.insert(c.offlineMessages.end(), list.begin(), list.end());
    c.offlineCommands.insert(c.offlineCommands.end(), commands.begin(), commands.end());
    if (wire::flag(frame, "more")) return;
    c.emitChat([all = std::move(c.offlineMessages)](ChatListener& l) { l.onOfflineMessagesFinished(all); });
    c.emitChat([all = std::move(c.offlineCommands)](ChatListener& l) { l.onOfflineCmdMessagesFinished(all); });
    c.offlineArriving = false;
    // A moved-from vector holds an unspecified value, so both are cleared explicitly before the
    // next delivery.
    c.offlineMessages.clear();
    c.offlineCommands.clear();
}

// ---- downloads ----

void ChatManager::fetchMessageThumbnail(const ImMessagePtr& message, MessageDone done) {
    download(message, true, std::move(done));
}

void ChatManager::fetchMessage(const ImMessagePtr& message, MessageDone done) {
    download(message, false, std::move(done));
}

// Fetches the attachment or thumbnail of the first body that has an attachment, writes it to this
// client's own path, stores the new state, and then tells the listeners and finally the caller.
// The done callback may be empty, as it is when receive starts the download.
void ChatManager::download(const ImMessagePtr& message, bool thumbnail, MessageDone done) {
    auto& c = *core_;
    auto it = std::find_if(message->messageBodies.begin(), message->messageBodies.end(),
                           [](const ImMessageBody& b) { return b.hasAttachment(); });
    auto fail = [&](ImError error) {
        // Early failures are posted through onMain, so done does not run inside the caller's own
        // call. Listeners hear nothing of them.
        c.onMain([message, done, error](ClientCore&) {
            if (done) done(message, error);
        });
    };
    if (it == message->messageBodies.end()) return fail(ImError{ImErrorCode::InvalidArgument, "no attachment"});
    auto index = static_cast<std::size_t>(it - message->messageBodies.begin());
    if (thumbnail && !hasThumbnail(it->kind)) return fail(ImError{ImErrorCode::InvalidArgument, "no thumbnail"});
    ImAttachment& target = thumbnail ? it->thumbnail : it->attachment;
    if (target.remotePath.empty()) return fail(ImError{ImErrorCode::NotFound, "no address to fetch"});
    // Fetched bytes only ever land where this client's own naming puts them.
    target.localPath = c.attachmentPath(attachmentKey(*message, index), it->kind, thumbnail).string();
    target.downloadState = ImDownloadState::Downloading;
    if (!c.transport) return fail(ImError{ImErrorCode::ServerUnreachable, "no transport"});
    // The message is held strongly, so it lives until the fetch ends, while the client is held
    // weakly, so a fetch does not prolong its life.
    c.transport->fetch(target.remotePath, [weak = std::weak_ptr<ClientCore>(core_), message, index, thumbnail,
                                           done](base::Result<std::string> bytes) {
        auto core = weak.lock();
        if (!core) return;
        auto& body = message->messageBodies[index];
        ImAttachment& a = thumbnail ? body.thumbnail : body.attachment;
        ImErrorOpt error;
        // Success needs both the fetch and the write. writeAtomic puts the file in place whole, so
        // a reader does not meet half a picture.
        if (bytes.ok() && base::Files::writeAtomic(a.localPath, bytes.value())) {
            a.downloadState = ImDownloadState::Succeeded;
            if (!thumbnail) a.fileLength = static_cast<std::int64_t>(bytes.value().size());
        } else {
            a.downloadState = ImDownloadState::Failed;
            // Both kinds of failure carry the same code; the text tells them apart.
            error = ImError{ImErrorCode::NetworkFailure,
                            bytes.ok() ? std::string("could not write the file") : bytes.error().domain};
        }
        // The state is stored on failure too, so the row does not stay at Downloading.
        if (auto store = core->openStore()) store->messages().update(*message);
        if (thumbnail) {
            core->emitChat([message, error](ChatListener& l) { l.onThumbnailDownloadStateChanged(message, error); });
        } else {
            core->emitChat([message, error](ChatListener& l) { l.onAttachmentDownloadStateChanged(message, error); });
        }
        if (done) done(message, error);
    });
}

}  // namespace im
