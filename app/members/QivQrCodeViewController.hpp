#pragma once
// The member's QR card, "我的二维码": avatar, nickname, sex, city and career
// above a large QR symbol of the signed-in member, with the hint to scan it.
// A member who scans the symbol lands on this member's main page. The member
// pages open it from the member's own page only, so the record given and the
// signed-in member are the same member.

#include <memory>

#include "app/model/ModelForward.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class QivQrCodeViewController : public ui::ViewController {
public:
    void initWithMemberModel(MemberModelPtr memberModel);
    void viewDidLoad() override;
    void backButtonClicked();

    MemberModelPtr memberModel;
    std::shared_ptr<ui::ScrollView> contentView;
    std::shared_ptr<ui::ImageView> headView;
    std::shared_ptr<ui::Label> nameLable;
    std::shared_ptr<ui::Label> cityLable;
    std::shared_ptr<ui::Label> positionLable;
    std::shared_ptr<ui::ImageView> sexView;
    std::shared_ptr<ui::ImageView> qrCodeView;
};
