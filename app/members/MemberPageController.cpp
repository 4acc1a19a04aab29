/*
 * Shows one member's page as a table whose header holds the member's details, works and a heading,
 * and whose rows are the member's posts. loadingMemberData fetches the member; refleshView keeps
 * it in model_, rebuilds the header and then starts the posts, which paging_ requests through
 * loadingData and reports to dynamicsArrived or dynamicsFailed. Rows are read from dataArray_,
 * their heights from the posts themselves. operateModel_ carries the post in hand from a tap to
 * the later comment or replay answer. viewDidLoad has to run before any loading, since it makes
 * the table, the paging and the comment bar.
 */
#include "app/members/MemberPageController.hpp"

#include "app/QivCore/QivFunction.hpp"
#include "app/QivCore/RequestHUD.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/foundation/UIView+Additions.hpp"
#include "app/members/DynamicTitleView.hpp"
#include "app/members/QivPrivateMessageViewController.hpp"
#include "app/members/QivQrCodeViewController.hpp"
#include "app/members/UserInfoView.hpp"
#include "app/members/UserResumeView.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/widgets/CusButton.hpp"
#include "app/widgets/FeedCommentBar.hpp"
#include "app/widgets/PostActions.hpp"
#include "app/widgets/QivArticleCommentTableViewCell2.hpp"
#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/media/MoviePlayerController.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/RefreshFooter.hpp"
#include "platform/ui/RefreshHeader.hpp"
#include "platform/ui/Window.hpp"

