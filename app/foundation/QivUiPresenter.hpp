#pragma once
// Shows the foundation's messages as the member sees them: the server-fault
// alert as a system alert, short messages as a light toast over the key window.

#include "app/foundation/QivPresenter.hpp"

class QivUiPresenter : public QivPresenter {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
    void showToast(const std::string& text, double seconds) override;
};
