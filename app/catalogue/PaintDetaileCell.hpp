#pragma once
// One goods evaluation in a table: the author with badges and career, the
// time, the text, up to three reply lines and a button for the whole thread
// when there are more. "回复" or a tap on a reply line opens an input bar
// over the keyboard; what is sent there is a reply to the evaluation or to
// that reply. The cell opens no screen itself: its owner hears about a wish
// to see the thread (`respondBlock`) and a posted reply (`reload`).
//
//   auto cell = table.dequeueReusableCell<PaintDetaileCell>("ident", indexPath);
//   cell->goodsModel = goods;
//   cell->evalutionArr = evaluations;
//   cell->reload = base::bind(self, &Screen::refresh);
//   cell->respondBlock = base::bind(self, [row](Screen& s, const EvaluationModelPtr&) { s.openThread(row);
//   }); cell->setEvaluation(evaluations[row]); height = PaintDetaileCell::rowHeight(*evaluations[row]);

#include <memory>
#include <string>
#include <vector>

#include "app/model/EvaluationModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/widgets/YcKeyBoardView.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/AttributedText.hpp"
#include "platform/ui/IndexPath.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace base {
class Notification;
}  // namespace base
namespace ui {
class ImageView;
class Label;
}  // namespace ui
class myButton;

class PaintDetaileCell : public ui::TableViewCell, public YcKeyBoardViewDelegate {
  public:
    static constexpr int kReplyLineTag = 1000;
    static constexpr int kShownReplies = 3;
    static constexpr double kShowAllHeight = 37;
    // What a row adds to the cell's own measure.
    static constexpr double kRowExtra = 82;

    ~PaintDetaileCell() override;
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    GoodsModelPtr goodsModel;
    // The list the owning table shows, and this cell's row in it: the bar
    // answers the element at that row as it stands when the bar opens.
    EvaluationModelList evalutionArr;
    ui::IndexPath indexPath;
    base::Callback<void()> reload;
    base::Callback<void(const EvaluationModelPtr&)> respondBlock;

    const EvaluationModelPtr& evaluation() const { return evaluation_; }
    // Fills and lays the cell out at once.
    void setEvaluation(const EvaluationModelPtr& evaluation);

    // The text and reply lines with the show-all button; rows add kRowExtra.
    static double cellHeight(const EvaluationModel& evaluation);
    static double rowHeight(const EvaluationModel& evaluation) { return cellHeight(evaluation) + kRowExtra; }
    // One reply line as shown: the two names in orange, never read as markup.
    static gfx::AttributedText replyLineText(const EvaluationModel& reply);

    // "回复": the bar answers the evaluation.
    void replay();
    // A tap on reply line `index`: the bar answers that reply.
    void click(int index);
    // YcKeyBoardViewDelegate: send.
    void keyBoardViewHide(YcKeyBoardView& bar, ui::TextView& textView) override;

    // --- Read by tests.
    int count() const { return count_; }
    int clickType() const { return clickType_; }
    int SelectIndex() const { return SelectIndex_; }
    const std::shared_ptr<YcKeyBoardView>& keyBar() const { return key_; }
    const std::shared_ptr<ui::View>& commentBgView() const { return commentBgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::ImageView>& VImageView() const { return VImageView_; }
    const std::shared_ptr<ui::View>& line() const { return line_; }
    std::vector<std::shared_ptr<ui::Label>> replyLines() const;

  private:
    EvaluationModelPtr rowEvaluation() const;
    void openBar();
    void keyboardWillShow(const base::Notification& note);
    void keyboardWillHide(const base::Notification& note);
    void showAll();
    void sendReply(int target, const std::string& text);
    void replyFailed(const base::Error& error);

    EvaluationModelPtr evaluation_;
    // The evaluation the open bar answers: the cell may show another, and the
    // owner's list may have changed, by the time it sends.
    EvaluationModelPtr replyTo_;
    std::shared_ptr<ui::ImageView> headerImageView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> icoImageView_;
    std::shared_ptr<ui::ImageView> VImageView_;
    std::shared_ptr<ui::Label> identityLabel_;
    std::shared_ptr<ui::Label> timeLabel_;
    std::shared_ptr<ui::Button> repalyButton_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::View> commentBgView_;
    std::shared_ptr<ui::View> line_;
    std::shared_ptr<YcKeyBoardView> key_;
    int count_ = 0;
    int clickType_ = 0;
    int SelectIndex_ = 0;
    // The keyboard's height at its last showing: the bar rides that far up.
    double keyBoardHeight_ = 0;
    bool observing_ = false;
};
