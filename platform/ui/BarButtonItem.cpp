#include "platform/ui/BarButtonItem.hpp"

#include "platform/gfx/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

namespace {

// The titles the platform gives its system items (Chinese, the app's language).
std::string systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done: return "完成";
        case BarButtonSystemItem::Cancel: return "取消";
        case BarButtonSystemItem::Edit: return "编辑";
        case BarButtonSystemItem::Save: return "存储";
        case BarButtonSystemItem::Add: return "+";
        case BarButtonSystemItem::Search: return "搜索";
        case BarButtonSystemItem::Refresh: return "刷新";
        case BarButtonSystemItem::Trash: return "删除";
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace: return "";
    }
    return "";
}

}  // namespace

BarButtonItem::BarButtonItem() = default;
BarButtonItem::~BarButtonItem() = default;

void BarButtonItem::initWithTitle(const std::string& title, BarButtonItemStyle style, Action action) {
    title_ = title;
    style_ = style;
    action_ = std::move(action);
}

void BarButtonItem::initWithImage(std::shared_ptr<gfx::Image> image, BarButtonItemStyle style, Action action) {
    image_ = std::move(image);
    style_ = style;
    action_ = std::move(action);
}

void BarButtonItem::initWithCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }

void BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem item, Action action) {
    systemItem_ = item;
    title_ = systemTitle(item);
    style_ = item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Plain;
    action_ = std::move(action);
}

void BarButtonItem::sendAction() {
    if (!enabled_ || !action_) return;
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
}

void BarButtonItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    changed();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void BarButtonItem::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = color;
    changed();
}

}  // namespace ui
