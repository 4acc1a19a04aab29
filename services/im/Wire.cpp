#include "services/im/Wire.hpp"

#include <array>
#include <limits>

namespace im::wire {

using base::Value;

std::string str(const Value& json, const char* key, std::string fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::int64_t num(const Value& json, const char* key, std::int64_t fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        // A peer's number past the range must clamp: converting it as it is has no defined result.
        double d = it->get<double>();
        if (!(d == d)) return fallback;
        if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
        if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(d);
    }
    return fallback;
}

double real(const Value& json, const char* key, double fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    return it != json.end() && it->is_number() ? it->get<double>() : fallback;
}

bool flag(const Value& json, const char* key, bool fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    return it != json.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::vector<std::string> stringsFromJson(const Value& json) {
    std::vector<std::string> out;
    if (!json.is_array()) return out;
    for (const auto& item : json) {
        if (item.is_string()) out.push_back(item.get<std::string>());
    }
    return out;
}

namespace {

template <typename Enum>
Enum enumIn(const Value& json, const char* key, Enum fallback, int low, int high) {
    auto value = num(json, key, static_cast<int>(fallback));
    return value < low || value > high ? fallback : static_cast<Enum>(value);
}

Value toJson(const ImAttachment& a) {
    return Value{{"name", a.displayName}, {"local", a.localPath}, {"remote", a.remotePath},
                 {"length", a.fileLength}, {"state", static_cast<int>(a.downloadState)}};
}

ImAttachment attachmentFromJson(const Value& json) {
    ImAttachment a;
    a.displayName = str(json, "name");
    a.localPath = str(json, "local");
    a.remotePath = str(json, "remote");
    a.fileLength = num(json, "length");
    a.downloadState = enumIn(json, "state", ImDownloadState::NotStarted, 0, 3);
    return a;
}

Value toJson(const ImSize& s) { return Value::array({s.width, s.height}); }

ImSize sizeFromJson(const Value& json) {
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number()) return {};
    return ImSize{json[0].get<double>(), json[1].get<double>()};
}

}  // namespace

Value toJson(const ImMessageBody& b) {
    Value json{{"kind", static_cast<int>(b.kind)}};
    switch (b.kind) {
    case ImBodyKind::Text:
    case ImBodyKind::Command:
        json["text"] = b.text;
        break;
    case ImBodyKind::Location:
        json["lat"] = b.latitude;
        json["lon"] = b.longitude;
        json["address"] = b.address;
        break;
    case ImBodyKind::Image:
    case ImBodyKind::Video:
        json["thumb"] = toJson(b.thumbnail);
        json["size"] = toJson(b.size);
        json["thumbSize"] = toJson(b.thumbnailSize);
        json["quality"] = b.compressionQuality;
        [[fallthrough]];
    case ImBodyKind::Voice:
    case ImBodyKind::File:
        json["file"] = toJson(b.attachment);
        json["duration"] = b.duration;
        break;
    }
    return json;
}

ImMessageBody bodyFromJson(const Value& json) {
    ImMessageBody b;
    b.kind = enumIn(json, "kind", ImBodyKind::Text, 1, 7);
    b.text = str(json, "text");
    b.latitude = real(json, "lat");
    b.longitude = real(json, "lon");
    b.address = str(json, "address");
    if (json.is_object() && json.contains("file")) b.attachment = attachmentFromJson(json["file"]);
    if (json.is_object() && json.contains("thumb")) b.thumbnail = attachmentFromJson(json["thumb"]);
    if (json.is_object() && json.contains("size")) b.size = sizeFromJson(json["size"]);
    if (json.is_object() && json.contains("thumbSize")) b.thumbnailSize = sizeFromJson(json["thumbSize"]);
    b.compressionQuality = real(json, "quality", 1.0);
    b.duration = static_cast<int>(num(json, "duration"));
    return b;
}

Value bodiesToJson(const std::vector<ImMessageBody>& bodies) {
    Value out = Value::array();
    for (const auto& b : bodies) out.push_back(toJson(b));
    return out;
}

std::vector<ImMessageBody> bodiesFromJson(const Value& json) {
    std::vector<ImMessageBody> out;
    if (!json.is_array()) return out;
    for (const auto& item : json) out.push_back(bodyFromJson(item));
    return out;
}

Value toWire(const ImMessage& m) {
    Value bodies = Value::array();
    for (const auto& b : m.messageBodies) {
        Value json = toJson(b);
        // The receiver's paths are its own; only addresses travel.
        if (json.contains("file")) {
            json["file"]["local"] = "";
            json["file"]["state"] = static_cast<int>(ImDownloadState::NotStarted);
        }
        if (json.contains("thumb")) {
            json["thumb"]["local"] = "";
            json["thumb"]["state"] = static_cast<int>(ImDownloadState::NotStarted);
        }
        bodies.push_back(std::move(json));
    }
    return Value{{"id", m.messageId},   {"from", m.from},
                 {"to", m.to},          {"type", static_cast<int>(m.messageType)},
                 {"bodies", bodies},    {"ext", m.ext},
                 {"ts", m.timestamp},   {"enc", m.requireEncryption},
                 {"gsender", m.groupSenderName}};
}

ImMessage messageFromWire(const Value& json) {
    ImMessage m;
    m.messageId = str(json, "id");
    m.from = str(json, "from");
    m.to = str(json, "to");
    m.groupSenderName = str(json, "gsender");
    m.messageType = enumIn(json, "type", ImMessageType::Chat, 0, 2);
    if (json.is_object() && json.contains("bodies")) m.messageBodies = bodiesFromJson(json["bodies"]);
    for (auto& body : m.messageBodies) {
        for (ImAttachment* a : {&body.attachment, &body.thumbnail}) {
            a->localPath.clear();
            a->downloadState = ImDownloadState::NotStarted;
        }
    }
    if (json.is_object() && json.contains("ext")) m.ext = json["ext"];
    m.timestamp = num(json, "ts");
    m.requireEncryption = flag(json, "enc");
    return m;
}

bool isAttachmentAddress(std::string_view address, std::string_view base) {
    if (base.empty() || !address.starts_with(base) || address.size() == base.size()) return false;
    for (char c : address.substr(base.size())) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!plain) return false;
    }
    return true;
}

