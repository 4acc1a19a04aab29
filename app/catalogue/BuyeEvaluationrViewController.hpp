#pragma once
// Writing an evaluation of one goods: a text and a choice between "好评" and
// "吐槽", sent with "提交评论". The bound block runs whenever the screen is
// left by its back action, so the opener can load again.
//
//   auto writing = std::make_shared<BuyeEvaluationrViewController>();
//   writing->init();
//   writing->resaultGoods = goods;
//   writing->bindEvaluationWithBlock(base::bind(self, &Screen::loadData));
//   navigationController()->pushViewController(writing, true);

#include <memory>

#include "app/model/GoodsModel.hpp"
#include "app/widgets/XHMessageTextView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
}  // namespace ui

class BuyeEvaluationrViewController : public ui::ViewController {
  public:
    static constexpr int kComplaintTag = 100;
    static constexpr int kPraiseTag = 101;
    static constexpr double kHintSeconds = 1.5;

    GoodsModelPtr resaultGoods;
    void bindEvaluationWithBlock(base::Callback<void()> block) { block_ = std::move(block); }

    void viewDidLoad() override;
    void goodBtn(ui::Button& button);
    void okBtn();
    void backButtonClicked();

    // --- Read by tests.
    const std::shared_ptr<XHMessageTextView>& inputText() const { return inputText_; }
    std::shared_ptr<ui::Button> choice(int tag) const { return tag == kPraiseTag ? praise_ : complaint_; }
    const std::shared_ptr<ui::Button>& submit() const { return submit_; }

  private:
    std::shared_ptr<ui::Button> makeChoice(const gfx::Rect& frame, const std::string& title, int tag);

    base::Callback<void()> block_;
    std::shared_ptr<XHMessageTextView> inputText_;
    std::shared_ptr<ui::Button> praise_;
    std::shared_ptr<ui::Button> complaint_;
    std::shared_ptr<ui::Button> lastButton_;
    std::shared_ptr<ui::Button> submit_;
    bool sending_ = false;
};
