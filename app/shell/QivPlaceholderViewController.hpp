#pragma once
// A screen of another part of the app that is not there yet: it carries the
// screen's class name and title, so the way to it already works and shows
// where it leads.

#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

class QivPlaceholderViewController : public ui::ViewController {
public:
    void initWithName(const std::string& screenName, const std::string& title);
    void viewDidLoad() override;

    const std::string& screenName() const { return screenName_; }

    // The screen `screenName` from the app's start-up (ShellScreens), else a placeholder for it.
    static std::shared_ptr<ui::ViewController> screenNamed(const std::string& screenName, const std::string& title);

private:
    void back();

    std::string screenName_;
};
