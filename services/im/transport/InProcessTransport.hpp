#pragma once
// A transport that calls the hub directly: deterministic, its asynchronous
// replies and its events pumped by the run loop, its synchronous calls answered
// inline on the calling thread.

#include <memory>
#include <mutex>

#include "platform/base/RunLoop.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/Transport.hpp"

namespace im {

class InProcessTransport : public Transport, public std::enable_shared_from_this<InProcessTransport> {
public:
    static std::shared_ptr<InProcessTransport> create(std::shared_ptr<ImHub> hub,
                                                      base::RunLoop& loop = base::RunLoop::main());
    ~InProcessTransport() override;

    void setHandler(Handler handler) override;
    Reply call(const base::Value& request) override;
    void callAsync(base::Value request, Done done) override;
    void fetch(std::string address, std::function<void(base::Result<std::string>)> done) override;
    void close() override;

private:
    struct Link;
    InProcessTransport(std::shared_ptr<ImHub> hub, base::RunLoop& loop) : hub_(std::move(hub)), loop_(loop) {}
    ConnectionId ensureLink();

    std::shared_ptr<ImHub> hub_;
    base::RunLoop& loop_;
    std::mutex mutex_;
    Handler handler_;
    std::shared_ptr<Link> link_;
    ConnectionId connection_ = 0;
};

}  // namespace im
