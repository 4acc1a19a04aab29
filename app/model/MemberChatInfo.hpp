#pragma once
// The member record a one-to-one conversation keeps of its partner under
// "member_info", so chat lists can show a name and a picture without asking.
// The other side of a chat may read what a conversation holds: it keeps the
// member's number, nickname, picture and chat account, never the session key
// or a password.

#include "app/model/ModelForward.hpp"
#include "platform/base/Value.hpp"

inline constexpr const char* kMemberInfoKey = "member_info";

base::Value memberChatInfo(const MemberModelPtr& member);
