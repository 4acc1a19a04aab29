// The member's own record, the push id, and members looked up by chat account.

#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

Reply memberInfo(Context& c) { return Reply::ok(ownMember(c.state(), c.member(), c.request(), c.request().param("key"))); }

Reply savePushId(Context& c) {
    c.member()["member_cid"] = c.request().param("member_cid");
    c.changed();
    return Reply::ok("保存成功");
}

// The members behind a comma-separated list of chat accounts, for the names
// and pictures of chat partners; unknown accounts are left out.
Reply chatPartners(Context& c) {
    base::Value found = base::Value::array();
    std::string names = c.request().param("HX_userName") + ",";
    for (std::size_t start = 0, comma; (comma = names.find(',', start)) != std::string::npos; start = comma + 1) {
        std::string name = names.substr(start, comma - start);
        if (name.empty()) continue;
        for (const auto& m : c.state().list("members")) {
            if (text(m.value("HX_userName", base::Value(""))) == name) found.push_back(publicMember(m, c.request()));
        }
    }
    return Reply::ok(std::move(found));
}

}  // namespace

void addMemberOperations(Registry& registry) {
    registry.add("member_index", "member_info", Access::Member, memberInfo);
    registry.add("member_index", "update_cid", Access::Member, savePushId);
    registry.add("goods", "gethxavatar", Access::Open, chatPartners);
}

}  // namespace sandbox
