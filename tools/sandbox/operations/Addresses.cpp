// The member's shipping addresses: the list, adding, editing, deleting, the
// default one, and the regions (province, city, district, from
// seed/regions.json) an address is placed in. Every address belongs to the
// member of the session key; another member's address is never found.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

constexpr std::size_t kAddressesPerMember = 20;
constexpr std::size_t kAddressNameLimit = 20;
constexpr std::size_t kAddressTextLimit = 120;
constexpr std::size_t kPostCodeLimit = 10;
constexpr const char* kAddressMissing = "该地址不存在";

std::vector<base::Value*> addressesOf(Context& c) {
    std::vector<base::Value*> own;
    for (auto& address : c.state().list("addresses")) {
        if (text(address.value("member_id", base::Value(""))) == c.memberId()) own.push_back(&address);
    }
    return own;
}

base::Value* ownAddress(Context& c) {
    const auto id = c.request().param("address_id");
    for (auto* address : addressesOf(c)) {
        if (text(address->value("address_id", base::Value(""))) == id) return address;
    }
    return nullptr;
}

const base::Value* region(State& state, const std::string& id, const std::string& parent) {
    const auto* found = state.find("regions", "area_id", id);
    if (!found || text(found->value("area_parent_id", base::Value(""))) != parent) return nullptr;
    return found;
}

bool isMobileNumber(const std::string& s) {
    return s.size() == 11 && s[0] == '1' && s.find_first_not_of("0123456789") == std::string::npos;
}

// The address the request describes, checked as a shop's server checks one
// (a name, a phone to call, a district of a city of a province, a street);
// the refusal's text when it will not do.
std::string addressFrom(Context& c, base::Value& address) {
    const auto& r = c.request();
    const auto name = base::text::trim(r.param("true_name"));
    const auto street = base::text::trim(r.param("address"));
    const auto mobile = base::text::trim(r.param("mob_phone"));
    const auto phone = base::text::trim(r.param("tel_phone"));
    if (name.empty()) return "请输入收货人姓名";
    if (base::text::length(name) > kAddressNameLimit) return "收货人姓名过长";
    if (mobile.empty() && phone.empty()) return "请输入联系电话";
    if (!mobile.empty() && !isMobileNumber(mobile)) return "请输入正确的手机号";
    if (phone.size() > 20 || phone.find_first_not_of("0123456789-+ ") != std::string::npos) return "请输入正确的电话号码";
    if (street.empty()) return "请输入详细地址";
    if (base::text::length(street) > kAddressTextLimit) return "详细地址过长";
    const auto* province = region(c.state(), r.param("province_id"), "0");
    const auto* city = province ? region(c.state(), r.param("city_id"), r.param("province_id")) : nullptr;
    const auto* area = city ? region(c.state(), r.param("area_id"), r.param("city_id")) : nullptr;
    if (!area) return "请选择所在地区";
    auto nameOf = [](const base::Value* v) { return text(v->value("area_name", base::Value(""))); };
    address["true_name"] = name;
    address["mob_phone"] = mobile;
    address["tel_phone"] = phone;
    address["province_id"] = r.param("province_id");
    address["city_id"] = r.param("city_id");
    address["area_id"] = r.param("area_id");
    // The tree's names, whatever names the request carries.
    address["province_name"] = nameOf(province);
    address["city_name"] = nameOf(city);
    address["area_name"] = nameOf(area);
    address["area_info"] = nameOf(province) + " " + nameOf(city) + " " + nameOf(area);
    address["address"] = street;
    // Cut by characters: a cut byte would leave a text that is no UTF-8.
    address["post_code"] = base::text::substringTo(base::text::trim(r.param("post_code")), kPostCodeLimit);
    return {};
}

Reply addressList(Context& c) {
    base::Value out = base::Value::array();
    for (auto* address : addressesOf(c)) out.push_back(*address);
    return Reply::ok(std::move(out));
}

