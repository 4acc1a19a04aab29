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
#include "app/widgets/MarkView.hpp"
#include "platform/ui/GrowingTextView.hpp"
#include "platform/ui/ViewController.hpp"

class DynamicCommentInfo;
namespace base {
class Notification;
}
namespace ui {
class ScrollView;
}

class QivDynamicCommentViewController : public ui::ViewController,
                                        public DynamicCommentItemViewDelegate,
                                        public MarkViewDelegate,
                                        public ui::GrowingTextViewDelegate {
public:
    void initWithModel(const SnsTracelogModelPtr& post);
    ~QivDynamicCommentViewController() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void loadingDataOnePage();
    void loadingDataMore();
    void commentBtClicked();
    void headViewClicked();
    void userCommentClicked(const SnsCommentModelPtr& comment) override;
    void markViewClicked() override;
    void closeKeyBoard();
    void growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) override;
    void resignTextView();
    void backButtonClicked();

    // --- Read by tests.
    const SnsTracelogModelPtr& tracelogModel() const { return tracelogModel_; }
    int curPage() const { return paging_.page(); }
    const std::shared_ptr<DynamicCommentInfo>& header() const { return header_; }
    const std::vector<std::shared_ptr<DynamicCommentItemView>>& lines() const { return lines_; }
    const std::shared_ptr<ui::View>& commentsView() const { return commentsView_; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
    const SnsCommentModelPtr& snsCommentModel() const { return snsCommentModel_; }

private:
    void observeKeyboard();
    void keyboardWillShow(const base::Notification& note);
    void keyboardWillHide(const base::Notification& note);
    void setUpPaging();
    void refleshCommentListView(bool replaced);
    void refleshFinish(int page);
    void addCommentView();

    SnsTracelogModelPtr tracelogModel_;
    std::vector<SnsCommentModelPtr> comments_;
    PagedList<SnsCommentModel> paging_{comments_};
    double comment_y0_ = 0;
    double comment_y_ = 0;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<DynamicCommentInfo> header_;
    std::shared_ptr<ui::View> commentsView_;
    std::vector<std::shared_ptr<DynamicCommentItemView>> lines_;
    std::shared_ptr<MarkView> markView_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::GrowingTextView> textView_;
    SnsCommentModelPtr snsCommentModel_;
};
