/*
 * Keeps settings as one JSON object in memory and mirrors it to a file. Readers look a key up
 * under the mutex and convert what they find; setters end in setObject, which writes the whole
 * file before it returns. A failed write leaves dirty_ set for a later change or synchronize() to
 * retry. Bytes are binary values in memory and are wrapped as base64 only in the file. The mutex
 * is not recursive, so the helpers named Locked expect it held.
 */
#include "platform/base/UserDefaults.hpp"

#include <cmath>

#include "platform/base/Base64.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/JsonFile.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/Text.hpp"

namespace base {
namespace {

// JSON has no bytes, so data is written as {"$data": "<base64>"}.
constexpr const char* kDataTag = "$data";

Value binaryOf(std::string_view bytes) {
    return Value::binary(Value::binary_t::container_type(bytes.begin(), bytes.end()));
}

// A copy of `v` in which every value that `swap` answers for is replaced.
template <typename Swap>
Value rebuilt(const Value& v, const Swap& swap) {
    // A replacement is taken whole and not searched again; everything else is copied level by
    // level, which reaches bytes nested in lists and dictionaries.
    if (auto replacement = swap(v)) return *replacement;
    if (v.is_object()) {
        Value out = Value::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = rebuilt(it.value(), swap);
        return out;
    }
    if (v.is_array()) {
        Value out = Value::array();
        for (const auto& item : v) out.push_back(rebuilt(item, swap));
        return out;
    }
    return v;
}

Value encodeForFile(const Value& v) {
    return rebuilt(v, [](const Value& x) -> std::optional<Value> {
        if (!x.is_binary()) return std::nullopt;
        const auto& bytes = x.get_binary();
        return Value{{kDataTag, base64::encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))}};
    });
}

Value decodeFromFile(const Value& v) {
    return rebuilt(v, [](const Value& x) -> std::optional<Value> {
        // Only an object with this single member, holding a text, counts as data; with a second
        // key, or base64 that does not decode, it stays a dictionary.
        if (!x.is_object() || x.size() != 1 || !x.contains(kDataTag) || !x[kDataTag].is_string()) return std::nullopt;
        auto bytes = base64::decode(x[kDataTag].get_ref<const std::string&>());
        if (!bytes) return std::nullopt;
        return binaryOf(*bytes);
    });
}

std::filesystem::path standardFile() { return Files::library() / "Preferences" / "defaults.json"; }

double numberOf(const Value& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) return text::doubleValue(v.get_ref<const std::string&>());
    return 0.0;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults(standardFile());
    return defaults;
}

void UserDefaults::resetStandard() {
    auto& defaults = standard();
    std::lock_guard lock(defaults.mutex_);
    defaults.file_ = standardFile();
    // load() leaves values_ alone when it gets nothing from the file, so the old keys must go
    // first.
    defaults.values_ = Value::object();
    defaults.dirty_ = false;
    defaults.load();
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

// Takes no lock: the constructor has no other user yet, and resetStandard() already holds it.
void UserDefaults::load() {
    if (auto stored = JsonFile::readObject(file_, "user defaults file")) values_ = decodeFromFile(*stored);
}

bool UserDefaults::saveLocked() {
    // Memory keeps the change even if the write fails; dirty_ then makes setObject write again
    // even for an equal value.
    dirty_ = !JsonFile::write(file_, encodeForFile(values_), "user defaults file");
    return !dirty_;
}

// The pointer leads into values_, so it holds only under the lock and until the next change;
// callers copy before letting go.
const Value* UserDefaults::findLocked(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::optional<Value> UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return std::nullopt;
    return *v;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return false;
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s == "yes" || s == "true" || text::intValue(s) != 0;
    }
    return numberOf(*v) != 0.0;
}

long long UserDefaults::integerForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return 0;
    // Not read through a double, which would round above 2^53: 9007199254740993 would come back as
    // 9007199254740992.
    if (v->is_number_integer()) return v->get<long long>();
    if (v->is_string()) return text::longLongValue(v->get_ref<const std::string&>());
    double d = numberOf(*v);
    // The fraction is cut off, so 2.9 gives 2; infinity and NaN give 0.
    return std::isfinite(d) ? static_cast<long long>(d) : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    return v ? numberOf(*v) : 0.0;
}

float UserDefaults::floatForKey(std::string_view key) const { return static_cast<float>(doubleForKey(key)); }

std::string UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // Booleans are not numbers to the JSON library, so a stored true reads as "", not "1".
    if (v->is_number()) return format("%@", *v);
    return {};
}

std::optional<Value> UserDefaults::dictionaryForKey(std::string_view key) const {
    // objectForKey locks and returns a copy, so the type is checked without the lock; holding it
    // here would deadlock.
    auto v = objectForKey(key);
    if (!v || !v->is_object()) return std::nullopt;
    return v;
}

std::optional<Value> UserDefaults::arrayForKey(std::string_view key) const {
    auto v = objectForKey(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const Value* v = findLocked(key);
    if (!v || !v->is_binary()) return std::nullopt;
    const auto& bytes = v->get_binary();
    return std::string(bytes.begin(), bytes.end());
}

void UserDefaults::setObject(Value value, std::string_view key) {
    if (value.is_null() || value.is_discarded()) {
        // Called before the lock below, since removeObjectForKey takes the same mutex.
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    // Keys are set again with the value they hold (the push token comes once for
    // each registration): the file has it already, and rewriting waits for the disk.
    if (const Value* stored = findLocked(key); stored && *stored == value && !dirty_) return;
    values_[std::string(key)] = std::move(value);
    // Written at once: nothing is lost if the app dies before it synchronizes.
    saveLocked();
}

void UserDefaults::setData(std::string_view bytes, std::string_view key) { setObject(binaryOf(bytes), key); }

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    saveLocked();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return dirty_ ? saveLocked() : true;
}

void UserDefaults::reset() {
    std::lock_guard lock(mutex_);
    values_ = Value::object();
    // Nothing is left to write, so a later synchronize() does not bring the removed file back.
    dirty_ = false;
    Files::remove(file_);
}

}  // namespace base
