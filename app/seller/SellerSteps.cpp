/*
 * Carries a seller from a chosen goods class to the next screen. The functions that build a screen
 * fill in its fields before showing it and return it to the caller. Nothing is stored here: isVip
 * reads the member record in DataStore, while refreshVerification asks MemberModel again with the
 * stored key and lets the answer decide between `verified` and an alert.
 */
#include "app/seller/SellerSteps.hpp"

#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "app/seller/QivPostVieoViewController.hpp"
#include "app/seller/QivQianyanViewController.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Storyboard.hpp"
#include "platform/ui/Window.hpp"

namespace SellerSteps {

std::shared_ptr<QivQianyanViewController> presentTerms(ui::ViewController& over) {
    auto terms = std::dynamic_pointer_cast<QivQianyanViewController>(
        ui::Storyboard::named("QianyanStoryboard").instantiate("320"));
    // The cast also gives null when the scene is of another class. Nothing is presented then, so
    // callers must be ready for a null result.
    if (!terms) return nullptr;
    // The back link is weak, so the terms page does not keep the screen beneath it alive.
    terms->pvc = over.weakSelf<ui::ViewController>();
    over.presentViewController(terms, true);
    return terms;
}

std::shared_ptr<QivFillInfoViewController> pushPublishingPage(ui::ViewController& from, const GoodsClassModelPtr& gcm,
                                                              int pType) {
    auto page = ui::makeController<QivFillInfoViewController>();
    page->pType = pType;
    page->gcm = gcm;
    pushScreen(from, page);
    return page;
}

std::shared_ptr<QivPostVieoViewController> pushVideoUpload(ui::ViewController& from, const GoodsClassModelPtr& gcm,
                                                           int pType) {
    auto upload = ui::makeController<QivPostVieoViewController>();
    upload->gcm = gcm;
    upload->pType = pType;
    pushScreen(from, upload);
    return upload;
}

void openHidingTabBar(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    // Set ahead of the push, because the flag takes effect when the screen goes onto the
    // navigation stack.
    screen->setHidesBottomBarWhenPushed(true);
    pushScreen(from, screen);
}

bool isVip() {
    auto member = DataStore::getCurMember();
    // No stored member counts as not verified, and so does a member_is_vip other than 1.
    return member && member->member_is_vip == 1;
}

namespace {

std::shared_ptr<ui::Window> gateWindow() { return ui::Application::sharedApplication().keyWindow(); }

}  // namespace

void refreshVerification(std::weak_ptr<ui::ViewController> owner, base::Callback<void()> verified) {
    MemberModel::member_infoWithkey(
        DataStore::curMemberKey(),
        base::bind(owner, [] {
            if (auto window = gateWindow()) HUDHelper::addHUDProgressInView(window, "同步数据中");
        }),
        base::bind(owner, [verified](const std::shared_ptr<MemberModel>& member) {
            // The progress goes first, so neither the alert nor a screen opened by `verified`
            // appears beneath it.
            if (auto window = gateWindow()) HUDHelper::hideAllHUDsForView(window, true);
            // A successful answer without a member falls through to the same alert as an
            // unverified one.
            if (member && member->member_is_vip == 1) {
                verified();
                return;
            }
            auto alert = std::make_shared<ui::AlertView>();
            alert->initWithTitle("提示", kNotVerifiedText, {}, "确定");
            alert->show();
        }),
        base::bind(owner, [](const base::Error&) {
            if (auto window = gateWindow()) HUDHelper::hideAllHUDsForView(window, true);
        }));
}

}  // namespace SellerSteps
