#include "app/catalogue/PaintDetailEvaluations.hpp"

#include "app/catalogue/BuyeEvaluationrViewController.hpp"
#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/catalogue/QivEvaluationViewController.hpp"
#include "app/catalogue/QivGoodsDetailCommentController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace {

struct DetailEvalTab {
    const char* title;
    int type;
};
constexpr DetailEvalTab kDetailEvalTabs[] = {{"好评", 3}, {"吐槽", 4}, {"买家评论", 2}};
constexpr int kDetailEvalFirstTag = 200;
constexpr double kDetailEvalBarHeight = 34;
constexpr double kDetailEvalButtonsRow = 47;

}  // namespace

double PaintDetailEvaluations::buildTabs(ui::View& header, double top, double width) {
    auto caption = ui::makeView<ui::Label>({0, top, width, kDetailEvalBarHeight});
    caption->setText("评论列表");
    caption->setFont(gfx::Font::system(15));
    caption->setTextColor(gfx::Color::black());
    caption->setTextAlignment(gfx::TextAlignment::Center);
    header.addSubview(caption);

    auto bar = ui::makeView<ui::View>({0, top + kDetailEvalBarHeight, width, kDetailEvalBarHeight});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.95));
    header.addSubview(bar);
    auto self = weak_from_this();
    tabs_.clear();
    const double tabWidth = width / 3;
    for (int i = 0; i < 3; ++i) {
        auto tab =
            myButton::buttonWithFrame({tabWidth * i, 0, tabWidth, kDetailEvalBarHeight}, 12,
                                      kDetailEvalTabs[i].title, ui::ButtonType::Custom, std::nullopt,
                                      std::nullopt, base::bind(self, &PaintDetailEvaluations::tabClicked));
        tab->setTitleColor(gfx::Color::fromWhite(0.6), ui::ControlState::Normal);
        tab->setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
        tab->setTag(kDetailEvalFirstTag + i);
        bar->addSubview(tab);
        tabs_.push_back(tab);
        if (i < 2) {
            auto rule = ui::makeView<ui::View>({tabWidth * (i + 1), 7, 1, 20});
            rule->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.6));
            bar->addSubview(rule);
        }
    }
    lastButton_ = tabs_.front();
    lastButton_->setSelected(true);
    return bar->frame().maxY();
}

std::shared_ptr<myButton> PaintDetailEvaluations::tab(int position) const {
    return position >= 0 && static_cast<std::size_t>(position) < tabs_.size() ? tabs_[position] : nullptr;
}

void PaintDetailEvaluations::tabClicked(myButton& button) {
    if (lastButton_) lastButton_->setSelected(false);
    button.setSelected(true);
    lastButton_ = button.sharedSelf<myButton>();
    pageCount_ = 1;
    const int index = button.tag() - kDetailEvalFirstTag;
    if (index >= 0 && index < 3) load(kDetailEvalTabs[index].type);
}

void PaintDetailEvaluations::load(int type) {
    if (!goods_) return;
    EvaluationModel::goods_evaluationWithgoods_id(
        goods_->goods_id, type, 0, pageCount_, {},
        base::bind(weak_from_this(),
                   [](PaintDetailEvaluations& s, const std::vector<EvaluationModelPtr>& evaluations) {
                       s.goods_->evaluations = evaluations;
                       if (auto host = s.host_.lock()) host->reloadRows();
                   }),
        base::bind(host_, [](PaintDetailHost& h, const base::Error& error) { h.showTextOverTable(error.message()); }));
}

void PaintDetailEvaluations::setGoods(const GoodsModelPtr& goods) { goods_ = goods; }

// A reply posted in a row: the rows show the goods' evaluations again. When
// the first evaluation had no replies its row grows, and the whole detail is
// built anew, as on the first load.
void PaintDetailEvaluations::replied() {
    if (!goods_) return;
    EvaluationModel::goods_evaluationWithgoods_id(
        goods_->goods_id, 1, 0, 1, {},
        base::bind(weak_from_this(),
                   [](PaintDetailEvaluations& s, const std::vector<EvaluationModelPtr>& evaluations) {
                       const auto& before = s.goods_->evaluations;
                       const bool firstHadReplies = !before.empty() && !before.front()->responds.empty();
                       s.goods_->evaluations = evaluations;
                       auto host = s.host_.lock();
                       if (!host) return;
                       if (firstHadReplies) {
                           host->reloadRows();
                       } else {
                           host->rebuildDetail();
                       }
                   }),
        base::bind(host_, [](PaintDetailHost& h, const base::Error& error) { h.showText(error.message()); }));
}

