/*
 * Shows a row of tabs in equal slots and reports taps on them to its owner. Items, fallbacks,
 * selection and tint feed rebuild, which keeps one ItemView per item and fills it with what
 * shown() resolves; watched items trigger the same rebuild when they change. The background,
 * selection indicator and shadow are painted by the bar itself in drawRect, so changes to those
 * need setNeedsDisplay instead. A tap does not move the selection here: it calls the select
 * action, and the highlight changes when setSelectedIndex is called.
 */
#include "platform/ui/TabBar.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/TestResets.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/detail/BarBackground.hpp"

namespace ui {

namespace {

constexpr gfx::Color kDefaultBarColor{247.0 / 255, 247.0 / 255, 247.0 / 255, 1};
constexpr gfx::Color kUnselectedTitle{146.0 / 255, 146.0 / 255, 146.0 / 255, 1};
constexpr gfx::Color kBadgeColor{1, 59.0 / 255, 48.0 / 255, 1};
constexpr gfx::Color kHairlineColor{0, 0, 0, 0.3};
constexpr double kTitleHeight = 12;
constexpr double kTitleBottom = 3;

}  // namespace

// One slot: image, title and badge; the bar itself takes the touches.
class TabBar::ItemView : public View {
public:
    void initWithFrame(const gfx::Rect& frame) override {
        View::initWithFrame(frame);
        setUserInteractionEnabled(false);
        imageView = makeView<ImageView>();
        title = makeView<Label>();
        title->setFont(gfx::Font::system(10));
        title->setTextAlignment(gfx::TextAlignment::Center);
        badge = makeView<View>();
        badge->setBackgroundColor(kBadgeColor);
        badgeLabel = makeView<Label>();
        badgeLabel->setFont(gfx::Font::system(13));
        badgeLabel->setTextColor(gfx::Color::white());
        badgeLabel->setTextAlignment(gfx::TextAlignment::Center);
        badge->addSubview(badgeLabel);
        addSubview(imageView);
        addSubview(title);
        // Added last so the badge lies over the picture and title.
        addSubview(badge);
    }

    void show(const std::shared_ptr<gfx::Image>& image, const std::string& text, const gfx::Color& color,
              const std::optional<gfx::Font>& font, const std::optional<std::string>& badgeValue) {
        imageView->setImage(image);
        title->setText(text);
        title->setTextColor(color);
        title->setFont(font.value_or(gfx::Font::system(10)));
        badge->setHidden(!badgeValue);
        badgeLabel->setText(badgeValue.value_or(""));
        // The picture's size, the title font and the badge text all affect the frames, so they are
        // worked out again here. The slot's own frame must already be set, as rebuild does.
        arrange();
    }

    void arrange() {
        const auto& b = bounds();
        // A larger title font takes the room it needs from the picture's.
        static const double defaultLine = std::ceil(gfx::Font::system(10).lineHeight());
        // If the default line rounds up to 12 and the item's font to 17, the title becomes 12 + 5
        // = 17 high. A smaller font keeps the full 12.
        const double titleHeight = kTitleHeight + std::max(0.0, std::ceil(title->font().lineHeight()) - defaultLine);
        title->setFrame({0, b.height() - titleHeight - kTitleBottom, b.width(), titleHeight});
        gfx::Size imageSize = imageView->image() ? imageView->image()->size() : gfx::Size{30, 30};
        // Centres the picture in the space above the title, at least 2 from the top. In a slot 49
        // high with a 12-high title, a picture 25 high starts at (49 - 12 - 3 - 25) / 2 = 4.5.
        double imageTop = std::max(2.0, (b.height() - titleHeight - kTitleBottom - imageSize.height) / 2);
        imageView->setFrame({(b.width() - imageSize.width) / 2, imageTop, imageSize.width, imageSize.height});
        auto textSize = badgeLabel->sizeThatFits(gfx::Size::unlimited());
        double w = std::max(18.0, textSize.width + 10);
        // Overlaps the picture's right edge by 6 but stays within the slot. With a slot of 75 and
        // a picture of 30, an 18-wide badge starts at 46.5; a 30-wide one is held back to 45.
        double x = std::min(b.width() - w, (b.width() + imageSize.width) / 2 - 6);
        badge->setFrame({x, 2, w, 18});
        badge->layer()->setCornerRadius(9);
        badgeLabel->setFrame({0, 0, w, 18});
    }

    std::shared_ptr<ImageView> imageView;
    std::shared_ptr<Label> title;
    std::shared_ptr<View> badge;
    std::shared_ptr<Label> badgeLabel;
};

TabBar::TabBar() = default;

TabBar::~TabBar() {
    // The observers capture this, and shared items may outlive the bar, so they must be removed
    // before it goes.
    unwatch(items_);
    unwatch(fallbacks_);
}

void TabBar::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
}

