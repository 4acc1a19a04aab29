/*
 * Runs the feed screen: loads posts page by page into one list, shows them in a table under a row
 * of action tiles, and carries out what is tapped on a post. Loads go through the pager, which
 * fills dataArray_ and ends in didArrive or didFail. Each table reload measures all posts again
 * before their rows are drawn. operateModel_ carries the current post from a tap to the later
 * answer of an alert or the input bar. Callbacks hold the screen weakly, and viewDidLoad must
 * build the table, pager and input bar before the other methods use them.
 */
#include "app/feed/QivArtCirclesViewController.hpp"

#include "app/QivCore/RequestHUD.hpp"
#include "app/widgets/FeedCommentBar.hpp"
#include "app/feed/QivArtCircleHeaderView.hpp"
#include "app/feed/QivArticleCommentTableViewCell1.hpp"
#include "app/feed/QivDynamicCommentViewController.hpp"
#include "app/feed/RealeasActivityViewController.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/foundation/UIAlertView+Block.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/PostActions.hpp"
#include "app/widgets/MemberQrCode.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/NavigationBar.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/TabBar.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/Window.hpp"

QivArtCirclesViewController::~QivArtCirclesViewController() {
    // Drops what is still registered, including the deleted-post observer, which viewWillDisappear
    // leaves in place.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void QivArtCirclesViewController::init() {
    ui::ViewController::init();
    setTitle("朋友圈");
    // The header's tiles stand below the navigation bar, not under it.
    setEdgesForExtendedLayout(ui::RectEdges::None);
}

void QivArtCirclesViewController::addCommentView() {
    input_ = FeedCommentInput::make(
        sharedSelf<QivArtCirclesViewController>(), {"请输入评论内容", "评论中。。。"},
        base::bind(weakSelf<QivArtCirclesViewController>(),
                   [](QivArtCirclesViewController& s, const SnsTracelogModelPtr& post,
                      const std::string& text, const SnsCommentModelPtr& answered) {
                       // The post the comment was sent to, whatever was tapped meanwhile.
                       s.operateModel_ = post;
                       // This method takes its post from operateModel_, so the assignment above
                       // has to come first.
                       s.handleCommenViewReflesh(text, answered);
                   }));
}

void QivArtCirclesViewController::viewDidLoad() {
    const auto bounds = view()->bounds();
    view()->setBackgroundColor(gfx::Color::white());
    setTitle("朋友圈");
    auto self = weakSelf<QivArtCirclesViewController>();

    mTableView_ = ui::makeView<ui::TableView>({0, 0, bounds.width(), bounds.height()});
    mTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The screen owns the table, so the table is handed weak references back; strong ones could
    // keep both alive in a cycle.
    mTableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView_->setBackgroundColor(gfx::Color::clear());
    mTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView_->setSeparatorInset({});
    mTableView_->setLayoutMargins({});
    // Stays hidden until the first load ends; didArrive and didFail both show it, so a new way of
    // ending a load must do so too.
    mTableView_->setHidden(true);
    mTableView_->setTableFooterView(ui::makeView<ui::View>());
    mTableView_->registerClass<QivArticleCommentTableViewCell1>(QivArticleCommentTableViewCell1::kReuseIdentifier);
    view()->addSubview(mTableView_);

    headerView_ = ui::makeView<QivArtCircleHeaderView>({0, 0, bounds.width(), kHeaderHeight});
    headerView_->bindDataWithArr(createTableHeaderView(),
                                 base::bind(self, &QivArtCirclesViewController::clickHeaderBtnWithTitle));
    mTableView_->setTableHeaderView(headerView_);

    // The pager needs its loader and callbacks before the refresh controls or the first load below
    // can use it.
    setUpPaging();
    mTableView_->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &QivArtCirclesViewController::loadingOnePage)));
    mTableView_->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &QivArtCirclesViewController::loadingMoreData)));

    // Without a login nothing is requested here; loginSuccess starts the first page once the
    // member has signed in.
    if (DataStore::isLogin()) {
        loadingOnePage();
    } else {
        login();
    }

    // viewDidAppear, viewWillDisappear and closeKeyBoard use input_ without a null check, so it
    // must exist by the end of viewDidLoad.
    addCommentView();
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivArtCirclesViewController>(), kReloadNotification,
        base::bind(self, [](QivArtCirclesViewController& s, const base::Notification&) { s.loadingOnePage(); }));
    // The host's ended show offers its replay at once, without a pull.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivArtCirclesViewController>(), LiveShowModel::kShowEndedNotification,
        base::bind(self, [](QivArtCirclesViewController& s, const base::Notification&) { s.reloadQuietly(); }));
    // A post deleted on another page (the member's own) goes from the feed too,
    // heard while the feed is away: a pull that fails must not leave it showing.
    base::NotificationCenter::defaultCenter().addObserver(
        sharedSelf<QivArtCirclesViewController>(), PostActions::kPostDeletedNotification,
        base::bind(self, [](QivArtCirclesViewController& s, const base::Notification& note) {
            const auto id = note.userInfo().value("trace_id", base::Value(0));
            // A note without the id falls back to 0 and passes this test, then removes only posts
            // whose trace_id is 0. An id of another type is ignored.
            if (!id.is_number_integer()) return;
            // Matched by id, since the other page may hold a different object for the same post.
            // erase_if returns how many went, so the table reloads only when the list changed.
            if (std::erase_if(s.dataArray_, [&](const SnsTracelogModelPtr& post) {
                    return post && post->trace_id == id.get<int>();
                }) > 0) {
                s.mTableView_->reloadData();
            }
        }));
}