MemberPageController::~MemberPageController() {
    // The centre is given a plain pointer, so it has to forget the page before the page is gone,
    // or a later notification could reach a destroyed object.
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MemberPageController::initWithMemberId(int memberId) {
    ui::ViewController::init();
    // Stores the id without loading anything; model_ is filled later, when the server has
    // answered.
    member_id_ = memberId;
}

// Compares ids rather than models, so it also answers before the member has loaded.
bool MemberPageController::ownById() const { return member_id_ == DataStore::curMemberId(); }

void MemberPageController::viewDidLoad() {
    const auto bounds = view()->bounds();
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<MemberPageController>();
    // Made once and reused: refleshView and clearMember empty it, and buildHeader fills it and
    // gives it its size.
    headView_ = ui::makeView<ui::View>();

    mTableView_ = ui::makeView<ui::TableView>({0, 0, bounds.width(), bounds.height()});
    mTableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // An empty footer is the customary way to keep a table from drawing separators for blank rows
    // under the last post.
    mTableView_->setTableFooterView(ui::makeView<ui::View>());
    mTableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    mTableView_->setDelegate(weakSelf<ui::TableViewDelegate>());
    mTableView_->setBackgroundColor(gfx::Color::clear());
    mTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    mTableView_->setSeparatorInset({});
    // Hidden until dynamicsArrived has posts to report, so no empty table shows while the member
    // loads; clearMember hides it again.
    mTableView_->setHidden(true);
    mTableView_->registerClass<QivArticleCommentTableViewCell2>(QivArticleCommentTableViewCell2::kReuseIdentifier);
    view()->addSubview(mTableView_);
    mTableView_->setRefreshHeader(
        ui::RefreshHeader::headerWithRefreshingBlock(base::bind(self, &MemberPageController::loadingDynamicOneData)));
    mTableView_->setRefreshFooter(
        ui::RefreshFooter::footerWithRefreshingBlock(base::bind(self, &MemberPageController::loadingDynamicMoreData)));

    // Comes before any load, because a reload or a next page runs through the three callbacks
    // given here: the request, the arrival and the failure. They are bound weakly, so an answer
    // that comes after the page is gone finds nobody to call.
    paging_.setUp(self, PagedListRules{}, base::bind(self, &MemberPageController::loadingData),
                  base::bind(self, &MemberPageController::dynamicsArrived),
                  base::bind(self, &MemberPageController::dynamicsFailed));
    addCommentView();
}

void MemberPageController::addCommentView() {
    // A comment shows under its post at once; the server is read again on the
    // next pull. With the keyboard down the bar rests 40 points under its own
    // height, so a bar grown with a long text stays partly in sight.
    input_ = FeedCommentInput::make(sharedSelf<MemberPageController>(),
                                    {kCommentPlaceholder, "评论中...", emptyCommentSeconds(), false, kBarRestingDrop},
                                    base::bind(weakSelf<MemberPageController>(),
                                               [](MemberPageController& s, const SnsTracelogModelPtr& post,
                                                  const std::string& text, const SnsCommentModelPtr& answered) {
                                                   // The post the comment was sent to, whatever was tapped meanwhile.
                                                   s.operateModel_ = post;
                                                   // Adds the comment to operateModel_, which is why
                                                   // the post is stored there first.
                                                   s.handleCommenViewReflesh(text, answered);
                                               }));
}

// Paired with viewWillDisappear: listening starts each time the page appears and stops when it is
// covered, so two pages do not both react to one keyboard.
void MemberPageController::viewDidAppear(bool) { addKeyBoardNotification(); }

void MemberPageController::addKeyBoardNotification() { input_->listen(); }

// Only the keyboard goes unheard while the page is covered; what a page
// observes besides stays for its whole life.
void MemberPageController::viewWillDisappear(bool) { input_->stopListening(); }

// --- The member

void MemberPageController::loadingMemberData() {
    auto self = weakSelf<MemberPageController>();
    QivStartBlock start;
    QivRecordBlock<MemberModel> success = base::bind(self, &MemberPageController::refleshView);
    QivFaileBlock failure;
    // The quiet load has no start or failure block. The loud one swaps all three together: a
    // spinner that is started needs a success block that hides it, since refleshView does not do
    // so itself.
    if (loadsMemberAloud()) {
        start = RequestHUD::spinner(self, kLoadingText);
        success = RequestHUD::hidingSpinner(self, &MemberPageController::refleshView);
        failure = RequestHUD::failureText(self);
    }
    SnsFriendModel::friends_homeWithmember_id(member_id_, DataStore::curMemberId(), std::move(start),
                                              std::move(success), std::move(failure));
}

void MemberPageController::refleshView(const MemberModelPtr& member) {
    // A null member leaves the page as it stands, with the earlier header and model.
    if (!member) return;
    // The same headView_ serves each build, so without this a second answer would lay its header
    // over the first.
    removeAllSubviews(*headView_);
    model_ = member;
    headView_->setUserInteractionEnabled(true);
    navigationItem()->setRightBarButtonItem(rightButton());
    showTitle(*member);
    buildHeader(member);
    // Last, because the posts are asked for by the member in model_, and the table needs its
    // header before dynamicsArrived shows it.
    loadingDynamicOneData();
}

// Brings the page back to where it stood before a member loaded, though member_id_ stays. With
// model_ null, pulls for posts end at once, and with userWorksView_ null a late cover changes no
// layout. dataArray_ is emptied before reloadData, which asks for the row count anew.
void MemberPageController::clearMember() {
    paging_.reset();
    model_ = nullptr;
    removeAllSubviews(*headView_);
    userInfoView_ = nullptr;
    userWorksView_ = nullptr;
    dynamicTitleView_ = nullptr;
    dataArray_.clear();
    navigationItem()->setRightBarButtonItem(nullptr);
    mTableView_->reloadData();
    mTableView_->setHidden(true);
}

// Stacks the parts from the top, each starting where the one above ends. If the first two keep
// their 120 points and there are no works, the heading starts at 240, ends at 306 (it sets its own
// height of 66, not the 40 passed) and the header is 316 high.
void MemberPageController::buildHeader(const MemberModelPtr& member) {
    const double width = view()->bounds().width();
    auto self = weakSelf<MemberPageController>();

    userInfoView_ = ui::makeView<UserInfoView>({0, 0, width, 120});
    userInfoView_->setUserInteractionEnabled(true);
    userInfoView_->refleshView(member);
    userInfoView_->setBackgroundColor(gfx::Color::white());
    userInfoView_->bgBt->addAction(base::bind(self, &MemberPageController::userInfoClicked),
                                   ui::ControlEvents::TouchUpInside);
    // This tag is the one qrcodeViewClicked turns away, so changing it here alone would let a tap
    // on this button open the QR card.
    userInfoView_->myFaverateBt->setTag(UserInfoView::kFollowTag);
    userInfoView_->myFaverateBt->addAction(base::bind(self, &MemberPageController::myFollowClicked),
                                           ui::ControlEvents::TouchUpInside);
    userInfoView_->faverateMeBt->setTag(UserInfoView::kFollowTag + 1);
    userInfoView_->faverateMeBt->addAction(base::bind(self, &MemberPageController::followMeClicked),
                                           ui::ControlEvents::TouchUpInside);
    wireHeader(*userInfoView_);
    headView_->addSubview(userInfoView_);

    auto resume = ui::makeView<UserResumeView>({0, userInfoView_->frame().maxY(), width, 120});
    resume->refleshView(member);
    headView_->addSubview(resume);

    double bottom = resume->frame().maxY();
    if (UserWorksView::hasWorks(*member)) {
        auto works = std::make_shared<UserWorksView>();
        // The height of 1 is just a start: the bottom is read from the frame after the
        // initializer, so the height the works view gives itself counts.
        works->initWithFrame_memberModel({0, bottom, width, 1}, member,
                                         base::bind(self, &MemberPageController::worksHeightChanged));
        userWorksView_ = works;
        works->setDelegate(weakSelf<UserWorksViewDelegate>());
        headView_->addSubview(works);
        bottom = works->frame().maxY();
    }
    dynamicTitleView_ = std::make_shared<DynamicTitleView>();
    dynamicTitleView_->initWithFrame_memberModel({0, bottom, width, 40}, member);
    headView_->addSubview(dynamicTitleView_);
    headView_->setFrame({0, 0, width, dynamicTitleView_->frame().maxY() + 10});
    // Handed over once the frame is final, because the table takes the header's height from it.
    mTableView_->setTableHeaderView(headView_);
}

// A cover came: the heading follows the works and the table reads the
// header's new height. The heading keeps its 10-point gap below, as the
// first build lays it out, so the first row never covers it.
void MemberPageController::worksHeightChanged(float) {
    // A cover may still arrive for works of an earlier build. refleshView takes that view out of
    // headView_ but leaves userWorksView_ pointing at it, so the superview check is what tells an
    // old view from the one on show.
    if (!userWorksView_ || userWorksView_->superview() != headView_ || !dynamicTitleView_) return;
    const double worksBottom = userWorksView_->frame().maxY();
    // Say the works grow from 200 to 260 points below a 240-point top: the heading moves from 440
    // to 500 and ends at 566, and the header becomes 576 high.
    QivFunction::setOriginYOfView(dynamicTitleView_, worksBottom);
    headView_->setFrame({0, 0, view()->bounds().width(), dynamicTitleView_->frame().maxY() + 10});
    mTableView_->setTableHeaderView(headView_);
}

// --- Header actions

void MemberPageController::open(const std::shared_ptr<ui::ViewController>& screen) { pushScreen(*this, screen); }

void MemberPageController::userInfoClicked() {
    // A tap on someone else's details does nothing; the settings belong to the signed-in member.
    if (ownById()) open(ScreenDirectory::shared().personalSettings());
}

void MemberPageController::qrcodeViewClicked(ui::Button& sender) {
    if (sender.tag() == UserInfoView::kFollowTag) return;
    if (!model_) return;
    auto card = std::make_shared<QivQrCodeViewController>();
    card->initWithMemberModel(model_);
    open(card);
}

void MemberPageController::myFollowClicked() {
    if (model_) open(ScreenDirectory::shared().followList(1, model_->member_id));
}

void MemberPageController::followMeClicked() {
    if (model_) open(ScreenDirectory::shared().followList(2, model_->member_id));
}

// The series is recognised by its exact title, so a title changed where the works are shown must
// be changed here too. An unknown one leaves `screen` null and opens nothing. The id comes from
// member_id_, so no loaded model is needed.
void MemberPageController::seriesViewClicked(const std::string& series) {
    auto& screens = ScreenDirectory::shared();
    std::shared_ptr<ui::ViewController> screen;
    if (series == "影像系列") {
        screen = screens.memberVideoWorks(member_id_);
    } else if (series == "原创系列") {
        screen = screens.memberOriginalWorks(member_id_);
    } else if (series == "展览系列") {
        screen = screens.memberExhibitions(member_id_);
    } else if (series == "绘画系列") {
        screen = screens.memberPaintingWorks(member_id_);
    }
    if (screen) open(screen);
}

// Despite its name this opens the messages hub and edits nothing.
void MemberPageController::editClicked() { open(ScreenDirectory::shared().messagesHub()); }

void MemberPageController::shareBtnClick() {
    // Text, picture, link and title are all built from the loaded member, so there is nothing to
    // share before it arrives.
    if (!model_) return;
    PostActions::share(sharedSelf<MemberPageController>(), "赶紧进入我的主页看看吧! >>" + model_->share_url,
                       model_->member_avatar, model_->share_url, model_->member_nick + "的Kovi主页");
}

void MemberPageController::moreDynamicClicked() {
    if (model_) open(ScreenDirectory::shared().memberDynamics(model_));
}

void MemberPageController::userDynamicBtClicked(CusButton& button) {
    // The pointer form of any_cast gives null instead of throwing when the button carries no data
    // or data of another type; the second check covers a null member inside. The type must stay
    // MemberModelPtr, as DynamicTitleView stores it.
    const auto* member = std::any_cast<MemberModelPtr>(&button.data());
    if (member && *member) open(ScreenDirectory::shared().memberDynamics(*member));
}

std::shared_ptr<ui::Button> MemberPageController::barButton(const std::string& image, gfx::Rect frame,
                                                            base::Callback<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named(image), ui::ControlState::Normal);
    button->setBackgroundColor(gfx::Color::clear());
    button->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    button->addAction(std::move(action), ui::ControlEvents::TouchUpInside);
    return button;
}

