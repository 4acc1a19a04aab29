/*
 * Places and tracks calls by sending requests through the client core and applying the events that
 * come back. Making a call stores a shared session under its id. Status events then update that
 * stored session, hand listeners a copy, and drop it with its statistics and sound receiver once
 * it disconnects. Frames go out and come in as base64 and are timed so that videoStats can add up
 * the last second. The session and statistics maps are guarded by mutex_, the sound receivers by
 * audioMutex_, which is taken second when both are held.
 */
#include "services/im/CallManager.hpp"

#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

// Returns a copy made under the lock, so the caller can draw it while show() stores the next
// frame.
CallDisplayView::Frame CallDisplayView::latestFrame() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

int CallDisplayView::framesShown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

// The picture and the counter change under one lock, and the observer is copied out in the same
// step.
void CallDisplayView::show(Frame frame) {
    std::function<void()> observer;
    {
        std::lock_guard lock(mutex_);
        latest_ = std::move(frame);
        ++shown_;
        observer = observer_;
    }
    // Called with the lock released, because an observer will usually call latestFrame(), which
    // takes the same non-recursive mutex and would deadlock. Since a copy is called, an observer
    // replaced at this very moment may still run once after setFrameObserver has returned.
    if (observer) observer();
}

// An empty function turns the notification off, since show() tests it before calling.
void CallDisplayView::setFrameObserver(std::function<void()> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::string CallDisplayView::sessionPreset() const {
    std::lock_guard lock(mutex_);
    return preset_;
}

void CallDisplayView::setSessionPreset(std::string preset) {
    std::lock_guard lock(mutex_);
    preset_ = std::move(preset);
}

void CallManager::addListener(std::weak_ptr<CallListener> listener, base::RunLoop* queue) {
    core_->callListeners.add(std::move(listener), queue);
}

void CallManager::removeListener(const CallListener* listener) { core_->callListeners.remove(listener); }

ImCallResult CallManager::makeVoiceCall(const std::string& chatter, double timeout) {
    return makeCall(chatter, ImCallType::Voice, timeout);
}

ImCallResult CallManager::makeVideoCall(const std::string& chatter, double timeout) {
    return makeCall(chatter, ImCallType::Video, timeout);
}

// Blocks until the service replies or the request fails. On failure the result holds a null
// session and the error, and nothing is stored.
ImCallResult CallManager::makeCall(const std::string& chatter, ImCallType type, double timeout) {
    if (core_->currentUser().empty()) return {nullptr, notLoggedIn()};
    auto reply = core_->call(Value{{"op", "call"}, {"to", chatter}, {"type", static_cast<int>(type)}, {"timeout", timeout}});
    if (auto error = errorOf(reply)) return {nullptr, error};
    auto session = std::make_shared<ImCallSession>();
    session->sessionId = wire::str(reply.value(), "id");
    session->sessionChatter = chatter;
    session->type = type;
    session->status = ImCallStatus::Ringing;
    // Taken only after the request has finished, so other threads can go on using the sessions
    // while the call is being set up.
    std::lock_guard lock(mutex_);
    // The caller gets the stored object itself, not a copy, so later status events change the
    // session it holds. Listeners, by contrast, are given snapshots.
    sessions_[session->sessionId] = session;
    return {session, std::nullopt};
}

// Returns null for an unknown or ended call. The lock is released on return, so callers that read
// or change guarded fields of the session must take mutex_ again.
ImCallSessionPtr CallManager::session(const std::string& sessionId) const {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(sessionId);
    return it == sessions_.end() ? nullptr : it->second;
}

// Nothing waits for the reply and its error is dropped. A change of the call's state is seen
// through a callStatus event.
void CallManager::answerCall(const std::string& sessionId) {
    core_->callAsync(Value{{"op", "answer"}, {"id", sessionId}}, [](const Value&, const ImErrorOpt&) {});
}

// The stored session stays in place here. It is removed when the callStatus event reports the call
// as disconnected, so session() can still find it after this returns.
ImErrorOpt CallManager::endCall(const std::string& sessionId, ImCallEndReason reason) {
    if (!session(sessionId)) return ImError{ImErrorCode::NotFound, "no such call"};
    return errorOf(core_->call(Value{{"op", "endCall"}, {"id", sessionId}, {"reason", static_cast<int>(reason)}}));
}

// The local flag is set before the request goes out, so processAudioData stops sending at once
// without waiting for the service. The request is sent even when the id is unknown here.
void CallManager::markCallSession(const std::string& sessionId, bool muted) {
    if (auto s = session(sessionId)) {
        std::lock_guard lock(mutex_);
        s->muted = muted;
    }
    core_->callAsync(Value{{"op", "mute"}, {"id", sessionId}, {"mute", muted}}, [](const Value&, const ImErrorOpt&) {});
}

std::shared_ptr<CallDisplayView> CallManager::createDisplayView(double x, double y, double width, double height) {
    return std::make_shared<CallDisplayView>(x, y, width, height);
}

void CallManager::attachDisplayView(const ImCallSessionPtr& session, std::shared_ptr<CallDisplayView> view) {
    // A null view is accepted and detaches the current one; a null session is ignored.
    if (!session) return;
    // Frames arrive on the client's thread: the view is swapped under the lock they are read under.
    std::lock_guard lock(mutex_);
    // Listeners hold copies: the kept session is the one frames are drawn for.
    if (auto kept = sessions_.find(session->sessionId); kept != sessions_.end() && kept->second != session) {
        // Copied here and moved only below, because both the kept session and the caller's copy
        // need the view. If the call has already ended there is no kept session, and only the
        // caller's object changes.
        kept->second->displayView = view;
    }
    session->displayView = std::move(view);
}

ImErrorOpt CallManager::processPreviewData(const std::string& sessionId, const std::string& i420, int width,
                                           int height) {
    auto s = session(sessionId);
    if (!s) return ImError{ImErrorCode::NotFound, "no such call"};
    // I420 holds a full-size brightness plane and two quarter-size colour planes, 3/2 bytes per
    // pixel: 640 by 480 needs 460800 bytes. The cast comes first so that the multiplication is
    // done in size_t and not in int.
    if (width <= 0 || height <= 0 || i420.size() != static_cast<std::size_t>(width) * height * 3 / 2) {
        return ImError{ImErrorCode::InvalidArgument, "not an I420 frame of that size"};
    }
    auto error = errorOf(core_->call(
        Value{{"op", "frame"}, {"id", sessionId}, {"data", wire::base64Encode(i420)}, {"w", width}, {"h", height}}));
    // Only frames sent without an error count towards the local bitrate. The size recorded is that
    // of the raw picture, not of its longer base64 text.
    if (!error) {
        std::lock_guard lock(mutex_);
        sent_[sessionId].push_back(Received{core_->main.now(), i420.size()});
    }
    return error;
}

// The chunk limit counts samples, not bytes. An empty chunk is refused as an invalid argument,
// even while the call is muted, because the size is checked first.
ImErrorOpt CallManager::processAudioData(const std::string& sessionId, std::span<const std::int16_t> samples) {
    auto s = session(sessionId);
    if (!s) return ImError{ImErrorCode::NotFound, "no such call"};
    if (samples.empty() || samples.size() > static_cast<std::size_t>(kCallAudioLargestChunk)) {
        return ImError{ImErrorCode::InvalidArgument, "not a sound chunk"};
    }
    {
        // The flag is read under the lock markCallSession writes it under, and the lock is let go
        // before the blocking request.
        std::lock_guard lock(mutex_);
        if (s->muted) return std::nullopt;
    }
    auto request = wire::callAudioChunk(samples);
    request["op"] = "audio";
    request["id"] = sessionId;
    return errorOf(core_->call(request));
}

void CallManager::setAudioReceiver(const std::string& sessionId, AudioReceiver receiver) {
    std::lock_guard lock(mutex_);
    // Waits for a chunk being handed over: once this returns the old receiver is never told again.
    std::lock_guard audioLock(audioMutex_);
    // Only a call still going on takes a receiver: one set after the end would never be let go.
    if (!receiver || !sessions_.contains(sessionId)) {
        audioReceivers_.erase(sessionId);
    } else {
        audioReceivers_[sessionId] = std::move(receiver);
    }
}

// An unknown call gives the default statistics. Otherwise the rates cover the last second and the
// size is that of the latest picture shown, if a view is attached.
ImVideoStats CallManager::videoStats(const std::string& sessionId) const {
    ImVideoStats stats;
    auto s = session(sessionId);
    if (!s) return stats;
    double now = core_->main.now();
    std::lock_guard lock(mutex_);
    auto window = [now](const std::vector<Received>& list) {
        std::pair<int, std::size_t> sum{0, 0};
        for (const auto& r : list) {
            // An entry exactly one second old is already outside the window.
            if (r.at > now - 1.0) {
                ++sum.first;
                sum.second += r.bytes;
            }
        }
        return sum;
    };
    if (auto it = received_.find(sessionId); it != received_.end()) {
        auto [frames, bytes] = window(it->second);
        stats.framerate = frames;
        // Bytes become kilobits, rounded down: a single 640 by 480 frame of 460800 bytes in the
        // window gives 3686.
        stats.remoteBitrate = static_cast<int>(bytes * 8 / 1000);
    }
    if (auto it = sent_.find(sessionId); it != sent_.end()) {
        stats.localBitrate = static_cast<int>(window(it->second).second * 8 / 1000);
    }
    // Already under the lock.
    if (auto display = s->displayView) {
        auto frame = display->latestFrame();
        stats.width = frame.width;
        stats.height = frame.height;
    }
    return stats;
}

void CallManager::onEvent(const std::string& name, const Value& event) {
    if (name == "callStatus") {
        const Value& json = event.value("session", Value::object());
        auto id = wire::str(json, "id");
        auto status = wire::num(json, "status");
        auto connect = wire::num(json, "connect");
        auto reasonCode = wire::num(event, "reason");
        // The number is checked before the cast, so an out-of-range code becomes None and not an
        // enum value that does not exist.
        auto reason = reasonCode >= 0 && reasonCode <= 5 ? static_cast<ImCallEndReason>(reasonCode) : ImCallEndReason::None;
        // Listeners hear each status as it was when it came: they get a copy, since
        // the kept session changes with the next event before they may run.
        ImCallSessionPtr s;
        {
            std::lock_guard lock(mutex_);
            // An id not seen before gets a new entry, which is how an incoming call becomes known
            // here. For a known call the peer and type stay as they were first set.
            auto& slot = sessions_[id];
            if (!slot) {
                slot = std::make_shared<ImCallSession>();
                slot->sessionId = id;
                slot->sessionChatter = wire::str(json, "chatter");
                slot->type = wire::num(json, "type") == 1 ? ImCallType::Video : ImCallType::Voice;
            }
            // An unknown status counts as Disconnected, so it also ends the call in the block
            // below.
            slot->status = status >= 0 && status <= 5 ? static_cast<ImCallStatus>(status) : ImCallStatus::Disconnected;
            slot->connectType =
                connect >= 0 && connect <= 2 ? static_cast<ImCallConnectType>(connect) : ImCallConnectType::None;
            s = std::make_shared<ImCallSession>(*slot);
            // The copy made above outlives this, so listeners still receive the final state after
            // the maps have let the call go. Removing the receiver here, with mutex_ still held,
            // keeps setAudioReceiver from adding one for a call that is ending.
            if (s->status == ImCallStatus::Disconnected) {
                sessions_.erase(id);
                received_.erase(id);
                sent_.erase(id);
                std::lock_guard audioLock(audioMutex_);
                audioReceivers_.erase(id);
            }
        }
        // A call that could not be made ends with the service's error.
        ImErrorOpt error;
        if (event.contains("error") && event["error"].is_object())
            error = wire::errorFromJson(event["error"]);
        core_->emitCall(
            [s, reason, error](CallListener& l) { l.onCallSessionStatusChanged(s, reason, error); });
    } else if (name == "callAudio") {
        // Sound of a call that is not (or no longer) going on here is dropped.
        auto samples = wire::callAudioSamples(event);
        if (!samples) return;
        // Held while the receiver runs, which is what lets setAudioReceiver promise that the old
        // receiver is finished once it returns.
        std::lock_guard audioLock(audioMutex_);
        if (auto it = audioReceivers_.find(wire::str(event, "id")); it != audioReceivers_.end()) {
            it->second(std::move(*samples));
        }
    } else if (name == "callFrame") {
        auto id = wire::str(event, "id");
        auto s = session(id);
        if (!s) return;
        auto bytes = wire::base64Decode(wire::str(event, "data"));
        if (!bytes) return;
        {
            std::lock_guard lock(mutex_);
            received_[id].push_back(Received{core_->main.now(), bytes->size()});
            auto& list = received_[id];
            // Keeps the list bounded: the 257th entry drops the oldest 128 and leaves 129.
            if (list.size() > 256) list.erase(list.begin(), list.begin() + 128);
        }
        std::shared_ptr<CallDisplayView> display;
        {
            std::lock_guard lock(mutex_);
            display = s->displayView;
        }
        // The view was copied out under the lock and is used without it, so the frame observer
        // that show() runs may call this manager, for example videoStats.
        if (display) {
            display->show(CallDisplayView::Frame{std::move(*bytes), static_cast<int>(wire::num(event, "w")),
                                                        static_cast<int>(wire::num(event, "h"))});
        }
    }
}

}  // namespace im
