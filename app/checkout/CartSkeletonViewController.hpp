#pragma once
// The loading order each part of the cart follows once its view exists: the
// cart screen, its store blocks and their lines each fill in only the steps
// they need; the others stay empty.

#include "platform/ui/ViewController.hpp"

class CartSkeletonViewController : public ui::ViewController {
public:
    void viewDidLoad() override {
        initDatas();
        initViewAndWdigets();
        initEvent();
        relayout();
        addKVO();
        doMainAffair();
    }

protected:
    virtual void initDatas() {}
    // initView, then initWdigets.
    void initViewAndWdigets() {
        initView();
        initWdigets();
    }
    virtual void initView() {}
    virtual void initWdigets() {}
    virtual void initEvent() {}
    virtual void relayout() {}
    virtual void addKVO() {}
    virtual void doMainAffair() {}
};
