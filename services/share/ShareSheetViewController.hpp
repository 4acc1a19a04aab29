#pragma once
// The share service's sheet: a panel rising over the presenting screen with
// one button a platform, in the order given, and "取消". A tap on a platform
// hands its name to the chooser and closes the sheet; "取消" only closes it.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
}

namespace share {

class ShareSheetViewController : public ui::ViewController {
public:
    using Chooser = base::Callback<void(const std::string& platform)>;

    // Names the service does not know are left out.
    void initWithPlatforms(std::vector<std::string> platforms, Chooser chooser);
    const std::vector<std::string>& platforms() const { return platforms_; }

    void viewDidLoad() override;

    // The button of a platform the sheet shows, else null.
    std::shared_ptr<ui::Button> buttonForPlatform(const std::string& platform) const;

private:
    void choose(const std::string& platform);
    void close();

    std::vector<std::string> platforms_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    Chooser chooser_;
};

}  // namespace share
