#pragma once
// The credential store: secrets (the member's key, the chat password, tokens)
// by service and account, in a file beside the user defaults that only the
// owner may read or write (mode 0600, its folder 0700). A damaged file reads as
// empty, with a warning, and is replaced on the next write.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace base {

class Keychain {
public:
    // <home>/Library/Preferences/credentials.json.
    static Keychain& standard();
    // Tests: rebinds the standard store to the current home's file and reads it afresh.
    static void resetStandard();
    // The service of the one-argument forms.
    static constexpr std::string_view kDefaultService = "kovi";

    explicit Keychain(std::filesystem::path file);
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    std::optional<std::string> get(std::string_view service, std::string_view account) const;
    bool set(std::string_view service, std::string_view account, std::string_view secret);
    bool remove(std::string_view service, std::string_view account);

    std::optional<std::string> get(std::string_view key) const { return get(kDefaultService, key); }
    bool set(std::string_view key, std::string_view secret) { return set(kDefaultService, key, secret); }
    bool remove(std::string_view key) { return remove(kDefaultService, key); }

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    bool saveLocked();

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    Value items_ = Value::object();  // service -> account -> secret
};

}  // namespace base