// The titles are also the keys that clickHeaderBtnWithTitle compares, so a title changed here must
// be changed there as well, or its tile does nothing.
std::vector<base::Value> QivArtCirclesViewController::createTableHeaderView() {
    return {{{"img", "pyq_search.png"}, {"title", "添加好友"}},
            {{"img", "pyq_saoyisao.png"}, {"title", "扫一扫"}},
            {{"img", "pyq_zhibo.png"}, {"title", "视频直播"}},
            {{"img", "pyq_fabu.png"}, {"title", "发朋友圈"}}};
}

void QivArtCirclesViewController::login() {
    QivLoginViewController::presentLogin(*this, weakSelf<QivLoginViewControllerDelegate>());
}

void QivArtCirclesViewController::loginSuccess() { loadingOnePage(); }

void QivArtCirclesViewController::viewWillAppear(bool) {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // Another member signed in while the feed stayed in its tab: the last
    // member's posts go at once and the new member's first page comes.
    if (DataStore::isLogin() && shownFor_ != 0 && shownFor_ != DataStore::curMemberId()) {
        // Emptying the list first also makes the coming load count as a first one, so it runs
        // under the spinner. shownFor_ is 0 until the first request, which keeps the first
        // appearance from loading twice.
        dataArray_.clear();
        if (mTableView_) mTableView_->reloadData();
        loadingOnePage();
    }
    // A post's comments page shares the post: what was written there shows here on return.
    if (mTableView_ && !dataArray_.empty()) mTableView_->reloadData();
    // A visitor who is not signed in is sent to the first tab, and its tab bar is shown in case a
    // pushed screen had hidden it.
    if (!DataStore::isLogin()) {
        if (auto tabs = tabBarController()) {
            tabs->setSelectedIndex(0);
            tabs->tabBar()->setHidden(false);
        }
    }
}

void QivArtCirclesViewController::viewDidAppear(bool) {
    // Paired with stopListening in viewWillDisappear, so the input bar follows the keyboard only
    // while this screen is in front.
    input_->listen();
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    if (auto tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}

// The reload notification stays unheard once the feed has been left, as the
// keyboard does until the feed shows again.
void QivArtCirclesViewController::viewWillDisappear(bool) {
    // Removal is by name: the deleted-post observer must survive, because posts can be deleted
    // while another screen is in front.
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this, kReloadNotification);
    center.removeObserver(this, LiveShowModel::kShowEndedNotification);
    input_->stopListening();
}

// --- Paging

void QivArtCirclesViewController::setUpPaging() {
    auto self = weakSelf<QivArtCirclesViewController>();
    PagedListRules rules;
    rules.failedPage = PagedListRules::FailedPage::staysQuiet;
    // paging_ was constructed over dataArray_, so an arriving page changes the table's own list
    // and didArrive has only to redraw.
    paging_.setUp(
        self, rules,
        base::bind(self,
                   [](QivArtCirclesViewController& s, int page, QivListBlock<SnsTracelogModel> done,
                      QivFaileBlock failed) {
                       // Decided before the request and kept for didArrive. With 0 or 1 posts
                       // listed the spinner shows; with 2 or more it does not, and a quiet load
                       // never shows it.
                       s.loadingUnderSpinner_ = !s.quietNextLoad_ && s.dataArray_.size() <= 1;
                       // The quiet flag covers one load only; left set, it would suppress the
                       // spinner of later loads too.
                       s.quietNextLoad_ = false;
                       // Stays empty when no spinner is wanted, and is passed on as it is.
                       QivStartBlock start;
                       if (s.loadingUnderSpinner_) {
                           start = RequestHUD::spinner(s.weakSelf<QivArtCirclesViewController>(), "加载中。。。");
                       }
                       // Noted when the request is made, not when it is answered, so
                       // viewWillAppear compares the current member with the one last asked for.
                       s.shownFor_ = DataStore::curMemberId();
                       SnsFriendModel::member_friends_traceWithkey(DataStore::curMemberKey(), page,
                                                                   DataStore::curMemberId(), std::move(start),
                                                                   std::move(done), std::move(failed));
                   }),
        base::bind(self, &QivArtCirclesViewController::didArrive),
        base::bind(self, &QivArtCirclesViewController::didFail));
}

