/*
 * Shows one evaluation above its paged replies, with an input bar that rides on the keyboard to
 * send an answer. PagedList fills replies_, and CommentThread turns them into lines as pages
 * arrive. The bar sits in the key window, not in the screen's view, so it has to be added and
 * removed as the screen comes and goes. biaoshi_ holds the id of the reply being answered, 0
 * standing for the evaluation itself: a tap on a reply sets it, the keyboard's hiding clears it,
 * and sending reads it before the keyboard goes. resaultEvaluation must be set before the view
 * loads, because the header is filled then.
 */
#include "app/catalogue/QivGoodsDetailCommentController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "app/widgets/KeyboardRide.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Window.hpp"

// Repeats the removals of viewWillDisappear for a screen destroyed without it: the window holds
// the bar as well and would go on showing it.
QivGoodsDetailCommentController::~QivGoodsDetailCommentController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (containerView_) containerView_->removeFromSuperview();
}

void QivGoodsDetailCommentController::viewDidLoad() {
    const auto bounds = view()->bounds();
    const double width = bounds.width();
    setTitle("查看全部评论回复");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivGoodsDetailCommentController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivGoodsDetailCommentController::backButtonClicked)));
    biaoshi_ = 0;

    header_ = ui::makeView<QivCommentHeaderView>({0, 0, width, 60});
    header_->refleshData(resaultEvaluation, width);
    header_->commentBt()->addAction(base::bind(self, &QivGoodsDetailCommentController::commentBtClicked),
                                    ui::ControlEvents::TouchUpInside);
    thread_.build(*view(), header_, base::bind(self, &QivGoodsDetailCommentController::loadingDataOnePage),
                  base::bind(self, &QivGoodsDetailCommentController::loadingDataMore));

    // Has to precede the first load, since reload() relies on the request and the blocks handed
    // over here.
    setUpPaging();

    loadingDataOnePage();
    addCommentView();
    // Added after the thread so that it lies over it. It stays hidden until the keyboard comes up;
    // a tap on it then puts the keyboard away through markViewClicked.
    markView_ = ui::makeView<MarkView>({0, 0, width, bounds.height()});
    markView_->setDelegate(weakSelf<MarkViewDelegate>());
    markView_->setHidden(true);
    view()->addSubview(markView_);
}

void QivGoodsDetailCommentController::viewWillAppear(bool) {
    observeKeyboard();
    // On the first appearance addCommentView has normally placed the bar already, and the
    // superview check leaves it alone; on a return this puts back what viewWillDisappear took out.
    if (containerView_ && !containerView_->superview()) {
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(containerView_);
    }
}

void QivGoodsDetailCommentController::viewWillDisappear(bool) {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    // The bar lives in the window, not in this screen's view: it leaves with the screen.
    if (textView_) textView_->resignFirstResponder();
    if (containerView_) containerView_->removeFromSuperview();
}

void QivGoodsDetailCommentController::observeKeyboard() {
    auto& center = base::NotificationCenter::defaultCenter();
    // Earlier registrations go first, so that appearing again does not leave a handler registered
    // twice and run twice for one notification.
    center.removeObserver(this);
    auto self = weakSelf<QivGoodsDetailCommentController>();
    auto shared = sharedSelf<QivGoodsDetailCommentController>();
    center.addObserver(shared, ui::KeyboardWillShowNotification,
                       base::bind(self, &QivGoodsDetailCommentController::keyboardWillShow));
    center.addObserver(shared, ui::KeyboardWillHideNotification,
                       base::bind(self, &QivGoodsDetailCommentController::keyboardWillHide));
}

void QivGoodsDetailCommentController::loadingDataOnePage() { paging.reload(); }

void QivGoodsDetailCommentController::loadingDataMore() { paging.loadNextPage(); }

// The replies page by page under the spinner; a page that fails is asked again
// by the next pull.
void QivGoodsDetailCommentController::setUpPaging() {
    auto self = weakSelf<QivGoodsDetailCommentController>();
    // PagedList writes into replies_ through the reference it was built with, so the success block
    // only has to update the view: the page number goes to the thread to end its pull, and
    // `replaced` tells whether the old lines are dropped.
    paging.setUp(self, PagedListRules{}, base::bind(self, &QivGoodsDetailCommentController::loadingData),
                 RequestHUD::hidingSpinner(self,
                                           [](QivGoodsDetailCommentController& s, int page, bool replaced) {
                                               s.thread_.endRefreshing(page);
                                               s.refleshCommentListView(replaced);
                                           }),
                 base::bind(self, [](QivGoodsDetailCommentController& s, const base::Error&) {
                     // The error block is given no page number, so it ends every pull instead of a
                     // particular one.
                     s.thread_.endAllRefreshing();
                 }));
}

