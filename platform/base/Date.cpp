#include "platform/base/Date.hpp"

#include <chrono>
#include <cmath>
#include <mutex>

namespace base {
namespace {

struct NowSetting {
    std::mutex mutex;
    std::function<double()> provider;
};

NowSetting& nowSetting() {
    static NowSetting s;
    return s;
}

}  // namespace

Date Date::now() {
    {
        std::lock_guard lock(nowSetting().mutex);
        if (nowSetting().provider) return Date(nowSetting().provider());
    }
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(since).count());
}

Date Date::fromMilliseconds(std::int64_t ms) { return Date(static_cast<double>(ms) / 1000.0); }

std::int64_t Date::milliseconds() const {
    // Rounded, so that fromMilliseconds(ms).milliseconds() gives ms back.
    return std::isfinite(seconds_) ? std::llround(seconds_ * 1000.0) : 0;
}

void Date::setNowProvider(std::function<double()> provider) {
    std::lock_guard lock(nowSetting().mutex);
    nowSetting().provider = std::move(provider);
}

}  // namespace base
