#pragma once
// One art-circle post with all of its comments, page by page, and an input
// bar over the keyboard to comment on the post or reply to a comment. Nobody
// replies to their own comment.
//
//   auto page = std::make_shared<QivDynamicCommentViewController>();
//   page->initWithModel(post);
//   pushScreen(*this, page);

#include <memory>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/feed/DynamicCommentItemView.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/widgets/CommentThread.hpp"
#include "app/widgets/FeedCommentInput.hpp"
#include "platform/ui/ViewController.hpp"

class DynamicCommentInfo;
namespace base {
class Notification;
}
namespace ui {
class ScrollView;
}

class QivDynamicCommentViewController : public ui::ViewController,
                                        public DynamicCommentItemViewDelegate {
public:
    void initWithModel(const SnsTracelogModelPtr& post);
    ~QivDynamicCommentViewController() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadingDataOnePage();
    void loadingDataMore();
    // Asks for one page of the post's comments.
    void loadingData(int page, QivListBlock<SnsCommentModel> done, QivFaileBlock failed);
    // The input bar in the key window, hidden until the keyboard rises.
    void addCommentView();
    void commentBtClicked();
    void headViewClicked();
    void userCommentClicked(const SnsCommentModelPtr& comment) override;
    void closeKeyBoard();
    void resignTextView();
    void backButtonClicked();

    // --- Read by tests.
    const SnsTracelogModelPtr& tracelogModel() const { return tracelogModel_; }
    int curPage() const { return paging_.page(); }
    const std::shared_ptr<DynamicCommentInfo>& header() const { return header_; }
    std::vector<std::shared_ptr<DynamicCommentItemView>> lines() const {
        return thread_.lines<DynamicCommentItemView>();
    }
    const std::shared_ptr<ui::View>& commentsView() const { return thread_.commentsView(); }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return thread_.contentView(); }
    const std::shared_ptr<FeedCommentInput>& commentInput() const { return input_; }
    const std::shared_ptr<ui::View>& containerView() const { return input_->container(); }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return input_->textView(); }
    const SnsCommentModelPtr& snsCommentModel() const { return input_->comment(); }
    const std::shared_ptr<MarkView>& markView() const { return input_->cover(); }

private:
    void setUpPaging();
    // Ends the pull that asked for `page`: the pull-down's for page 1, else the pull-up's.
    void refleshFinish(int page) { thread_.endRefreshing(page); }
    void refleshCommentListView(bool replaced);

    SnsTracelogModelPtr tracelogModel_;
    std::vector<SnsCommentModelPtr> comments_;
    PagedList<SnsCommentModel> paging_{comments_};
    CommentThread thread_;
    std::shared_ptr<DynamicCommentInfo> header_;
    std::shared_ptr<FeedCommentInput> input_;
};
