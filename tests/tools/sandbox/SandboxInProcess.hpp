#pragma once
// The sandbox's door and operations in the test's own process, on a fresh
// sample state in memory. What it "sends" (codes, mails) is kept in
// `announced` instead of the log.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"

namespace kovi::testing {

// A paid video as an earlier sandbox left it, waiting under 待发货 where a
// refund may be asked: linmo's order 9500 for 工笔花鸟技法十讲, paid from the
// balance.
inline base::Value videoOrderLeftWaiting() {
    return {{"order_id", "9500"},
            {"order_sn", "8000000000009500"},
            {"pay_sn", "710000000000009500"},
            {"buyer_id", "15"},
            {"order_state", "20"},
            {"order_amount", "29.90"},
            {"goods_amount", "29.90"},
            {"shipping_fee", "0.00"},
            {"payment_code", "predeposit"},
            {"pd_amount", "29.90"},
            {"add_time", "1467302400"},
            {"is_video", "1"},
            {"extend_order_goods",
             base::Value::array(
                 {{{"goods_id", "30102"}, {"goods_name", "工笔花鸟技法十讲"}, {"goods_price", "29.90"}, {"goods_num", "1"}}})}};
}

class SandboxInProcessTest : public ::testing::Test {
protected:
    SandboxInProcessTest() {
        sandbox::addAllOperations(registry);
        std::string error;
        state = sandbox::State::openRepeatable(KOVI_SANDBOX_SEED_DIR, error);
        EXPECT_TRUE(state) << error;
        services.announce = [this](const std::string& line) { announced.push_back(line); };
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
    }

    struct Reply {
        int status = 0;
        int state = -1;
        base::Value datas;
        std::string text() const { return datas.is_string() ? datas.get<std::string>() : std::string(); }
    };

    Reply call(const std::string& method, const std::string& act, const std::string& op,
               const std::vector<std::pair<std::string, std::string>>& fields,
               std::vector<sandbox::Request::File> files = {}) {
        sandbox::Request request;
        request.method = method;
        request.act = act;
        request.op = op;
        request.origin = "http://127.0.0.1:8600";
        for (const auto& [name, value] : fields) request.params[name] = value;
        request.files = std::move(files);
        auto answer = service->api(request);
        auto envelope = base::Value::parse(answer.body, nullptr, false);
        return {answer.status, envelope.value("state", -1), envelope.value("datas", base::Value())};
    }

    // A fresh door on a state opened with `options` (the repeatable sample by default).
    void restart(std::optional<sandbox::State::Options> options = std::nullopt) {
        service.reset();
        std::string error;
        state = options ? sandbox::State::open(*options, error)
                        : sandbox::State::openRepeatable(KOVI_SANDBOX_SEED_DIR, error);
        ASSERT_TRUE(state) << error;
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
    }

    // The session key of a sample member, who signs in with the sample password.
    std::string signIn(const std::string& login) {
        auto reply = call("POST", "login", "index", {{"username", login}, {"password", "kovi2016"}});
        EXPECT_EQ(reply.state, 1) << reply.datas.dump();
        return reply.datas.value("key", std::string());
    }

    sandbox::Registry registry;
    sandbox::Services services;
    std::unique_ptr<sandbox::State> state;
    std::unique_ptr<sandbox::Service> service;
    std::vector<std::string> announced;
};

}  // namespace kovi::testing
