/*
 * Carries a client's requests to an ImHub in the same process by plain method calls. A Link is
 * what the hub holds for the connection: ensureLink makes one on the first request, hands it to
 * the hub, and replaces it once it is found closed. Requests run on the calling thread, or on the
 * run loop when they come through callAsync, while the hub's events come back through Link::push
 * to the handler. Where both locks are needed, the transport's mutex is taken before the link's.
 */
#include "services/im/transport/InProcessTransport.hpp"

#include "services/im/ImCodes.hpp"
#include "services/im/Wire.hpp"

namespace im {

// The hub's handle on this transport. It outlives neither side's wishes: the
// transport detaches it when it closes.
struct InProcessTransport::Link : HubConnection {
    std::mutex mutex;
    Handler handler;
    bool closed = false;

    void push(base::Value event) override {
        std::function<void(base::Value)> onEvent;
        {
            // The callback is copied out and run unlocked, because it may lead to setHandler or
            // detach, which take this same mutex.
            std::lock_guard lock(mutex);
            if (closed) return;
            onEvent = handler.onEvent;
        }
        if (!onEvent) return;
        Transport::markArrival(event);
        onEvent(std::move(event));
    }

    void close() override {
        std::function<void()> onClosed;
        {
            std::lock_guard lock(mutex);
            if (closed) return;
            // Set before onClosed runs, so a second close returns early and a link reports its end
            // once at most.
            closed = true;
            onClosed = handler.onClosed;
        }
        if (onClosed) onClosed();
    }

    bool isClosed() {
        std::lock_guard lock(mutex);
        return closed;
    }

    // Ends the link silently: later pushes are dropped and onClosed is not called.
    void detach() {
        std::lock_guard lock(mutex);
        closed = true;
    }
};

std::shared_ptr<InProcessTransport> InProcessTransport::create(std::shared_ptr<ImHub> hub, base::RunLoop& loop) {
    return std::shared_ptr<InProcessTransport>(new InProcessTransport(std::move(hub), loop));
}

InProcessTransport::~InProcessTransport() { close(); }

void InProcessTransport::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
    // A live link has its own copy of the handler and must be updated too; a later one gets it
    // from ensureLink.
    if (link_) {
        std::lock_guard linkLock(link_->mutex);
        link_->handler = handler_;
    }
}

ConnectionId InProcessTransport::ensureLink() {
    std::shared_ptr<Link> stale;
    ConnectionId staleId = 0;
    ConnectionId id;
    {
        std::lock_guard lock(mutex_);
        // Checked and replaced under one lock, so two first calls at once share a link instead of
        // connecting twice.
        if (link_ && !link_->isClosed()) return connection_;
        stale = std::move(link_);
        staleId = connection_;
        link_ = std::make_shared<Link>();
        link_->handler = handler_;
        connection_ = hub_->connect(link_);
        id = connection_;
    }
    // staleId is 0 on first use and after close(), so this runs only when the old link was closed
    // from the hub's side.
    if (staleId) hub_->disconnect(staleId);
    return id;
}

Transport::Reply InProcessTransport::call(const base::Value& request) {
    auto id = ensureLink();
    base::Value reply = hub_->handle(id, request);
    markArrival(reply);
    return reply;
}

void InProcessTransport::callAsync(base::Value request, Done done) {
    // Holding self keeps the transport alive until the posted request has run.
    loop_.post([self = shared_from_this(), request = std::move(request), done = std::move(done)] {
        auto reply = self->call(request);
        if (done) done(std::move(reply));
    });
}

void InProcessTransport::fetch(std::string address, std::function<void(base::Result<std::string>)> done) {
    // Captures the hub, not the transport, so a fetch already posted still completes after the
    // transport is gone.
    loop_.post([hub = hub_, address = std::move(address), done = std::move(done)] {
        if (!wire::isAttachmentAddress(address, hub->attachmentBaseUrl())) {
            if (done) done(base::Error{"not an attachment of this hub", ImErrorCode::InvalidArgument});
            return;
        }
        auto bytes = hub->attachment(address);
        if (!done) return;
        if (bytes && bytes->size() > ImHub::kMaxAttachmentBytes) {
            done(base::Error{"attachment too large", ImErrorCode::MessageTooLarge});
        } else if (bytes) {
            done(std::move(*bytes));
        } else {
            done(base::Error{"attachment not found", ImErrorCode::NotFound});
        }
    });
}

void InProcessTransport::close() {
    std::shared_ptr<Link> link;
    ConnectionId id = 0;
    {
        std::lock_guard lock(mutex_);
        link = std::move(link_);
        id = connection_;
        connection_ = 0;
    }
    // Detached before the hub is told, so a close() the hub may send in return finds the link
    // closed and onClosed stays quiet.
    if (link) link->detach();
    if (id) hub_->disconnect(id);
}

}  // namespace im
