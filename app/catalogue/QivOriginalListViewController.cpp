/*
 * Adds a row of six equal filter buttons under the base controller's strip and fills in the hooks
 * that tie that row to the base. The row is built after the base's own setup, and a single label
 * serves as the underline, moved by the kindTapped and sortTapped hooks. The class tree is cut
 * down to one class for the first drop-down, which is placed by the kind button, and a chosen
 * class becomes that button's title.
 */
#include "app/catalogue/QivOriginalListViewController.hpp"

#include <array>

#include "app/catalogue/SelectedClassView.hpp"
#include "platform/ui/Screen.hpp"

namespace {

// The originals class is the third of the tree's first level.
constexpr std::size_t kOriginalClassIndex = 2;
const gfx::Color kFilterTitle = gfx::Color::fromRGB(89, 87, 87);
const gfx::Color kFilterLine = gfx::Color::fromRGB(94, 185, 192);

}  // namespace

void QivOriginalListViewController::viewDidLoad() {
    // The base goes first, because createFilterRow reads stripBottom() and inserts the row below
    // selectItemView.
    QivKindFilterListController::viewDidLoad();
    createFilterRow();
}

void QivOriginalListViewController::createFilterRow() {
    const double width = ui::Screen::mainScreen().bounds().width();
    const double top = stripBottom();
    auto row = ui::makeView<ui::View>({0, top, width, kFilterRowHeight});
    row->setBackgroundColor(gfx::Color::white());
    // Below in stacking order, so selectItemView is drawn over the row where the two overlap.
    view()->insertSubviewBelow(row, selectItemView);
    using Action = void (QivOriginalListViewController::*)();
    // Pointers to members let one loop wire each button to its handler and store it in its own
    // field.
    struct Filter {
        const char* title;
        std::shared_ptr<ui::Button> QivOriginalListViewController::*button;
        Action action;
    };
    const std::array<Filter, 6> filters = {{
        {"种类", &QivOriginalListViewController::kindBtn_, &QivOriginalListViewController::onClickKind},
        {"最新", &QivOriginalListViewController::newestBtn_, &QivOriginalListViewController::onClickNewest},
        {"最热", &QivOriginalListViewController::hotestBtn_, &QivOriginalListViewController::onClickHotest},
        {"好评", &QivOriginalListViewController::goodCommBtn_,
         &QivOriginalListViewController::onClickGoodComm},
        {"吐槽", &QivOriginalListViewController::talkBtn_, &QivOriginalListViewController::onClickTalk},
        {"价格", &QivOriginalListViewController::priceBtn_, &QivOriginalListViewController::onClickPrice},
    }};
    // On a 360-point screen a button is 360 / 6 = 60 points wide, and the third one starts at x =
    // 120.
    const double buttonWidth = width / static_cast<double>(filters.size());
    auto self = sharedSelf<QivOriginalListViewController>();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({buttonWidth * static_cast<double>(i), 0, buttonWidth, kFilterRowHeight});
        button->setTitle(filters[i].title, ui::ControlState::Normal);
        button->setTitleColor(kFilterTitle, ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::system(13));
        button->addTarget(self, filters[i].action, ui::ControlEvents::TouchUpInside);
        row->addSubview(button);
        this->*filters[i].button = button;
    }
    auto bottomLine = ui::makeView<ui::View>({0, kFilterRowHeight - 0.5, width, 0.5});
    bottomLine->setBackgroundColor(gfx::Color::fromRGB(212, 212, 213));
    row->addSubview(bottomLine);
    // Added after the buttons and the bottom line, so it is drawn over them; it has no frame until
    // underline() gives it one.
    lineBtn_ = ui::makeView<ui::Label>();
    lineBtn_->setBackgroundColor(kFilterLine);
    row->addSubview(lineBtn_);
    // The list opens newest first.
    underline(*newestBtn_);
}

// Under the button, on its bottom line.
void QivOriginalListViewController::underline(const ui::Button& button) {
    const auto frame = button.frame();
    // The buttons start at y = 0 and are 29 high, so the line covers y 28 to 29 across the
    // button's width.
    lineBtn_->setFrame({frame.minX(), frame.maxY() - 1, frame.width(), 1});
}

void QivOriginalListViewController::onClickPrice() { sortBy(5); }

void QivOriginalListViewController::kindTapped() { underline(*kindBtn_); }

void QivOriginalListViewController::sortTapped(int sort) {
    // Sorts count from 1 and the array from 0: sort 5 reads index 4, the price button. A sort
    // outside 1 to 5, or a button not yet made, leaves the underline where it is.
    const std::array<const std::shared_ptr<ui::Button>*, 5> buttons = {&newestBtn_, &hotestBtn_,
                                                                       &goodCommBtn_, &talkBtn_, &priceBtn_};
    if (sort >= 1 && sort <= 5 && *buttons[static_cast<std::size_t>(sort - 1)]) {
        underline(**buttons[static_cast<std::size_t>(sort - 1)]);
    }
}

gfx::Rect QivOriginalListViewController::firstDropFrame() const {
    // The button's frame is in the row's coordinates and the row starts at stripBottom(), so
    // adding the two gives the place in the view: 29 points below the strip.
    const auto kind = kindBtn_->frame();
    return {5, stripBottom() + kind.maxY(), ui::Screen::mainScreen().bounds().width() / 4, kind.height()};
}

GoodsClassModelList QivOriginalListViewController::firstDropRows(const GoodsClassModel& tree) const {
    // A tree with fewer than three first-level classes, or with a null third one, gives no rows.
    if (tree.gc1.size() <= kOriginalClassIndex || !tree.gc1[kOriginalClassIndex]) return {};
    return {tree.gc1[kOriginalClassIndex]};
}

void QivOriginalListViewController::classTreeArrived(const GoodsClassModelPtr& tree) {
    createTopSelectedBarWithArr(tree);
}

void QivOriginalListViewController::kindChosen(const GoodsClassModel& chosen) {
    kindBtn_->setTitle(chosen.gc_name, ui::ControlState::Normal);
}
