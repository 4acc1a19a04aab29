/*
 * Builds a cart line for a single goods or a set and keeps its quantity in step with the server.
 * Taps on the stepper and the delete button start requests, and requestOut_ lets only one run at a
 * time. The shown quantity and the shared CartModel change only after the server accepts, and then
 * onChange tells the owner. A successful delete ends in delSelf, which reports through onRemoved
 * before the view leaves its parent.
 */
#include "app/checkout/CartLineView.hpp"

#include "app/checkout/SpecChangeViewController.hpp"
#include "app/model/DataStore.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/SpecModel.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/ui/ActivityIndicator.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageDownloader.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TapGestureRecognizer.hpp"

namespace {

const gfx::Color kCartLineGrey = gfx::Color::fromRGB(120, 120, 123);

std::shared_ptr<ui::Label> cartLineLabel(const std::shared_ptr<ui::View>& parent, gfx::Rect frame, double size,
                                         gfx::Color color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setFont(gfx::Font::system(size));
    label->setTextColor(color);
    parent->addSubview(label);
    return label;
}

std::shared_ptr<ui::Button> cartLineButton(const std::shared_ptr<ui::View>& parent, gfx::Rect frame,
                                           const std::string& title) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    button->setTitleColor(gfx::Color::fromRGB(200, 200, 200), ui::ControlState::Disabled);
    button->layer()->setBorderWidth(0.5);
    button->layer()->setBorderColor(gfx::Color::fromRGB(200, 200, 200));
    parent->addSubview(button);
    return button;
}

}  // namespace

// The line must not be null, as build reads it throughout. Building waits until makeView has
// returned, because build asks for shared and weak references to the view, which need an owner to
// exist.
std::shared_ptr<CartLineView> CartLineView::make(const CartModelPtr& line, double width) {
    auto view = ui::makeView<CartLineView>({0, 0, width, kSingleHeight});
    view->line_ = line;
    view->build(width);
    return view;
}

std::shared_ptr<ui::Button> CartLineView::makeCheckButton(gfx::Rect frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setImage(gfx::Image::named("selected_check"), ui::ControlState::Selected);
    button->setImageEdgeInsets({4, 4, 4, 4});
    // Half the height turns a square frame into a circle: 24 points give a radius of 12. The
    // border alone shows the unselected state, which has no image.
    button->layer()->setCornerRadius(frame.height() / 2);
    button->layer()->setBorderWidth(1);
    button->layer()->setBorderColor(gfx::Color::fromRGB(190, 190, 193));
    button->setClipsToBounds(true);
    return button;
}

std::string CartLineView::specText(const CartModel& line) {
    std::string text;
    for (const auto& spec : line.spec_name) {
        // Each spec is led by two spaces, with name and value joined directly: Size/M and
        // Color/Red give "  SizeM  ColorRed". Null entries are skipped.
        if (spec) text.append("  ").append(spec->spec_name).append(spec->spec_value_name);
    }
    return text;
}

