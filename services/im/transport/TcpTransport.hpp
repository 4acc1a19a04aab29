#pragma once
// A transport to `imd` over a loopback socket: a reader thread receives replies
// and events; synchronous calls wait for their reply on the calling thread (never
// on the main loop); attachments come over HTTP on a worker thread, only from
// the address the hub itself names for them.

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/RunLoop.hpp"
#include "services/im/transport/Frames.hpp"
#include "services/im/transport/Transport.hpp"

namespace im {

class TcpTransport : public Transport, public std::enable_shared_from_this<TcpTransport> {
public:
    // Always 127.0.0.1.
    static std::shared_ptr<TcpTransport> create(int port, base::RunLoop& loop = base::RunLoop::main());
    ~TcpTransport() override;

    void setHandler(Handler handler) override;
    Reply call(const base::Value& request) override;
    void callAsync(base::Value request, Done done) override;
    void fetch(std::string address, std::function<void(base::Result<std::string>)> done) override;
    void close() override;

    // How long a synchronous call waits for its reply.
    void setReplyTimeout(double seconds) { replyTimeout_ = seconds; }

private:
    TcpTransport(int port, base::RunLoop& loop) : port_(port), loop_(loop) {}
    base::Status ensureConnected();
    base::Status send(base::Value request, std::function<void(Reply)> onReply);
    void readLoop(int fd, std::uint64_t generation);
    void workLoop();
    base::Result<std::string> fetchFromHub(const std::string& address);

    int port_;
    base::RunLoop& loop_;
    double replyTimeout_ = 30.0;

    std::mutex mutex_;
    Handler handler_;
    frames::Socket socket_;
    std::thread reader_;
    std::uint64_t generation_ = 0;
    bool linkUp_ = false;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<void(Reply)>> pending_;
    std::string attachmentBase_;  // as the hub told it on this link; empty until asked
    std::mutex writeMutex_;

    std::mutex workMutex_;
    std::condition_variable workWake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace im
