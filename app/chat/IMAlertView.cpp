#include "app/chat/IMAlertView.hpp"

std::shared_ptr<IMAlertView> IMAlertView::showAlertWithTitle(const std::string& title, const std::string& message,
                                                             CompletionBlock block,
                                                             const std::optional<std::string>& cancelButtonTitle,
                                                             const std::vector<std::string>& otherButtonTitles) {
    if (!cancelButtonTitle && otherButtonTitles.empty()) return nullptr;
    auto alert = std::make_shared<IMAlertView>();
    alert->initWithTitle(title, message, std::move(block), cancelButtonTitle, otherButtonTitles);
    alert->show();
    return alert;
}

void IMAlertView::initWithTitle(const std::string& title, const std::string& message, CompletionBlock block,
                                const std::optional<std::string>& cancelButtonTitle,
                                const std::vector<std::string>& otherButtonTitles) {
    blockCallback_ = std::move(block);
    auto self = std::static_pointer_cast<IMAlertView>(shared_from_this());
    ui::AlertView::initWithTitle(title, message, std::weak_ptr<ui::AlertViewDelegate>(self), std::nullopt);
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(*cancelButtonTitle));
    for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
}

void IMAlertView::alertView_clickedButtonAtIndex(ui::AlertView&, int buttonIndex) { blockCallback_(buttonIndex, *this); }