void CartLineView::build(double width) {
    setBackgroundColor(gfx::Color::white());
    // The actions below are stored in buttons this view owns, so a strong reference in them would
    // keep the view alive in a cycle.
    auto self = weakSelf<CartLineView>();
    selectBtn = makeCheckButton({10, 0, 24, 24});
    selectBtn->addAction(base::bind(self, [](CartLineView& v) { v.setSelected(!v.isSelected()); }),
                         ui::ControlEvents::TouchUpInside);
    addSubview(selectBtn);

    // A set shows each of its goods; its price, quantity and stepper are the set's own line.
    std::vector<GoodsModelPtr> rows;
    if (isSet()) rows = line_->bl_goods_list;
    const double rowHeight = isSet() ? kSetRowHeight : kSingleHeight;
    // A set adds a 40-point footer below its goods for its name and price. Two goods take 2 *
    // kSetRowHeight + 40.
    const double bodyHeight = isSet() ? rowHeight * static_cast<double>(rows.size()) + 40 : kSingleHeight;
    setFrame({0, 0, width, bodyHeight});
    selectBtn->setCenter({23, bodyHeight / 2});
    const double left = 42;
    auto addRow = [&](double y, const std::string& name, const std::string& image) {
        auto picture = ui::makeView<ui::ImageView>({left, y + 10, rowHeight - 20, rowHeight - 20});
        picture->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
        if (!image.empty()) ui::setImageWithURL(picture, image, nullptr);
        addSubview(picture);
        // The picture is a square of rowHeight - 20, so the name starts 10 points after it and
        // ends 10 points before the view's right edge.
        auto nameL = cartLineLabel(sharedSelf<ui::View>(), {left + rowHeight - 10, y + 10, width - left - rowHeight, 18},
                                   14, gfx::Color::black());
        nameL->setText(name);
        return nameL;
    };
    if (isSet()) {
        double y = 0;
        for (const auto& goods : rows) {
            if (goods) addRow(y, goods->goods_name, goods->goods_image_url);
            // Advances even for a null goods, because bodyHeight counted that row; otherwise the
            // footer would not line up with the price.
            y += rowHeight;
        }
        nameLabel = cartLineLabel(sharedSelf<ui::View>(), {left, y + 10, 120, 18}, 13, kCartLineGrey);
        nameLabel->setText(line_->goods_name.empty() ? "套装" : line_->goods_name);
    } else {
        nameLabel = addRow(0, line_->goods_name, line_->goods_image_url);
    }
    const double textLeft = isSet() ? left + 120 : left + rowHeight - 10;
    // For a set this is 10 points into the footer, level with the set's name at y + 10.
    const double textY = isSet() ? bodyHeight - 30 : 30;
    specLabel = cartLineLabel(sharedSelf<ui::View>(), {textLeft, textY, 150, 16}, 12, kCartLineGrey);
    specLabel->setText(specText(*line_));
    // Sets still get the label, only hidden, so specLabel exists for both kinds.
    specLabel->setHidden(isSet());
    // Tapping the chosen size and colour opens the sheet that changes them.
    specLabel->setUserInteractionEnabled(true);
    auto specTap = std::make_shared<ui::TapGestureRecognizer>();
    specTap->addAction(base::bind(self, [](CartLineView&) { SpecChangeViewController::presentFromKeyWindow(); }));
    specLabel->addGestureRecognizer(specTap);
    priceLabel = cartLineLabel(sharedSelf<ui::View>(), {textLeft, isSet() ? textY : 70, 90, 18}, 14,
                               gfx::Color::fromRGB(230, 60, 60));
    priceLabel->setText("¥" + line_->goods_price.yuanText());
    buyNumLabel = cartLineLabel(sharedSelf<ui::View>(), {width - 50, isSet() ? textY : 30, 40, 18}, 13, kCartLineGrey);

    stepperView_ = ui::makeView({width - 120, isSet() ? textY - 4 : 64, 110, 26});
    addSubview(stepperView_);
    minusBtn = cartLineButton(stepperView_, {0, 0, 30, 26}, "-");
    buyNumTextView = cartLineLabel(stepperView_, {30, 0, 40, 26}, 14, gfx::Color::black());
    buyNumTextView->setTextAlignment(gfx::TextAlignment::Center);
    plusBtn = cartLineButton(stepperView_, {70, 0, 30, 26}, "+");
    minusBtn->addAction(base::bind(self, [](CartLineView& v) { v.setBuyNumT(v.buyNum_ - 1); }),
                        ui::ControlEvents::TouchUpInside);
    plusBtn->addAction(base::bind(self, [](CartLineView& v) { v.setBuyNumT(v.buyNum_ + 1); }),
                       ui::ControlEvents::TouchUpInside);
    // A set's quantity is the set's own; it is changed by removing and adding it again.
    stepperView_->setHidden(true);

    delBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    delBtn->setFrame({width - 60, 6, 52, 24});
    delBtn->setTitle("删除", ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(230, 60, 60), ui::ControlState::Normal);
    delBtn->setTitleColor(gfx::Color::fromRGB(200, 200, 200), ui::ControlState::Disabled);
    delBtn->addAction(base::bind(self, &CartLineView::deleteFromServer), ui::ControlEvents::TouchUpInside);
    delBtn->setHidden(true);
    addSubview(delBtn);

    buyNum_ = line_->goods_num;
    // Must follow the creation of the count label, stepper buttons and count field, all of which
    // it updates.
    showQuantity();
    // A line that arrives without a quantity is put right on the server at once.
    if (line_->goods_num <= 0 && !isSet()) {
        // Brings a negative quantity to 0 for display. The call to setBuyNumT(1) then differs from
        // buyNum_ and sends a request; the line reads X0 until the server accepts.
        buyNum_ = 0;
        setBuyNumT(1);
    }
}

