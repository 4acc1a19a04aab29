#pragma once
// The responder chain: first responder, the next responder of each object, and
// touches and named events that travel up the chain until someone takes them.

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/base/Value.hpp"
#include "platform/ui/PropertyObservers.hpp"
#include "platform/ui/Forward.hpp"

namespace ui {

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // This object as a T (its own class, a base, or an interface it
    // implements), for handing out or for callbacks that must not outlive it:
    //
    //   loadList(base::bind(weakSelf<GoodsListScreen>(), &GoodsListScreen::didLoad));
    //   table->setDataSource(weakSelf<ui::TableViewDataSource>());
    //
    // Asking for a class this object is not, or asking an object that no
    // shared_ptr owns (in its constructor, or not made by make_shared), is a
    // programming error: it throws std::logic_error naming both classes.
    template <typename T>
    std::shared_ptr<T> sharedSelf() {
        T* typed = dynamic_cast<T*>(this);
        return std::shared_ptr<T>(checkedSelf(typeid(T), typed != nullptr), typed);
    }
    template <typename T>
    std::shared_ptr<const T> sharedSelf() const {
        const T* typed = dynamic_cast<const T*>(this);
        return std::shared_ptr<const T>(checkedSelf(typeid(T), typed != nullptr), typed);
    }
    template <typename T>
    std::weak_ptr<T> weakSelf() { return sharedSelf<T>(); }
    template <typename T>
    std::weak_ptr<const T> weakSelf() const { return sharedSelf<T>(); }

    // Views answer their superview, a controller's root view its controller.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    static std::shared_ptr<Responder> firstResponder();
    // Told whenever the first responder changes (the keyboard follows it).
    static PropertyObservers<std::shared_ptr<Responder>>& firstResponderObservers();
    // Tests start without a first responder.
    static void resetFirstResponder();

    // Touch hooks. Unhandled touches go to the next responder.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // Keyboard input for the first responder. Return arrives as "\n".
    virtual void insertText(const std::string&) {}
    virtual void deleteBackward() {}
    virtual bool hasText() const { return false; }

    // Rides on top of the keyboard while this responder has it; the keyboard's
    // frame includes it.
    const std::shared_ptr<View>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) { inputAccessoryView_ = std::move(view); }

    // A named event (a cell telling its screen of a tap) bubbles up the chain
    // until a responder overrides this and stops forwarding.
    virtual void routerEventWithName(const std::string& name, const base::Value& userInfo);

protected:
    Responder() = default;
    // Hooks run when the first responder status is taken or given up; a false
    // answer from willBecome/willResign refuses the change.
    virtual bool willBecomeFirstResponder() { return true; }
    virtual void didBecomeFirstResponder() {}
    virtual bool willResignFirstResponder(bool) { return true; }
    virtual void didResignFirstResponder() {}

    // Resigns even when the responder would refuse (endEditing with force).
    bool resignFirstResponder(bool forced);
    friend class View;

private:
    // The owning pointer of this object, once `fits` says it is the class asked for.
    std::shared_ptr<const Responder> checkedSelf(const std::type_info& asked, bool fits) const;

    std::shared_ptr<View> inputAccessoryView_;
};

}  // namespace ui
