/*
 * Refuses a null member without a message; otherwise namedWithId judges the name and number.
 */
#include "app/model/MemberLogic.hpp"

#include "app/model/MemberModel.hpp"

bool MemberLogic::checkMemberModel(const MemberModelPtr& member) {
    return member && namedWithId(member->member_name, member->member_id, "后台传回非法MemberModel，member_name为空",
                                 "后台传回非法MemberModel，member_id必须大于0");
}
