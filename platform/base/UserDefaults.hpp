#pragma once
// Small persistent settings: keys to booleans, numbers, texts, dictionaries,
// lists and data, kept as JSON in one file that is replaced atomically on every
// change, so a crash never leaves half a file. An absent key reads as the
// platform's default: false, 0, "" or nothing.
//
// Secrets do not belong here; they go to the Keychain.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace base {

class UserDefaults {
public:
    // <home>/Library/Preferences/defaults.json, read on first use.
    static UserDefaults& standard();
    // Tests: rebinds the standard instance to the current home's file and reads
    // it afresh, as a restarted app would.
    static void resetStandard();

    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Names follow the platform's, so ported calls read the same.
    // The stored value as it is, absent when the key is.
    std::optional<Value> objectForKey(std::string_view key) const;
    // Numbers and texts convert as the platform did ("YES", "true" and non-zero
    // numbers are true; "12" is 12); anything else reads as the default.
    bool boolForKey(std::string_view key) const;
    long long integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Texts as they are, numbers as their text; anything else "".
    std::string stringForKey(std::string_view key) const;
    std::optional<Value> dictionaryForKey(std::string_view key) const;
    std::optional<Value> arrayForKey(std::string_view key) const;
    std::optional<std::string> dataForKey(std::string_view key) const;

    // A null value removes the key.
    void setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key) { setObject(value, key); }
    void setInteger(long long value, std::string_view key) { setObject(value, key); }
    void setFloat(float value, std::string_view key) { setObject(static_cast<double>(value), key); }
    void setDouble(double value, std::string_view key) { setObject(value, key); }
    void setData(std::string_view bytes, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes any change the last write could not; true when the file is current.
    bool synchronize();
    // Forgets every key, in memory and on disk.
    void reset();

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    bool saveLocked();
    const Value* findLocked(std::string_view key) const;

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    Value values_ = Value::object();
    bool dirty_ = false;
};

}  // namespace base