void QivGoodsDetailCommentController::loadingData(int page, QivListBlock<EvaluationModel> done,
                                                  QivFaileBlock failed) {
    EvaluationModel::goods_evaluation_respondsWithtarget_geval_id(
        resaultEvaluation ? resaultEvaluation->geval_id : 0, page,
        RequestHUD::spinner(weakSelf<QivGoodsDetailCommentController>(), "加载中。。。"), std::move(done),
        std::move(failed));
}

// Lines for the replies that have none yet; a first page lays them all anew.
void QivGoodsDetailCommentController::refleshCommentListView(bool replaced) {
    auto delegate = weakSelf<QivCommentViewDelegate>();
    // The lambda captures the local delegate by reference, so it is good only while show() runs
    // and must not be kept for later.
    thread_.show(replies_.size(), replaced, [&](std::size_t i, const gfx::Rect& frame) {
        auto line = std::make_shared<QivCommentView>();
        line->initWithFrame_commentModel(frame, replies_[i]);
        line->setDelegate(delegate);
        return line;
    });
}

void QivGoodsDetailCommentController::addCommentView() {
    const auto bounds = view()->bounds();
    const double width = bounds.width();
    // Starts wholly below the view: with a view 600 high the bar spans 640 to 680. The first hide
    // of the keyboard settles it at 604 to 644 instead, also out of sight.
    containerView_ = ui::makeView<ui::View>({0, bounds.height() + kBarHeight, width, kBarHeight});
    containerView_->setBackgroundColor(gfx::Color::fromWhite(0.93));
    containerView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    // The text view and the send button share the width: at 375 points the text runs from 10 to
    // 305 and the button from 315 to 365. A change of width goes to the text view alone.
    textView_ = ui::makeView<ui::GrowingTextView>({10, 5, width - 80, 25});
    textView_->setMinNumberOfLines(1);
    textView_->setMaxNumberOfLines(6);
    textView_->setReturnKeyType(ui::ReturnKeyType::Go);
    textView_->setFont(gfx::Font::system(13));
    textView_->setBackgroundColor(gfx::Color::white());
    textView_->setPlaceholder("请输入您的评论!");
    textView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    textView_->setDelegate(weakSelf<ui::GrowingTextViewDelegate>());
    containerView_->addSubview(textView_);

    auto send = ui::Button::buttonWithType(ui::ButtonType::Custom);
    send->setFrame({width - 60, 5, 50, 30});
    send->layer()->setBorderWidth(0.5);
    send->layer()->setBorderColor(gfx::Color::fromRGB(212, 214, 214));
    send->layer()->setCornerRadius(5);
    send->setBackgroundColor(gfx::Color::white());
    send->setTitle("发送", ui::ControlState::Normal);
    send->titleLabel()->setFont(gfx::Font::system(18));
    send->setTitleColor(gfx::Color::fromWhite(0.37), ui::ControlState::Normal);
    // The flexible top margin keeps the button at the bottom of the bar when a long text makes the
    // bar taller.
    send->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin);
    send->addAction(base::bind(weakSelf<QivGoodsDetailCommentController>(),
                               &QivGoodsDetailCommentController::resignTextView),
                    ui::ControlEvents::TouchUpInside);
    containerView_->addSubview(send);
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(containerView_);
}

void QivGoodsDetailCommentController::growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) {
    // Relies on being called before the text view takes its new height, as the old one is read
    // from its frame. Going from 25 to 41 gives 16: a bar at y 300, 40 high, moves to 284 and
    // becomes 56 high, its bottom still at 340.
    const double grown = height - view.frame().height();
    auto bar = containerView_->frame();
    bar.origin.y -= grown;
    bar.size.height += grown;
    containerView_->setFrame(bar);
}

