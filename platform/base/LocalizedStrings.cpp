#include "platform/base/LocalizedStrings.hpp"

#include "platform/base/Bundle.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/Format.hpp"
#include "platform/base/Log.hpp"
#include "platform/base/Text.hpp"

namespace base {
namespace {

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : s_(text) {
        if (s_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    // Returns false at a syntax error, leaving what was read in `out`.
    bool parse(LocalizedStrings::Table& out) {
        for (;;) {
            skipBlanksAndComments();
            if (pos_ >= s_.size()) return true;
            std::string key, value;
            if (!readToken(key)) return false;
            skipBlanksAndComments();
            if (!consume('=')) return false;
            skipBlanksAndComments();
            if (!readToken(value)) return false;
            skipBlanksAndComments();
            if (!consume(';')) return false;
            out.insert_or_assign(std::move(key), std::move(value));
        }
    }

    std::size_t line() const { return 1 + static_cast<std::size_t>(std::count(s_.begin(), s_.begin() + static_cast<long>(std::min(pos_, s_.size())), '\n')); }

private:
    bool consume(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void skipBlanksAndComments() {
        while (pos_ < s_.size()) {
            char c = s_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (s_.substr(pos_).starts_with("/*")) {
                auto end = s_.find("*/", pos_ + 2);
                pos_ = end == std::string_view::npos ? s_.size() : end + 2;
            } else if (s_.substr(pos_).starts_with("//")) {
                auto end = s_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else {
                break;
            }
        }
    }

    static bool isBareChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-' || c == '$' || c == ':' || c == '/';
    }

    bool readToken(std::string& out) {
        if (pos_ >= s_.size()) return false;
        if (s_[pos_] != '"') {
            std::size_t start = pos_;
            while (pos_ < s_.size() && isBareChar(s_[pos_])) ++pos_;
            out.assign(s_.substr(start, pos_ - start));
            return !out.empty();
        }
        ++pos_;
        std::u16string pendingUnits;  // \U escapes may come as surrogate pairs
        auto flushUnits = [&] {
            out += text::fromUtf16(pendingUnits);
            pendingUnits.clear();
        };
        while (pos_ < s_.size()) {
            char c = s_[pos_++];
            if (c == '"') {
                flushUnits();
                return true;
            }
            if (c != '\\') {
                flushUnits();
                out += c;
                continue;
            }
            if (pos_ >= s_.size()) return false;
            char e = s_[pos_++];
            if (e == 'u' || e == 'U') {
                if (pos_ + 4 > s_.size()) return false;
                unsigned unit = 0;
                for (int i = 0; i < 4; ++i) {
                    char h = s_[pos_++];
                    unit <<= 4;
                    if (h >= '0' && h <= '9') unit |= static_cast<unsigned>(h - '0');
                    else if (h >= 'a' && h <= 'f') unit |= static_cast<unsigned>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F') unit |= static_cast<unsigned>(h - 'A' + 10);
                    else return false;
                }
                pendingUnits.push_back(static_cast<char16_t>(unit));
                continue;
            }
            flushUnits();
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case '0': out += '\0'; break;
                default: out += e; break;  // \" \\ \' and anything else stand for themselves
            }
        }
        return false;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

LocalizedStrings& LocalizedStrings::shared() {
    static LocalizedStrings strings;
    return strings;
}

LocalizedStrings::Table LocalizedStrings::parse(std::string_view text, std::string_view origin) {
    Table table;
    StringsParser parser(text);
    if (!parser.parse(table)) {
        logWarning(format("%@: syntax error at line %zd; later entries are ignored", std::string(origin), parser.line()));
    }
    return table;
}

std::optional<std::string> LocalizedStrings::lookup(std::string_view key, std::string_view table) {
    auto path = Bundle::main().pathForResource(table, "strings");
    if (!path) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = tables_.find(path->string());
    if (it == tables_.end()) {
        auto bytes = Files::read(*path);
        it = tables_.emplace(path->string(), bytes ? parse(*bytes, path->string()) : Table{}).first;
    }
    auto entry = it->second.find(key);
    if (entry == it->second.end()) return std::nullopt;
    return entry->second;
}

void LocalizedStrings::reset() {
    std::lock_guard lock(mutex_);
    tables_.clear();
}

std::string localized(std::string_view key) {
    return LocalizedStrings::shared().lookup(key).value_or(std::string(key));
}

std::string localizedOr(std::string_view key, std::string_view fallback, std::string_view table) {
    return LocalizedStrings::shared().lookup(key, table).value_or(std::string(fallback));
}

}  // namespace base
