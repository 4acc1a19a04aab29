#pragma once
// A member as replies carry it: as others see it and as the member sees
// itself. Picture addresses point back at the sandbox.

#include <string>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"

namespace sandbox {

std::string pictureUrl(const Request& request, const std::string& path);
// Where the member's avatar is: a new address whenever its picture changes.
std::string avatarUrl(const Request& request, const base::Value& member);

// Nickname, avatar, sex, city, career, profile, VIP flag and chat account.
base::Value publicMember(const base::Value& member, const Request& request);
// Everything but the password, with the session key, the chat password and
// the counts of what the member holds.
base::Value ownMember(State& state, const base::Value& member, const Request& request, const std::string& key);

}  // namespace sandbox