// The bar rides with the keyboard, over its duration and curve, up to stand
// on it and down to rest 44 points under its own height: a bar grown with a
// long text stays partly in sight.
void QivGoodsDetailCommentController::keyboardWillShow(const base::Notification& note) {
    markView_->setHidden(false);
    view()->bringSubviewToFront(markView_);
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(containerView_);
    const auto info = ui::KeyboardInfo::fromNotification(note);
    // A notification without keyboard details falls back to the standard height, so the bar still
    // rises.
    const double keyboard = info ? info->frameEnd.height() : ui::Keyboard::kHeight;
    moveBar(note, view()->bounds().height() - keyboard);
}

void QivGoodsDetailCommentController::keyboardWillHide(const base::Notification& note) {
    markView_->setHidden(true);
    view()->endEditing(true);
    // The reply chosen by a tap counts only while the keyboard is up; what is typed next answers
    // the evaluation unless a reply is tapped again.
    biaoshi_ = 0;
    moveBar(note, view()->bounds().height() + kBarRestingDrop);
}

void QivGoodsDetailCommentController::moveBar(const base::Notification& note, double bottom) {
    // The height is read inside the block, so a grown bar is placed by its present size. With a
    // view 600 high and the keyboard down, bottom is 644: a bar of 40 goes to y 604, out of sight,
    // but one of 100 goes to 544 and shows 56 points. The block holds the bar itself and needs
    // nothing else of the screen.
    KeyboardRide::along(note, [bar = containerView_, bottom] {
        auto frame = bar->frame();
        frame.origin.y = bottom - frame.height();
        bar->setFrame(frame);
    });
}

void QivGoodsDetailCommentController::markViewClicked() { textView_->resignFirstResponder(); }

// Leaves biaoshi_ alone, counting on the 0 set by viewDidLoad or the last keyboard hide, so that
// the answer goes to the evaluation.
void QivGoodsDetailCommentController::commentBtClicked() {
    textView_->setPlaceholder("请输入评论内容");
    textView_->becomeFirstResponder();
}

void QivGoodsDetailCommentController::userCommentClicked(const EvaluationModelPtr& reply) {
    if (!reply) return;
    // The target is kept by id only; the name in the placeholder is a hint to the user and is not
    // part of the text sent.
    biaoshi_ = reply->geval_id;
    textView_->setPlaceholder(std::string("@").append(QivCommentView::shownName(reply->evaler_info)));
    textView_->becomeFirstResponder();
}

void QivGoodsDetailCommentController::resignTextView() {
    // Trimmed first, so a text of nothing but blanks is turned away as empty.
    const std::string text = base::text::trim(textView_->text());
    if (text.empty()) {
        HUDHelper::addHUDInView(view(), "请输入评论内容", 1.0);
        return;
    }
    // Compares the member with the evaluation's author, not with the writer of the tapped reply,
    // so the author is stopped from answering anyone in this thread.
    const auto& author = resaultEvaluation ? resaultEvaluation->evaler_info : nullptr;
    if (author && author->member_id == DataStore::curMemberId()) {
        HUDHelper::addHUDInView(view(), "不能对自己的评论进行回复", 1.0);
        return;
    }
    // Must be read before the keyboard is dismissed, because keyboardWillHide sets biaoshi_ to 0.
    // With evaluation 12 and a tap on reply 57 the target is 57; without a tap it is 12.
    const int target = biaoshi_ != 0 ? biaoshi_ : (resaultEvaluation ? resaultEvaluation->geval_id : 0);
    textView_->resignFirstResponder();
    auto self = weakSelf<QivGoodsDetailCommentController>();
    EvaluationModel::to_responds_addWithkey(
        DataStore::curMemberKey(), target, text, resaultGoods ? resaultGoods->goods_id : 0,
        RequestHUD::spinner(self, "评论中..."),
        RequestHUD::hidingSpinner(self,
                                  [](QivGoodsDetailCommentController& s, const std::string&) {
                                      // Starts again from the first page, as the replies held were
                                      // fetched before this one was sent. The typed text is
                                      // cleared only here, so a failed request leaves it in the
                                      // bar.
                                      s.loadingDataOnePage();
                                      s.textView_->setText("");
                                  }),
        RequestHUD::failureText(self));
}

void QivGoodsDetailCommentController::backButtonClicked() {
    view()->endEditing(true);
    // Posted by hand so that keyboardWillHide runs before the pop even when no keyboard is up,
    // hiding the mark view and lowering the bar.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
