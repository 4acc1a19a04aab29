#include "platform/base/DataDetector.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace base {

namespace {

using Units = std::u16string;

bool isAsciiAlnum(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiAlpha(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char16_t lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c - 'A' + 'a') : c; }

bool startsWithNoCase(const Units& s, std::size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(s[at + i]) != char16_t(prefix[i])) return false;
    }
    return true;
}

// Characters an address may hold: printable ASCII without blanks, quotes and
// the delimiters no address writes unescaped.
bool isUrlChar(char16_t c) {
    if (c <= 0x20 || c >= 0x7f) return false;
    return std::u16string_view(u"<>\"{}|\\^`").find(c) == std::u16string_view::npos;
}

// Runs to the end of an address starting at `from`, then gives back the
// punctuation that closes the sentence around it, and closing brackets the
// address did not open.
std::size_t urlEnd(const Units& s, std::size_t from) {
    std::size_t end = from;
    while (end < s.size() && isUrlChar(s[end])) ++end;
    while (end > from) {
        char16_t last = s[end - 1];
        if (std::u16string_view(u".,;:!?'*").find(last) != std::u16string_view::npos) {
            --end;
            continue;
        }
        if (last == ')' || last == ']') {
            char16_t open = last == ')' ? u'(' : u'[';
            auto opened = std::count(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(end), open);
            auto closed = std::count(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(end), last);
            if (closed > opened) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

constexpr std::array<std::u16string_view, 24> kTopLevelDomains = {
    u"com", u"net", u"org", u"cn", u"edu", u"gov", u"info", u"biz", u"io", u"me", u"tv", u"cc",
    u"co", u"hk", u"tw", u"mo", u"uk", u"us", u"jp", u"de", u"fr", u"top", u"xyz", u"mobi"};

// A host name "label(.label)+" from `from`; its end, or none. The last label
// must be a known top-level domain unless `anyTopLevel` (after "www.").
std::optional<std::size_t> hostEnd(const Units& s, std::size_t from, bool anyTopLevel) {
    std::size_t i = from;
    std::size_t labels = 0;
    std::size_t lastLabelStart = from;
    std::size_t end = from;
    while (i < s.size() && isAsciiAlnum(s[i])) {
        std::size_t start = i;
        while (i < s.size() && (isAsciiAlnum(s[i]) || s[i] == '-')) ++i;
        if (s[i - 1] == '-') return std::nullopt;
        ++labels;
        lastLabelStart = start;
        end = i;
        if (i + 1 < s.size() && s[i] == '.' && isAsciiAlnum(s[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    if (labels < 2) return std::nullopt;
    std::u16string_view top(s.data() + lastLabelStart, end - lastLabelStart);
    if (!std::all_of(top.begin(), top.end(), isAsciiAlpha) || top.size() < 2) return std::nullopt;
    if (!anyTopLevel) {
        Units low(top);
        for (auto& c : low) c = lower(c);
        if (std::find(kTopLevelDomains.begin(), kTopLevelDomains.end(), std::u16string_view(low)) ==
            kTopLevelDomains.end()) {
            return std::nullopt;
        }
    }
    return end;
}

// After a host: a port, a path, a query or a fragment belong to the address.
std::size_t afterHost(const Units& s, std::size_t hostEndAt) {
    if (hostEndAt < s.size() && std::u16string_view(u":/?#").find(s[hostEndAt]) != std::u16string_view::npos) {
        return std::max(hostEndAt, urlEnd(s, hostEndAt));
    }
    return hostEndAt;
}

bool isLocalPartChar(char16_t c) {
    return isAsciiAlnum(c) || std::u16string_view(u"._%+-").find(c) != std::u16string_view::npos;
}

// "local@host" from `from`; its end, or none.
std::optional<std::size_t> emailEnd(const Units& s, std::size_t from) {
    std::size_t i = from;
    while (i < s.size() && isLocalPartChar(s[i])) ++i;
    if (i == from || i >= s.size() || s[i] != '@' || s[i - 1] == '.') return std::nullopt;
    return hostEnd(s, i + 1, true);
}

struct Found {
    std::size_t end;
    std::string url;
};

std::optional<Found> linkAt(const Units& s, std::size_t i) {
    auto written = [&](std::size_t end) { return text::fromUtf16(std::u16string_view(s).substr(i, end - i)); };
    for (std::string_view scheme : {"https://", "http://"}) {
        if (!startsWithNoCase(s, i, scheme)) continue;
        std::size_t host = i + scheme.size();
        if (host >= s.size() || !isAsciiAlnum(s[host])) return std::nullopt;
        std::size_t end = urlEnd(s, host);
        return Found{end, written(end)};
    }
    if (startsWithNoCase(s, i, "mailto:")) {
        auto end = emailEnd(s, i + 7);
        if (!end) return std::nullopt;
        return Found{*end, written(*end)};
    }
    if (startsWithNoCase(s, i, "tel:")) {
        std::size_t end = i + 4;
        if (end < s.size() && s[end] == '+') ++end;
        std::size_t digits = 0;
        while (end < s.size() && ((s[end] >= '0' && s[end] <= '9') || s[end] == '-')) {
            if (s[end] != '-') ++digits;
            ++end;
        }
        while (end > i + 4 && s[end - 1] == '-') --end;
        if (digits < 3) return std::nullopt;
        return Found{end, written(end)};
    }
    if (startsWithNoCase(s, i, "www.")) {
        if (auto host = hostEnd(s, i, true)) {
            std::size_t end = afterHost(s, *host);
            return Found{end, "http://" + written(end)};
        }
    }
    if (auto end = emailEnd(s, i)) {
        // A name written right after the address's host is not mail.
        if (*end >= s.size() || !isLocalPartChar(s[*end])) return Found{*end, "mailto:" + written(*end)};
    }
    if (auto host = hostEnd(s, i, false)) {
        if (*host >= s.size() || s[*host] != '@') {
            std::size_t end = afterHost(s, *host);
            return Found{end, "http://" + written(end)};
        }
    }
    return std::nullopt;
}

// Where an address can begin: after a blank, a character outside ASCII or an
// opening bracket or comma, never inside another address ("x://host?u=kovi.cn").
bool atBoundary(const Units& s, std::size_t i) {
    if (i == 0) return true;
    char16_t before = s[i - 1];
    return !isUrlChar(before) || std::u16string_view(u"([,;!'*").find(before) != std::u16string_view::npos;
}

}  // namespace

std::vector<LinkMatch> DataDetector::links(std::string_view text) {
    std::vector<LinkMatch> found;
    const Units s = text::toUtf16(text);
    std::size_t i = 0;
    while (i < s.size()) {
        if (isAsciiAlnum(s[i]) && atBoundary(s, i)) {
            if (auto link = linkAt(s, i)) {
                found.push_back({{i, link->end - i}, std::move(link->url)});
                i = link->end;
                continue;
            }
        }
        ++i;
    }
    return found;
}

}  // namespace base
