// Clients' uploads: held to a quota by account and in all, and kept only as
// long as a message may still want them.

#include "services/im/hub/HubState.hpp"

namespace im {

using base::Value;
using hub::fail;
using hub::ok;

namespace {

// How often uploads past their time are looked for.
constexpr double kUploadSweepSeconds = 60;

// The fewest bytes `base64Bytes` of base64 decode to.
std::size_t leastDecodedSize(std::size_t base64Bytes) {
    // Four characters carry three bytes, less up to two for padding: 8 characters give at least 4
    // bytes, and fewer than 4 give 0. A lower bound keeps the early check from refusing data that
    // would fit once decoded.
    const std::size_t least = base64Bytes / 4 * 3;
    return least > 2 ? least - 2 : 0;
}

}  // namespace

// Answers nothing when an upload of this size would fit, but reserves no room; upload does the
// counting. The caller holds mutex_, and owner has to be a known account, since at() throws
// otherwise.
std::optional<ImHub::Reply> ImHub::uploadRefused(const std::string& owner, std::size_t size) {
    if (size > kMaxAttachmentBytes) return fail(ImErrorCode::MessageTooLarge, "attachment too large");
    // What is past its time makes room first.
    sweepUploads();
    const bool byClient = !accounts_.at(owner)->managed;
    // Tiny uploads are charged a minimum, so many of them still use up the quota. upload charges
    // the same way, and the two have to stay alike.
    size = std::max(size, kLeastUploadBytes);
    auto mine = uploadedBy_.find(owner);
    if ((mine == uploadedBy_.end() ? 0 : mine->second) + size > kAttachmentBytesPerAccount) {
        return fail(ImErrorCode::QuotaExceeded,
                    "this account's attachments are over their quota; an upload no message was sent with goes "
                    "10 minutes after it was made, one that was sent a day after its upload or after a receiver "
                    "who was away got it");
    }
    // Accounts that clients registered share half the total, which leaves the other half for
    // managed accounts.
    if (byClient && uploadedByClients_ + size > kAttachmentBytesInAll / 2) {
        return fail(ImErrorCode::QuotaExceeded,
                    "attachments of accounts that clients registered are over their share; try again later");
    }
    if (uploaded_ + size > kAttachmentBytesInAll) {
        return fail(ImErrorCode::QuotaExceeded, "the service keeps no more attachments now; try again later");
    }
    return std::nullopt;
}

// Checks the size twice, by estimate and then exactly, before anything is stored or counted.
ImHub::Reply ImHub::upload(Request& r) {
    auto data = r.body.find("data");
    if (data == r.body.end() || !data->is_string()) {
        return fail(ImErrorCode::InvalidArgument, "attachment is not base64");
    }
    const auto& text = data->get_ref<const std::string&>();
    const std::string& owner = r.user;
    // Refused by its size alone before it is decoded.
    if (auto no = uploadRefused(owner, leastDecodedSize(text.size()))) return *no;
    auto bytes = wire::base64Decode(text);
    if (!bytes) return fail(ImErrorCode::InvalidArgument, "attachment is not base64");
    // The first check used a lower bound, so the true size may still be over a limit.
    if (auto no = uploadRefused(owner, bytes->size())) return *no;
    const double now = loop_.now();
    Upload upload;
    upload.owner = owner;
    // Remembered with the upload, so forgetUpload takes the bytes off the same total even if the
    // account has changed or gone since.
    upload.byClient = !accounts_.at(owner)->managed;
    upload.uploaded = now;
    // Starts with the short time for unsent uploads; attachmentsReferred lengthens it once a
    // message names the file.
    upload.keepUntil = now + kUnsentAttachmentSeconds;
    upload.bytes = std::move(*bytes);
    upload.counted = std::max(upload.bytes.size(), kLeastUploadBytes);
    uploadedBy_[owner] += upload.counted;
    if (upload.byClient) uploadedByClients_ += upload.counted;
    uploaded_ += upload.counted;
    auto id = newToken().substr(0, 24);
    uploads_.emplace(id, std::move(upload));
    sweepLater();
    return ok({{"url", attachmentBase_ + id}});
}

// Judges a large frame by its length, before its body is parsed. A frame within the ordinary limit
// passes without taking the lock.
std::optional<base::Value> ImHub::frameRefused(ConnectionId id, std::size_t bytes) {
    if (bytes <= kMaxRequestBytes) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto c = connections_.find(id);
    if (c == connections_.end() || c->second->user.empty()) {
        return fail(ImErrorCode::NotLoggedIn, "not logged in");
    }
    // Only an upload is larger: its data takes all but a little of the frame.
    constexpr std::size_t kRequestAroundData = 1024;
    // A frame of 1,001,024 bytes is taken to hold 1,000,000 characters of base64, so it is judged
    // as 749,998 bytes.
    return uploadRefused(c->second->user, leastDecodedSize(bytes - std::min(bytes, kRequestAroundData)));
}

void ImHub::attachmentsReferred(const ImMessage& message) {
    for (const auto& body : message.messageBodies) {
        for (const auto* file : {&body.attachment, &body.thumbnail}) {
            if (file->remotePath.empty()) continue;
            auto it = uploads_.find(hub::attachmentId(file->remotePath));
            // The first reference alone lengthens the time, counted from the upload, so sending a
            // file again does not keep it longer. Addresses that match no upload are passed over.
            if (it == uploads_.end() || it->second.referred) continue;
            it->second.referred = true;
            it->second.keepUntil = std::max(it->second.keepUntil, it->second.uploaded + kAttachmentSeconds);
        }
    }
}

void ImHub::sweepUploads() {
    const double now = loop_.now();
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        const auto& u = it->second;
        // An upload that queued messages still need outlives keepUntil, but not the longest time.
        // attachment applies the same test, so both have to change together.
        const bool due =
            (u.waiting == 0 && now >= u.keepUntil) || now >= u.uploaded + kLongestAttachmentSeconds;
        if (due) {
            // The iterator moves on before forgetUpload erases the entry it pointed to.
            forgetUpload(it++);
        } else {
            ++it;
        }
    }
}

void ImHub::sweepLater() {
    // A nonzero sweep_ means a timer is pending, so at most one runs; with no uploads left none is
    // started, until upload calls this again.
    if (sweep_ || uploads_.empty()) return;
    sweep_ = loop_.postAfter(
        kUploadSweepSeconds,
        [this] {
            std::lock_guard lock(mutex_);
            // Cleared first, or sweepLater would take this finished timer for a pending one and
            // the sweeps would stop.
            sweep_ = 0;
            sweepUploads();
            sweepLater();
        },
        owner());
}

// Takes off exactly what upload added. The min calls keep the unsigned totals from wrapping below
// zero, and an owner whose count reaches zero leaves the map.
void ImHub::forgetUpload(std::map<std::string, Upload>::iterator it) {
    const auto size = it->second.counted;
    if (auto mine = uploadedBy_.find(it->second.owner); mine != uploadedBy_.end()) {
        mine->second -= std::min(mine->second, size);
        if (mine->second == 0) uploadedBy_.erase(mine);
    }
    if (it->second.byClient) uploadedByClients_ -= std::min(uploadedByClients_, size);
    uploaded_ -= std::min(uploaded_, size);
    uploads_.erase(it);
}

}  // namespace im
