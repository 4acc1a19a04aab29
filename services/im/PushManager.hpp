#pragma once
// Push options: how notifications to this account's offline devices look.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/im/ImTypes.hpp"

namespace im {

struct ClientCore;

class PushManager {
public:
    explicit PushManager(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    PushManager(const PushManager&) = delete;
    PushManager& operator=(const PushManager&) = delete;

    // As last known (kept in the store).
    ImPushOptions pushOptions() const;
    void updatePushOptions(const ImPushOptions& options,
                           std::function<void(const ImPushOptions&, const ImErrorOpt&)> done = nullptr);
    // Synchronous.
    bool setApnsNickname(const std::string& nickname);

    void refresh();

private:
    // Keeps options a frame from `place` carries, unless newer ones are held.
    void keep(const base::Value& options, std::uint64_t place);
    std::shared_ptr<ClientCore> core_;
};

}  // namespace im
