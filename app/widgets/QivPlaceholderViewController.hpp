#pragma once
// A screen of another part of the app that is not there yet: it carries the
// screen's class name and title, so the way to it already works and shows
// where it leads. It is an entry of the screen directory until its own work
// replaces it. Whatever the screen below hid, it shows the navigation bar with
// a way back, so the member is never stranded on it.

#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

class QivPlaceholderViewController : public ui::ViewController {
public:
    void initWithName(const std::string& screenName, const std::string& title);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::string& screenName() const { return screenName_; }

    // A new placeholder for `screenName` titled `title`.
    static std::shared_ptr<QivPlaceholderViewController> make(const std::string& screenName, const std::string& title);

private:
    void back();

    std::string screenName_;
};
