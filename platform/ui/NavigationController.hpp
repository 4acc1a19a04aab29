#pragma once
// A stack of screens under a navigation bar. Push and pop send appearance
// callbacks in the platform's order (push: new viewDidLoad, old
// willDisappear, new willAppear, then at the end of the turn old
// didDisappear, new didAppear; pop mirrors it). While the stack is off screen
// only the stack changes. Inside a tab bar controller the tab bar hides while
// any screen in the stack asks for it. The bar's colours, tint and
// translucency belong to the screen on top: each screen finds the bar as the
// stack's maker set it the first time it shows, and as it left it after.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/RunLoop.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

class NavigationController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    NavigationController();
    ~NavigationController() override;

    void init() override;
    void initWithRootViewController(const std::shared_ptr<ViewController>& root);

    const Controllers& viewControllers() const { return stack_; }
    void setViewControllers(Controllers controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what the stack presents over it.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Each answers what left the stack; popping the root alone (or an empty
    // stack) does nothing, logs and answers nothing.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    Controllers popToRootViewControllerAnimated(bool animated);
    Controllers popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const;
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Whether a screen in the stack asks to hide the bottom bar.
    bool hidesBottomBar() const;
    // A push or pop whose end-of-turn half has not run yet.
    bool isTransitioning() const { return pending_.has_value(); }

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    void layoutChildren() override;

private:
    struct Transition {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        Controllers removed;  // left the stack; detached when the transition ends
        Controllers added;    // told they moved here when the transition ends
    };
    void changeStack(Controllers next, bool animated);
    void finishTransition();
    void installTopView();
    void updateBottomBar();
    void syncBarItems();
    // The bar takes the look `top` left it with, or the stack's own look
    // for a screen not shown before: no screen inherits another's colours.
    void showBarLookOf(const std::shared_ptr<ViewController>& top);

    std::shared_ptr<NavigationBar> bar_;
    // The look the bar had before any screen of the stack showed (what the
    // stack's maker set), and the look each screen last left on the bar.
    std::optional<NavigationBar::Look> stackLook_;
    std::unordered_map<const ViewController*, NavigationBar::Look> screenLooks_;
    Controllers stack_;
    std::optional<Transition> pending_;
    base::TaskId pendingTask_ = 0;
};

}  // namespace ui
