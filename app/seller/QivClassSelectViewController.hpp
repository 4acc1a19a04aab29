#pragma once
// The earlier class choice: the publishing terms first, then chained
// drop-downs, the top class (which is the kind of goods), its second-level
// class and, for originals, a third level. It ends where the picture list
// ends: the publishing page, or for a video the upload first.

#include <memory>

#include "app/model/GoodsClassModel.hpp"
#include "app/seller/QivFillInfoViewController.hpp"
#include "app/seller/QivPostVieoViewController.hpp"
#include "app/seller/QivQianyanViewController.hpp"
#include "app/widgets/DropDownView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ViewController.hpp"

class QivClassSelectViewController : public ui::ViewController, public GoodsClassDelegate {
public:
    static constexpr int kClassButtonTag = 100;

    void viewDidLoad() override;

    void getGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView& drop, int index) override;
    void getSecondGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView& drop, int index) override;
    void getThirdGoodsClassModel(const GoodsClassModelPtr& gcm, DropDownView& drop, int index) override;

    void hideDropView();
    void loadQianyan();
    void createFirstDrop();
    void jump2PImageWithClassModel(const GoodsClassModelPtr& gcm, int publishType);
    void jump2PVideoWithClassModel(const GoodsClassModelPtr& gcm, int publishType);
    void jump2PClothWithClassModel(const GoodsClassModelPtr& gcm, int publishType);
    void testclick();

    std::shared_ptr<DropDownView> firstDrop;
    std::shared_ptr<DropDownView> secondDrop;
    std::shared_ptr<DropDownView> thirdDrop;
    std::int64_t publishType = 0;
    std::int64_t curCategory = 0;
    GoodsClassModelPtr resaultGoodsClass;
    std::shared_ptr<QivQianyanViewController> qianyanVc;
    std::shared_ptr<QivPostVieoViewController> pVideoVc;
    std::shared_ptr<QivFillInfoViewController> fillInfoVc;
    // The nib's button with the tag 100: the class chosen last.
    std::shared_ptr<ui::Button> classButton;

private:
    std::shared_ptr<DropDownView> makeDrop(const gfx::Rect& frame, int dropType);
    void removeDrop(std::shared_ptr<DropDownView>& drop);
};