// The one-to-one chat with the member, through the one road into a chat with
// a member (it refuses nobody, a member without a chat account and oneself).
void MemberPageController::openChat(int clickCount) {
    QivPrivateMessageViewController::jump2ChatPageWithTargetMember(model_, clickCount, navigationController());
}

// --- Dynamics

void MemberPageController::loadingDynamicOneData() {
    // Even with nothing to ask, the refresh has to be ended: a pull has already started the
    // indicator, and no answer will come to stop it.
    if (!model_ || !asksDynamicsOf(*model_)) {
        loadingFinish();
        return;
    }
    paging_.reload();
}

void MemberPageController::loadingDynamicMoreData() {
    if (!model_ || !asksDynamicsOf(*model_)) {
        loadingFinish();
        return;
    }
    paging_.loadNextPage();
}

// Dereferences model_ unchecked, relying on the checks in loadingDynamicOneData and
// loadingDynamicMoreData before they turn to paging_.
void MemberPageController::loadingData(int page, QivListBlock<SnsTracelogModel> done, QivFaileBlock failed) {
    // Remembered per request, so that dynamicsArrived hides the spinner according to what was
    // started here, even if dynamicsUnderSpinner() would answer differently by then.
    pageUnderSpinner_ = dynamicsUnderSpinner();
    QivStartBlock start;
    if (pageUnderSpinner_) start = RequestHUD::spinner(weakSelf<MemberPageController>(), kLoadingText);
    // One's own posts are asked for with the member key, another member's by id alone; both ways
    // end in the same `done` and `failed`.
    if (model_->member_id == DataStore::curMemberId()) {
        SnsFriendModel::member_tracesWithkey(DataStore::curMemberKey(), page, DataStore::curMemberId(),
                                             std::move(start), std::move(done), std::move(failed));
    } else {
        SnsFriendModel::friends_tracesWithmember_id(model_->member_id, page, std::move(start), std::move(done),
                                                    std::move(failed));
    }
}

