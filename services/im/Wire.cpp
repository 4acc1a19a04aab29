#include "services/im/Wire.hpp"

#include <array>
#include <charconv>
#include <limits>

namespace im::wire {

using base::Value;

std::string str(const Value& json, const char* key, std::string fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    return it != json.end() && it->is_string() ? it->get<std::string>() : fallback;
}

namespace {

// A peer's number past the range must clamp: converting it as it is has no defined result.
std::int64_t clampedInteger(double d, std::int64_t fallback) {
    if (!(d == d)) return fallback;
    if (d >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::int64_t num(const Value& json, const char* key, std::int64_t fallback) {
    if (!json.is_object()) return fallback;
    auto it = json.find(key);
    if (it == json.end()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) return clampedInteger(it->get<double>(), fallback);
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

// One JSON scalar as the forgiving readers of bodies see it, whether it comes
// from a parsed document or straight from the text.
struct Scalar {
    enum class Type { Other, Integer, Float, Text } type = Type::Other;
    std::int64_t integer = 0;
    double number = 0;  // the integer or the float, as a double
    std::string text;

    static Scalar of(const Value& json) {
        Scalar s;
        if (json.is_number_integer()) {
            s.type = Type::Integer;
            s.integer = json.get<std::int64_t>();
            s.number = json.get<double>();
        } else if (json.is_number_float()) {
            s.type = Type::Float;
            s.number = json.get<double>();
        } else if (json.is_string()) {
            s.type = Type::Text;
            s.text = json.get<std::string>();
        }
        return s;
    }
    std::int64_t asInteger(std::int64_t fallback) const {
        if (type == Type::Integer) return integer;
        return type == Type::Float ? clampedInteger(number, fallback) : fallback;
    }
    double asReal(double fallback) const { return type == Type::Integer || type == Type::Float ? number : fallback; }
    std::string asText() && { return type == Type::Text ? std::move(text) : std::string(); }
};

template <typename Enum>
Enum enumOf(const Scalar& s, Enum fallback, int low, int high) {
    auto value = s.asInteger(static_cast<int>(fallback));
    return value < low || value > high ? fallback : static_cast<Enum>(value);
}

// The field rules of an attachment and of a body, one key at a time: a value of
// the wrong type gives the field its default. Both readers go through these.
void setAttachmentField(ImAttachment& a, std::string_view key, Scalar&& v) {
    if (key == "name") {
        a.displayName = std::move(v).asText();
    } else if (key == "local") {
        a.localPath = std::move(v).asText();
    } else if (key == "remote") {
        a.remotePath = std::move(v).asText();
    } else if (key == "length") {
        a.fileLength = v.asInteger(0);
    } else if (key == "state") {
        a.downloadState = enumOf(v, ImDownloadState::NotStarted, 0, 3);
    }
}

void setBodyField(ImMessageBody& b, std::string_view key, Scalar&& v) {
    if (key == "kind") {
        b.kind = enumOf(v, ImBodyKind::Text, 1, 7);
    } else if (key == "text") {
        b.text = std::move(v).asText();
    } else if (key == "lat") {
        b.latitude = v.asReal(0);
    } else if (key == "lon") {
        b.longitude = v.asReal(0);
    } else if (key == "address") {
        b.address = std::move(v).asText();
    } else if (key == "quality") {
        b.compressionQuality = v.asReal(1.0);
    } else if (key == "duration") {
        b.duration = static_cast<int>(v.asInteger(0));
    } else if (key == "file") {
        b.attachment = {};
    } else if (key == "thumb") {
        b.thumbnail = {};
    } else if (key == "size") {
        b.size = {};
    } else if (key == "thumbSize") {
        b.thumbnailSize = {};
    }
}

// The attachment or size a structured value of a body fills, if any.
ImAttachment* attachmentSlot(ImMessageBody& b, std::string_view key) {
    if (key == "file") return &b.attachment;
    if (key == "thumb") return &b.thumbnail;
    return nullptr;
}

ImSize* sizeSlot(ImMessageBody& b, std::string_view key) {
    if (key == "size") return &b.size;
    if (key == "thumbSize") return &b.thumbnailSize;
    return nullptr;
}

ImAttachment attachmentFromJson(const Value& json) {
    ImAttachment a;
    if (!json.is_object()) return a;
    for (const auto& [key, value] : json.items()) setAttachmentField(a, key, Scalar::of(value));
    return a;
}

Value toJson(const ImSize& s) { return Value::array({s.width, s.height}); }

ImSize sizeFromJson(const Value& json) {
    if (!json.is_array() || json.size() != 2 || !json[0].is_number() || !json[1].is_number()) return {};
    return ImSize{json[0].get<double>(), json[1].get<double>()};
}

// Reads a stored list of bodies in one pass over its text, by the same rules
// as the document reader below, without building the document first.
class BodiesReader {
public:
    std::vector<ImMessageBody> bodies;
    bool isList = false;

    bool null() { return scalar(Scalar{}); }
    bool boolean(bool) { return scalar(Scalar{}); }
    bool number_integer(std::int64_t v) {
        return scalar(Scalar{Scalar::Type::Integer, v, static_cast<double>(v), {}});
    }
    bool number_unsigned(std::uint64_t v) {
        // As the document reader takes it: the same bits, read as signed.
        return scalar(Scalar{Scalar::Type::Integer, static_cast<std::int64_t>(v), static_cast<double>(v), {}});
    }
    bool number_float(double v, const std::string&) { return scalar(Scalar{Scalar::Type::Float, 0, v, {}}); }
    bool string(std::string& v) { return scalar(Scalar{Scalar::Type::Text, 0, 0, std::move(v)}); }
    bool binary(Value::binary_t&) { return scalar(Scalar{}); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    // Where the reader stands: 1 the list, 2 a body, 3 an attachment or a size.
    enum class In { Skipped, List, Body, Attachment, Size };
    bool scalar(Scalar&& v) {
        switch (where()) {
        case In::List: bodies.emplace_back(); break;
        case In::Body: setBodyField(bodies.back(), key_, std::move(v)); break;
        case In::Attachment: setAttachmentField(*attachment_, key_, std::move(v)); break;
        case In::Size: sizeItem(v.type == Scalar::Type::Integer || v.type == Scalar::Type::Float, v.number); break;
        case In::Skipped: break;
        }
        if (stack_.empty()) isList = false;  // a bare scalar is no list
        return true;
    }
    bool open(bool object) {
        In next = In::Skipped;
        switch (where()) {
        case In::List:
            bodies.emplace_back();
            if (object) next = In::Body;
            break;
        case In::Body: {
            ImMessageBody& b = bodies.back();
            setBodyField(b, key_, Scalar{});
            if (object && (attachment_ = attachmentSlot(b, key_))) next = In::Attachment;
            if (!object && (size_ = sizeSlot(b, key_))) {
                sizeCount_ = 0;
                sizeValid_ = true;
                next = In::Size;
            }
            break;
        }
        case In::Size: sizeItem(false, 0); break;
        case In::Attachment:
            if (attachment_) setAttachmentField(*attachment_, key_, Scalar{});
            break;
        case In::Skipped:
            if (stack_.empty() && !object) {
                isList = true;
                next = In::List;
            }
            break;
        }
        stack_.push_back(next);
        return true;
    }
    bool close() {
        if (where() == In::Size && sizeValid_ && sizeCount_ == 2) *size_ = {sizeValues_[0], sizeValues_[1]};
        stack_.pop_back();
        return true;
    }
    void sizeItem(bool isNumber, double value) {
        if (!isNumber || sizeCount_ >= 2) sizeValid_ = false;
        if (sizeCount_ < 2) sizeValues_[sizeCount_] = value;
        ++sizeCount_;
    }
    In where() const { return stack_.empty() ? In::Skipped : stack_.back(); }

    std::vector<In> stack_;
    std::string key_;
    ImAttachment* attachment_ = nullptr;
    ImSize* size_ = nullptr;
    double sizeValues_[2] = {0, 0};
    int sizeCount_ = 0;
    bool sizeValid_ = true;
};

// Reads the plain JSON the store itself writes (ASCII strings without
// escapes, numbers, no spaces needed) and tells `sax` what it reads, in the
// order nlohmann's reader would. Returns false, leaving the whole text to that
// reader, at anything else: an escape, a byte past ASCII, a control
// character, a number past 64 bits or a double's range, any error. What it
// accepts it reports exactly as that reader would, so the two never disagree.
template <typename Sax>
bool readPlainJson(std::string_view text, Sax& sax) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // One entry per open container: true for an object.
    std::vector<bool> open;
    auto skipSpace = [&] {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    };
    auto plainString = [&](std::string& out) {
        const char* start = ++p;  // past the opening quote
        while (p < end && *p != '"') {
            auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p;
        }
        if (p == end) return false;
        out.assign(start, p);
        ++p;
        return true;
    };
    auto number = [&] {
        const char* start = p;
        if (p < end && *p == '-') ++p;
        if (p == end || *p < '0' || *p > '9') return false;
        if (*p == '0') {
            ++p;
        } else {
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        bool integer = true;
        if (p < end && *p == '.') {
            integer = false;
            ++p;
            if (p == end || *p < '0' || *p > '9') return false;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            integer = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p == end || *p < '0' || *p > '9') return false;
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        // The whole token as `value`'s type, or false when it does not fit.
        auto whole = [&](auto value, auto report) {
            auto [at, error] = std::from_chars(start, p, value);
            return error == std::errc() && at == p && report(value);
        };
        if (integer && *start == '-') {
            return whole(std::int64_t{0}, [&](std::int64_t v) { return sax.number_integer(v); });
        }
        if (integer) return whole(std::uint64_t{0}, [&](std::uint64_t v) { return sax.number_unsigned(v); });
        return whole(0.0, [&](double v) { return sax.number_float(v, std::string(start, p)); });
    };
    auto word = [&](std::string_view w) {
        if (static_cast<std::size_t>(end - p) < w.size() || std::string_view(p, w.size()) != w) return false;
        p += w.size();
        return true;
    };
    std::string scratch;
    // An object's key and its colon.
    auto key = [&] {
        skipSpace();
        if (p == end || *p != '"' || !plainString(scratch) || !sax.key(scratch)) return false;
        skipSpace();
        if (p == end || *p != ':') return false;
        ++p;
        return true;
    };
    // A value is expected next; after it, a comma, a closing bracket or the end.
    for (;;) {
        skipSpace();
        if (p == end) return false;
        bool ok = true;
        bool opened = false;
        switch (*p) {
        case '[':
        case '{': {
            const bool object = *p++ == '{';
            constexpr auto kUnknownSize = static_cast<std::size_t>(-1);
            ok = object ? sax.start_object(kUnknownSize) : sax.start_array(kUnknownSize);
            open.push_back(object);
            opened = true;
            break;
        }
        case '"': ok = plainString(scratch) && sax.string(scratch); break;
        case 't': ok = word("true") && sax.boolean(true); break;
        case 'f': ok = word("false") && sax.boolean(false); break;
        case 'n': ok = word("null") && sax.null(); break;
        default: ok = number(); break;
        }
        if (!ok) return false;
        if (opened) {
            skipSpace();
            if (p < end && *p == (open.back() ? '}' : ']')) {
                ++p;
                if (!(open.back() ? sax.end_object() : sax.end_array())) return false;
                open.pop_back();
            } else {
                if (open.back() && !key()) return false;
                continue;
            }
        }
        // After a value: close what ends here, then a comma or the end.
        for (;;) {
            skipSpace();
            if (open.empty()) return p == end;
            if (p == end) return false;
            if (*p == ',') {
                ++p;
                if (open.back() && !key()) return false;
                break;
            }
            if (*p != (open.back() ? '}' : ']')) return false;
            ++p;
            if (!(open.back() ? sax.end_object() : sax.end_array())) return false;
            open.pop_back();
        }
    }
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
    if (!json.is_object()) return b;
    for (const auto& [key, value] : json.items()) {
        setBodyField(b, key, Scalar::of(value));
        if (ImAttachment* a = attachmentSlot(b, key)) *a = attachmentFromJson(value);
        if (ImSize* size = sizeSlot(b, key)) *size = sizeFromJson(value);
    }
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

std::vector<ImMessageBody> bodiesFromText(std::string_view text) {
    {
        BodiesReader plain;
        if (readPlainJson(text, plain)) return plain.isList ? std::move(plain.bodies) : std::vector<ImMessageBody>{};
    }
    BodiesReader reader;
    if (!Value::sax_parse(text.begin(), text.end(), &reader) || !reader.isList) return {};
    return std::move(reader.bodies);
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

Value callAudioChunk(std::span<const std::int16_t> samples) {
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t sample : samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        bytes += static_cast<char>(bits & 0xFF);
        bytes += static_cast<char>(bits >> 8);
    }
    return Value{{"data", base64Encode(bytes)}, {"n", samples.size()}};
}

std::optional<std::vector<std::int16_t>> callAudioSamples(const Value& chunk) {
    const auto count = num(chunk, "n", -1);
    if (count <= 0 || count > kCallAudioLargestChunk) return std::nullopt;
    auto bytes = base64Decode(str(chunk, "data"));
    if (!bytes || bytes->size() != static_cast<std::size_t>(count) * 2) return std::nullopt;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto low = static_cast<unsigned char>((*bytes)[2 * i]);
        const auto high = static_cast<unsigned char>((*bytes)[2 * i + 1]);
        samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
    return samples;
}

namespace {

// Builds the document as the parser reads it, and stops past a depth no frame
// needs: a peer's frame of nested brackets costs no more than its bytes.
class DepthLimitedSax {
public:
    explicit DepthLimitedSax(Value& root) : dom_(root, false) {}
    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Value::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Value::number_float_t v, const Value::string_t& s) { return dom_.number_float(v, s); }
    bool string(Value::string_t& v) { return dom_.string(v); }
    bool binary(Value::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return ++depth_ <= kMaxDepth && dom_.start_object(n); }
    bool key(Value::string_t& k) { return dom_.key(k); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return ++depth_ <= kMaxDepth && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    nlohmann::detail::json_sax_dom_parser<Value> dom_;
    std::size_t depth_ = 0;
};

}  // namespace

std::optional<Value> parse(std::string_view text) {
    Value value;
    DepthLimitedSax sax(value);
    if (!Value::sax_parse(text, &sax)) return std::nullopt;
    return value;
}

}  // namespace im::wire