TabBar::Appearance& TabBar::appearance() {
    static Appearance proxy;
    [[maybe_unused]] static const bool resets =
        (base::registerTestReset("ui::TabBar::appearance", [] { proxy = Appearance{}; }), true);
    return proxy;
}

void TabBar::resetAppearance() { appearance() = Appearance{}; }

void TabBar::setItems(Items items) {
    unwatch(items_);
    items_ = std::move(items);
    watch(items_);
    // The selection is kept by position, not by item: with tab 4 selected, a new list of three
    // clears it to -1. This keeps selectedItem from indexing past the end.
    if (selectedIndex_ >= static_cast<int>(items_.size())) selectedIndex_ = -1;
    rebuild();
    if (selectionIndicatorImage_) setNeedsDisplay();
}

void TabBar::setFallbackItems(Items items, Passkey<TabBarController>) {
    unwatch(fallbacks_);
    fallbacks_ = std::move(items);
    watch(fallbacks_);
    rebuild();
}

void TabBar::watch(const Items& items) {
    for (const auto& item : items) {
        if (!item) continue;
        // Removing first leaves a single callback for an item that is listed twice or is also a
        // fallback.
        item->changeObservers().removeAll(this);
        item->changeObservers().add([this](int, int) { rebuild(); }, this);
    }
}

void TabBar::unwatch(const Items& items) {
    for (const auto& item : items) {
        if (item) item->changeObservers().removeAll(this);
    }
}

void TabBar::setSelectedIndex(int index) {
    selectedIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    rebuild();
    if (selectionIndicatorImage_) setNeedsDisplay();
}

std::shared_ptr<TabBarItem> TabBar::selectedItem() const {
    return selectedIndex_ < 0 ? nullptr : items_[static_cast<std::size_t>(selectedIndex_)];
}

void TabBar::setTintColor(std::optional<gfx::Color> color) {
    tintColor_ = color.value_or(gfx::Color(0, 122.0 / 255, 1));
    rebuild();
}

void TabBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void TabBar::setTranslucent(bool translucent) {
    // Recorded even if the value is unchanged; from then on background images no longer decide
    // translucency.
    translucencySet_ = true;
    applyTranslucency(translucent);
}

void TabBar::applyTranslucency(bool translucent) {
    // The owner is told only of a real change, so setting the same value again does not move the
    // screen above.
    if (translucent == translucent_) return;
    translucent_ = translucent;
    setNeedsDisplay();
    if (translucencyAction_) translucencyAction_();
}

void TabBar::setBackgroundImage(std::shared_ptr<gfx::Image> image) {
    backgroundImage_ = std::move(image);
    // Without an image the bar goes back to translucent; this reads the member, so the new image
    // must be stored first.
    if (!translucencySet_) applyTranslucency(!backgroundImage_ || !backgroundImage_->isOpaque());
    setNeedsDisplay();
}

void TabBar::setSelectionIndicatorImage(std::shared_ptr<gfx::Image> image) {
    selectionIndicatorImage_ = std::move(image);
    setNeedsDisplay();
}

void TabBar::setShadowImage(std::optional<std::shared_ptr<gfx::Image>> image) {
    // The outer optional records that this bar was given a setting. Passing an absent image
    // therefore still overrides the appearance proxy and brings back the hairline.
    shadowImage_ = std::move(image);
    setNeedsDisplay();
}

TabBar::Shown TabBar::shown(int index) const {
    Shown s;
    if (index < 0 || index >= static_cast<int>(items_.size())) return s;
    auto i = static_cast<std::size_t>(index);
    const auto& own = items_[i];
    std::shared_ptr<TabBarItem> fallback = i < fallbacks_.size() ? fallbacks_[i] : nullptr;
    bool selected = index == selectedIndex_;
    // Takes the own item's value, or the fallback's if that is null or absent. A null own item
    // starts from an empty value of the same type.
    auto pick = [&](auto get) {
        auto value = own ? get(*own) : decltype(get(*own)){};
        if (!value && fallback) value = get(*fallback);
        return value;
    };
    s.title = own ? own->title() : "";
    if (s.title.empty() && fallback) s.title = fallback->title();
    // A selected tab tries both items' selected images before either plain one, so a fallback's
    // selected image wins over the own item's plain image.
    if (selected) s.image = pick([](const TabBarItem& t) { return t.selectedImage(); });
    if (!s.image) s.image = pick([](const TabBarItem& t) { return t.image(); });
    s.badge = pick([](const TabBarItem& t) { return t.badgeValue(); });
    return s;
}

