// The bytes of a messaging link as a hostile hub might send them: frames are
// taken off one by one as the transport does, and every object in a frame is
// read as each record the client reads from frames. Besides not crashing, a
// message read from the wire must carry no local path: where received files go
// is the client's own choice.

#include <cstdlib>
#include <string_view>

#include "services/im/Wire.hpp"
#include "services/im/transport/Frames.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

using base::Value;

void readMessage(const Value& json) {
    im::ImMessage m = im::wire::messageFromWire(json);
    for (const auto& body : m.messageBodies) {
        for (const im::ImAttachment* a : {&body.attachment, &body.thumbnail}) {
            if (!a->localPath.empty() || a->downloadState != im::ImDownloadState::NotStarted) std::abort();
        }
    }
    (void)im::wire::toWire(m);
}

void readRecords(const Value& json) {
    readMessage(json);
    (void)im::wire::groupFromJson(json);
    (void)im::wire::chatroomFromJson(json);
    (void)im::wire::pushOptionsFromJson(json);
    (void)im::wire::errorFromJson(json);
    (void)im::wire::stringsFromJson(json);
}

}  // namespace

int fuzz::imFrames(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (;;) {
        Value frame;
        auto result = im::frames::decode(bytes, frame);
        if (result != im::frames::ReadResult::Frame) break;
        (void)im::wire::num(frame, "re");
        (void)im::wire::str(frame, "ev");
        readRecords(frame);
        for (const auto& [key, member] : frame.items()) {
            readRecords(member);
            if (!member.is_array()) continue;
            for (const auto& element : member) readRecords(element);
        }
    }
    return 0;
}
