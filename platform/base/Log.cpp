#include "platform/base/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <regex>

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

}  // namespace

void setLogLevel(LogLevel level) {
    std::lock_guard lock(logMutex());
    threshold() = level;
}

void setLogSink(std::function<void(LogLevel, const std::string&)> s) {
    std::lock_guard lock(logMutex());
    sink() = std::move(s);
}

void log(LogLevel level, std::string_view message) {
    std::string line = maskSecrets(message);
    std::lock_guard lock(logMutex());
    if (sink()) {
        sink()(level, line);
        return;
    }
    if (level < threshold()) return;
    std::fprintf(stderr, "[kovi %s] %s\n", levelName(level), line.c_str());
}

std::string maskSecrets(std::string_view text) {
    // name=value in queries and forms, "name":"value" in JSON texts.
    static const std::regex query(
        R"re(((?:^|[?&;\s])(?:key|[A-Za-z_]*(?:passw(?:or)?d|pwd|paypwd|token|secret))=)([^&\s]*))re",
        std::regex::icase);
    static const std::regex json(
        R"re(("(?:key|[A-Za-z_]*(?:passw(?:or)?d|pwd|paypwd|token|secret))"\s*:\s*")((?:[^"\\]|\\.)*)("))re",
        std::regex::icase);
    std::string out = std::regex_replace(std::string(text), query, "$1***");
    out = std::regex_replace(out, json, "$1***$3");
    return out;
}

}  // namespace base
