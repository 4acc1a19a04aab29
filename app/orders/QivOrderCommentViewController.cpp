#include "app/orders/QivOrderCommentViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/OrderModel.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/ui/KeyboardManager.hpp"
#include "platform/ui/NavigationItem.hpp"

namespace {

const gfx::Color kCommentLine = gfx::Color(0.89, 0.89, 0.89, 1);

}  // namespace

QivOrderCommentViewController::~QivOrderCommentViewController() {
    if (auto loaded = viewIfLoaded()) ui::KeyboardManager::sharedManager().unregisterView(*loaded);
}

void QivOrderCommentViewController::initWithOrderModel(const OrderModelPtr& order) {
    ui::ViewController::init();
    orderModel_ = order;
}

void QivOrderCommentViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle("买家评论");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivOrderCommentViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivOrderCommentViewController::back)));
    setAutomaticallyAdjustsScrollViewInsets(false);
    const double w = view()->bounds().width();

    auto topLine = ui::makeView({0, 94, w, 1});
    topLine->setBackgroundColor(kCommentLine);
    view()->addSubview(topLine);
    textView = ui::makeView<ui::TextView>({23, 95, w - 46, 60});
    textView->setScrollEnabled(false);
    textView->setBackgroundColor(gfx::Color::clear());
    textView->setTextColor(gfx::Color(0.38, 0.38, 0.38, 1));
    textView->setFont(DVUtils::getFontWithPX(20));
    view()->addSubview(textView);
    tripsLable = ui::makeView<ui::Label>({23, 103, 200, 17});
    tripsLable->setBackgroundColor(gfx::Color::clear());
    tripsLable->setText("请对您购买的商品做出评价");
    tripsLable->setTextColor(gfx::Color(0.71, 0.71, 0.71, 1));
    tripsLable->setFont(DVUtils::getFontWithPX(20));
    view()->addSubview(tripsLable);
    auto bottomLine = ui::makeView({0, textView->frame().maxY(), w, 1});
    bottomLine->setBackgroundColor(kCommentLine);
    view()->addSubview(bottomLine);

    submitButton = ui::makeView<ui::Button>({(w - 95) / 2, bottomLine->frame().maxY() + 30, 95, 34});
    submitButton->setBackgroundColor(gfx::Color(0.33, 0.69, 0.73, 1));
    submitButton->setTitle("提交评论", ui::ControlState::Normal);
    submitButton->setTitleColor(gfx::Color::white(), ui::ControlState::Normal);
    submitButton->titleLabel()->setFont(DVUtils::getFontWithPX(24));
    submitButton->addAction(base::bind(self, &QivOrderCommentViewController::submitBtClicked),
                            ui::ControlEvents::TouchUpInside);
    view()->addSubview(submitButton);

    toolbar_ = createToolbar();
    for (const auto& subview : view()->subviews()) {
        if (auto field = std::dynamic_pointer_cast<ui::TextView>(subview)) {
            field->setDelegate(weakSelf<ui::TextViewDelegate>());
            field->setInputAccessoryView(toolbar_);
        }
    }
    ui::KeyboardManager::sharedManager().registerView(view());
}

std::shared_ptr<QivDoneToolbar> QivOrderCommentViewController::createToolbar() {
    return QivDoneToolbar::make(view()->bounds().width(), view());
}

void QivOrderCommentViewController::back() { popScreen(*this); }

void QivOrderCommentViewController::textFieldDone() { toolbar_->textFieldDone(); }

bool QivOrderCommentViewController::textViewShouldBeginEditing(ui::TextView&) {
    tripsLable->setHidden(true);
    return true;
}

bool QivOrderCommentViewController::textViewShouldEndEditing(ui::TextView& view) {
    if (view.text().empty()) tripsLable->setHidden(false);
    return true;
}

bool QivOrderCommentViewController::textView_shouldChangeTextInRange(ui::TextView& view, base::text::Range,
                                                                    const std::string& text) {
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void QivOrderCommentViewController::submitBtClicked() {
    const std::string comment = textView->text();
    if (comment.empty()) {
        HUDHelper::addHUDInView(view(), "请输入评论内容", 1.0);
        return;
    }
    if (!orderModel_) return;
    auto self = weakSelf<QivOrderCommentViewController>();
    OrderModel::member_evaluation_addWithkey(
        DataStore::curMemberKey(), orderModel_->order_id, comment, RequestHUD::spinner(self, "操作中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [](QivOrderCommentViewController& s, const std::string&) {
                                      s.orderModel_->evaluation_state = 1;
                                      base::NotificationCenter::defaultCenter().post(kOrderListReload);
                                      s.back();
                                  }),
        RequestHUD::failureText(self));
}