void MemberPageController::loadingFinish() {
    // Ends both indicators, since the callers do not say whether the header, the footer or neither
    // began the load.
    mTableView_->refreshHeader()->endRefreshing();
    mTableView_->refreshFooter()->endRefreshing();
}

void MemberPageController::dynamicsArrived(int, bool) {
    if (pageUnderSpinner_) RequestHUD::hide(*this);
    mTableView_->setHidden(false);
    // Reloading also measures the posts again, through the row count.
    mTableView_->reloadData();
    loadingFinish();
    dynamicsChanged();
}

// Neither the rows nor the table's visibility change, so posts already shown stay readable after a
// failed page.
void MemberPageController::dynamicsFailed(const base::Error&) { loadingFinish(); }

int MemberPageController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The heights are measured here because the table asks for the row count before it asks for
    // heights. So each reload measures the posts afresh, and a post that gained a comment gets a
    // taller row without further calls.
    calculateHeights();
    return static_cast<int>(dataArray_.size());
}

void MemberPageController::calculateHeights() {
    if (dataArray_.empty()) return;
    // One cell, kept off the screen, measures for the whole list; making one per post would cost
    // far more at each reload.
    if (!measuringCell_) {
        measuringCell_ = std::make_shared<QivArticleCommentTableViewCell2>();
        measuringCell_->initWithStyle(ui::TableViewCellStyle::Default, QivArticleCommentTableViewCell2::kReuseIdentifier);
    }
    for (const auto& post : dataArray_) {
        // The seven empty arguments stand where bindCell passes its callbacks: this cell is not
        // shown, so nobody can tap it.
        measuringCell_->bindSnsTraceModel(post, {}, {}, {}, {}, {}, {}, {});
        post->TabelCellHeight = static_cast<float>(keptHeight(measuringCell_->calculatHeight()));
    }
}

