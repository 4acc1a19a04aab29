/*
 * Flattens a member into a plain object and copies over just a fixed list of fields, so a field
 * added to MemberModel stays out of conversations until listed here.
 */
#include "app/model/MemberChatInfo.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/model/MemberModel.hpp"

base::Value memberChatInfo(const MemberModelPtr& member) {
    static constexpr const char* kPublicFields[] = {"member_id", "member_nick", "member_avatar", "HX_userName"};
    base::Value all = QivFunction::getObjectData(member);
    base::Value info = base::Value::object();
    for (const char* field : kPublicFields) {
        if (all.is_object() && all.contains(field)) info[field] = all[field];
    }
    return info;
}
