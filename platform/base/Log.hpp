#pragma once
// Logging to standard error. Every line is cut to kMaxLogLineBytes and passes
// through maskSecrets, so a password or key that slips into a message never
// reaches the log, and no message is too long to log.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace base {

enum class LogLevel { Debug, Info, Warning, Error };

// Longer messages are cut, saying how many bytes were left out.
inline constexpr std::size_t kMaxLogLineBytes = 16 * 1024;

void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

// Lowest level written; KOVI_LOG_LEVEL (debug, info, warning, error) sets it at start.
void setLogLevel(LogLevel level);
// Tests capture lines here instead of standard error; null restores it.
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);

// Replaces with "***" the values of secret-bearing names in query strings, form
// bodies and JSON texts: names holding a secret word anywhere (key, password,
// passwd, pwd, token, secret, captcha, identify or SMS codes, app keys ...), so
// password_confirm and HX_userPwd are masked, keyword and monkey are not.
// Linear in the text's length, without recursion.
std::string maskSecrets(std::string_view text);

}  // namespace base