std::string TabBar::titleAt(int index) const { return shown(index).title; }
std::optional<std::string> TabBar::badgeAt(int index) const { return shown(index).badge; }
std::shared_ptr<gfx::Image> TabBar::imageAt(int index) const { return shown(index).image; }

gfx::Rect TabBar::itemFrame(int index) const {
    if (items_.empty() || index < 0 || index >= static_cast<int>(items_.size())) return gfx::Rect::null();
    // A bar 375 wide with five items has slots of 75, so item 2 starts at 150.
    double w = bounds().width() / static_cast<double>(items_.size());
    return {w * index, 0, w, bounds().height()};
}

void TabBar::rebuild() {
    // Views are reused by position; only the difference in count is removed or added, and the loop
    // below refreshes them all.
    while (itemViews_.size() > items_.size()) {
        itemViews_.back()->removeFromSuperview();
        itemViews_.pop_back();
    }
    while (itemViews_.size() < items_.size()) {
        auto view = makeView<ItemView>();
        addSubview(view);
        itemViews_.push_back(view);
    }
    const auto& appearance = TabBarItem::appearance();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        int index = static_cast<int>(i);
        bool selected = index == selectedIndex_;
        auto s = shown(index);
        std::optional<gfx::Color> color;
        // The colour comes from the item first, then the app-wide item appearance, then the bar's
        // tint or the unselected grey, so it is set by the time it is dereferenced.
        if (items_[i]) color = items_[i]->titleColor(selected ? ControlState::Selected : ControlState::Normal);
        if (!color) color = selected ? appearance.selectedTitleColor : appearance.normalTitleColor;
        if (!color) color = selected ? tintColor_ : kUnselectedTitle;
        itemViews_[i]->setFrame(itemFrame(index));
        std::optional<gfx::Font> font;
        if (items_[i]) font = items_[i]->titleFont(selected ? ControlState::Selected : ControlState::Normal);
        itemViews_[i]->show(s.image, s.title, *color, font, s.badge);
    }
}

void TabBar::layoutSubviews() {
    for (std::size_t i = 0; i < itemViews_.size(); ++i) {
        itemViews_[i]->setFrame(itemFrame(static_cast<int>(i)));
        // Picture, title and badge frames depend on the slot's size, so they are placed again
        // after it changes.
        itemViews_[i]->arrange();
    }
}

int TabBar::indexAt(gfx::Point point) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (itemFrame(static_cast<int>(i)).contains(point)) return static_cast<int>(i);
    }
    return -1;
}

// A tab is chosen when the finger lifts on the slot it went down on.
void TabBar::touchesBegan(const Touch& touch) { touchIndex_ = indexAt(touch.locationInView(this)); }
// Nothing to track: only the first and last positions count, so a finger may leave the slot and
// come back.
void TabBar::touchesMoved(const Touch&) {}
void TabBar::touchesCancelled(const Touch&) {
    touchIndex_ = -1;
}
void TabBar::touchesEnded(const Touch& touch) {
    int index = indexAt(touch.locationInView(this));
    // Both indexes are -1 when the touch began and ended outside the slots, so the first check
    // keeps that from counting as a match.
    bool same = index >= 0 && index == touchIndex_;
    touchIndex_ = -1;
    if (!same) return;
    if (items_[static_cast<std::size_t>(index)] && !items_[static_cast<std::size_t>(index)]->isEnabled()) return;
    // Calls a copy, so the action may be replaced while it runs. Tapping the selected tab calls it
    // as well.
    if (auto action = selectAction_) action(index);
}

void TabBar::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const auto& b = bounds();
    if (backgroundImage_) {
        canvas.drawImage(*backgroundImage_, b);
    } else {
        detail::drawBarBackground(canvas, b, barTintColor_.value_or(kDefaultBarColor), translucent_);
    }
    if (selectionIndicatorImage_ && selectedIndex_ >= 0) canvas.drawImage(*selectionIndicatorImage_, itemFrame(selectedIndex_));
    // Three cases follow: absent draws the hairline, a null or empty image draws nothing, and a
    // real image is drawn above the bar's top edge, at a negative y.
    auto shadow = shadowImage_ ? *shadowImage_ : appearance().shadowImage;
    if (!shadow) {
        canvas.fillRect({0, 0, b.width(), 0.5}, kHairlineColor);
    } else if (*shadow && !(*shadow)->size().isEmpty()) {
        canvas.drawImage(**shadow, {0, -(*shadow)->size().height, b.width(), (*shadow)->size().height});
    }
}

}  // namespace ui
