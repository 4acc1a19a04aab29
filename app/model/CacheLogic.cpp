/*
 * Checks a member in two steps; the null test must come before member_id is read.
 */
#include "app/model/CacheLogic.hpp"

#include "app/model/MemberModel.hpp"

bool CacheLogic::VsetCurMember(const MemberModelPtr& member) {
    if (!member) return refused("函数 （setCurMember）：参数为nil，请增加校验语句");
    return withId(member->member_id, "函数 （setCurMember）：member_id必须大于0，请增加校验语句");
}
