#include "app/feed/QivDynamicCommentViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/feed/DynamicCommentInfo.hpp"
#include "app/widgets/FeedCommentBar.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Window.hpp"

void QivDynamicCommentViewController::initWithModel(const SnsTracelogModelPtr& post) {
    init();
    tracelogModel_ = post;
}

QivDynamicCommentViewController::~QivDynamicCommentViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (containerView_) containerView_->removeFromSuperview();
}

void QivDynamicCommentViewController::viewDidLoad() {
    const auto bounds = view()->bounds();
    const double width = bounds.width();
    setTitle("查看全部动态回复");
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivDynamicCommentViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivDynamicCommentViewController::backButtonClicked)));
    observeKeyboard();

    contentView_ = ui::makeView<ui::ScrollView>({0, 0, width, bounds.height()});
    contentView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    contentView_->setBackgroundColor(gfx::Color::white());
    view()->addSubview(contentView_);

    header_ = ui::makeView<DynamicCommentInfo>({0, 0, width, 60});
    header_->refleshData(tracelogModel_, width);
    header_->headView()->addAction(base::bind(self, &QivDynamicCommentViewController::headViewClicked),
                                   ui::ControlEvents::TouchUpInside);
    header_->commentBt()->addAction(base::bind(self, &QivDynamicCommentViewController::commentBtClicked),
                                    ui::ControlEvents::TouchUpInside);
    contentView_->addSubview(header_);

    commentsView_ = ui::makeView<ui::View>({10, header_->frame().height(), width - 20, 0});
    commentsView_->setBackgroundColor(gfx::Color::fromWhite(0.93));
    contentView_->addSubview(commentsView_);
    comment_y0_ = comment_y_ = commentsView_->frame().origin.y + 4;
    refleshCommentListView(true);

    setUpPaging();
    contentView_->setRefreshHeader(ui::RefreshHeader::headerWithRefreshingBlock(
        base::bind(self, &QivDynamicCommentViewController::loadingDataOnePage)));
    contentView_->setRefreshFooter(ui::RefreshFooter::footerWithRefreshingBlock(
        base::bind(self, &QivDynamicCommentViewController::loadingDataMore)));
    loadingDataOnePage();
    addCommentView();
    markView_ = ui::makeView<MarkView>({0, 0, width, bounds.height()});
    markView_->setDelegate(weakSelf<MarkViewDelegate>());
    markView_->setHidden(true);
    view()->addSubview(markView_);
}

// The bar lives in the window while the page shows and leaves with it, so a
// page on the stack below keeps no bar of its own over another screen.
void QivDynamicCommentViewController::viewDidAppear(bool) {
    observeKeyboard();
    FeedCommentBar::showInWindow(containerView_);
}

void QivDynamicCommentViewController::viewDidDisappear(bool) {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    if (textView_) textView_->resignFirstResponder();
    if (containerView_) containerView_->removeFromSuperview();
}

void QivDynamicCommentViewController::observeKeyboard() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    auto self = weakSelf<QivDynamicCommentViewController>();
    auto shared = sharedSelf<QivDynamicCommentViewController>();
    center.addObserver(shared, ui::KeyboardWillShowNotification,
                       base::bind(self, &QivDynamicCommentViewController::keyboardWillShow));
    center.addObserver(shared, ui::KeyboardWillHideNotification,
                       base::bind(self, &QivDynamicCommentViewController::keyboardWillHide));
}

void QivDynamicCommentViewController::loadingDataOnePage() { paging_.reload(); }

void QivDynamicCommentViewController::loadingDataMore() { paging_.loadNextPage(); }

// A page that fails is asked again by the next pull.
void QivDynamicCommentViewController::setUpPaging() {
    auto self = weakSelf<QivDynamicCommentViewController>();
    paging_.setUp(self, PagedListRules{},
                  base::bind(self,
                             [](QivDynamicCommentViewController& s, int page, QivListBlock<SnsCommentModel> done,
                                QivFaileBlock failed) {
                                 const auto& post = s.tracelogModel_;
                                 SnsFriendModel::friends_trace_commentsWithcurpage(
                                     page, post ? post->trace_id : 0, post ? post->trace_memberid : 0,
                                     RequestHUD::spinner(s.weakSelf<QivDynamicCommentViewController>(), "加载中。。。"),
                                     std::move(done), std::move(failed));
                             }),
                  RequestHUD::hidingSpinner(self, [](QivDynamicCommentViewController& s, int page, bool replaced) {
                      s.refleshFinish(page);
                      s.refleshCommentListView(replaced);
                  }),
                  base::bind(self, [](QivDynamicCommentViewController& s, const base::Error&) {
                      s.contentView_->refreshHeader()->endRefreshing();
                      s.contentView_->refreshFooter()->endRefreshing();
                  }));
}

