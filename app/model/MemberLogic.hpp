#pragma once
// The record check of a member: a member_name, and a member_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class MemberLogic : public BaseLogic {
public:
    static bool checkMemberModel(const MemberModelPtr& member);
};
