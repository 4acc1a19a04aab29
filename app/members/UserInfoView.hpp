#pragma once
// The top of a member's main page: avatar, nickname with the sex icon, the
// verification mark, city and career, profile and the two follow counters. On
// the member's own page the corner shows the member's QR symbol; on another
// member's page a private-message entry and the follow button. The header only
// draws and opens the avatar full size: the page wires the other controls. It
// sets its own height (208.5 whatever the width).

#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/ui/View.hpp"

class IconButton;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class UserInfoView : public ui::View {
public:
    // The button tags the page reads: the follow button, the QR symbol.
    static constexpr int kFollowTag = 8888;
    static constexpr int kQrCodeTag = 9999;
    static constexpr const char* kFollowTitle = "关注";
    static constexpr const char* kUnfollowTitle = "取消关注";

    void initWithFrame(const gfx::Rect& frame) override;
    // Lays the whole header out anew for `member`, ending with its own height.
    void refleshView(const MemberModelPtr& member);

    void onClickImage();
    void showBigImgWithUrl(const std::string& url, const std::shared_ptr<ui::View>& parentView);

    // Whether `member` is the signed-in member (nobody signed in: never).
    static bool isOwn(const MemberModel& member);
    // The follow button's look for following (`following`) or not.
    static void styleFollowButton(ui::Button& button, bool following);
    // The signed-in member now follows the member shown, or no longer: the
    // button and the count of followers change at once.
    void followChanged(bool following);

    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::ImageView> vipView;
    std::shared_ptr<ui::Button> qrcodeView;
    std::shared_ptr<ui::Label> cityLable;
    std::shared_ptr<ui::Label> profileLable;
    std::shared_ptr<ui::Button> bgBt;
    std::shared_ptr<ui::Button> myFaverateBt;
    std::shared_ptr<ui::Button> faverateMeBt;
    std::shared_ptr<IconButton> chatWithMeBt;
    std::shared_ptr<ui::View> bottomLineView;
    std::shared_ptr<ui::ImageView> arrowView;
    MemberModelPtr curModel;
    std::vector<std::string> avatars;

private:
    // The two counters around their separator, clear of the follow button.
    void layoutCounters(double top);
    // The name and its badge centred, when nothing stands beside them.
    void centreNameAlone(double top);

    std::shared_ptr<ui::View> counterSeparator_;
};
