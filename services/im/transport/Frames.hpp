#pragma once
// Length-prefixed JSON frames over a stream socket: four bytes of big-endian
// length, then that many bytes of UTF-8 JSON holding one object.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Value.hpp"

namespace im::frames {

// Larger frames are malformed: the connection carrying one is dropped.
inline constexpr std::uint32_t kMaxFrameBytes = 16 * 1024 * 1024;
// What a link that has not signed in may send in one frame (a login is small).
inline constexpr std::uint32_t kMaxFrameBytesBeforeLogin = 64 * 1024;

enum class ReadResult { Frame, Closed, Malformed };

// A frame larger than `maxBytes` is malformed, and none of it is read.
ReadResult read(int fd, base::Value& out, std::uint32_t maxBytes = kMaxFrameBytes);
// Reads a frame's header only: the length of the body that follows, which
// makes it Malformed when it is 0 or past kMaxFrameBytes.
ReadResult readHeader(int fd, std::uint32_t& length);
// A frame's body, read: Malformed when it is not one JSON object.
ReadResult parse(std::string_view body, base::Value& out);
// Takes the first frame off `bytes`, the bytes of a link as they arrived:
// Closed when they end before the frame does (nothing is taken then).
ReadResult decode(std::string_view& bytes, base::Value& out);
// False when the link is gone.
bool write(int fd, const base::Value& frame);
// The frame's bytes as write() sends them; empty when it is too large to send.
std::string encode(const base::Value& frame);
// Sends all of `bytes`; false when the link is gone.
bool writeAll(int fd, std::string_view bytes);

// An owned socket descriptor.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : fd_(fd) {}
    Socket(Socket&& other) noexcept : fd_(other.release()) {}
    Socket& operator=(Socket&& other) noexcept;
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }
    int release();
    // Wakes a thread blocked reading it.
    void shutdown();

private:
    int fd_ = -1;
};

// Connects to 127.0.0.1:port; an invalid socket on failure.
Socket connectLoopback(int port);
// Listens on 127.0.0.1:port (0 picks one) with the system's largest backlog,
// so that many clients connecting at once are not dropped; sets `boundPort`.
Socket listenLoopback(int port, int& boundPort);
// Gives the process's sockets listening on 127.0.0.1:port the system's
// largest backlog: httplib's servers listen with one of five.
void widenListenBacklog(int port);

}  // namespace im::frames
