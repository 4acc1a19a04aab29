#pragma once
// Logging to standard error. Every line passes through maskSecrets first, so a
// password or key that slips into a message never reaches the log.

#include <functional>
#include <string>
#include <string_view>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Lowest level written; KOVI_LOG_LEVEL (debug, info, warning, error) sets it at start.
void setLogLevel(LogLevel level);
// Tests capture lines here instead of standard error; null restores it.
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);

// Replaces the values of secret-bearing names (key, password, passwd, paypwd,
// pwd, token, secret, HX_userPwd ...) in query strings, form bodies and JSON
// texts with "***".
std::string maskSecrets(std::string_view text);

}  // namespace base
