#pragma once
// A pending friend request as the request list holds it, for screens that
// read the list.

#include <memory>
#include <string>

#include "app/contacts/InvitationManager.hpp"

namespace kovi::testing {

inline ApplyEntityPtr pendingFriendRequest(const std::string& applicant) {
    auto request = std::make_shared<ApplyEntity>();
    request->applicantUsername = applicant;
    request->style = ApplyEntity::Friend;
    return request;
}

}  // namespace kovi::testing