Reply addressAdd(Context& c) {
    auto own = addressesOf(c);
    if (own.size() >= kAddressesPerMember) return Reply::refuse("收货地址最多保存20个");
    base::Value address = base::Value::object();
    if (auto problem = addressFrom(c, address); !problem.empty()) return Reply::refuse(problem);
    address["address_id"] = std::to_string(c.state().nextNumber("address_id", 100));
    address["member_id"] = c.memberId();
    // A member's first address is where things go.
    address["is_default"] = own.empty() ? "1" : "0";
    c.state().list("addresses").push_back(address);
    c.changed();
    return Reply::ok(std::move(address));
}

Reply addressEdit(Context& c) {
    auto* address = ownAddress(c);
    if (!address) return Reply::refuse(kAddressMissing);
    base::Value edited = *address;
    if (auto problem = addressFrom(c, edited); !problem.empty()) return Reply::refuse(problem);
    *address = edited;
    c.changed();
    return Reply::ok(std::move(edited));
}

Reply addressDelete(Context& c) {
    auto* address = ownAddress(c);
    if (!address) return Reply::refuse(kAddressMissing);
    const bool wasDefault = text(address->value("is_default", base::Value("0"))) == "1";
    const auto id = text(address->value("address_id", base::Value("")));
    const auto memberId = c.memberId();
    auto& all = c.state().list("addresses");
    all.erase(std::remove_if(all.begin(), all.end(),
                             [&](const base::Value& a) {
                                 return text(a.value("member_id", base::Value(""))) == memberId &&
                                        text(a.value("address_id", base::Value(""))) == id;
                             }),
              all.end());
    // Another address takes the default's place.
    if (auto rest = addressesOf(c); wasDefault && !rest.empty()) (*rest.front())["is_default"] = "1";
    c.changed();
    return Reply::ok("删除成功");
}

Reply addressMakeDefault(Context& c) {
    auto* chosen = ownAddress(c);
    if (!chosen) return Reply::refuse(kAddressMissing);
    for (auto* address : addressesOf(c)) (*address)["is_default"] = address == chosen ? "1" : "0";
    c.changed();
    return Reply::ok(*chosen);
}

Reply addressDefault(Context& c) {
    auto own = addressesOf(c);
    for (auto* address : own) {
        if (text(address->value("is_default", base::Value("0"))) == "1") return Reply::ok(*address);
    }
    if (!own.empty()) return Reply::ok(*own.front());
    return Reply::refuse("请添加收货地址");
}

Reply addressInfo(Context& c) {
    auto* address = ownAddress(c);
    if (!address) return Reply::refuse(kAddressMissing);
    return Reply::ok(*address);
}

// The regions inside one (0: the provinces), named by the parameter `param`.
Reply regionList(Context& c, const char* param) {
    const auto parent = std::to_string(c.request().intParam(param));
    base::Value out = base::Value::array();
    for (const auto& entry : c.state().list("regions")) {
        if (text(entry.value("area_parent_id", base::Value(""))) != parent) continue;
        out.push_back({{"area_id", entry.value("area_id", base::Value(""))},
                       {"area_name", entry.value("area_name", base::Value(""))},
                       {"area_deep", entry.value("area_deep", base::Value(""))}});
    }
    return Reply::ok(std::move(out));
}

}  // namespace

void addAddressOperations(Registry& registry) {
    registry.add("member_address", "address_list", Access::Member, addressList);
    registry.add("member_address", "address_add", Access::Member, addressAdd);
    registry.add("member_address", "address_edit", Access::Member, addressEdit);
    registry.add("member_address", "address_del", Access::Member, addressDelete);
    registry.add("member_address", "address_info", Access::Member, addressInfo);
    registry.add("member_address", "modify_defaut_address", Access::Member, addressMakeDefault);
    registry.add("member_address", "member_default_address", Access::Member, addressDefault);
    registry.add("member_address", "area_list", Access::Member, [](Context& c) { return regionList(c, "area_id"); });
    // The same tree for pickers shown before anyone signs in.
    registry.add("area", "area_list", Access::Open, [](Context& c) { return regionList(c, "cityid"); });
}

}  // namespace sandbox
