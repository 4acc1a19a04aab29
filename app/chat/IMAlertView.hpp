#pragma once
// An alert whose button taps go to a callback instead of a delegate: the
// alert is its own delegate and hands the tapped index on. With a cancel
// title the cancel button is index 0 and the others follow from 1; without
// one the others start at 0.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/AlertView.hpp"

class IMAlertView : public ui::AlertView, public ui::AlertViewDelegate {
public:
    using CompletionBlock = base::Callback<void(int buttonIndex, IMAlertView& alertView)>;

    // Shows the alert; nothing, and null, when it would have no button at all.
    static std::shared_ptr<IMAlertView> showAlertWithTitle(const std::string& title, const std::string& message,
                                                           CompletionBlock block,
                                                           const std::optional<std::string>& cancelButtonTitle,
                                                           const std::vector<std::string>& otherButtonTitles);

    // Not shown yet.
    void initWithTitle(const std::string& title, const std::string& message, CompletionBlock block,
                       const std::optional<std::string>& cancelButtonTitle,
                       const std::vector<std::string>& otherButtonTitles);

    void alertView_clickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

private:
    CompletionBlock blockCallback_;
};