int PaintDetailEvaluations::rowCount() const {
    return goods_ ? static_cast<int>(goods_->evaluations.size()) + 1 : 0;
}

double PaintDetailEvaluations::rowHeight(int row) const {
    const auto& evaluations = goods_->evaluations;
    if (static_cast<std::size_t>(row) >= evaluations.size()) return kDetailEvalButtonsRow;
    return PaintDetaileCell::rowHeight(*evaluations[row]);
}

std::shared_ptr<ui::TableViewCell> PaintDetailEvaluations::cell(ui::TableView& tableView,
                                                                const ui::IndexPath& indexPath,
                                                                double width) {
    auto self = weak_from_this();
    const auto& evaluations = goods_->evaluations;
    const int row = indexPath.row;
    if (static_cast<std::size_t>(row) < evaluations.size()) {
        auto cell = tableView.dequeueReusableCell<PaintDetaileCell>("ident", indexPath);
        cell->indexPath = indexPath;
        cell->goodsModel = goods_;
        cell->evalutionArr = evaluations;
        cell->reload = base::bind(self, &PaintDetailEvaluations::replied);
        cell->respondBlock = base::bind(
            self, [row](PaintDetailEvaluations& s, const EvaluationModelPtr&) { s.openThread(row); });
        cell->setEvaluation(evaluations[row]);
        return cell;
    }
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "identCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::fromRGB(240, 242, 242));
    auto all = myButton::buttonWithFrame(
        {0, 0, 100, 37}, 14, "点击查看全部", ui::ButtonType::Custom, std::nullopt, std::nullopt,
        base::bind(self, [](PaintDetailEvaluations& s, myButton&) { s.openList(); }));
    all->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    cell->contentView()->addSubview(all);
    auto write =
        myButton::buttonWithFrame({width - 100, 0, 100, 37}, 14, "评论", ui::ButtonType::Custom, std::nullopt,
                                  std::nullopt, base::bind(self, [](PaintDetailEvaluations& s, myButton&) {
                                      auto host = s.host_.lock();
                                      if (host && host->requireLogin()) s.write();
                                  }));
    write->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    // The picture shows at two thirds of its size beside the title.
    auto pen = gfx::Image::named("pinglun.png");
    if (pen) pen = pen->scaledTo({pen->size().width * 2 / 3, pen->size().height * 2 / 3}, pen->scale());
    write->setImage(pen, ui::ControlState::Normal);
    write->setTitleEdgeInsets({0, 10, 0, 0});
    cell->contentView()->addSubview(write);
    return cell;
}

void PaintDetailEvaluations::openList() {
    auto host = host_.lock();
    if (!host || !host->requireLogin()) return;
    auto list = std::make_shared<QivEvaluationViewController>();
    list->init();
    list->resaultGoods = goods_;
    host->pushScreen(list);
}

void PaintDetailEvaluations::openThread(int row) {
    auto host = host_.lock();
    if (!host || !host->requireLogin()) return;
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    if (static_cast<std::size_t>(row) >= goods_->evaluations.size()) return;
    auto thread = std::make_shared<QivGoodsDetailCommentController>();
    thread->init();
    thread->resaultGoods = goods_;
    thread->resaultEvaluation = goods_->evaluations[row];
    host->pushScreen(thread);
}

void PaintDetailEvaluations::write() {
    auto host = host_.lock();
    if (!host) return;
    auto writing = std::make_shared<BuyeEvaluationrViewController>();
    writing->init();
    writing->bindEvaluationWithBlock(base::bind(host_, &PaintDetailHost::reloadDetail));
    writing->resaultGoods = goods_;
    buyer_ = writing;
    host->pushScreen(writing);
}
