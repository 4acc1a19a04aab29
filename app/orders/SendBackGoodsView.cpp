/*
 * Lays out a title, a text field and two buttons, and passes taps on through cancel and confirm to
 * the owner's blocks. It neither checks nor clears what is typed: the text stays in numLabel for
 * the owner to read.
 */
#include "app/orders/SendBackGoodsView.hpp"

#include "platform/ui/Label.hpp"

namespace {

const gfx::Color kSendBackAccent = gfx::Color::fromRGB(101, 200, 208);

}  // namespace

void SendBackGoodsView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(gfx::Color::white());
    layer()->setCornerRadius(8);
    const double w = frame.width();
    auto title = ui::makeView<ui::Label>({0, 12, w, 22});
    title->setText("寄回商品");
    title->setFont(gfx::Font::system(16));
    title->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(title);
    numLabel = ui::makeView<ui::TextField>({20, 48, w - 40, 34});
    numLabel->setPlaceholder("请填写快递名称及运单号");
    numLabel->setFont(gfx::Font::system(14));
    // An empty view 8 wide keeps the text off the border; the mode set below makes it count at all
    // times.
    numLabel->setLeftView(ui::makeView({0, 0, 8, 34}));
    numLabel->setLeftViewMode(ui::TextFieldViewMode::Always);
    numLabel->layer()->setBorderWidth(1);
    numLabel->layer()->setBorderColor(gfx::Color::fromWhite(0.85));
    numLabel->layer()->setCornerRadius(5);
    addSubview(numLabel);
    auto self = weakSelf<SendBackGoodsView>();
    auto button = [&](const char* text, double x, bool primary, void (SendBackGoodsView::*action)()) {
        // At a width of 280 each button is 110 wide: cancel from 20 to 130, confirm from 150 to
        // 260.
        auto made = ui::makeView<ui::Button>({x, 100, (w - 60) / 2, 34});
        made->setTitle(text, ui::ControlState::Normal);
        made->setTitleColor(primary ? gfx::Color::white() : kSendBackAccent, ui::ControlState::Normal);
        made->setBackgroundColor(primary ? kSendBackAccent : gfx::Color::white());
        made->layer()->setBorderWidth(1);
        made->layer()->setBorderColor(kSendBackAccent);
        made->layer()->setCornerRadius(5);
        // Weak, since the view holds its buttons; the block is looked up at the tap, so it may be
        // bound later.
        made->addAction(base::bind(self, action), ui::ControlEvents::TouchUpInside);
        addSubview(made);
        return made;
    };
    cancelButton = button("取消", 20, false, &SendBackGoodsView::cancel);
    confirmButton = button("确定", 40 + (w - 60) / 2, true, &SendBackGoodsView::confirm);
}
