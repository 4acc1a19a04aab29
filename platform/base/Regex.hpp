#pragma once
// Unicode regular expressions (ICU syntax), so character ranges such as
// "^[一-龥]+$" mean characters, not bytes. A pattern that does not compile
// matches nothing.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Text.hpp"

namespace base {

class Regex {
public:
    enum class Options { None, CaseInsensitive };

    explicit Regex(std::string_view pattern, Options options = Options::None);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool isValid() const { return pattern_ != nullptr; }
    // The whole text matches.
    bool matches(std::string_view text) const;
    // Some part of the text matches.
    bool contains(std::string_view text) const;
    // The first match, in UTF-16 units.
    std::optional<text::Range> firstMatch(std::string_view text) const;
    // "$1" in the template refers to a group.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Pattern;
    std::unique_ptr<Pattern> pattern_;
};

}  // namespace base
