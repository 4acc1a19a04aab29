#pragma once
// The backlog a socket listening on 127.0.0.1 was given, as the kernel's
// socket diagnostics report it for any process's listener.

#include <optional>

namespace kovi::testing {

// Nothing when no socket listens on 127.0.0.1:port.
std::optional<int> listenBacklog(int port);

}  // namespace kovi::testing