Value toJson(const ImGroup& g) {
    return Value{{"id", g.groupId},
                 {"subject", g.groupSubject},
                 {"description", g.groupDescription},
                 {"owner", g.owner},
                 {"occupants", g.occupants},
                 {"members", g.members},
                 {"bans", g.bans},
                 {"count", g.groupOccupantsCount},
                 {"public", g.isPublic},
                 {"push", g.isPushNotificationEnabled},
                 {"blocked", g.isBlocked},
                 {"style", static_cast<int>(g.groupSetting.groupStyle)},
                 {"maxUsers", g.groupSetting.groupMaxUsersCount}};
}

ImGroup groupFromJson(const Value& json) {
    ImGroup g;
    g.groupId = str(json, "id");
    g.groupSubject = str(json, "subject");
    g.groupDescription = str(json, "description");
    g.owner = str(json, "owner");
    if (json.is_object()) {
        if (json.contains("occupants")) g.occupants = stringsFromJson(json["occupants"]);
        if (json.contains("members")) g.members = stringsFromJson(json["members"]);
        if (json.contains("bans")) g.bans = stringsFromJson(json["bans"]);
    }
    g.groupOccupantsCount = static_cast<int>(num(json, "count"));
    g.isPublic = flag(json, "public");
    g.isPushNotificationEnabled = flag(json, "push", true);
    g.isBlocked = flag(json, "blocked");
    g.groupSetting.groupStyle = enumIn(json, "style", ImGroupStyle::PrivateOnlyOwnerInvite, 0, 3);
    g.groupSetting.groupMaxUsersCount = static_cast<int>(num(json, "maxUsers", 200));
    return g;
}

Value toJson(const ImChatroom& r) {
    return Value{{"id", r.chatroomId},       {"subject", r.chatroomSubject},
                 {"description", r.chatroomDescription}, {"owner", r.owner},
                 {"max", r.chatroomMaxOccupantsCount},   {"count", r.chatroomOccupantsCount}};
}

ImChatroom chatroomFromJson(const Value& json) {
    ImChatroom r;
    r.chatroomId = str(json, "id");
    r.chatroomSubject = str(json, "subject");
    r.chatroomDescription = str(json, "description");
    r.owner = str(json, "owner");
    r.chatroomMaxOccupantsCount = static_cast<int>(num(json, "max"));
    r.chatroomOccupantsCount = static_cast<int>(num(json, "count"));
    return r;
}

Value toJson(const ImPushOptions& o) {
    return Value{{"style", static_cast<int>(o.displayStyle)},
                 {"nickname", o.nickname},
                 {"noDisturb", static_cast<int>(o.noDisturbStatus)},
                 {"start", o.noDisturbingStartH},
                 {"end", o.noDisturbingEndH}};
}

ImPushOptions pushOptionsFromJson(const Value& json) {
    ImPushOptions o;
    o.displayStyle = enumIn(json, "style", ImPushDisplayStyle::SimpleBanner, 0, 1);
    o.nickname = str(json, "nickname");
    o.noDisturbStatus = enumIn(json, "noDisturb", ImPushNoDisturbStatus::Off, 0, 2);
    o.noDisturbingStartH = static_cast<int>(num(json, "start"));
    o.noDisturbingEndH = static_cast<int>(num(json, "end"));
    return o;
}

Value toJson(const ImError& e) { return Value{{"code", e.code}, {"description", e.description}}; }

ImError errorFromJson(const Value& json) {
    return ImError{static_cast<int>(num(json, "code", ImErrorCode::Failure)), str(json, "description")};
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) |
                          std::uint8_t(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size()) {
        std::uint32_t n = std::uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= std::uint8_t(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
        return t;
    }();
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad) return std::nullopt;
            v[k] = table[static_cast<unsigned char>(c)];
            if (v[k] < 0) return std::nullopt;
        }
        std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>((n >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(n & 0xFF);
    }
    return out;
}

std::optional<Value> parse(std::string_view text) {
    Value value = Value::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace im::wire