bool CartLineView::isSelected() const { return selectBtn->isSelected(); }

void CartLineView::setSelected(bool selected) {
    // Returning on an equal state keeps onChange to real changes, so an owner may set the same
    // state again from its callback without looping.
    if (selectBtn->isSelected() == selected) return;
    selectBtn->setSelected(selected);
    if (onChange) onChange();
}

// A set keeps its stepper hidden while editing but can still be deleted. The plain count and the
// editing controls are never shown together.
void CartLineView::setEditing(bool editing) {
    buyNumLabel->setHidden(editing);
    stepperView_->setHidden(!editing || isSet());
    delBtn->setHidden(!editing);
}

void CartLineView::showQuantity() {
    buyNumLabel->setText("X" + std::to_string(buyNum_));
    buyNumTextView->setText(std::to_string(buyNum_));
    // Minus stops at 1, so the stepper cannot reach zero; removal goes through the delete button.
    minusBtn->setEnabled(!requestOut_ && buyNum_ > 1);
    plusBtn->setEnabled(!requestOut_);
}

void CartLineView::setRequestOut(bool out) {
    // Stored before showQuantity, which reads it to enable or disable the stepper buttons.
    requestOut_ = out;
    delBtn->setEnabled(!out);
    showQuantity();
}

// Asks the server for quantity t, raising anything below 1 to 1. An unchanged value or a pending
// request sends nothing. From 2, a tap on plus sends 3; the label stays at X2 until success and
// keeps it on failure.
void CartLineView::setBuyNumT(int t) {
    if (t <= 0) t = 1;
    if (t == buyNum_ || requestOut_) return;
    setRequestOut(true);
    auto self = weakSelf<CartLineView>();
    CartModel::cart_edit_quantityWithKey(
        DataStore::curMemberKey(), line_->cart_id, t, line_->goods_id, {},
        base::bind(self, [t](CartLineView& v, const std::string&) {
            v.buyNum_ = t;
            // The shared model is updated before onChange, so an owner that recomputes totals
            // there reads the new quantity.
            v.line_->goods_num = t;
            v.setRequestOut(false);
            if (v.onChange) v.onChange();
        }),
        base::bind(self, [](CartLineView& v, const base::Error&) { v.setRequestOut(false); }));
}

void CartLineView::deleteFromServer() {
    // Also blocks a delete while a quantity change is pending, as both use the same flag.
    if (requestOut_) return;
    setRequestOut(true);
    auto spinner = ui::makeView<ui::ActivityIndicator>({bounds().width() / 2 - 10, bounds().height() / 2 - 10, 20, 20});
    spinner->startAnimating();
    addSubview(spinner);
    auto self = weakSelf<CartLineView>();
    CartModel::cart_delWithKey(
        DataStore::curMemberKey(), std::to_string(line_->cart_id), {},
        base::bind(self, [spinner](CartLineView& v, const std::string&) {
            // Both outcomes remove the spinner and release the request flag; only success goes on
            // to remove the line.
            spinner->removeFromSuperview();
            v.setRequestOut(false);
            v.delSelf();
        }),
        base::bind(self, [spinner](CartLineView& v, const base::Error&) {
            spinner->removeFromSuperview();
            v.setRequestOut(false);
        }));
}

void CartLineView::delSelf() {
    // onRemoved may let go of the last outside reference, so this one keeps the view valid for the
    // removal that follows.
    auto keep = sharedSelf<CartLineView>();
    if (onRemoved) onRemoved(*this);
    removeFromSuperview();
}
