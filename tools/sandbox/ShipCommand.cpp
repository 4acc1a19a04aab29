/*
 * Ships one order through a running sandbox. It opens the state's files itself, only to find the
 * order, its seller and the seller's sign-in name; the change is made by two HTTP requests, a
 * login and then the send with the key the login gave. Each step that fails prints its reason and
 * ends with status 1.
 */
#include "tools/sandbox/ShipCommand.hpp"

#include <httplib.h>

#include <iostream>

#include "platform/base/Value.hpp"
#include "tools/sandbox/State.hpp"

namespace sandbox {

namespace {

// The reply's envelope, or nothing when the sandbox did not answer with one.
std::optional<base::Value> shipCall(httplib::Client& client, const std::string& act, const std::string& op,
                                    const httplib::Params& form) {
    // No connection, a status other than 200, a body that isn't JSON and JSON that isn't an object
    // all come back as nothing. The false given to parse makes bad JSON a discarded value instead
    // of an exception.
    auto result = client.Post("/mobile/index.php?act=" + act + "&op=" + op, form);
    if (!result || result->status != 200) return std::nullopt;
    auto reply = base::Value::parse(result->body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return std::nullopt;
    return reply;
}

}  // namespace

int shipCommand(const ShipOptions& options) {
    State::Options stateOptions;
    stateOptions.seedDir = options.seedDir;
    stateOptions.file = options.stateFile;
    stateOptions.samplePassword = options.samplePassword;
    std::string error;
    auto state = State::open(stateOptions, error);
    if (!state) {
        std::cerr << "sandbox: " << error << std::endl;
        return 1;
    }
    const auto* order = state->find("orders", "order_sn", options.orderSn);
    if (!order) {
        std::cerr << "sandbox: no order " << options.orderSn << std::endl;
        return 1;
    }
    std::string sellerId;
    // The order's lines name goods, not a seller, so the seller is taken from the first line whose
    // goods are still found.
    for (const auto& line : order->value("extend_order_goods", base::Value::array())) {
        if (const auto* goods = state->find("goods", "goods_id", text(line.value("goods_id", base::Value(""))))) {
            sellerId = text(goods->value("seller_id", base::Value("")));
            break;
        }
    }
    const auto* seller = state->find("members", "member_id", sellerId);
    if (!seller) {
        std::cerr << "sandbox: the order's seller is not a member" << std::endl;
        return 1;
    }
    // The last ten characters of the order number follow SF: 1234567890123456 gives SF7890123456.
    // A number of ten or fewer is used whole; without the size test the unsigned subtraction would
    // wrap round and substr would throw.
    const std::string waybill = options.waybill.empty() ? "SF" + options.orderSn.substr(options.orderSn.size() > 10 ? options.orderSn.size() - 10 : 0)
                                                        : options.waybill;

    httplib::Client client("127.0.0.1", options.port);
    const auto login = shipCall(client, "login", "index",
                                {{"username", text(seller->value("member_name", base::Value("")))},
                                 {"password", state->samplePassword()},
                                 {"client", "ios"}});
    if (!login) {
        std::cerr << "sandbox: no sandbox answers on 127.0.0.1:" << options.port << std::endl;
        return 1;
    }
    // Tested before the key is read, because datas holds the refusal's text when state is not 1
    // and the object with the key when it is.
    if (login->value("state", 0) != 1) {
        std::cerr << "sandbox: the seller could not sign in: " << text(login->value("datas", base::Value(""))) << std::endl;
        return 1;
    }
    const auto key = text((*login)["datas"].value("key", base::Value("")));
    const auto sent = shipCall(client, "member_sell_order", "send",
                               {{"key", key},
                                {"order_id", text(order->value("order_id", base::Value("")))},
                                {"shipping_code", waybill}});
    if (!sent || sent->value("state", 0) != 1) {
        std::cerr << "sandbox: not shipped: " << (sent ? text(sent->value("datas", base::Value(""))) : "no answer")
                  << std::endl;
        return 1;
    }
    std::cout << "sandbox: order " << options.orderSn << " shipped with waybill " << waybill << std::endl;
    return 0;
}

}  // namespace sandbox
