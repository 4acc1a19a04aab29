#pragma once
// The names the share service knows platforms by, in the order its sheet
// lists them; login takes "sina", "qq" and "wxsession".

namespace share::platform {

inline constexpr const char* kSina = "sina";
inline constexpr const char* kTencentWeibo = "tencent";
inline constexpr const char* kWechatSession = "wxsession";
inline constexpr const char* kWechatTimeline = "wxtimeline";
inline constexpr const char* kQQ = "qq";
inline constexpr const char* kQzone = "qzone";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kSms = "sms";

}  // namespace share::platform
