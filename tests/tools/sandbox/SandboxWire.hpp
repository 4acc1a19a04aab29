#pragma once
// Talks HTTP to the sandbox over a plain socket on 127.0.0.1, as any client
// could, hostile ones included: requests sent whole, in pieces or never
// finished, answers read with a time limit, connections kept alive.
//
//   SandboxWire wire(port);
//   auto answer = wire.post("login", "index", {{"username", "linmo"}, {"password", "..."}});

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Value.hpp"

namespace kovi::testing {

// The port of "http://127.0.0.1:PORT".
inline int sandboxPort(const std::string& origin) { return std::stoi(origin.substr(origin.rfind(':') + 1)); }

inline std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& fields) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            for (unsigned char ch : *part) {
                if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
                    out += static_cast<char>(ch);
                } else {
                    out += '%';
                    out += hex[ch >> 4];
                    out += hex[ch & 15];
                }
            }
            if (part == &name) out += '=';
        }
    }
    return out;
}

struct WireAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    // The reply envelope's state and datas, when the body is one.
    int state() const {
        auto json = base::Value::parse(body, nullptr, false);
        return json.is_object() ? json.value("state", -1) : -1;
    }
    base::Value datas() const {
        auto json = base::Value::parse(body, nullptr, false);
        return json.is_object() ? json.value("datas", base::Value()) : base::Value();
    }
    // The refusal's text, or "" when the datas are no text.
    std::string text() const {
        auto d = datas();
        return d.is_string() ? d.get<std::string>() : std::string();
    }
};

class SandboxWire {
public:
    explicit SandboxWire(int port) : port_(port) {}
    ~SandboxWire() { close(); }
    SandboxWire(const SandboxWire&) = delete;
    SandboxWire& operator=(const SandboxWire&) = delete;

    bool connect() {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close();
            return false;
        }
        int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        return true;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        buffer_.clear();
    }
    bool connected() const { return fd_ >= 0; }
    // Drops the kept connection, so the next request opens a new one: what a
    // client does after a pause, which on a loaded machine may outlast the
    // sandbox's keep-alive wait (2 s), the sandbox closing the idle one.
    SandboxWire& afresh() {
        close();
        return *this;
    }
    // Ends both directions at once: a send blocked in another thread returns.
    void hangUp() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    // Sends bytes on the open connection (opening one first when there is none).
    bool send(const std::string& bytes) {
        if (fd_ < 0 && !connect()) return false;
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Whether the sandbox closed the connection within `seconds`.
    bool closedWithin(double seconds) {
        char byte;
        const auto until = after(seconds);
        while (clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                auto n = ::recv(fd_, &byte, 1, 0);
                if (n <= 0) return true;
                buffer_ += byte;
            }
        }
        return false;
    }

    // The next answer on the connection, or nothing when it ends or `seconds` pass first.
    std::optional<WireAnswer> read(double seconds = 10) {
        const auto until = after(seconds);
        std::size_t headEnd;
        while ((headEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (!fill(until)) return std::nullopt;
        }
        WireAnswer answer;
        std::string head = buffer_.substr(0, headEnd);
        if (head.size() < 12) return std::nullopt;
        answer.status = std::atoi(head.c_str() + 9);
        std::size_t at = head.find("\r\n");
        while (at != std::string::npos && at + 2 < head.size()) {
            auto next = head.find("\r\n", at + 2);
            auto line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            at = next;
        }
        std::size_t length = answer.headers.count("content-length") ? std::stoul(answer.headers["content-length"]) : 0;
        while (buffer_.size() < headEnd + 4 + length) {
            if (!fill(until)) return std::nullopt;
        }
        answer.body = buffer_.substr(headEnd + 4, length);
        buffer_.erase(0, headEnd + 4 + length);
        return answer;
    }

    // Whether the sandbox has closed the kept connection (an idle one is closed
    // once its keep-alive wait is out): its end is there to be read.
    bool closedByPeer() const {
        if (fd_ < 0) return true;
        char byte;
        const auto n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    // One whole request and its answer on a kept-alive connection.
    std::optional<WireAnswer> exchange(const std::string& request, double seconds = 10) {
        // A kept connection the sandbox closed while it sat idle is not used
        // again: a client opens a new one, as a browser does after a pause.
        if (fd_ >= 0 && buffer_.empty() && closedByPeer()) close();
        if (!send(request)) {
            // The sandbox may have closed an idle connection: once more on a new one.
            if (!connect() || !send(request)) return std::nullopt;
        }
        auto answer = read(seconds);
        // A connection the sandbox ends with its answer: the next request opens a new one.
        if (answer && answer->headers["connection"] == "close") close();
        return answer;
    }

    static std::string postRequest(const std::string& act, const std::string& op,
                                   const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string body = formEncoded(fields);
        return "POST /mobile/index.php?" + formEncoded({{"act", act}, {"op", op}}) +
               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    static std::string getRequest(const std::string& act, const std::string& op,
                                  const std::vector<std::pair<std::string, std::string>>& fields) {
        std::vector<std::pair<std::string, std::string>> query = {{"act", act}, {"op", op}};
        query.insert(query.end(), fields.begin(), fields.end());
        return "GET /mobile/index.php?" + formEncoded(query) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    }

    std::optional<WireAnswer> post(const std::string& act, const std::string& op,
                                   const std::vector<std::pair<std::string, std::string>>& fields) {
        return exchange(postRequest(act, op, fields));
    }
    std::optional<WireAnswer> get(const std::string& act, const std::string& op,
                                  const std::vector<std::pair<std::string, std::string>>& fields) {
        return exchange(getRequest(act, op, fields));
    }

private:
    using clock = std::chrono::steady_clock;

    static clock::time_point after(double seconds) {
        return clock::now() + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    }

    bool fill(clock::time_point until) {
        while (clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            int ready = ::poll(&p, 1, 20);
            if (ready < 0) return false;
            if (ready == 0) continue;
            char chunk[16384];
            auto n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(n));
            return true;
        }
        return false;
    }

    int port_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace kovi::testing
