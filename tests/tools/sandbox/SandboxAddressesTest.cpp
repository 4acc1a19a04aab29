// The member's addresses and the region tree against the real sandbox,
// through the app's own operations: the tree level by level, adding,
// changing, choosing the default and deleting, with the region's names taken
// from the tree and every address kept to its member.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/model/AddressModel.hpp"
#include "app/model/MemberModel.hpp"
#include "services/im/transport/HubServer.hpp"
#include "tests/app/model/MemberTestFixture.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/tools/sandbox/SandboxLaunch.hpp"

namespace kovi::testing {
namespace {

class SandboxAddressesTest : public MemberTest {
protected:
    SandboxAddressesTest() {
        hub->setAdministratorSecret(sandboxHubSecret());
        hubServer.start();
    }

    void start() {
        ASSERT_FALSE(launchSandbox(sandbox, {.data = env.home() / "sandbox", .hubPort = hubServer.port()}).empty());
        key = keyOf("linmo");
    }

    std::string keyOf(const std::string& name) {
        auto login = play<MemberModelPtr>([&](auto& o) {
            MemberModel::loginWithusername(name, "kovi2016", "ios", o.start(), o.success(), o.failure());
        });
        return login.result ? (*login.result)->key : "";
    }

    std::vector<std::string> regions(int parent) {
        auto list = play<std::vector<AddressModelPtr>>(
            [&](auto& o) { AddressModel::area_listWithkey(key, parent, o.start(), o.success(), o.failure()); });
        std::vector<std::string> names;
        for (const auto& region : list.result.value_or(std::vector<AddressModelPtr>{})) names.push_back(region->area_name);
        return names;
    }

    std::vector<AddressModelPtr> book(const std::string& member) {
        auto list = play<std::vector<AddressModelPtr>>(
            [&](auto& o) { AddressModel::address_listWithKey(member, o.start(), o.success(), o.failure()); });
        return list.result.value_or(std::vector<AddressModelPtr>{});
    }

    static AddressModelPtr beijing() {
        auto address = std::make_shared<AddressModel>();
        address->true_name = "周若溪";
        address->mob_phone = "13900000001";
        address->province_id = 1;
        address->city_id = 36;
        address->area_id = 37;
        // Names from the app are not trusted: the tree's are kept.
        address->province_name = "X";
        address->area_info = "X";
        address->address = "王府井大街1号";
        address->post_code = "100006";
        return address;
    }

    std::unique_ptr<ChildProcess> sandbox;
    std::string key;
    im::HubServer hubServer{hub};
};

TEST_F(SandboxAddressesTest, TheRegionTreeIsWalkedLevelByLevel) {
    start();
    auto provinces = regions(0);
    EXPECT_GE(provinces.size(), 5u);
    EXPECT_NE(std::find(provinces.begin(), provinces.end(), "浙江省"), provinces.end());
    EXPECT_EQ(regions(11), (std::vector<std::string>{"杭州市"}));
    EXPECT_EQ(regions(383), (std::vector<std::string>{"西湖区", "上城区"}));
    EXPECT_TRUE(regions(3354).empty());
}

TEST_F(SandboxAddressesTest, AddressesAreCheckedKeptToTheirMemberAndOneIsTheDefault) {
    start();
    struct Case {
        const char* what;
        std::function<void(AddressModel&)> spoil;
        const char* refusal;
    };
    const Case cases[] = {
        {"no name", [](AddressModel& a) { a.true_name = ""; }, "请输入收货人姓名"},
        {"no phone", [](AddressModel& a) { a.mob_phone = ""; }, "请输入联系电话"},
        {"a mobile with a letter", [](AddressModel& a) { a.mob_phone = "1390000000a"; }, "请输入正确的手机号"},
        {"a city of another province", [](AddressModel& a) { a.province_id = 11; }, "请选择所在地区"},
        {"no district", [](AddressModel& a) { a.area_id = 0; }, "请选择所在地区"},
        {"no street", [](AddressModel& a) { a.address = ""; }, "请输入详细地址"},
    };
    for (const auto& c : cases) {
        auto address = beijing();
        c.spoil(*address);
        auto added = play<AddressModelPtr>(
            [&](auto& o) { AddressModel::address_addWithkey(key, address, o.start(), o.success(), o.failure()); });
        ASSERT_TRUE(added.error) << c.what;
        EXPECT_EQ(added.error->domain, c.refusal) << c.what;
    }
    EXPECT_EQ(book(key).size(), 2u) << "nothing refused was kept";

    auto fixedLineOnly = beijing();
    fixedLineOnly->mob_phone = "";
    fixedLineOnly->tel_phone = "010-65120000";
    auto added = play<AddressModelPtr>(
        [&](auto& o) { AddressModel::address_addWithkey(key, fixedLineOnly, o.start(), o.success(), o.failure()); });
    ASSERT_TRUE(added.result) << (added.error ? added.error->domain : "");
    const auto made = *added.result;
    EXPECT_EQ(made->province_name, "北京");
    EXPECT_EQ(made->city_name, "北京市");
    EXPECT_EQ(made->area_name, "东城区");
    EXPECT_EQ(made->area_info, "北京 北京市 东城区");
    EXPECT_EQ(made->tel_phone, "010-65120000");
    EXPECT_EQ(book(key).size(), 3u);

    // Another member neither sees nor changes it.
    const auto other = keyOf("qingshan");
    EXPECT_TRUE(book(other).empty());
    auto stolen = beijing();
    stolen->address_id = made->address_id;
    auto edit = play<AddressModelPtr>(
        [&](auto& o) { AddressModel::editAddressWithkey(other, stolen, o.start(), o.success(), o.failure()); });
    EXPECT_EQ(edit.error ? edit.error->domain : "", "该地址不存在");
    auto removed = play<std::string>(
        [&](auto& o) { AddressModel::address_delWithKey(other, made->address_id, o.start(), o.success(), o.failure()); });
    EXPECT_TRUE(removed.error);

    // One default at a time; deleting it hands the mark on.
    auto chosen = play<AddressModelPtr>([&](auto& o) {
        AddressModel::modify_defaut_addressWithKey(key, made->address_id, o.start(), o.success(), o.failure());
    });
    ASSERT_TRUE(chosen.result);
    int defaults = 0;
    for (const auto& a : book(key)) defaults += a->is_default;
    EXPECT_EQ(defaults, 1);
    auto deleted = play<std::string>(
        [&](auto& o) { AddressModel::address_delWithKey(key, made->address_id, o.start(), o.success(), o.failure()); });
    EXPECT_EQ(deleted.result, std::optional<std::string>("删除成功"));
    defaults = 0;
    for (const auto& a : book(key)) defaults += a->is_default;
    EXPECT_EQ(defaults, 1);
}

}  // namespace
}  // namespace kovi::testing
