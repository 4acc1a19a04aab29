#pragma once
// The template base of the checkout, order and seller-centre screens. It fixes
// the order in which a screen sets itself up, lays its content below the bars
// and gives the screen pushed next a back button without text.
//
//   class OrderListScreen : public XFBaseViewController {
//   protected:
//       void createFields() override { curpage = 1; }
//       void createViews() override { setNavTitle(*navigationItem(), "我的订单"); addBackBarButtonItem(); ... }
//       void createEvents() override { loadPage(); }
//   };
//   nav->pushViewController(ui::makeController<OrderListScreen>(), true);
//
// init runs createFields, createViews and createEvents once, in that order,
// before the screen is pushed. Building into view() inside createViews loads
// the view there, so viewDidLoad (and loadData) run inside createViews.

#include <optional>

#include "platform/gfx/Color.hpp"
#include "platform/ui/ViewController.hpp"

class XFBaseViewController : public ui::ViewController {
public:
    void init() override;
    void viewDidLoad() override;

    // The image back button ("Item_nar_back") on the left; it pops this screen.
    void addBackBarButtonItem();
    // Pops this screen, animated.
    void backToPreViewController();
    // An empty, inert image button on the left, so no back button shows there.
    void setBackBarButtonItemNil();

    // These act on the bar of the stack the screen is in, so they do nothing
    // before the screen is pushed (from createViews of a screen not yet pushed).
    void setNavBarHidden(bool hidden);
    void setNavBarTintColor(const gfx::Color& color);
    // White titles in Arial bold.
    void setNavBarTitleColor();

protected:
    // Hooks; each does nothing here.
    virtual void createFields() {}
    virtual void createViews() {}
    virtual void createEvents() {}
    // Last in viewDidLoad: the first request for the screen's data.
    virtual void loadData() {}
    // The counterparts. The platform never unloads a view, so nothing calls
    // them; undo createEvents in the destructor.
    virtual void destroyFields() {}
    virtual void destroyViews() {}
    virtual void destroyEvents() {}

private:
    // A textless back item for the screen pushed on top of this one.
    void addNormalBackButton();
    void InitController();
};
