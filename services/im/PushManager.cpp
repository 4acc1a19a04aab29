#include "services/im/PushManager.hpp"

#include "services/im/ClientCore.hpp"
#include "services/im/Wire.hpp"

namespace im {

using base::Value;

namespace {

// Before the service's answer: plain notices, no nickname, no quiet hours.
ImPushOptions unknownOptions() {
    ImPushOptions options;
    options.noDisturbingStartH = -1;
    options.noDisturbingEndH = -1;
    return options;
}

}  // namespace

ImPushOptions PushManager::pushOptions() const {
    auto store = core_->openStore();
    if (!store) return unknownOptions();
    auto value = store->settings().get("push");
    return value ? wire::pushOptionsFromJson(*value) : unknownOptions();
}

void PushManager::keep(const Value& options, std::uint64_t place) { core_->keepSetting("push", options, place); }

void PushManager::updatePushOptions(const ImPushOptions& options,
                                    std::function<void(const ImPushOptions&, const ImErrorOpt&)> done) {
    // Shown at once; options the service refuses give way to the ones before,
    // unless newer ones came meanwhile.
    const Value before = wire::toJson(pushOptions());
    const auto shown = Transport::nextArrival();
    keep(wire::toJson(options), shown);
    core_->callAsync(Value{{"op", "setPushOptions"}, {"options", wire::toJson(options)}},
                     [this, done, before, shown](const Value& reply, const ImErrorOpt& error) {
                         if (error) {
                             keep(before, shown);
                         } else {
                             keep(reply.value("options", Value::object()), Transport::arrivalOf(reply));
                         }
                         if (done) done(pushOptions(), error);
                     });
}

bool PushManager::setApnsNickname(const std::string& nickname) {
    auto reply = core_->call(Value{{"op", "setPushNickname"}, {"nickname", nickname}});
    if (errorOf(reply)) return false;
    keep(reply.value().value("options", Value::object()), Transport::arrivalOf(reply.value()));
    return true;
}

void PushManager::refresh() {
    core_->callAsync(Value{{"op", "pushOptions"}}, [this](const Value& reply, const ImErrorOpt& error) {
        if (error) return;
        keep(reply.value("options", Value::object()), Transport::arrivalOf(reply));
        core_->keepSetting("ignoredGroups", reply.value("ignored", Value::array()), Transport::arrivalOf(reply));
    });
}

}  // namespace im
