#include "platform/base/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <mutex>

namespace base {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogLevel levelFromEnvironment() {
    const char* env = std::getenv("KOVI_LOG_LEVEL");
    std::string_view v = env ? env : "";
    if (v == "debug") return LogLevel::Debug;
    if (v == "warning") return LogLevel::Warning;
    if (v == "error") return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& threshold() {
    static LogLevel level = levelFromEnvironment();
    return level;
}

std::function<void(LogLevel, const std::string&)>& sink() {
    static std::function<void(LogLevel, const std::string&)> s;
    return s;
}

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "";
}


// Where an over-long line is cut, leaving room for saying so.
constexpr std::size_t kCutAt = kMaxLogLineBytes - 64;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }
// Characters of a parameter name in a query, a form or a free text.
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '-' || c == '.'; }

bool contains(std::string_view word, std::string_view part) { return word.find(part) != std::string_view::npos; }

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
    for (auto item : list) {
        if (word == item) return true;
    }
    return false;
}

// Words that qualify a "code" or a "key" as a secret one.
constexpr std::array<std::string_view, 9> kCodeKinds = {"identify", "sms", "verify", "verification", "check",
                                                        "auth", "valid", "security", "captcha"};
constexpr std::array<std::string_view, 13> kKeyKinds = {"app", "api", "access", "private", "secret", "session", "sign",
                                                        "pay", "auth", "client", "master", "encrypt", "user"};

// One lower-case word of a name, with the words around it.
bool isSecretWord(std::string_view previous, std::string_view word, std::string_view next) {
    for (std::string_view part : {"passw", "pwd", "token", "secret", "captcha"}) {
        if (contains(word, part)) return true;
    }
    // "key_words" is the search box's text, not a key.
    if (word == "key" || word == "keys") return next != "word" && next != "words";
    if (word.size() > 3 && word.ends_with("key") && isOneOf(word.substr(0, word.size() - 3), kKeyKinds)) return true;
    if (word == "code" || word == "codes") return isOneOf(previous, kCodeKinds);
    if (word.size() > 4 && word.ends_with("code") && isOneOf(word.substr(0, word.size() - 4), kCodeKinds)) return true;
    return false;
}

// True when any word of the name is a secret one. Words split at anything but
// letters and digits, and where a lower-case letter meets an upper-case one
// ("HX_userPwd" is HX, user, Pwd).
bool isSecretName(std::string_view name) {
    std::string previous, word, next;
    std::size_t i = 0;
    auto nextWord = [&](std::string& out) {
        out.clear();
        while (i < name.size() && !isLetter(name[i])) ++i;
        while (i < name.size() && isLetter(name[i])) {
            if (!out.empty() && isUpper(name[i]) && isLower(name[i - 1])) break;
            out += lower(name[i++]);
        }
        return !out.empty();
    };
    if (!nextWord(word)) return false;
    for (;;) {
        bool more = nextWord(next);
        if (isSecretWord(previous, word, more ? std::string_view(next) : std::string_view())) return true;
        if (!more) return false;
        previous = std::move(word);
        word = std::move(next);
    }
}

// The index just past the JSON string whose opening quote is at `quote`, or
// npos when it does not close within `limit` bytes.
std::size_t stringEnd(std::string_view text, std::size_t quote, std::size_t limit = std::string_view::npos) {
    std::size_t stop = limit < text.size() - quote ? quote + limit : text.size();
    for (std::size_t i = quote + 1; i < stop; ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

std::size_t skipSpaces(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i;
}

constexpr std::size_t kMaxNameBytes = 128;

bool endsValue(char c) { return c == '&' || c == '"' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool endsJsonScalar(char c) {
    return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

void setLogLevel(LogLevel level) {
    std::lock_guard lock(logMutex());
    threshold() = level;
}

void setLogSink(std::function<void(LogLevel, const std::string&)> s) {
    std::lock_guard lock(logMutex());
    sink() = std::move(s);
}

namespace {

// The masked line, cut to the cap. Only the part that can be kept is masked, so
// a message of any length costs little; cutting after masking only drops text.
std::string fitted(std::string_view message) {
    std::string line = maskSecrets(message.substr(0, std::min(message.size(), kMaxLogLineBytes)));
    if (message.size() <= kMaxLogLineBytes && line.size() <= kMaxLogLineBytes) return line;
    if (line.size() > kCutAt) {
        std::size_t cut = kCutAt;
        // Back up to the start of a UTF-8 sequence so the line stays readable.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        line.resize(cut);
    }
    line += " ...[cut: " + std::to_string(message.size()) + " bytes in all]";
    return line;
}

}  // namespace

void log(LogLevel level, std::string_view message) {
    std::string line = fitted(message);
    std::lock_guard lock(logMutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    if (level < threshold()) return;
    std::fprintf(stderr, "[kovi %s] %s\n", levelName(level), line.c_str());
}

std::string maskSecrets(std::string_view text) {
    // One pass, no backtracking: every character is looked at a bounded number
    // of times, so a line of any length costs time in proportion to it.
    std::string out;
    out.reserve(text.size());
    std::size_t nameStart = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '=' && i > nameStart && isSecretName(text.substr(nameStart, i - nameStart))) {
            // name=value in a query, a form or a free text.
            out += "=***";
            ++i;
            while (i < text.size() && !endsValue(text[i])) ++i;
            nameStart = i;
            continue;
        }
        if (c == '"') {
            // "name": value in a JSON text.
            // Only a short text can be a name; the bound keeps the look-ahead from
            // every quote of a long line constant.
            std::size_t close = stringEnd(text, i, kMaxNameBytes);
            if (close != std::string_view::npos && isSecretName(text.substr(i + 1, close - i - 2))) {
                std::size_t colon = skipSpaces(text, close);
                if (colon < text.size() && text[colon] == ':') {
                    std::size_t value = skipSpaces(text, colon + 1);
                    if (value < text.size() && text[value] == '"') {
                        std::size_t end = stringEnd(text, value);
                        out.append(text.substr(i, value - i));
                        out += "\"***\"";
                        i = end == std::string_view::npos ? text.size() : end;
                        nameStart = i;
                        continue;
                    }
                    if (value < text.size() && text[value] != '{' && text[value] != '[') {
                        std::size_t end = value;
                        while (end < text.size() && !endsJsonScalar(text[end])) ++end;
                        out.append(text.substr(i, value - i));
                        out += "***";
                        i = end;
                        nameStart = i;
                        continue;
                    }
                }
            }
        }
        out += c;
        ++i;
        if (!isNameChar(c)) nameStart = i;
    }
    return out;
}

}  // namespace base
