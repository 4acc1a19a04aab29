#pragma once
// JSON forms of the records, shared by the local store and the transports.
// Decoding is forgiving: a missing or wrongly typed field becomes its default,
// because both the database and the wire can hold older or foreign shapes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.hpp"
#include "services/im/ImTypes.hpp"

namespace im::wire {

base::Value toJson(const ImMessageBody& body);
ImMessageBody bodyFromJson(const base::Value& json);
base::Value bodiesToJson(const std::vector<ImMessageBody>& bodies);
std::vector<ImMessageBody> bodiesFromJson(const base::Value& json);
// The same from the text of the list, read in one pass without a document;
// malformed text gives no bodies.
std::vector<ImMessageBody> bodiesFromText(std::string_view text);

// Only the fields that travel: no local paths, no read or delivery flags. A
// message read from the wire has neither, whatever the frame holds: where its
// files go is for the receiver alone to decide.
base::Value toWire(const ImMessage& message);
ImMessage messageFromWire(const base::Value& json);

// True when `address` names one attachment under the hub's `base`: the base,
// then a plain id of letters and digits.
bool isAttachmentAddress(std::string_view address, std::string_view base);

base::Value toJson(const ImGroup& group);
ImGroup groupFromJson(const base::Value& json);
base::Value toJson(const ImChatroom& room);
ImChatroom chatroomFromJson(const base::Value& json);
base::Value toJson(const ImPushOptions& options);
ImPushOptions pushOptionsFromJson(const base::Value& json);
base::Value toJson(const ImError& error);
ImError errorFromJson(const base::Value& json);

std::vector<std::string> stringsFromJson(const base::Value& json);

// Field readers that fall back on a default for a missing or mistyped value.
std::string str(const base::Value& json, const char* key, std::string fallback = {});
std::int64_t num(const base::Value& json, const char* key, std::int64_t fallback = 0);
double real(const base::Value& json, const char* key, double fallback = 0);
bool flag(const base::Value& json, const char* key, bool fallback = false);

std::string base64Encode(std::string_view bytes);
// Nullopt for text that is not base64.
std::optional<std::string> base64Decode(std::string_view text);

// A call's sound on the wire: {"data": base64 of 16-bit little-endian mono
// samples, "n": how many}. The count must match the bytes exactly, so a chunk
// cut short or padded is refused whole rather than read past its end.
base::Value callAudioChunk(std::span<const std::int16_t> samples);
// Nullopt for a chunk that is empty, longer than kCallAudioLargestChunk, not
// base64, or whose count disagrees with its bytes.
std::optional<std::vector<std::int16_t>> callAudioSamples(const base::Value& chunk);

// Parses JSON without throwing; nullopt on malformed input.
// Nothing when the text is no JSON or nests deeper than kMaxDepth.
inline constexpr std::size_t kMaxDepth = 64;
std::optional<base::Value> parse(std::string_view text);

}  // namespace im::wire
