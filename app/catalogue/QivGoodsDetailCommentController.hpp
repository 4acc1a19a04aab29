#pragma once
// One goods evaluation with all its replies, page by page, and an input bar
// over the keyboard to answer the evaluation or any of its replies. The
// author of the evaluation cannot answer in its own thread.
//
//   auto thread = std::make_shared<QivGoodsDetailCommentController>();
//   thread->init();
//   thread->resaultGoods = goods;
//   thread->resaultEvaluation = evaluation;
//   navigationController()->pushViewController(thread, true);

#include <memory>
#include <vector>

#include "app/QivCore/PagedList.hpp"
#include "app/catalogue/QivCommentView.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/CommentThread.hpp"
#include "app/widgets/MarkView.hpp"
#include "platform/ui/GrowingTextView.hpp"
#include "platform/ui/ViewController.hpp"

namespace base {
class Notification;
}  // namespace base
namespace ui {
class Button;
class ScrollView;
}  // namespace ui

class QivGoodsDetailCommentController : public ui::ViewController,
                                        public QivCommentViewDelegate,
                                        public MarkViewDelegate,
                                        public ui::GrowingTextViewDelegate {
public:
    static constexpr double kBarHeight = 40;
    // How far below the screen's bottom less its height the bar rests while
    // the keyboard is down.
    static constexpr double kBarRestingDrop = 44;

    GoodsModelPtr resaultGoods;
    EvaluationModelPtr resaultEvaluation;

    ~QivGoodsDetailCommentController() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadingDataOnePage();
    void loadingDataMore();
    void commentBtClicked();
    void userCommentClicked(const EvaluationModelPtr& reply) override;
    void markViewClicked() override;
    // The bar grows or shrinks upwards with its text view; its bottom stays.
    void growingTextView_willChangeHeight(ui::GrowingTextView& view, double height) override;
    // Sends what was typed.
    void resignTextView();
    void backButtonClicked();

    // --- Read by tests.
    int curPage() const { return paging.page(); }
    int biaoshi() const { return biaoshi_; }
    const std::shared_ptr<QivCommentHeaderView>& header() const { return header_; }
    std::vector<std::shared_ptr<QivCommentView>> lines() const { return thread_.lines<QivCommentView>(); }
    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::GrowingTextView>& textView() const { return textView_; }
    const std::string& placeholder() const { return textView_->placeholder(); }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return thread_.contentView(); }

private:
    void observeKeyboard();
    void keyboardWillShow(const base::Notification& note);
    void keyboardWillHide(const base::Notification& note);
    // With the keyboard, the bar's bottom to `bottom`.
    void moveBar(const base::Notification& note, double bottom);
    void setUpPaging();
    // Asks for page `page` of the replies.
    void loadingData(int page, QivListBlock<EvaluationModel> done, QivFaileBlock failed);
    void refleshCommentListView(bool replaced);
    void addCommentView();

    int biaoshi_ = 0;
    // The replies shown, a line each, paged in.
    std::vector<EvaluationModelPtr> replies_;
    PagedList<EvaluationModel> paging{replies_};
    CommentThread thread_;
    std::shared_ptr<QivCommentHeaderView> header_;
    std::shared_ptr<MarkView> markView_;
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::GrowingTextView> textView_;
};
