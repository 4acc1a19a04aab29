#pragma once
// The login screen, shown by every screen that needs a signed-in member. This
// is its frame so far: the title and a way back; the account form comes with
// the login screen's own work.

#include <memory>

#include "platform/ui/ViewController.hpp"

class QivLoginViewControllerDelegate {
public:
    virtual ~QivLoginViewControllerDelegate() = default;
    // After a successful login, before the screen closes itself.
    virtual void loginSuccess() {}
};

class QivLoginViewController : public ui::ViewController {
public:
    void viewDidLoad() override;

    std::weak_ptr<QivLoginViewControllerDelegate> loginViewDelegate;

private:
    void close();
};
