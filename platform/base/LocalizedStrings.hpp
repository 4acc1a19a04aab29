#pragma once
// Strings tables: key to displayed text, read from <table>.strings in the
// bundle's resources, in the platform's format:
//     /* comment */  "title.setting" = "设置";
// Tables are read once and kept.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class LocalizedStrings {
public:
    using Table = std::map<std::string, std::string, std::less<>>;
    static constexpr std::string_view kDefaultTable = "Localizable";

    static LocalizedStrings& shared();

    std::optional<std::string> lookup(std::string_view key, std::string_view table = kDefaultTable);
    // Tests: forgets the tables read so far.
    void reset();

    // Reads the platform's strings format; a syntax error keeps the entries
    // before it and logs where it is.
    static Table parse(std::string_view text, std::string_view origin = "strings table");

private:
    std::mutex mutex_;
    std::map<std::string, Table, std::less<>> tables_;  // by file path
};

// The text of `key` in the default table; the key itself when it is missing.
std::string localized(std::string_view key);
// The text of `key`; `fallback` (often "") when it is missing.
std::string localizedOr(std::string_view key, std::string_view fallback, std::string_view table = LocalizedStrings::kDefaultTable);

}  // namespace base
