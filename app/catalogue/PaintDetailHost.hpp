#pragma once
// What the sections of the goods detail ask of the screen that holds them:
// the sections build their part of the table's header and answer their own
// taps, and the screen keeps the navigation, the login gate, the spinners and
// the table.

#include <memory>
#include <string>

#include "app/model/ModelForward.hpp"

namespace ui {
class TableView;
class View;
class ViewController;
}  // namespace ui

class PaintDetailHost {
  public:
    virtual ~PaintDetailHost() = default;

    // True when a member is signed in; otherwise the login screen opens.
    virtual bool requireLogin() = 0;
    // Pushes `screen` on the detail's stack, bottom bar hidden by the caller.
    virtual void pushScreen(const std::shared_ptr<ui::ViewController>& screen) = 0;
    // The screen that presents sheets and alerts over itself.
    virtual std::shared_ptr<ui::ViewController> presenter() = 0;
    // "提交中..." over the table while a request changing something is out.
    virtual void onPushing() = 0;
    virtual void onPushed() = 0;
    // A text for 1.5 s over the screen's view, or over its table.
    virtual void showText(const std::string& text) = 0;
    virtual void showTextOverTable(const std::string& text) = 0;
    // The goods record loaded again, or only the table's rows shown again.
    virtual void reloadDetail() = 0;
    // The table dropped and the record loaded again, so the table and its
    // header are built anew as on the first load.
    virtual void rebuildDetail() = 0;
    virtual void reloadRows() = 0;
    // A painting went into the cart: the badge counts it.
    virtual void addedToCart() = 0;
};
