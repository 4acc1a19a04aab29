#pragma once
// The system action sheet: buttons rising from the bottom of a view's window.
// The destructive button is index 0, the others follow, cancel comes last.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/detail/AlertQueue.hpp"

namespace ui {

class ActionSheet;

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(ActionSheet&, int) {}
    virtual void actionSheet_willDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void actionSheet_didDismissWithButtonIndex(ActionSheet&, int) {}
    // The sheet was closed by the system rather than a tap.
    virtual void actionSheetCancel(ActionSheet&) {}
};

class ActionSheet : public detail::AlertPresentation {
public:
    using Handler = base::Callback<void(int index, ActionSheet& sheet)>;

    ActionSheet();
    ~ActionSheet() override;

    void initWithTitle(const std::optional<std::string>& title, std::weak_ptr<ActionSheetDelegate> delegate,
                       const std::optional<std::string>& cancelButtonTitle,
                       const std::optional<std::string>& destructiveButtonTitle,
                       const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
    int firstOtherButtonIndex() const;

    // Over the window of `view` (the key window when it has none).
    void showInView(const std::shared_ptr<View>& view);
    bool isVisible() const { return isShown(); }
    void dismissWithClickedButtonIndex(int index, bool animated);
    // As the system closing it: actionSheetCancel, then dismissal with the cancel index.
    void cancel();

    // detail::AlertPresentation
    std::string alertTitle() const override { return title_; }
    std::string alertMessage() const override { return {}; }
    void clickButton(int index) override;

protected:
    std::shared_ptr<View> makeOverlay(const gfx::Rect& bounds) override;

private:
    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    Handler handler_;
    int destructiveIndex_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
};

}  // namespace ui
