#pragma once
// The seller centre, "发布类别": how many of the seller's orders wait to be
// shipped and how many refunds are open (asked each time it shows), and six
// entries: publish a painting, a video or an original (verified members only),
// and the seller's paintings, videos and originals on sale. Every entry wants
// a signed-in member.

#include <memory>

#include "app/foundation/IconButton.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

class QivNewPublishSelectClassViewController;
class QivPublishSellDrawViewController;

class QivNewPublishViewController : public ui::ViewController {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Counters of orders to ship and open refunds.
    void requestData();
    // True with a signed-in member; otherwise the login screen is pushed.
    bool isLogin();
    bool isVip() const;

    void orderMrgBtnClick();
    void tuikuanBtnClick();
    void publishDrawButtonClicked();
    void publishVideoButtonClicked();
    void publishYCButtonClicked();
    void onSellDrawButtonClicked();
    void onSellVideoButtonClicked();
    void onSellYCButtonClicked();
    void buttonClickEvent();

    std::weak_ptr<ui::View> headerView;
    std::weak_ptr<ui::Label> orderCountLabel;
    std::weak_ptr<ui::Label> tuikuanCountLabel;
    // The order and refund entries below the six.
    std::shared_ptr<ui::Button> orderMrgBtn;
    std::shared_ptr<ui::Button> tuikuanBtn;

    std::shared_ptr<IconButton> publishDrawButton;
    std::shared_ptr<IconButton> publishVideoButton;
    std::shared_ptr<IconButton> publishYCButton;
    std::shared_ptr<IconButton> onSellDrawButton;
    std::shared_ptr<IconButton> onSellVideoButton;
    std::shared_ptr<IconButton> onSellYCButton;

    std::shared_ptr<QivNewPublishSelectClassViewController> publishSelectClassVc;
    std::shared_ptr<QivPublishSellDrawViewController> MyImagesvc;

private:
    void buildStoryboardScene();
    void buildEntries();
    // The verification gate, then the class choice of the kind.
    void publish(int publishType);
};
