#pragma once
// A button that runs its block with itself on touch-up-inside: grey title
// normally, teal when selected, with a background picture per state.
//
//   auto more = myButton::buttonWithFrame({10, 10, 60, 30}, 14, "更多", ui::ButtonType::Custom,
//                                         "more_on", "more", base::bind(self, [](Screen& s, myButton&) { ... }));

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Callback.hpp"
#include "platform/ui/Button.hpp"

class myButton : public ui::Button {
public:
    using TempBlock = base::Callback<void(myButton& button)>;

    // A missing picture name (nullopt) sets no picture for that state.
    static std::shared_ptr<myButton> buttonWithFrame(const gfx::Rect& frame, int font, const std::string& title,
                                                     ui::ButtonType type,
                                                     const std::optional<std::string>& selectImage,
                                                     const std::optional<std::string>& image, TempBlock andBlock);
    void buttonClicked(myButton& sender);

    const TempBlock& tempBlock() const { return tempBlock_; }

private:
    TempBlock tempBlock_;
};
