#pragma once
// The mine page's header: the signed-in member's avatar, name, VIP badge,
// balance and dorlo count (or a prompt and a login button for a visitor),
// above two rows of three shortcut tiles. It acts on nothing itself: every tap
// goes to its delegate, the page.

#include <memory>
#include <string>

#include "app/foundation/IconButton.hpp"
#include "app/model/ModelForward.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class MineHeadViewDelegate {
public:
    virtual ~MineHeadViewDelegate() = default;
    virtual void loginButtonClicked() = 0;
    virtual void shopCardButtonClicked() = 0;
    virtual void likeButtonClicked() = 0;
    virtual void orderButtonClicked() = 0;
    virtual void balanceBtClicked() = 0;
    virtual void enterMain() = 0;
    virtual void videoButtonClicked() = 0;
    virtual void quanButtonClicked() = 0;
    virtual void addressButtonClicked() = 0;
};

class MineHeadView : public ui::View {
public:
    static constexpr double kHeight = 282;

    // Built for the member stored at this moment.
    void initWithFrame(const gfx::Rect& frame) override;
    void setMineHeadViewDelegate(std::weak_ptr<MineHeadViewDelegate> delegate) {
        mineHeadViewDelegate_ = std::move(delegate);
    }
    // The member's details, or the visitor's prompt for none.
    void refleshData(const MemberModelPtr& member);
    void updateShopCard(const std::string& name) { shopCardButton->updateName(name); }
    void updateLike(const std::string& name) { likeButton->updateName(name); }
    void updateVideo(const std::string& video, const std::string& quan);

    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::ImageView> levelView;
    std::shared_ptr<ui::Label> balanceLable;
    std::shared_ptr<ui::Label> dorloLable;
    std::shared_ptr<ui::Label> loginTripLable;
    std::shared_ptr<ui::Button> loginButton;
    std::shared_ptr<ui::Button> balanceButton;
    std::shared_ptr<IconButton> shopCardButton;
    std::shared_ptr<IconButton> likeButton;
    std::shared_ptr<IconButton> orderlikeButton;
    std::shared_ptr<IconButton> videoButton;
    std::shared_ptr<IconButton> quanButton;
    std::shared_ptr<IconButton> addressButton;

private:
    void buildMemberArea();
    void buildVisitorArea();
    void fillMember(const MemberModel& member);
    void fillVisitor();
    std::shared_ptr<IconButton> addTile(const char* icon, const char* name, gfx::Size iconSize, gfx::Rect frame,
                                        void (MineHeadViewDelegate::*tap)());
    void tell(void (MineHeadViewDelegate::*tap)());

    std::weak_ptr<MineHeadViewDelegate> mineHeadViewDelegate_;
};
