#pragma once
// Tabs of screens over a tab bar. A tap on a tab asks the delegate first
// (an answer of no keeps the current tab); selecting in code does not ask.
// Switching sends the appearance callbacks of both screens.

#include <memory>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarController_shouldSelectViewController(TabBarController& tabs,
                                                             const std::shared_ptr<ViewController>& controller);
    virtual void tabBarController_didSelectViewController(TabBarController& tabs,
                                                          const std::shared_ptr<ViewController>& controller);
};

class TabBarController : public ViewController {
public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    TabBarController();
    ~TabBarController() override;
    void init() override;

    const Controllers& viewControllers() const { return tabs_; }
    void setViewControllers(Controllers controllers, bool animated = false);

    // -1 while there are no tabs.
    int selectedIndex() const { return selectedIndex_; }
    // Out of range: logged and ignored.
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }
    // Shows the tabs' current items again (after an item was replaced).
    void refreshTabBar();

    // What a tap on tab `index` does: ask the delegate, then select; tapping
    // the selected tab of a navigation stack returns it to its first screen.
    void userSelectedTab(int index);

    void loadView() override;

protected:
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    void layoutChildren() override;

private:
    void select(int index);
    void installSelectedView();

    std::shared_ptr<TabBar> tabBar_;
    Controllers tabs_;
    int selectedIndex_ = -1;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
