#pragma once
// The relations a hub can start with, as imd takes them on its command line,
// so a local run shows buddies, groups, robots and waiting requests at once.

#include <optional>
#include <string>

#include "services/im/hub/ImHub.hpp"

namespace im {

// The sample options and the form of their values, for a usage line.
extern const char* const kSampleOptionsUsage;

bool isSampleOption(const std::string& option);

// Gives the hub one sample: "--friends a:b", "--group id:style:owner:m1,m2:subject"
// (style owner-invites, members-invite, approval or open), "--robot
// name:nickname:menu title:item=answer|item" (a choice with an answer gets it
// back, any other message the menu), "--friend-request from:to:message" or
// "--group-request group:applicant:reason" (the last field may hold colons).
// Answers what is wrong with the value, or nothing when the hub took it.
std::optional<std::string> applySampleOption(ImHub& hub, const std::string& option, const std::string& value);

}  // namespace im
