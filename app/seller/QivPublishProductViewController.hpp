#pragma once
// The earlier seller centre: the three publishing entries (each opening the
// class drop-downs, after the same login and verification gates, where a
// member verified by the refresh goes straight on), all five counters of the
// seller's record, the lists on sale, orders and refunds, and a cart button
// with the count of the member's cart.

#include <memory>

#include "app/seller/QivClassSelectViewController.hpp"
#include "app/seller/QivPublishSellDrawViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/ViewController.hpp"

class QivPublishProductViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    bool isLogin();
    bool isVip() const;

    void PublishImageBTNClick();
    void PublishVideoBTNClick();
    void PublishClothBTNClick();
    void MyOrderBtnClick();
    void MyRefoundBtnClick();
    void MyImagesBtnClick();
    void MyVideosBtnClick();
    void MyClothesBtnClick();
    void jumpToShopcat();
    void buttonClickEvent();

    std::shared_ptr<ui::Button> drawBtn, videoBtn, clotingBtn;
    std::shared_ptr<ui::ImageView> drawImg, videoImg, clotingImg;
    std::shared_ptr<ui::Label> drawLabel, videlLabel, clothingLabel;
    std::shared_ptr<ui::Label> onsellDrawNumLabel, onsellVideoNumLabel, onsellClothingNumLabel, orderManageNumLabel,
        RefundNumLabel;
    std::shared_ptr<ui::ScrollView> atcScrollV;
    std::shared_ptr<ui::Label> tipsLabel;
    std::shared_ptr<QivClassSelectViewController> selectClassesVc;
    std::shared_ptr<QivPublishSellDrawViewController> MyImagesvc;
    std::shared_ptr<ui::ViewController> cartVc;

private:
    void buildScene();
    void setRightButton();
    void requestCounters();
    void requestCart();
    void publish(void (QivPublishProductViewController::*entry)());
    std::shared_ptr<ui::Label> counterRow(double y, const char* title, void (QivPublishProductViewController::*action)());
};
