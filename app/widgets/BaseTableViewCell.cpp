#include "app/widgets/BaseTableViewCell.hpp"

#include "platform/gfx/Color.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

void BaseTableViewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    bottomLineView = ui::makeView<ui::View>();
    bottomLineView->setBackgroundColor(gfx::Color::fromRGB(207, 210, 213, 0.7));
    contentView()->addSubview(bottomLineView);
    textLabel()->setBackgroundColor(gfx::Color::clear());
    longPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    longPress_->addTarget(sharedSelf<BaseTableViewCell>(), &BaseTableViewCell::headerLongPress);
    addGestureRecognizer(longPress_);
}

void BaseTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    auto image = imageView();
    image->setFrame({10, 8, 34, 34});
    auto label = textLabel();
    auto frame = label->frame();
    frame.origin.x = image->frame().maxX() + 10;
    label->setFrame(frame);
    const auto content = contentView()->frame().size;
    bottomLineView->setFrame({0, content.height - 1, content.width, 1});
}

void BaseTableViewCell::headerLongPress(ui::LongPressGestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Began || !indexPath) return;
    if (auto d = delegate.lock()) d->cellImageViewLongPressAtIndexPath(*indexPath);
}
