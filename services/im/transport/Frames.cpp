/*
 * Moves JSON objects over stream sockets as length-prefixed frames, and opens the loopback sockets
 * that carry them. Reading goes from header to size check to body to parse; decode takes similar
 * steps over bytes already in memory. For sending, encode builds the whole packet and writeAll
 * pushes it out. After a header is refused its body is still unread, so the stream no longer
 * stands at the start of a frame.
 */
#include "services/im/transport/Frames.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdlib>

#include "services/im/Wire.hpp"

namespace im::frames {

namespace {

// Loops because recv may deliver less than asked. False covers both the peer's end and an error,
// and the buffer may then be partly filled.
bool readExactly(int fd, char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd, buffer + done, size - done, 0);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL, sending to a closed peer would raise SIGPIPE, which ends the
        // process by default.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

constexpr std::size_t kHeaderBytes = 4;

// The length a header announces, or 0 when no frame may have it.
std::uint32_t bodyLength(const unsigned char* header) {
    // Each byte is widened before shifting, since 0x80 or more shifted by 24 would not fit a
    // signed int. The bytes 00 01 00 02 give 65536 + 2 = 65538.
    std::uint32_t length = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16) |
                           (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
    // The limit itself is allowed: 16777216 passes, 16777217 becomes 0.
    return length > kMaxFrameBytes ? 0 : length;
}

}  // namespace

ReadResult parse(std::string_view body, base::Value& out) {
    auto parsed = wire::parse(body);
    // On failure out keeps its old value; arrays and bare numbers fail as well.
    if (!parsed || !parsed->is_object()) return ReadResult::Malformed;
    out = std::move(*parsed);
    return ReadResult::Frame;
}

ReadResult readHeader(int fd, std::uint32_t& length) {
    unsigned char header[kHeaderBytes];
    if (!readExactly(fd, reinterpret_cast<char*>(header), kHeaderBytes)) return ReadResult::Closed;
    length = bodyLength(header);
    return length == 0 ? ReadResult::Malformed : ReadResult::Frame;
}

ReadResult read(int fd, base::Value& out, std::uint32_t maxBytes) {
    std::uint32_t length = 0;
    if (auto header = readHeader(fd, length); header != ReadResult::Frame) return header;
    // Checked before the body is allocated, so an announced length alone costs no memory.
    if (length > maxBytes) return ReadResult::Malformed;
    std::string body(length, '\0');
    if (!readExactly(fd, body.data(), length)) return ReadResult::Closed;
    return parse(body, out);
}

ReadResult decode(std::string_view& bytes, base::Value& out) {
    if (bytes.size() < kHeaderBytes) return ReadResult::Closed;
    std::uint32_t length = bodyLength(reinterpret_cast<const unsigned char*>(bytes.data()));
    if (length == 0) return ReadResult::Malformed;
    // The subtraction cannot wrap, as at least four bytes are present. With a length of 6, ten
    // bytes hold the whole frame, while nine return Closed and leave the view as it was.
    if (bytes.size() - kHeaderBytes < length) return ReadResult::Closed;
    auto body = bytes.substr(kHeaderBytes, length);
    // Taken off before parsing, so a body that is not a JSON object is consumed too and the view
    // stands at the next frame. A bad length takes nothing off.
    bytes.remove_prefix(kHeaderBytes + length);
    return parse(body, out);
}

std::string encode(const base::Value& frame) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    std::string body = frame.dump(-1, ' ', false, base::Value::error_handler_t::replace);
    // Empty can only mean too large, because a real packet has at least its four header bytes.
    if (body.size() > kMaxFrameBytes) return {};
    auto length = static_cast<std::uint32_t>(body.size());
    std::string packet;
    packet.reserve(body.size() + 4);
    // Highest byte first: a body of 300 bytes is announced as 00 00 01 2C.
    packet += static_cast<char>((length >> 24) & 0xFF);
    packet += static_cast<char>((length >> 16) & 0xFF);
    packet += static_cast<char>((length >> 8) & 0xFF);
    packet += static_cast<char>(length & 0xFF);
    packet += body;
    return packet;
}

bool write(int fd, const base::Value& frame) {
    const std::string packet = encode(frame);
    return !packet.empty() && writeAll(fd, packet);
}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // Releasing leaves the other socket at -1, so its destructor does not close the descriptor
        // now held here.
        fd_ = other.release();
    }
    return *this;
}

Socket::~Socket() {
    if (fd_ >= 0) ::close(fd_);
}

int Socket::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Socket::shutdown() {
    // The descriptor stays open until destruction, so its number cannot be reused while another
    // thread is still blocked on it.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

namespace {
sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
}  // namespace

Socket connectLoopback(int port) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd() < 0) return s;
    auto address = loopback(port);
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Socket();
    // Turns off Nagle's delay, so small frames go out without waiting for earlier data to be
    // acknowledged.
    int one = 1;
    ::setsockopt(s.fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return s;
}

Socket listenLoopback(int port, int& boundPort) {
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (s.fd() < 0) return s;
    // Lets a restarted server bind its port while old connections linger in TIME_WAIT.
    int one = 1;
    ::setsockopt(s.fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    auto address = loopback(port);
    if (::bind(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return Socket();
    if (::listen(s.fd(), SOMAXCONN) != 0) return Socket();
    // For port 0 the kernel chooses at bind, so the real port is read back from the socket.
    socklen_t size = sizeof address;
    ::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&address), &size);
    boundPort = ntohs(address.sin_port);
    return s;
}

void widenListenBacklog(int port) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are not numbers, and the descriptor of this directory listing
        // itself.
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
        const int socket = static_cast<int>(fd);
        // Set afresh for each descriptor, as the calls below overwrite them. Files and pipes drop
        // out because getsockopt fails on anything but a socket.
        int listening = 0;
        socklen_t size = sizeof listening;
        sockaddr_in address{};
        socklen_t addressSize = sizeof address;
        // Listening again with a new backlog is how the kernel takes one for a socket that listens.
        if (::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening &&
            ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &addressSize) == 0 &&
            address.sin_family == AF_INET && ntohs(address.sin_port) == port) {
            ::listen(socket, SOMAXCONN);
        }
    }
    closedir(dir);
}

}  // namespace im::frames