void QivArtCirclesViewController::loadingOnePage() { paging_.reload(); }

// Under no spinner, so the word the publishing screen left on the feed stays.
void QivArtCirclesViewController::reloadQuietly() {
    // Must be set before the reload, since the loader reads and clears it.
    quietNextLoad_ = true;
    paging_.reload();
}

void QivArtCirclesViewController::loadingMoreData() { paging_.loadNextPage(); }

// Page 0 is taken to mean that no page has been loaded, so the first call reloads and later calls
// continue from the current page.
void QivArtCirclesViewController::loadingData() { paging_.page() == 0 ? paging_.reload() : paging_.loadNextPage(); }

void QivArtCirclesViewController::didArrive(int, bool) {
    // Clears HUDs only when this load put one up; hiding them after every load would also take
    // away a message left by another screen.
    if (loadingUnderSpinner_) HUDHelper::hideAllHUDsForView(view(), false);
    mTableView_->setHidden(false);
    mTableView_->reloadData();
    loadingFinish();
}

void QivArtCirclesViewController::didFail(const base::Error& error) {
    // Shown after a failure as well, so that the action tiles and the pull to refresh can be
    // reached even if the first load fails.
    mTableView_->setHidden(false);
    RequestHUD::showFailure(*this, error.message());
    loadingFinish();
}

// Ends both controls, because the callbacks do not tell whether a pull, a scroll to the end or a
// direct call started the load.
void QivArtCirclesViewController::loadingFinish() {
    mTableView_->refreshHeader()->endRefreshing();
    mTableView_->refreshFooter()->endRefreshing();
}

// --- Table

int QivArtCirclesViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // Heights are refreshed whenever the count is asked for, ahead of
    // tableView_heightForRowAtIndexPath, which only reads the stored value. A changed post
    // therefore needs just a reloadData, at the cost of measuring the whole list each time.
    calculateHeights();
    return static_cast<int>(dataArray_.size());
}

void QivArtCirclesViewController::calculateHeights() {
    if (dataArray_.empty()) return;
    // Built on first need and then reused for all posts; it is never added to the table.
    if (!measuringCell_) {
        measuringCell_ = std::make_shared<QivArticleCommentTableViewCell1>();
        measuringCell_->initWithStyle(ui::TableViewCellStyle::Default,
                                      QivArticleCommentTableViewCell1::kReuseIdentifier);
    }
    for (const auto& post : dataArray_) {
        // The callbacks are left empty because this cell is bound only to be measured and takes no
        // taps.
        measuringCell_->bindSnsTraceModel(post, {}, {}, {}, {}, {}, {}, {});
        // The cast to int drops the fraction: a measured 183.7 is stored as 183.
        post->TabelCellHeight = static_cast<float>(static_cast<int>(measuringCell_->calculatHeight()));
    }
}

std::optional<double> QivArtCirclesViewController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                                      const ui::IndexPath& indexPath) {
    // Relies on calculateHeights having run since the list last changed; the row is not checked
    // against the list.
    return dataArray_[static_cast<std::size_t>(indexPath.row)]->TabelCellHeight;
}

