/*
 * Shows one post as a header over a list of its comments, loaded page by page. The first load, the
 * pulls and a sent comment all go through paging_, which asks loadingData for a page and then runs
 * the callbacks from setUpPaging that end the refresh and redraw the lines from comments_. Writing
 * is left to input_, which commentBtClicked opens for the post and userCommentClicked for a reply.
 * setUpPaging must come before the first load, and addCommentView before any use of input_.
 */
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
#include "app/widgets/PostActions.hpp"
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

// viewDidLoad draws the header from this post and asks for its comments, so call this before the
// view is loaded.
void QivDynamicCommentViewController::initWithModel(const SnsTracelogModelPtr& post) {
    init();
    tracelogModel_ = post;
}

QivDynamicCommentViewController::~QivDynamicCommentViewController() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void QivDynamicCommentViewController::viewDidLoad() {
    const auto bounds = view()->bounds();
    const double width = bounds.width();
    setTitle("查看全部动态回复");
    view()->setBackgroundColor(gfx::Color::white());
    // The page owns the views and helpers that hold these callbacks, so they get a weak reference;
    // a strong one would keep the page alive after it is popped.
    auto self = weakSelf<QivDynamicCommentViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivDynamicCommentViewController::backButtonClicked)));

    header_ = ui::makeView<DynamicCommentInfo>({0, 0, width, 60});
    header_->refleshData(tracelogModel_, width);
    header_->headView()->addAction(base::bind(self, &QivDynamicCommentViewController::headViewClicked),
                                   ui::ControlEvents::TouchUpInside);
    header_->commentBt()->addAction(base::bind(self, &QivDynamicCommentViewController::commentBtClicked),
                                    ui::ControlEvents::TouchUpInside);
    thread_.build(*view(), header_, base::bind(self, &QivDynamicCommentViewController::loadingDataOnePage),
                  base::bind(self, &QivDynamicCommentViewController::loadingDataMore));
    thread_.contentView()->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // Lays the list out once while comments_ is still empty, before the first answer arrives.
    refleshCommentListView(true);

    // The order counts: paging needs its callbacks before the first load, and input_ is null until
    // addCommentView has made it.
    setUpPaging();
    loadingDataOnePage();
    addCommentView();
    input_->listen();
}

// The bar lives in the window while the page shows and leaves with it, so a
// page on the stack below keeps no bar of its own over another screen.
void QivDynamicCommentViewController::viewDidAppear(bool) { input_->listen(); }

void QivDynamicCommentViewController::viewDidDisappear(bool) {
    input_->stopListening();
    input_->hide();
}

void QivDynamicCommentViewController::loadingDataOnePage() { paging_.reload(); }

void QivDynamicCommentViewController::loadingDataMore() { paging_.loadNextPage(); }

// Nobody replies to their own comment; a comment sent reads the comments
// again, and the post (the feed's own) shows it under its lines as the feed
// does with a comment written there.
void QivDynamicCommentViewController::addCommentView() {
    input_ = FeedCommentInput::make(
        sharedSelf<QivDynamicCommentViewController>(), {"请输入评论内容", "评论中。。。", 1.0, true},
        base::bind(weakSelf<QivDynamicCommentViewController>(),
                   [](QivDynamicCommentViewController& s, const SnsTracelogModelPtr& post,
                      const std::string& text, const SnsCommentModelPtr& answered) {
                       // The comment is written into the shared post first, then the list is read
                       // again. A comment on the post itself has no answered comment, as
                       // commentBtClicked starts it with null.
                       if (post) PostActions::addLocalComment(*post, text, answered);
                       s.loadingDataOnePage();
                   }));
}

// Called by paging_, which supplies the page number and both callbacks. The spinner shown here is
// taken away by the hidingSpinner wrapper in setUpPaging, so change the two together.
void QivDynamicCommentViewController::loadingData(int page, QivListBlock<SnsCommentModel> done,
                                                  QivFaileBlock failed) {
    const auto& post = tracelogModel_;
    // Without a post the request still goes out, with 0 for both ids.
    SnsFriendModel::friends_trace_commentsWithcurpage(
        page, post ? post->trace_id : 0, post ? post->trace_memberid : 0,
        RequestHUD::spinner(weakSelf<QivDynamicCommentViewController>(), "加载中。。。"), std::move(done),
        std::move(failed));
}

// A page that fails is asked again by the next pull.
void QivDynamicCommentViewController::setUpPaging() {
    auto self = weakSelf<QivDynamicCommentViewController>();
    // After a loaded page the pull that asked for it is ended before the lines are redrawn. A
    // failure brings only the error and no page number, so the refreshing is ended at both ends,
    // and the lines on show are left alone.
    paging_.setUp(self, PagedListRules{}, base::bind(self, &QivDynamicCommentViewController::loadingData),
                  RequestHUD::hidingSpinner(self, [](QivDynamicCommentViewController& s, int page, bool replaced) {
                      s.refleshFinish(page);
                      s.refleshCommentListView(replaced);
                  }),
                  base::bind(self, [](QivDynamicCommentViewController& s, const base::Error&) {
                      s.thread_.endAllRefreshing();
                  }));
}

// thread_ gets the number of comments and a function that makes the line for an index and a frame.
// That function captures the local delegate by reference, so it is good only until show returns
// and must not be stored.
void QivDynamicCommentViewController::refleshCommentListView(bool replaced) {
    auto delegate = weakSelf<DynamicCommentItemViewDelegate>();
    thread_.show(comments_.size(), replaced, [&](std::size_t i, const gfx::Rect& frame) {
        auto line = std::make_shared<DynamicCommentItemView>();
        line->initWithFrame(frame, comments_[i]);
        // Taps on a line come back through userCommentClicked; the weak delegate keeps a line from
        // owning the page.
        line->setDelegate(delegate);
        return line;
    });
}

void QivDynamicCommentViewController::closeKeyBoard() { view()->endEditing(true); }

// Null in place of a comment means that the text answers the post itself.
void QivDynamicCommentViewController::commentBtClicked() { input_->answer(nullptr, tracelogModel_); }

void QivDynamicCommentViewController::userCommentClicked(const SnsCommentModelPtr& comment) {
    // A null comment is dropped here, since passing it on would open the bar for a comment on the
    // post.
    if (comment) input_->answer(comment, tracelogModel_);
}

void QivDynamicCommentViewController::resignTextView() {
    view()->endEditing(true);
    input_->send();
}

void QivDynamicCommentViewController::headViewClicked() {
    if (!tracelogModel_) return;
    // Uses the member id stored on the post, so the page opens even when the post carries no
    // author info.
    auto page = ScreenDirectory::shared().memberMainPage(tracelogModel_->trace_memberid);
    if (page) page->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, page);
}

void QivDynamicCommentViewController::backButtonClicked() {
    view()->endEditing(true);
    // Posted by hand so that observers of the keyboard are told before the page is popped, even if
    // no field was being edited.
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    popScreen(*this);
}
