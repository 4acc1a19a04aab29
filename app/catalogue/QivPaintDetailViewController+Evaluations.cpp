// The goods detail's evaluations: the caption and tabs closing the header,
// one row per evaluation and a row opening the full list and the writing.

#include "app/catalogue/BuyeEvaluationrViewController.hpp"
#include "app/catalogue/PaintDetaileCell.hpp"
#include "app/catalogue/QivGoodsDetailCommentController.hpp"
#include "app/catalogue/QivEvaluationViewController.hpp"
#include "app/catalogue/QivPaintDetailViewController.hpp"
#include "app/foundation/DVUtils.hpp"
#include "app/foundation/HUDHelper.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/widgets/myButton.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace {

struct DetailEvalTab {
    const char* title;
    int type;
};
// The type is what the request carries and does not follow the tab's place: the third tab asks for
// type 2. The code below counts three tabs by number, so a further entry needs those bounds and
// the tab width changed too.
constexpr DetailEvalTab kDetailEvalTabs[] = {{"好评", 3}, {"吐槽", 4}, {"买家评论", 2}};
constexpr int kDetailEvalFirstTag = 200;
constexpr double kDetailEvalBarHeight = 34;
// The buttons in this row are 37 points high, which leaves 10 points free beneath them.
constexpr double kDetailEvalButtonsRow = 47;

double detailEvalWidth() { return ui::Screen::mainScreen().bounds().size.width; }

}  // namespace

// Puts the caption and the tab bar at the end of the header and notes where they stop. With a top
// of 500 the caption covers 500 to 534 and the bar 534 to 568, so tablHeatherMaxH_ becomes 568. It
// adds views without taking any out, so the header must not hold an earlier set.
void QivPaintDetailViewController::createEvaluationTabs(double top) {
    const double width = detailEvalWidth();
    auto caption = ui::makeView<ui::Label>({0, top, width, kDetailEvalBarHeight});
    caption->setText("评论列表");
    caption->setFont(DVUtils::getFontWithPX(15));
    caption->setTextColor(gfx::Color::black());
    caption->setTextAlignment(gfx::TextAlignment::Center);
    tableViewHeader_->addSubview(caption);

    auto bar = ui::makeView<ui::View>({0, top + kDetailEvalBarHeight, width, kDetailEvalBarHeight});
    bar->setBackgroundColor(gfx::Color::fromWhite(0.95));
    tableViewHeader_->addSubview(bar);
    auto self = weakSelf<QivPaintDetailViewController>();
    // Emptied so that positions count from 0 again when the header is built anew.
    evaluationTabs_.clear();
    const double tabWidth = width / 3;
    for (int i = 0; i < 3; ++i) {
        auto tab = myButton::buttonWithFrame({tabWidth * i, 0, tabWidth, kDetailEvalBarHeight}, 12,
                                             kDetailEvalTabs[i].title, ui::ButtonType::Custom, std::nullopt,
                                             std::nullopt,
                                             base::bind(self, &QivPaintDetailViewController::evaluationTabClicked));
        tab->titleLabel()->setFont(DVUtils::getFontWithPX(12));
        tab->setTitleColor(gfx::Color::fromWhite(0.6), ui::ControlState::Normal);
        tab->setTitleColor(gfx::Color::black(), ui::ControlState::Selected);
        // The tags are 200 to 202; a tap takes 200 off again to find the tab's entry.
        tab->setTag(kDetailEvalFirstTag + i);
        bar->addSubview(tab);
        evaluationTabs_.push_back(tab);
        // Two rules part three tabs, so the last tab gets none. At 360 points they stand at x =
        // 120 and 240, with 7 points free above and below.
        if (i < 2) {
            auto rule = ui::makeView<ui::View>({tabWidth * (i + 1), 7, 1, 20});
            rule->setBackgroundColor(gfx::Color::lightGray().withAlpha(0.6));
            bar->addSubview(rule);
        }
    }
    // Marks the first tab without asking for its type; the rows stay those of the record until a
    // tab is tapped.
    lastButton_ = evaluationTabs_.front();
    lastButton_->setSelected(true);
    tablHeatherMaxH_ = bar->frame().maxY();
}