std::optional<double> MemberPageController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& indexPath) {
    // The row indexes dataArray_ directly, so the array must still match the last count. Code that
    // changes it has to reload the table straight after, as clearMember and dynamicDelete do.
    return dataArray_[static_cast<std::size_t>(indexPath.row)]->TabelCellHeight;
}

std::shared_ptr<ui::TableViewCell> MemberPageController::tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                                          const ui::IndexPath& indexPath) {
    // Relies on the class registered under this identifier in viewDidLoad.
    auto cell = tableView.dequeueReusableCell<QivArticleCommentTableViewCell2>(
        QivArticleCommentTableViewCell2::kReuseIdentifier, indexPath);
    bindCell(*cell, dataArray_[static_cast<std::size_t>(indexPath.row)]);
    cell->calculatHeight();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void MemberPageController::bindCell(QivArticleCommentTableViewCell2& cell, const SnsTracelogModelPtr& post) {
    auto self = weakSelf<MemberPageController>();
    using Page = MemberPageController;
    // The callbacks hold the page weakly, as the page owns the table and, through it, the cells.
    // The one for a tapped comment also captures the post, because it is handed the comment alone.
    cell.bindSnsTraceModel(
        post,
        base::bind(self, [](Page& s, const SnsTracelogModelPtr& p, const SnsCommentModelPtr&) {
            // A null comment means the new text is addressed to the post itself; a tap on a
            // comment passes that comment, and the text becomes an answer to it.
            s.userCommentClicked(nullptr, p);
        }),
        base::bind(self, &Page::dynamicDelete),
        base::bind(self, [post](Page& s, const SnsCommentModelPtr& comment) { s.userCommentClicked(comment, post); }),
        base::bind(self, &Page::moreCommentBtClicked), base::bind(self, &Page::shareTraceWithModel),
        base::bind(self, &Page::forwardTraceWithModel), base::bind(self, &Page::liveClicked));
}

void MemberPageController::tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    // Repeats the table's zero inset on the cell and clears its margins as well, so that the
    // separators can run from edge to edge.
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

// --- Comment input

void MemberPageController::closeKeyBoard() { input_->close(); }

void MemberPageController::userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) {
    operateModel_ = post;
    input_->answer(comment, post);
}

