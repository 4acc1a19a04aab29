#pragma once
// The record check of a member about to be stored as the session: present, with a member_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class CacheLogic : public BaseLogic {
public:
    static bool VsetCurMember(const MemberModelPtr& member);
};
