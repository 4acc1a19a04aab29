/*
 * Resolves a reference by splitting it and the base into parts, choosing each part from one or the
 * other, and joining the result. The more the reference brings, the less comes from the base: a
 * scheme makes the base irrelevant, and an authority leaves it only the scheme. Both texts are
 * cleaned before they are split, so a line break inside a scheme does not hide it.
 */
#include "platform/net/UrlResolution.hpp"

#include <optional>

namespace net {

namespace {

struct Parts {
    std::string scheme;  // "" when absent
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the scheme's ":" is, if the text starts with a well-formed scheme.
std::size_t schemeEnd(std::string_view text) {
    if (text.empty() || !isAsciiAlpha(text[0])) return std::string_view::npos;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == ':') return i;
        // A "/", "?" or "#" before the first ":" ends the search, so "a/b:c" has no scheme.
        if (!isAsciiAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') break;
    }
    return std::string_view::npos;
}

std::string cleaned(std::string_view text) {
    // Without the cast, bytes from 0x80 up, as in UTF-8 letters, could compare as negative and be
    // trimmed.
    auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\t' && c != '\n' && c != '\r') out += c;
    }
    return out;
}

Parts split(std::string_view text) {
    Parts parts;
    if (std::size_t colon = schemeEnd(text); colon != std::string_view::npos) {
        for (char c : text.substr(0, colon)) parts.scheme += lower(c);
        text.remove_prefix(colon + 1);
    }
    if (std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    if (text.starts_with("//")) {
        std::size_t slash = text.find('/', 2);
        // The count starts after the "//": in "//cdn/x.css" the slash is at 5, so 3 characters
        // make "cdn".
        parts.authority = std::string(text.substr(2, slash == std::string_view::npos ? slash : slash - 2));
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = std::string(text);
    return parts;
}

// RFC 3986, 5.2.4.
std::string removeDotSegments(std::string_view input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // Goes back one segment: for "/a/b/../c" the output "/a/b" shrinks to "/a" and "/c"
            // remains to be read. With nothing to drop, as in "/../x", the output stays empty and
            // the result is "/x".
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts at 1 to step over the segment's own leading "/". At least one
            // character is taken, so the loop ends.
            std::size_t next = input.find('/', 1);
            if (next == std::string_view::npos) next = input.size();
            output.append(input.substr(0, next));
            input.remove_prefix(next);
        }
    }
    return output;
}

std::string joined(const Parts& parts) {
    std::string out;
    if (!parts.scheme.empty()) out += parts.scheme + ":";
    if (parts.authority) out += "//" + *parts.authority;
    out += parts.path;
    if (parts.query) out += "?" + *parts.query;
    if (parts.fragment) out += "#" + *parts.fragment;
    return out;
}

}  // namespace

std::string resolveUrl(std::string_view base, std::string_view reference) {
    std::string ref = cleaned(reference);
    Parts r = split(ref);
    if (!r.scheme.empty()) {
        r.path = removeDotSegments(r.path);
        return joined(r);
    }
    std::string baseText = cleaned(base);
    Parts b = split(baseText);
    if (b.scheme.empty()) return ref;

    Parts t;
    t.scheme = b.scheme;
    // The base's own fragment is not taken over in any case below.
    t.fragment = r.fragment;
    if (r.authority) {
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.query = r.query;
        return joined(t);
    }
    t.authority = b.authority;
    // An empty path names the page itself: "#top" keeps the base's query, "?id=3" replaces it, and
    // a bare "?" replaces it with an empty one.
    if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
        return joined(t);
    }
    if (r.path.front() == '/') {
        t.path = removeDotSegments(r.path);
    } else if (b.authority && b.path.empty()) {
        // Without the added "/" the path would run into the host: "h" and "a.png" would join to
        // "ha.png".
        t.path = removeDotSegments("/" + r.path);
    } else {
        // The reference replaces what follows the base's last "/": "/docs/page.html" and
        // "../img/a.png" merge to "/docs/../img/a.png", which becomes "/img/a.png".
        std::size_t slash = b.path.rfind('/');
        std::string merged = slash == std::string::npos ? r.path : b.path.substr(0, slash + 1) + r.path;
        t.path = removeDotSegments(merged);
    }
    t.query = r.query;
    return joined(t);
}

std::string urlScheme(std::string_view url) { return split(cleaned(url)).scheme; }

}  // namespace net