// Nothing is added to the list here; that happens in the callback given to the input in
// addCommentView.
void MemberPageController::resignTextView() { input_->send(); }

void MemberPageController::handleCommenViewReflesh(const std::string& text, const SnsCommentModelPtr& answered) {
    if (!operateModel_) return;
    PostActions::addLocalComment(*operateModel_, text, answered);
    // The reload measures the post again, so its row makes room for the added comment.
    mTableView_->reloadData();
}

// --- Post actions

void MemberPageController::moreCommentBtClicked(const SnsTracelogModelPtr& post) {
    if (post) open(ScreenDirectory::shared().postComments(post));
}

void MemberPageController::dynamicDelete(const SnsTracelogModelPtr& post) {
    PostActions::confirmDelete(sharedSelf<MemberPageController>(), post, "操作中。。。",
                               base::bind(weakSelf<MemberPageController>(),
                                          [](MemberPageController& page, const SnsTracelogModelPtr& gone) {
                                              // Compares pointers, so it removes this very object.
                                              // If a reload has meanwhile replaced the posts with
                                              // new objects, nothing is erased and the table is
                                              // just drawn again.
                                              std::erase(page.dataArray_, gone);
                                              page.mTableView_->reloadData();
                                              page.dynamicsChanged();
                                          }));
}

void MemberPageController::forwardTraceWithModel(const SnsTracelogModelPtr& post) {
    if (post) PostActions::forward(sharedSelf<MemberPageController>(), *post);
}

void MemberPageController::shareTraceWithModel(const SnsTracelogModelPtr& post) {
    if (post) PostActions::sharePost(sharedSelf<MemberPageController>(), *post);
}

void MemberPageController::liveClicked(const SnsTracelogModelPtr& post) {
    if (!post) return;
    // Kept for the replay question: the alert's answer comes later, to
    // alertView_clickedButtonAtIndex, which is told the alert and the button but not the post.
    operateModel_ = post;
    auto self = weakSelf<MemberPageController>();
    PostActions::openLivePost(sharedSelf<MemberPageController>(), *post, weakSelf<ui::AlertViewDelegate>(),
                              RequestHUD::hidingSpinner(self, &MemberPageController::joinGroupWithMemberM));
}

void MemberPageController::joinGroupWithMemberM(const MemberModelPtr& host) {
    PostActions::joinLiveRoom(sharedSelf<MemberPageController>(), host, "进入房间失败，请重试",
                              base::bind(weakSelf<MemberPageController>(),
                                         [](MemberPageController& s, const std::shared_ptr<ui::ViewController>& room) {
                                             s.mainVideoVc_ = room;
                                         }));
}

void MemberPageController::alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Three conditions for a replay: the alert is the replay question, the button is the second
    // one (indexes start at 0, so index 0 falls through to nothing), and a post was stored by
    // liveClicked.
    if (alert.tag() != PostActions::kReplayAlertTag || buttonIndex != 1 || !operateModel_) return;
    const auto recording = PostActions::recordingToReplay(*this, *operateModel_);
    // Without a recording to play, the tap ends here.
    if (!recording) return;
    PostActions::playRecording(*this, *recording, base::bind(weakSelf<MemberPageController>(),
                                                             &MemberPageController::myMovieFinishedCallback));
}

void MemberPageController::myMovieFinishedCallback(const base::Notification&) {
    // The notification is not examined: the player closes in the same way whatever ended the film.
    media::dismissMoviePlayerViewControllerAnimated(*this);
}
