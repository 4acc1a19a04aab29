#pragma once
// Steps the seller centres and class choices share: the terms laid over a
// class choice, the next screen for a chosen class, and the check that the
// member is verified before publishing.

#include <memory>

#include "app/model/GoodsClassModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

class QivQianyanViewController;
class QivFillInfoViewController;
class QivPostVieoViewController;

namespace SellerSteps {

inline constexpr const char* kNotVerifiedText = "您现在不是v认证会员，请您先到“个人设置”提交认证信息";

// The terms page presented over `over`, which rejecting them pops.
std::shared_ptr<QivQianyanViewController> presentTerms(ui::ViewController& over);
// The publishing page of a class (ptype 0 painting, 2 original), pushed.
std::shared_ptr<QivFillInfoViewController> pushPublishingPage(ui::ViewController& from, const GoodsClassModelPtr& gcm,
                                                              int pType);
// The upload before a video is published, pushed.
std::shared_ptr<QivPostVieoViewController> pushVideoUpload(ui::ViewController& from, const GoodsClassModelPtr& gcm,
                                                           int pType);

// Pushes `screen` from `from` with the tab bar hidden.
void openHidingTabBar(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen);

// True when the stored member is verified (member_is_vip 1).
bool isVip();
// The stored record may be older than the member's verification: reads the
// member again under "同步数据中" in the key window; still not verified, the
// alert explains; verified now, `verified` runs. A failure says nothing.
void refreshVerification(std::weak_ptr<ui::ViewController> owner, base::Callback<void()> verified);

}  // namespace SellerSteps
