#include "platform/ui/Responder.hpp"

#include <stdexcept>

#include "platform/base/TestResets.hpp"
#include "platform/base/TypeName.hpp"
#include "platform/ui/Touch.hpp"

namespace ui {

namespace {

std::weak_ptr<Responder>& current() {
    static std::weak_ptr<Responder> responder;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::Responder::firstResponder", [] { responder.reset(); }), true);
    return responder;
}

}  // namespace

std::shared_ptr<Responder> Responder::firstResponder() { return current().lock(); }

PropertyObservers<std::shared_ptr<Responder>>& Responder::firstResponderObservers() {
    static PropertyObservers<std::shared_ptr<Responder>> observers;
    return observers;
}

void Responder::resetFirstResponder() { current().reset(); }

std::shared_ptr<const Responder> Responder::checkedSelf(const std::type_info& asked, bool fits) const {
    auto self = fits ? weak_from_this().lock() : nullptr;
    if (self) return self;
    std::string wanted = base::typeName(asked);
    std::string head = "sharedSelf<" + wanted + ">() asked of a " + base::typeName(typeid(*this));
    if (!fits) throw std::logic_error(head + ", which is not a " + wanted);
    throw std::logic_error(head + " that no shared_ptr owns (not made by make_shared, or not built yet)");
}

bool Responder::isFirstResponder() const { return current().lock().get() == this; }

bool Responder::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (!willBecomeFirstResponder()) return false;
    auto previous = firstResponder();
    if (previous && !previous->resignFirstResponder(false)) return false;
    current() = weak_from_this();
    didBecomeFirstResponder();
    firstResponderObservers().notify(previous, shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() { return resignFirstResponder(false); }

bool Responder::resignFirstResponder(bool forced) {
    if (!isFirstResponder()) return true;
    if (!forced && (!canResignFirstResponder() || !willResignFirstResponder(false))) return false;
    if (forced) willResignFirstResponder(true);
    current().reset();
    didResignFirstResponder();
    // A responder told of its resignation may already have handed focus on.
    if (!firstResponder()) firstResponderObservers().notify(shared_from_this(), nullptr);
    return true;
}

void Responder::touchesBegan(const Touch& touch) {
    if (auto next = nextResponder()) next->touchesBegan(touch);
}

void Responder::touchesMoved(const Touch& touch) {
    if (auto next = nextResponder()) next->touchesMoved(touch);
}

void Responder::touchesEnded(const Touch& touch) {
    if (auto next = nextResponder()) next->touchesEnded(touch);
}

void Responder::touchesCancelled(const Touch& touch) {
    if (auto next = nextResponder()) next->touchesCancelled(touch);
}

void Responder::routerEventWithName(const std::string& name, const base::Value& userInfo) {
    if (auto next = nextResponder()) next->routerEventWithName(name, userInfo);
}

}  // namespace ui
