#pragma once
// The system alert: title, message and buttons. With a cancel button it is
// index 0 and the others follow from 1; without one the others start at 0.
// A tap tells the delegate (held weakly; none just closes) and the handler,
// then the alert goes. Several may be shown; the newest is on top.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/detail/AlertQueue.hpp"

namespace ui {

class AlertView;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(AlertView&, int) {}
    virtual void alertView_willDismissWithButtonIndex(AlertView&, int) {}
    virtual void alertView_didDismissWithButtonIndex(AlertView&, int) {}
};

class AlertView : public detail::AlertPresentation {
public:
    using Handler = base::Callback<void(int index, AlertView& alert)>;

    AlertView();
    ~AlertView() override;

    void initWithTitle(const std::string& title, const std::string& message,
                       std::weak_ptr<AlertViewDelegate> delegate, const std::optional<std::string>& cancelButtonTitle,
                       const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message) { message_ = message; }
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Called with the index after the delegate (the block adapters' callback).
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    int firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    // The input fields of the text-input styles; null for other indexes.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    void show();
    bool isVisible() const { return isShown(); }
    // Closes as a tap would, without telling clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // detail::AlertPresentation
    std::string alertTitle() const override { return title_; }
    std::string alertMessage() const override { return message_; }
    void clickButton(int index) override;

protected:
    std::shared_ptr<View> makeOverlay(const gfx::Rect& bounds) override;

private:
    void keepAboveTheKeyboard(const std::shared_ptr<View>& overlay, const std::shared_ptr<View>& box);

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    Handler handler_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
};

}  // namespace ui
