#pragma once
// What a member's main page and the member's own page have in common: the
// header blocks built from the member's home record (profile, résumé, works,
// the dynamics heading) over the member's dynamics, paged by pulling, with
// comments and replies typed in a bar over the keyboard, and the post actions
// (all comments, delete, forward, share, live show and recording). The two
// pages differ in their bar items, the header's wiring, the HUDs and what
// they ask for; each says so through the hooks below.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/members/UserWorksView.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/widgets/FeedCommentInput.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/GrowingTextView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class CusButton;
class DynamicTitleView;
class QivArticleCommentTableViewCell2;
class UserInfoView;
namespace base {
class Notification;
}
namespace ui {
class BarButtonItem;
class Button;
}  // namespace ui

class MemberPageController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::AlertViewDelegate,
                             public UserWorksViewDelegate {
public:
    static constexpr const char* kLoadingText = "加载中。。。";
    // What the comment bar shows until a comment is answered.
    static constexpr const char* kCommentPlaceholder = "请输入您的评论!";
    static constexpr double kBarRestingDrop = 40;

    ~MemberPageController() override;
    // 0 stands for the signed-in member.
    virtual void initWithMemberId(int memberId);
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The member's home record, then the page rebuilt from it.
    virtual void loadingMemberData();
    void refleshView(const MemberModelPtr& member);
    virtual std::shared_ptr<ui::BarButtonItem> rightButton() = 0;

    // Header actions.
    void userInfoClicked();
    void qrcodeViewClicked(ui::Button& sender);
    void myFollowClicked();
    void followMeClicked();
    void seriesViewClicked(const std::string& series) override;
    void editClicked();
    void shareBtnClick();
    void moreDynamicClicked();
    void userDynamicBtClicked(CusButton& button);

    // Dynamics.
    void loadingDynamicOneData();
    void loadingDynamicMoreData();
    // Asks for one page of the dynamics: the member's own with the session
    // key, anybody else's from their page.
    void loadingData(int page, QivListBlock<SnsTracelogModel> done, QivFaileBlock failed);
    void loadingFinish();
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    // A row does nothing when chosen: its parts take the taps.
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {}
    void calculateHeights();

    // Comments and replies.
    // The bar comments and replies are typed in, out of sight below the page.
    void addCommentView();
    // The bar follows the keyboard while the page shows.
    void addKeyBoardNotification();
    void userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post);
    void resignTextView();
    // The sent comment under `operateModel` at once, the server read again only on the next pull.
    void handleCommenViewReflesh(const std::string& text, const SnsCommentModelPtr& answered);
    void closeKeyBoard();

    // Post actions.
    void moreCommentBtClicked(const SnsTracelogModelPtr& post);
    void dynamicDelete(const SnsTracelogModelPtr& post);
    void forwardTraceWithModel(const SnsTracelogModelPtr& post);
    void shareTraceWithModel(const SnsTracelogModelPtr& post);
    void liveClicked(const SnsTracelogModelPtr& post);
    void joinGroupWithMemberM(const MemberModelPtr& host);
    // "回放" of an ended show plays its recording.
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // The recording ended: its player goes.
    void myMovieFinishedCallback(const base::Notification& notification);

    // --- Read by tests.
    int member_id() const { return member_id_; }
    const MemberModelPtr& model() const { return model_; }
    int curpage() const { return paging_.page(); }
    const std::vector<SnsTracelogModelPtr>& dataArray() const { return dataArray_; }
    const std::shared_ptr<ui::View>& headView() const { return headView_; }
    const std::shared_ptr<UserInfoView>& userInfoView() const { return userInfoView_; }
    const std::shared_ptr<UserWorksView>& userWorksView() const { return userWorksView_; }
    const std::shared_ptr<DynamicTitleView>& dynamicTitleView() const { return dynamicTitleView_; }
    const std::shared_ptr<ui::TableView>& mTableView() const { return mTableView_; }
    const std::shared_ptr<FeedCommentInput>& commentInput() const { return input_; }
    const std::shared_ptr<ui::View>& containerView() const { return input_->container(); }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return input_->textView(); }
    const std::shared_ptr<MarkView>& markView() const { return input_->cover(); }
    const SnsCommentModelPtr& snsCommentModel() const { return input_->comment(); }
    const SnsTracelogModelPtr& operateModel() const { return operateModel_; }

protected:
    // Whether the page is the signed-in member's by the id it was given.
    bool ownById() const;
    // The page's title for the record it shows.
    virtual void showTitle(const MemberModel& member) = 0;
    // Connects the header's controls to the page's actions.
    virtual void wireHeader(UserInfoView& header) = 0;
    // The member load runs under a spinner and says when it fails.
    virtual bool loadsMemberAloud() const = 0;
    // Whether a page of dynamics is asked under the spinner.
    virtual bool dynamicsUnderSpinner() const = 0;
    // Whether the record's dynamics are asked at all.
    virtual bool asksDynamicsOf(const MemberModel& member) const = 0;
    // After a page arrived or a post was deleted.
    virtual void dynamicsChanged() {}
    // A measured row height as the page keeps it.
    virtual double keptHeight(double measured) const = 0;
    virtual double emptyCommentSeconds() const = 0;
    // Pushes a screen the page opens.
    virtual void open(const std::shared_ptr<ui::ViewController>& screen);
    // Nobody to show: the head, the posts and the bar item go.
    void clearMember();
    // The one-to-one chat with the page's member, its `clickCount` set.
    void openChat(int clickCount);
    // A button of the bar item with `image` and `action`.
    std::shared_ptr<ui::Button> barButton(const std::string& image, gfx::Rect frame, base::Callback<void()> action);

    int member_id_ = 0;
    MemberModelPtr model_;

private:
    void buildHeader(const MemberModelPtr& member);
    void worksHeightChanged(float height);
    void bindCell(QivArticleCommentTableViewCell2& cell, const SnsTracelogModelPtr& post);
    void dynamicsArrived(int page, bool replaced);
    void dynamicsFailed(const base::Error& error);

    std::vector<SnsTracelogModelPtr> dataArray_;
    PagedList<SnsTracelogModel> paging_{dataArray_};
    bool pageUnderSpinner_ = false;
    std::shared_ptr<ui::View> headView_;
    std::shared_ptr<UserInfoView> userInfoView_;
    std::shared_ptr<UserWorksView> userWorksView_;
    std::shared_ptr<DynamicTitleView> dynamicTitleView_;
    std::shared_ptr<ui::TableView> mTableView_;
    std::shared_ptr<QivArticleCommentTableViewCell2> measuringCell_;
    std::shared_ptr<FeedCommentInput> input_;
    // The post a comment, a forward or a recording is about.
    SnsTracelogModelPtr operateModel_;
    std::shared_ptr<ui::ViewController> mainVideoVc_;
};
