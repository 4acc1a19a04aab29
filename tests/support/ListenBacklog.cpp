#include "tests/support/ListenBacklog.hpp"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kovi::testing {

std::optional<int> listenBacklog(int port) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return std::nullopt;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask{};
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    // One bit per TCP state: connections on the same port stay out of the answer.
    ask.request.idiag_states = 1u << TCP_LISTEN;
    std::optional<int> backlog;
    if (::send(fd, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask)) {
        alignas(nlmsghdr) char buffer[16384];
        for (bool done = false; !done;) {
            const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
            if (length <= 0) break;
            // NLMSG_OK and NLMSG_NEXT compare the kernel's unsigned lengths
            // with a signed count, which clang warns of: the same walk, by hand.
            auto left = static_cast<std::size_t>(length);
            // Messages start on 4-byte boundaries, so one of 70 bytes moves the walk on by 72. If
            // just those 70 bytes are left, the min brings the unsigned count to 0 instead of
            // letting it wrap.
            for (auto* message = reinterpret_cast<nlmsghdr*>(buffer);
                 left >= sizeof(nlmsghdr) && message->nlmsg_len >= sizeof(nlmsghdr) && message->nlmsg_len <= left;
                 left -= std::min<std::size_t>(left, NLMSG_ALIGN(message->nlmsg_len)),
                      message = reinterpret_cast<nlmsghdr*>(reinterpret_cast<char*>(message) +
                                                            NLMSG_ALIGN(message->nlmsg_len))) {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    // The break leaves only this walk; the flag also keeps the outer loop from
                    // another recv, which could block once the dump has ended.
                    done = true;
                    break;
                }
                const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(message));
                in_addr address{};
                std::memcpy(&address, socket->id.idiag_src, sizeof address);
                // A listener's queue holds its backlog.
                if (ntohs(socket->id.idiag_sport) == port && address.s_addr == htonl(INADDR_LOOPBACK)) {
                    backlog = static_cast<int>(socket->idiag_wqueue);
                }
            }
        }
    }
    ::close(fd);
    return backlog;
}

}  // namespace kovi::testing