std::shared_ptr<myButton> QivPaintDetailViewController::evaluationTab(int position) const {
    // The sign is tested before the cast, which would turn -1 into a very large number. A position
    // past the end gives null as well.
    return position >= 0 && static_cast<std::size_t>(position) < evaluationTabs_.size() ? evaluationTabs_[position]
                                                                                         : nullptr;
}

void QivPaintDetailViewController::evaluationTabClicked(myButton& button) {
    // The old tab is switched off before the new one is switched on; the other way round, tapping
    // the selected tab would leave it unselected.
    if (lastButton_) lastButton_->setSelected(false);
    button.setSelected(true);
    // The button comes as a reference, and sharedSelf gives the owning pointer the field keeps.
    lastButton_ = button.sharedSelf<myButton>();
    // Set before the request, which reads the page from this field: a tab starts at its first
    // page.
    pageCount_ = 1;
    const int index = button.tag() - kDetailEvalFirstTag;
    if (index >= 0 && index < 3) getEvaluationData(kDetailEvalTabs[index].type);
}

void QivPaintDetailViewController::getEvaluationData(int type) {
    // Before the detail has loaded there is no goods id to ask with.
    if (!resaultGoods_) return;
    auto self = weakSelf<QivPaintDetailViewController>();
    EvaluationModel::goods_evaluationWithgoods_id(
        resaultGoods_->goods_id, type, 0, pageCount_, {},
        base::bind(self,
                   [](QivPaintDetailViewController& s, const std::vector<EvaluationModelPtr>& evaluations) {
                       // The list is replaced, not added to, and this before the reload, because
                       // the row count, heights and cells all read it. An empty answer leaves just
                       // the row of buttons.
                       s.resaultGoods_->evaluations = evaluations;
                       s.tableView_->reloadData();
                   }),
        base::bind(self, [](QivPaintDetailViewController& s, const base::Error& error) {
            HUDHelper::addHUDInView(s.tableView_, error.message(), 1.5);
        }));
}

// A reply posted in a row: the rows show the goods' evaluations again. When
// the first evaluation had no replies its row grows, and the detail is loaded
// anew, as it always was.
void QivPaintDetailViewController::evaluationReplied() {
    if (!resaultGoods_) return;
    auto self = weakSelf<QivPaintDetailViewController>();
    // Asks for type 1, which none of the three tabs uses, and for page 1, whichever tab is
    // selected and whatever pageCount_ holds.
    EvaluationModel::goods_evaluationWithgoods_id(
        resaultGoods_->goods_id, 1, 0, 1, {},
        base::bind(self,
                   [](QivPaintDetailViewController& s, const std::vector<EvaluationModelPtr>& evaluations) {
                       const auto& before = s.resaultGoods_->evaluations;
                       // Worked out before the assignment below: `before` refers to the record's
                       // own list and would show the new evaluations afterwards. An empty list
                       // counts as having had no replies.
                       const bool firstHadReplies = !before.empty() && !before.front()->responds.empty();
                       s.resaultGoods_->evaluations = evaluations;
                       if (firstHadReplies) {
                           s.tableView_->reloadData();
                       } else {
                           s.loadData();
                       }
                   }),
        base::bind(self, [](QivPaintDetailViewController& s, const base::Error& error) {
            HUDHelper::addHUDInView(s.view(), error.message(), 1.5);
        }));
}

int QivPaintDetailViewController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // One row more than there are evaluations, for the buttons: three give 4 rows, none gives 1.
    // With no record there are 0 rows, so the table has no row for which the methods below would
    // read a null record.
    return resaultGoods_ ? static_cast<int>(resaultGoods_->evaluations.size()) + 1 : 0;
}

std::optional<double> QivPaintDetailViewController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& indexPath) {
    const auto& evaluations = resaultGoods_->evaluations;
    // The same test as in the cell method; the two must agree, or the buttons' row would get an
    // evaluation's height.
    if (static_cast<std::size_t>(indexPath.row) >= evaluations.size()) return kDetailEvalButtonsRow;
    return PaintDetaileCell::rowHeight(*evaluations[indexPath.row]);
}