std::shared_ptr<ui::TableViewCell> QivArtCirclesViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell<QivArticleCommentTableViewCell1>(
        QivArticleCommentTableViewCell1::kReuseIdentifier, indexPath);
    // A dequeued cell may still hold another row's post and callbacks, so both are bound anew each
    // time.
    bindCell(*cell, dataArray_[static_cast<std::size_t>(indexPath.row)]);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void QivArtCirclesViewController::bindCell(QivArticleCommentTableViewCell1& cell, const SnsTracelogModelPtr& post) {
    auto self = weakSelf<QivArtCirclesViewController>();
    using Screen = QivArtCirclesViewController;
    // Two of the callbacks end in userCommentClicked. The first receives its post from the cell;
    // the other receives only a comment, so it captures the post bound here. Note that
    // userCommentClicked takes the comment first and the post second.
    cell.bindSnsTraceModel(
        post,
        base::bind(self, [](Screen& s, const SnsTracelogModelPtr& p,
                            const SnsCommentModelPtr& comment) { s.userCommentClicked(comment, p); }),
        base::bind(self, &Screen::dynamicDelete),
        base::bind(self, [post](Screen& s, const SnsCommentModelPtr& comment) { s.userCommentClicked(comment, post); }),
        base::bind(self, &Screen::moreCommentBtClicked), base::bind(self, &Screen::shareTraceWithModel),
        base::bind(self, &Screen::forwardClicked), base::bind(self, &Screen::liveClicked));
}

void QivArtCirclesViewController::tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell,
                                                            const ui::IndexPath&) {
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

void QivArtCirclesViewController::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    // A tap on the row itself opens nothing; the comments page is reached through
    // moreCommentBtClicked.
    closeKeyBoard();
}

// --- Header

void QivArtCirclesViewController::clickHeaderBtnWithTitle(const std::string& title) {
    closeKeyBoard();
    std::shared_ptr<ui::ViewController> next;
    if (title == "添加好友") {
        next = ScreenDirectory::shared().addFriends();
    } else if (title == "扫一扫") {
        scan();
        // The scanner is presented by scan itself, so nothing is left to push.
        return;
    } else if (title == "视频直播") {
        next = ScreenDirectory::shared().startLiveShow();
    } else if (title == "发朋友圈") {
        auto publish = std::make_shared<RealeasActivityViewController>();
        publish->init();
        // The new post heads the feed at once, without a pull.
        publish->published =
            base::bind(weakSelf<QivArtCirclesViewController>(), &QivArtCirclesViewController::reloadQuietly);
        // Keeps the publishing screen referenced by the feed until another one replaces it. The
        // callback above is weak, so the two do not hold each other.
        realeseVC = publish;
        next = realeseVC;
    }
    // Covers a title that matches no branch as well as a directory that gives no screen.
    if (!next) return;
    // Set before the push so that the tab bar goes with it; viewDidAppear shows the bar again on
    // return.
    next->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, next);
}

void QivArtCirclesViewController::scan() {
    MemberQrCode::presentScanner(*this, weakSelf<media::QRReaderDelegate>());
}

void QivArtCirclesViewController::readerController_didReadSymbols(media::QRReaderController& reader,
                                                                  const std::vector<media::Symbol>& symbols,
                                                                  const std::shared_ptr<gfx::Image>&) {
    MemberQrCode::openScannedMember(*this, reader, symbols);
}

void QivArtCirclesViewController::moreCommentBtClicked(const SnsTracelogModelPtr& post) {
    if (!post) return;
    auto page = std::make_shared<QivDynamicCommentViewController>();
    // The page receives the same post object that the list holds, not a copy, which is why
    // viewWillAppear needs only a redraw to show new comments.
    page->initWithModel(post);
    page->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, page);
}

void QivArtCirclesViewController::addFriendsClicked() {
    closeKeyBoard();
    auto next = ScreenDirectory::shared().addFriends();
    if (!next) return;
    next->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, next);
}

namespace {

SnsTracelogModelPtr postOf(const CusButton& sender) {
    // The pointer form of any_cast yields null instead of throwing when the button carries nothing
    // or another type, so callers need only test the post.
    const auto* post = std::any_cast<SnsTracelogModelPtr>(&sender.data());
    return post ? *post : nullptr;
}

}  // namespace

void QivArtCirclesViewController::headViewClicked(const CusButton& sender) {
    const auto post = postOf(sender);
    if (!post) return;
    auto next = ScreenDirectory::shared().memberMainPage(post->trace_memberid);
    if (!next) return;
    next->setHidesBottomBarWhenPushed(true);
    pushScreen(*this, next);
}

void QivArtCirclesViewController::commentBtClicked(const CusButton& sender) {
    // A null comment means the text is for the post itself and not a reply to someone's comment.
    if (const auto post = postOf(sender)) userCommentClicked(nullptr, post);
}

// --- Comment input

