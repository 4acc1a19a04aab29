#pragma once
// Where the foundation's messages meet the screen. The user-interface layer
// installs a presenter at start (alerts and toasts drawn as views); until one is
// installed the messages go to the log, so code below the screens can always
// tell the member something. Tests install a recording presenter.

#include <memory>
#include <string>

class QivPresenter {
public:
    virtual ~QivPresenter() = default;

    // A system alert with one button and no delegate, shown at once.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::string& button) = 0;
    // A light toast over the key window, dismissed after `seconds`.
    virtual void showToast(const std::string& text, double seconds) = 0;

    // The presenter in force; a logging one until install() is called (and again
    // at the start of each test).
    static QivPresenter& current();
    // Null puts the logging presenter back.
    static void install(std::shared_ptr<QivPresenter> presenter);
};
