// What the hub keeps of an account's push options, for those who check them.

#include "services/im/hub/HubState.hpp"

namespace im {

std::optional<ImPushOptions> ImHub::pushOptions(const std::string& user) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(user);
    if (it == accounts_.end()) return std::nullopt;
    return it->second->push;
}

}  // namespace im