void QivArtCirclesViewController::userCommentClicked(const SnsCommentModelPtr& comment,
                                                     const SnsTracelogModelPtr& post) {
    // Marks the post as current at the tap; the callback in addCommentView sets it again on
    // sending, as another post may have been tapped by then.
    operateModel_ = post;
    input_->answer(comment, post);
}

void QivArtCirclesViewController::handleCommenViewReflesh(const std::string& text,
                                                          const SnsCommentModelPtr& answered) {
    if (!operateModel_) return;
    // Changes the post object in the list directly, without a request. The reload that follows
    // measures the post again, so its row can grow with the new comment.
    PostActions::addLocalComment(*operateModel_, text, answered);
    mTableView_->reloadData();
}

void QivArtCirclesViewController::closeKeyBoard() { input_->close(); }

void QivArtCirclesViewController::resignTextView() { input_->send(); }

// --- Actions on a post

void QivArtCirclesViewController::dynamicDelete(const SnsTracelogModelPtr& post) {
    PostActions::confirmDelete(sharedSelf<QivArtCirclesViewController>(), post, "操作中...",
                               base::bind(weakSelf<QivArtCirclesViewController>(),
                                          [](QivArtCirclesViewController& s, const SnsTracelogModelPtr& gone) {
                                              // Compares pointers, not ids, so it removes the post
                                              // only if the callback returns the same object that
                                              // the list holds.
                                              std::erase(s.dataArray_, gone);
                                              s.mTableView_->reloadData();
                                          }));
}

void QivArtCirclesViewController::forwardClicked(const SnsTracelogModelPtr& post) {
    // The alert's answer brings only a button index, so the post waits here until then.
    operateModel_ = post;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "您确定要转发此动态吗？", {}, "取消", {"转发"});
    showAlertViewWithCompleteBlock(*alert, base::bind(weakSelf<QivArtCirclesViewController>(),
                                                      [](QivArtCirclesViewController& s, int index) {
                                                          // Index 1 is the forward button; cancelling or any
                                                          // other index leaves the post alone.
                                                          if (index == 1) s.forwardTraceWithModel(s.operateModel_);
                                                      }));
}

void QivArtCirclesViewController::forwardTraceWithModel(const SnsTracelogModelPtr& post) {
    if (post) PostActions::forward(sharedSelf<QivArtCirclesViewController>(), *post);
}

void QivArtCirclesViewController::shareTraceWithModel(const SnsTracelogModelPtr& post) {
    if (post) PostActions::sharePost(sharedSelf<QivArtCirclesViewController>(), *post);
}

void QivArtCirclesViewController::liveClicked(const SnsTracelogModelPtr& post) {
    if (!post) return;
    // Kept for alertView_clickedButtonAtIndex, which may be called later and is given only the
    // alert and the button.
    operateModel_ = post;
    // The spinner stays up until the room's group is joined.
    PostActions::openLivePost(sharedSelf<QivArtCirclesViewController>(), *post, weakSelf<ui::AlertViewDelegate>(),
                              base::bind(weakSelf<QivArtCirclesViewController>(),
                                         &QivArtCirclesViewController::joinGroupWithMemberM));
}

void QivArtCirclesViewController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Reacts only to the replay alert, told apart by its tag, and only to button 1. The post comes
    // from operateModel_, so one must have been set.
    if (alert.tag() != PostActions::kReplayAlertTag || buttonIndex != 1 || !operateModel_) return;
    const auto recording = PostActions::recordingToReplay(*this, *operateModel_);
    // No recording to play means the server is not told of a replay either.
    if (!recording) return;
    auto weak = weakSelf<QivArtCirclesViewController>();
    LiveShowModel::update_liveWithtrace_id(
        operateModel_->trace_id, {},
        base::bind(weak, [address = *recording](QivArtCirclesViewController& screen, const std::string&) {
            screen.playBackVideoWithStr(address);
        }),
        RequestHUD::failureText(weak));
}

void QivArtCirclesViewController::joinGroupWithMemberM(const MemberModelPtr& host) {
    PostActions::joinLiveRoom(sharedSelf<QivArtCirclesViewController>(), host, "进入房间失败",
                              base::bind(weakSelf<QivArtCirclesViewController>(),
                                         [](QivArtCirclesViewController& s,
                                            const std::shared_ptr<ui::ViewController>& room) {
                                             // Holds on to the room's screen after joining; a
                                             // later join replaces it.
                                             s.mainVideoVc = room;
                                         }));
}

void QivArtCirclesViewController::playBackVideoWithStr(const std::string& address) {
    PostActions::playRecording(*this, address);
}
