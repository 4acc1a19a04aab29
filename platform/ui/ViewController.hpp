#pragma once
// A screen's controller: a lazily loaded view, appearance callbacks sent by
// the containers in the platform's order, the navigation and tab items, child
// controllers and modal presentation.
//
// Two-phase creation: make_shared, then init (or a subclass's own init
// operation). The view loads the first time view() is called, even inside the
// controller's own init hooks: loadView, then viewDidLoad, once.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/ui/Forward.hpp"
#include "platform/ui/Responder.hpp"

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

using RectEdge = unsigned;
namespace RectEdges {
constexpr RectEdge None = 0;
constexpr RectEdge Top = 1u << 0;
constexpr RectEdge Left = 1u << 1;
constexpr RectEdge Bottom = 1u << 2;
constexpr RectEdge Right = 1u << 3;
constexpr RectEdge All = Top | Left | Bottom | Right;
}  // namespace RectEdges

enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };
using InterfaceOrientationMask = unsigned;
namespace InterfaceOrientations {
constexpr InterfaceOrientationMask Portrait = 1u << 1;
constexpr InterfaceOrientationMask PortraitUpsideDown = 1u << 2;
constexpr InterfaceOrientationMask LandscapeRight = 1u << 3;
constexpr InterfaceOrientationMask LandscapeLeft = 1u << 4;
constexpr InterfaceOrientationMask AllButUpsideDown = Portrait | LandscapeLeft | LandscapeRight;
constexpr InterfaceOrientationMask All = AllButUpsideDown | PortraitUpsideDown;
}  // namespace InterfaceOrientations

enum class ModalPresentationStyle { FullScreen, OverFullScreen };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder {
public:
    // Runs later, on main; bound to a screen (base::bind), not once it is gone.
    using Completion = base::Callback<void()>;

    ViewController();
    ~ViewController() override;

    virtual void init() {}
    // The view then comes from the nib of that name (see Nib).
    virtual void initWithNibName(const std::string& nibName);
    const std::string& nibName() const { return nibName_; }

    // --- The view ---
    const std::shared_ptr<View>& view();
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);

    // Builds the view. The default uses the nib when one is named, else a
    // plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}

    // --- Appearance ---
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void didReceiveMemoryWarning() {}

    AppearanceState appearanceState() const { return appearance_; }
    // On screen or on its way there.
    bool isVisible() const { return appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared; }
    // Containers drive these; each forwards to the children that show with
    // it. Repeats of the current direction are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // --- Items shown by the containers ---
    const std::string& title() const { return title_; }
    // Also the title of the navigation item and the tab bar item.
    void setTitle(const std::string& title);
    const std::shared_ptr<NavigationItem>& navigationItem();
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // --- Layout under the bars ---
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    RectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(RectEdge edges);
    bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool adjusts) { automaticallyAdjustsScrollViewInsets_ = adjusts; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool includes);

    // --- Containment ---
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
    // The nearest container of that kind above this controller.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- Modal presentation ---
    // Full screen hides the presenter once the new screen is up; over full
    // screen keeps it drawn beneath and sends it no appearance callbacks.
    // Refused (logged) while a presentation is under way or when the
    // presenter already presents one.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    // Dismisses what this controller (or the screen it belongs to) presents,
    // else the presented stack it is part of. Logged when nothing is presented.
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    // Answered for any controller inside the presenting or presented screen.
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> presentedViewController() const;
    // The link kept by this very controller, without looking up the tree.
    const std::shared_ptr<ViewController>& presentedViewControllerDirect() const { return presented_; }
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
    static bool isPresentationUnderWay();

    // --- Orientation: the app is portrait only; the answers are kept for callers ---
    virtual InterfaceOrientationMask supportedInterfaceOrientations() const { return InterfaceOrientations::Portrait; }
    virtual bool shouldAutorotate() const { return false; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
        return orientation == InterfaceOrientation::Portrait;
    }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }

    // The view's superview, else the parent, else the presenter.
    std::shared_ptr<Responder> nextResponder() const override;

    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // Containers tell the controller where its view sits and how far bars
    // cover it from above and below (in the view's own coordinates), so that
    // the content follows the platform's rules for extended layout.
    struct BarCover {
        double height = 0;        // of the area a bar (and the status bar) covers
        bool translucent = true;  // content may extend under a translucent bar
    };
    void placeView(const gfx::Rect& area, BarCover top, BarCover bottom, double statusBarHeight);
    // Relays out the view inside its container (after a flag above changed).
    void setNeedsContainerLayout();

protected:
    // Containers answer the children whose appearance follows their own.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
    // Containers re-place their children's views.
    virtual void layoutChildren() {}
    // The window's root or a presented controller: the top of its tree.
    std::shared_ptr<ViewController> rootAncestor();

private:
    friend class Window;
    void adjustScrollViewInsets(double top, double bottom);
    void finishPresentation(const std::shared_ptr<ViewController>& presented, Completion completion);
    void runDismissal(bool animated, Completion completion);

    std::shared_ptr<View> view_;
    std::string nibName_;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    bool loadingView_ = false;
    bool hidesBottomBarWhenPushed_ = false;
    RectEdge edgesForExtendedLayout_ = RectEdges::All;
    bool automaticallyAdjustsScrollViewInsets_ = true;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    // The scroll view inset this controller added, so that a later pass
    // replaces it instead of adding again.
    double appliedInsetTop_ = 0;
    double appliedInsetBottom_ = 0;
};

// make_shared followed by init.
template <typename T>
std::shared_ptr<T> makeController() {
    auto controller = std::make_shared<T>();
    controller->init();
    return controller;
}

}  // namespace ui
