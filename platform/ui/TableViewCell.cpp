#include "platform/ui/TableViewCell.hpp"

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace ui {

namespace {

constexpr double kMargin = 15;
constexpr double kEditingControlWidth = 38;
const gfx::Color kSelectionGray = gfx::Color::fromWhite(217 / 255.0);
const gfx::Color kDeleteRed = gfx::Color::fromRGB(255, 59, 48);
const gfx::Color kCheckBlue = gfx::Color::fromRGB(0, 122, 255);

}  // namespace

TableViewCell::TableViewCell() = default;
TableViewCell::~TableViewCell() = default;

void TableViewCell::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame.isEmpty() ? gfx::Rect{frame.origin.x, frame.origin.y, 320, 44} : frame);
    contentView_ = makeView<View>(bounds());
    addSubview(contentView_);
    setBackgroundColor(gfx::Color::white());
}

void TableViewCell::initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier) {
    style_ = style;
    reuseIdentifier_ = reuseIdentifier;
    initWithFrame({0, 0, 320, 44});
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = makeView<Label>();
        textLabel_->setBackgroundColor(std::nullopt);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = makeView<Label>();
        bool subtitle = style_ == TableViewCellStyle::Subtitle;
        detailTextLabel_->setFont(gfx::Font::system(subtitle ? 12 : 17));
        if (!subtitle) detailTextLabel_->setTextColor(gfx::Color::fromRGB(142, 142, 147));
        if (style_ == TableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = makeView<ImageView>();
        contentView_->insertSubview(imageView_, 0);
        // The image's size drives the layout of the labels beside it.
        imageView_->setNeedsLayout();
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setBackgroundView(const std::shared_ptr<View>& view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (view) insertSubview(view, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(const std::shared_ptr<View>& view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = view;
    if (view) {
        insertSubview(view, backgroundView_ ? 1 : 0);
        view->setHidden(!(selected_ || highlighted_));
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(const std::shared_ptr<View>& view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    if (view) addSubview(view);
    setNeedsLayout();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, bool) {
    editing_ = editing;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setEditingStyle(TableViewCellEditingStyle style) {
    editingStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setSeparatorInset(const gfx::EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsDisplay();
}

void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
    if (deleteButton_) {
        deleteButton_->removeFromSuperview();
        deleteButton_.reset();
        setNeedsLayout();
    }
}

void TableViewCell::setShowsSeparator(bool shows, const gfx::Color& color, Passkey<TableView>) {
    if (showsSeparator_ == shows && separatorColor_ == color) return;
    showsSeparator_ = shows;
    separatorColor_ = color;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete,
                                           Passkey<TableView>) {
    if (deleteButton_) deleteButton_->removeFromSuperview();
    deleteButton_ = Button::buttonWithType(ButtonType::Custom);
    deleteButton_->setTitle(title, ControlState::Normal);
    deleteButton_->setTitleColor(gfx::Color::white(), ControlState::Normal);
    deleteButton_->setBackgroundColor(kDeleteRed);
    deleteButton_->addAction([onDelete = std::move(onDelete)](Control&) { onDelete(); },
                             ControlEvents::TouchUpInside);
    addSubview(deleteButton_);
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::hideDeleteConfirmation(Passkey<TableView>) {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

double TableViewCell::accessoryWidth() const {
    if (editing_) return 0;
    if (accessoryView_) return accessoryView_->frame().width() + kMargin + 5;
    switch (accessoryType_) {
        case TableViewCellAccessoryType::None: return 0;
        case TableViewCellAccessoryType::DisclosureIndicator: return 33;
        case TableViewCellAccessoryType::Checkmark: return 38;
        case TableViewCellAccessoryType::DetailDisclosureButton: return 67;
        case TableViewCellAccessoryType::DetailButton: return 48;
    }
    return 0;
}

double TableViewCell::editingControlWidth() const {
    return editing_ && editingStyle_ != TableViewCellEditingStyle::None ? kEditingControlWidth : 0;
}

void TableViewCell::layoutSubviews() {
    const gfx::Rect& b = bounds();
    double separator = showsSeparator_ ? kSeparatorHeight : 0;
    double height = std::max(0.0, b.height() - separator);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    double deleteWidth = 0;
    if (deleteButton_) {
        deleteWidth = std::max(80.0, deleteButton_->sizeThatFits(b.size).width + 30);
        deleteButton_->setFrame({b.width() - deleteWidth, 0, deleteWidth, height});
    }
    double left = editingControlWidth();
    double width = std::max(0.0, b.width() - left - accessoryWidth());
    // A shown delete button slides the row's content aside.
    contentView_->setFrame({left - deleteWidth, 0, width, height});
    if (accessoryView_) {
        gfx::Rect f = accessoryView_->frame();
        accessoryView_->setHidden(editing_);
        accessoryView_->setFrame({b.width() - kMargin - f.width() - deleteWidth, (height - f.height()) / 2, f.width(),
                                  f.height()});
    }
    layoutBuiltInViews(contentView_->bounds());
}

void TableViewCell::layoutBuiltInViews(const gfx::Rect& content) {
    double x = kMargin;
    if (imageView_ && imageView_->image()) {
        // A picture taller than the row shrinks to its height, keeping its proportions.
        gfx::Size size = imageView_->image()->size();
        if (size.height > content.height() && size.height > 0) {
            size.width *= content.height() / size.height;
            size.height = content.height();
        }
        imageView_->setFrame({x, (content.height() - size.height) / 2, size.width, size.height});
        x += size.width + kMargin;
    }
    double right = content.width() - kMargin;
    bool hasText = textLabel_ && !textLabel_->text().empty();
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    if (style_ == TableViewCellStyle::Subtitle && hasDetail) {
        double textHeight = hasText ? textLabel_->sizeThatFits({right - x, content.height()}).height : 0;
        double detailHeight = detailTextLabel_->sizeThatFits({right - x, content.height()}).height;
        double top = (content.height() - textHeight - detailHeight) / 2;
        if (textLabel_) textLabel_->setFrame({x, top, std::max(0.0, right - x), textHeight});
        detailTextLabel_->setFrame({x, top + textHeight, std::max(0.0, right - x), detailHeight});
        return;
    }
    if (hasDetail) {
        // Value styles: the detail on the same line, at the right.
        double detailWidth = std::min(detailTextLabel_->sizeThatFits(content.size).width, std::max(0.0, right - x));
        detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, content.height()});
        right -= detailWidth + 10;
    } else if (detailTextLabel_) {
        detailTextLabel_->setFrame({});
    }
    if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, right - x), content.height()});
}

void TableViewCell::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const gfx::Rect& b = bounds();
    bool showsSelection = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (showsSelection && !selectedBackgroundView_) canvas.fillRect(b, kSelectionGray);
    if (showsSeparator_) {
        double x = separatorInset_.left;
        canvas.fillRect({x, b.height() - kSeparatorHeight, std::max(0.0, b.width() - x - separatorInset_.right),
                         kSeparatorHeight},
                        separatorColor_);
    }
    double midY = b.height() / 2;
    if (editingControlWidth() > 0) {
        gfx::Rect circle{9, midY - 11, 22, 22};
        if (editingStyle_ == TableViewCellEditingStyle::InsertDelete) {
            if (selected_) {
                canvas.fillEllipse(circle, kCheckBlue);
                canvas.strokeLine({14, midY}, {19, midY + 5}, gfx::Color::white(), 2);
                canvas.strokeLine({19, midY + 5}, {27, midY - 5}, gfx::Color::white(), 2);
            } else {
                canvas.strokeRoundedRect(circle, 11, gfx::Color::lightGray(), 1);
            }
        } else if (editingStyle_ == TableViewCellEditingStyle::Delete) {
            canvas.fillEllipse(circle, kDeleteRed);
            canvas.fillRect({14, midY - 1, 12, 2}, gfx::Color::white());
        } else {
            canvas.fillEllipse(circle, gfx::Color::fromRGB(76, 217, 100));
            canvas.fillRect({14, midY - 1, 12, 2}, gfx::Color::white());
            canvas.fillRect({19, midY - 6, 2, 12}, gfx::Color::white());
        }
    }
    if (editing_ || accessoryView_) return;
    double right = b.width() - kMargin;
    const gfx::Color chevron = gfx::Color::fromRGB(199, 199, 204);
    switch (accessoryType_) {
        case TableViewCellAccessoryType::DisclosureIndicator:
        case TableViewCellAccessoryType::DetailDisclosureButton:
            canvas.strokeLine({right - 8, midY - 7}, {right - 1, midY}, chevron, 2);
            canvas.strokeLine({right - 1, midY}, {right - 8, midY + 7}, chevron, 2);
            break;
        case TableViewCellAccessoryType::Checkmark:
            canvas.strokeLine({right - 14, midY}, {right - 9, midY + 5}, kCheckBlue, 2);
            canvas.strokeLine({right - 9, midY + 5}, {right, midY - 6}, kCheckBlue, 2);
            break;
        case TableViewCellAccessoryType::DetailButton:
            canvas.strokeRoundedRect({right - 22, midY - 11, 22, 22}, 11, kCheckBlue, 1);
            break;
        case TableViewCellAccessoryType::None:
            break;
    }
}

}  // namespace ui
