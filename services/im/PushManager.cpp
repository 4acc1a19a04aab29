#include "services/im/PushManager.hpp"

#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

ImPushOptions PushManager::pushOptions() const {
    auto store = core_->openStore();
    if (!store) return {};
    auto value = store->settings().get("push");
    return value ? wire::pushOptionsFromJson(*value) : ImPushOptions{};
}

void PushManager::keep(const Value& options) {
    if (auto store = core_->openStore()) store->settings().set("push", options);
}

void PushManager::updatePushOptions(const ImPushOptions& options,
                                    std::function<void(const ImPushOptions&, const ImErrorOpt&)> done) {
    keep(wire::toJson(options));
    core_->callAsync(Value{{"op", "setPushOptions"}, {"options", wire::toJson(options)}},
                     [this, done](const Value& reply, const ImErrorOpt& error) {
                         if (!error) keep(reply.value("options", Value::object()));
                         if (done) done(pushOptions(), error);
                     });
}

bool PushManager::setApnsNickname(const std::string& nickname) {
    auto reply = core_->call(Value{{"op", "setPushNickname"}, {"nickname", nickname}});
    if (errorOf(reply)) return false;
    keep(reply.value().value("options", Value::object()));
    return true;
}

void PushManager::refresh() {
    core_->callAsync(Value{{"op", "pushOptions"}}, [this](const Value& reply, const ImErrorOpt& error) {
        if (error) return;
        keep(reply.value("options", Value::object()));
        if (auto store = core_->openStore()) store->settings().set("ignoredGroups", reply.value("ignored", Value::array()));
    });
}

}  // namespace im
