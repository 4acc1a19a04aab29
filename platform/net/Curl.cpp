#include "platform/net/Curl.hpp"

#include <mutex>

namespace net::curl {

void ensureGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace net::curl