std::shared_ptr<ui::TableViewCell> QivPaintDetailViewController::tableView_cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
    auto self = weakSelf<QivPaintDetailViewController>();
    const auto& evaluations = resaultGoods_->evaluations;
    const int row = indexPath.row;
    if (static_cast<std::size_t>(row) < evaluations.size()) {
        // The cast gives null both when no cell is waiting and when it is of another type, and a
        // new cell is made then.
        auto cell = std::dynamic_pointer_cast<PaintDetaileCell>(tableView.dequeueReusableCellWithIdentifier("ident"));
        if (!cell) {
            cell = std::make_shared<PaintDetaileCell>();
            cell->initWithStyle(ui::TableViewCellStyle::Default, "ident");
        }
        // A reused cell still carries another row's values, so the index, the goods and both
        // callbacks are set each time, before the evaluation is put in.
        cell->indexPath = indexPath;
        cell->goodsModel = resaultGoods_;
        cell->reload = base::bind(self, &QivPaintDetailViewController::evaluationReplied);
        // Keeps the row number and not the evaluation, so the tap opens whatever stands in that
        // row by then; openEvaluationThread checks the number again.
        cell->respondBlock = base::bind(
            self, [row](QivPaintDetailViewController& s, const EvaluationModelPtr&) { s.openEvaluationThread(row); });
        cell->setEvaluation(evaluations[row]);
        return cell;
    }
    // Made new each time and not taken from the reusable ones: the buttons are added here, and a
    // reused cell would gather a second pair.
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, "identCell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::fromRGB(240, 242, 242));
    const double width = detailEvalWidth();
    auto all = myButton::buttonWithFrame({0, 0, 100, 37}, 14, "点击查看全部", ui::ButtonType::Custom, std::nullopt,
                                         std::nullopt, base::bind(self, [](QivPaintDetailViewController& s, myButton&) {
                                             s.openEvaluationList();
                                         }));
    all->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    cell->contentView()->addSubview(all);
    // Kept to the right edge: on a 360-point screen it starts at x = 260.
    auto write = myButton::buttonWithFrame({width - 100, 0, 100, 37}, 14, "评论", ui::ButtonType::Custom,
                                           std::nullopt, std::nullopt,
                                           base::bind(self, [](QivPaintDetailViewController& s, myButton&) {
                                               // The sign-in is checked here because replay() does
                                               // not check it, unlike the two methods that open the
                                               // list and a thread.
                                               if (s.isLogin()) s.replay();
                                           }));
    write->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    write->setImage(gfx::Image::named("pinglun.png"), ui::ControlState::Normal);
    write->setTitleEdgeInsets({0, 10, 0, 0});
    cell->contentView()->addSubview(write);
    return cell;
}

std::shared_ptr<ui::View> QivPaintDetailViewController::tableView_viewForFooterInSection(ui::TableView&, int) {
    auto footer = ui::makeView<ui::View>({0, 0, detailEvalWidth(), 12});
    footer->setBackgroundColor(gfx::Color::fromRGB(237, 237, 240));
    return footer;
}

void QivPaintDetailViewController::openEvaluationList() {
    if (!isLogin()) return;
    auto list = std::make_shared<QivEvaluationViewController>();
    list->init();
    // The page shares this record and does not get a copy, so what it changes in it is seen here
    // too.
    list->resaultGoods = resaultGoods_;
    // Without a navigation controller the new page is dropped and nothing opens.
    if (auto nav = navigationController()) nav->pushViewController(list, true);
}

void QivPaintDetailViewController::openEvaluationThread(int row) {
    if (!isLogin()) return;
    base::NotificationCenter::defaultCenter().post(ui::KeyboardWillHideNotification);
    // The list may have become shorter since the cell was made, through another tab or a reply, so
    // the row is checked before it is used as an index.
    if (static_cast<std::size_t>(row) >= resaultGoods_->evaluations.size()) return;
    auto thread = std::make_shared<QivGoodsDetailCommentController>();
    thread->init();
    thread->resaultGoods = resaultGoods_;
    thread->resaultEvaluation = resaultGoods_->evaluations[row];
    if (auto nav = navigationController()) nav->pushViewController(thread, true);
}

void QivPaintDetailViewController::replay() {
    auto writing = std::make_shared<BuyeEvaluationrViewController>();
    writing->init();
    // Hands the writing page loadData as its block, so the detail can be fetched anew from there.
    // The weak reference means the block does not keep this controller alive.
    writing->bindEvaluationWithBlock(base::bind(weakSelf<QivPaintDetailViewController>(),
                                                &QivPaintDetailViewController::loadData));
    writing->resaultGoods = resaultGoods_;
    buyer_ = writing;
    if (auto nav = navigationController()) nav->pushViewController(writing, true);
}