void QivDynamicCommentViewController::refleshFinish(int page) {
    if (page == 1) {
        contentView_->refreshHeader()->endRefreshing();
    } else {
        contentView_->refreshFooter()->endRefreshing();
    }
}

void QivDynamicCommentViewController::refleshCommentListView(bool replaced) {
    const double width = view()->bounds().width();
    if (replaced) {
        for (const auto& line : lines_) line->removeFromSuperview();
        lines_.clear();
        comment_y_ = comment_y0_;
    }
    auto delegate = weakSelf<DynamicCommentItemViewDelegate>();
    for (std::size_t i = lines_.size(); i < comments_.size(); ++i) {
        auto line = std::make_shared<DynamicCommentItemView>();
        line->initWithFrame_commentModel({14, comment_y_, width - 28, 0}, comments_[i]);
        line->setDelegate(delegate);
        contentView_->addSubview(line);
        lines_.push_back(line);
        comment_y_ += line->frame().height();
    }
    auto box = commentsView_->frame();
    commentsView_->setFrame({box.origin.x, box.origin.y, box.width(), comment_y_ - comment_y0_ + 4});
    contentView_->setContentSize({width, comment_y_});
}

void QivDynamicCommentViewController::addCommentView() {
    auto parts = FeedCommentBar::make(
        view()->bounds().width(), weakSelf<ui::GrowingTextViewDelegate>(),
        base::bind(weakSelf<QivDynamicCommentViewController>(), &QivDynamicCommentViewController::resignTextView));
    containerView_ = parts.container;
    textView_ = parts.textView;
    FeedCommentBar::showInWindow(containerView_);
}

void QivDynamicCommentViewController::growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) {
    FeedCommentBar::grow(*containerView_, view, height);
}

void QivDynamicCommentViewController::keyboardWillShow(const base::Notification& note) {
    FeedCommentBar::keyboardWillShow(containerView_, *view(), markView_, note);
}

void QivDynamicCommentViewController::keyboardWillHide(const base::Notification&) {
    FeedCommentBar::keyboardWillHide(*containerView_, *view(), *markView_);
}

void QivDynamicCommentViewController::markViewClicked() { closeKeyBoard(); }

void QivDynamicCommentViewController::closeKeyBoard() { view()->endEditing(true); }

void QivDynamicCommentViewController::commentBtClicked() {
    snsCommentModel_ = nullptr;
    textView_->setPlaceholder("请输入评论内容");
    textView_->becomeFirstResponder();
}

void QivDynamicCommentViewController::userCommentClicked(const SnsCommentModelPtr& comment) {
    if (!comment) return;
    snsCommentModel_ = comment;
    textView_->setPlaceholder("@" + DynamicCommentItemView::shownName(comment->trace_comments_member_info));
    textView_->becomeFirstResponder();
}

void QivDynamicCommentViewController::resignTextView() {
    view()->endEditing(true);
    textView_->resignFirstResponder();
    const std::string text = base::text::trim(textView_->text());
    if (text.empty()) {
        HUDHelper::addHUDInView(view(), "请输入评论内容", 1.0);
        return;
    }
    if (snsCommentModel_ && snsCommentModel_->comment_memberid == DataStore::curMemberId()) {
        HUDHelper::addHUDInView(view(), "不能对自己的评论进行回复", 1.0);
        return;
    }
    auto self = weakSelf<QivDynamicCommentViewController>();
    SnsCommentModel::trace_comment_addWithmember_id(
        DataStore::curMemberId(), tracelogModel_ ? tracelogModel_->trace_id : 0,
        snsCommentModel_ ? snsCommentModel_->comment_id : 0, text, RequestHUD::spinner(self, "评论中。。。"),
        RequestHUD::hidingSpinner(self,
                                  [](QivDynamicCommentViewController& s, const std::string&) {
                                      s.loadingDataOnePage();
                                      s.textView_->setText("");
                                  }),
        RequestHUD::failureText(self));
}

void QivDynamicCommentViewController::headViewClicked() {
    if (!tracelogModel_) return;
    auto page = ScreenDirectory::shared().memberMainPage(tracelogModel_->trace_memberid);
    if (page) page->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, page);
}

void QivDynamicCommentViewController::backButtonClicked() {
    view()->endEditing(true);
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    popScreen(*this);
}
