#pragma once
// The art-circle feed, first screen of the "朋友圈" tab (storyboard
// "ArtCircles", scene "ArtCircles"): the posts of the member and of those they
// follow, page by page under a row of actions (add friends, scan a code,
// start a live show, publish). From a post the member comments or replies
// through an input bar over the keyboard, deletes their own posts, forwards,
// shares, enters a live show or watches its recording.

#include <memory>
#include <string>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/feed/ArtCirclesCell.hpp"
#include "app/shell/QivLoginViewController.hpp"
#include "app/widgets/FeedCommentInput.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/GrowingTextView.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/ViewController.hpp"

class CusButton;
class QivArtCircleHeaderView;
class QivArticleCommentTableViewCell1;
namespace base {
class Notification;
}

class QivArtCirclesViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::AlertViewDelegate,
                                    public QivLoginViewControllerDelegate,
                                    public media::QRReaderDelegate,
                                    public ArtCirclesCellDelegate,
                                    public ArtCirclesHeaderViewDelegate {
public:
    static constexpr const char* kReloadNotification = "refleshArtCirclesListView";
    static constexpr double kHeaderHeight = 110;

    ~QivArtCirclesViewController() override;
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Paging.
    void loadingOnePage();
    void loadingMoreData();
    void loadingData();
    void login();
    void loginSuccess() override;

    // The table.
    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void tableView_willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    // Measures every post with an off-screen cell and keeps the height in it.
    void calculateHeights();

    // The header.
    void clickHeaderBtnWithTitle(const std::string& title);
    void readerController_didReadSymbols(media::QRReaderController& reader, const std::vector<media::Symbol>& symbols,
                                         const std::shared_ptr<gfx::Image>& image) override;
    void moreCommentBtClicked(const SnsTracelogModelPtr& post) override;

    // Answers to the code-built cell and header, for a table that shows them.
    void addFriendsClicked() override;
    void headViewClicked(const CusButton& sender);
    void commentBtClicked(const CusButton& sender);

    // Comments and replies: the input bar in the key window, hidden until the keyboard rises.
    void addCommentView();
    void userCommentClicked(const SnsCommentModelPtr& comment, const SnsTracelogModelPtr& post) override;
    void resignTextView();
    void closeKeyBoard();
    // The sent comment under `operateModel` at once, the server read again only on the next pull.
    void handleCommenViewReflesh(const std::string& text, const SnsCommentModelPtr& answered);

    // Actions on a post.
    void dynamicDelete(const SnsTracelogModelPtr& post);
    void forwardClicked(const SnsTracelogModelPtr& post);
    void forwardTraceWithModel(const SnsTracelogModelPtr& post);
    void shareTraceWithModel(const SnsTracelogModelPtr& post);
    void liveClicked(const SnsTracelogModelPtr& post);
    void joinGroupWithMemberM(const MemberModelPtr& host);
    // "回放" of an ended show: the server hears of the replay, then it plays.
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void playBackVideoWithStr(const std::string& address);

    // --- Read by tests.
    const std::vector<SnsTracelogModelPtr>& dataArray() const { return dataArray_; }
    int curpage() const { return paging_.page(); }
    const std::shared_ptr<ui::TableView>& mTableView() const { return mTableView_; }
    const std::shared_ptr<QivArtCircleHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<FeedCommentInput>& commentInput() const { return input_; }
    const std::shared_ptr<MarkView>& markView() const { return input_->cover(); }
    const std::shared_ptr<ui::View>& containerView() const { return input_->container(); }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return input_->textView(); }
    const SnsTracelogModelPtr& operateModel() const { return operateModel_; }
    const SnsCommentModelPtr& snsCommentModel() const { return input_->comment(); }
    // The header's items, as they are bound.
    static std::vector<base::Value> createTableHeaderView();

private:
    void setUpPaging();
    // Page 1 again after a post was published from the feed.
    void reloadQuietly();
    void didArrive(int page, bool replaced);
    void didFail(const base::Error& error);
    void loadingFinish();
    void bindCell(QivArticleCommentTableViewCell1& cell, const SnsTracelogModelPtr& post);
    void scan();

    std::vector<SnsTracelogModelPtr> dataArray_;
    PagedList<SnsTracelogModel> paging_{dataArray_};
    // A page asked with at most one post shown runs under the spinner.
    bool loadingUnderSpinner_ = false;
    bool quietNextLoad_ = false;
    // Whose feed the list holds (0: nobody's yet).
    int shownFor_ = 0;
    std::shared_ptr<ui::TableView> mTableView_;
    std::shared_ptr<QivArtCircleHeaderView> headerView_;
    std::shared_ptr<QivArticleCommentTableViewCell1> measuringCell_;
    std::shared_ptr<FeedCommentInput> input_;
    // The post a comment, a forward or a recording is about.
    SnsTracelogModelPtr operateModel_;
    std::shared_ptr<ui::ViewController> realeseVC;
    std::shared_ptr<ui::ViewController> mainVideoVc;
};
