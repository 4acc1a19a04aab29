#include "platform/ui/NavigationBar.hpp"

#include <algorithm>

#include "platform/gfx/Canvas.hpp"
#include "platform/ui/BarButtonItem.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationItem.hpp"
#include "platform/ui/detail/BarBackground.hpp"
#include "platform/ui/detail/BarItemButton.hpp"

namespace ui {

namespace {

constexpr gfx::Color kDefaultBarColor{247.0 / 255, 247.0 / 255, 247.0 / 255, 1};
constexpr gfx::Color kHairlineColor{0, 0, 0, 0.3};

std::vector<std::shared_ptr<View>> viewsOf(const auto& slots) {
    std::vector<std::shared_ptr<View>> views;
    for (const auto& slot : slots) {
        if (slot.view) views.push_back(slot.view);
    }
    return views;
}

}  // namespace

NavigationBar::NavigationBar() = default;

NavigationBar::~NavigationBar() {
    for (const auto& item : items_) unwatch(item);
}

void NavigationBar::initWithFrame(const gfx::Rect& frame) {
    View::initWithFrame(frame);
    setAutoresizingMask(Autoresizing::FlexibleWidth);
}

// --- Items ---

void NavigationBar::setItems(Items items) {
    for (const auto& item : items_) unwatch(item);
    items_ = std::move(items);
    std::erase(items_, nullptr);
    for (const auto& item : items_) watch(item);
    itemsChanged();
}

void NavigationBar::pushNavigationItem(const std::shared_ptr<NavigationItem>& item) {
    if (!item) return;
    items_.push_back(item);
    watch(item);
    itemsChanged();
}

void NavigationBar::popNavigationItem() {
    if (items_.empty()) return;
    unwatch(items_.back());
    items_.pop_back();
    itemsChanged();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::watch(const std::shared_ptr<NavigationItem>& item) {
    item->changeObservers().removeAll(this);
    item->changeObservers().add([this](int, int) { itemsChanged(); }, this);
}

void NavigationBar::unwatch(const std::shared_ptr<NavigationItem>& item) {
    // The same item may sit twice in the stack only by mistake; keep watching the other.
    if (std::count(items_.begin(), items_.end(), item) > 1) return;
    item->changeObservers().removeAll(this);
}

void NavigationBar::itemsChanged() {
    rebuild();
    place();
}

// --- Look ---

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    look_.barTintColor = color;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> color) {
    look_.tintColor = color.value_or(gfx::Color(0, 122.0 / 255, 1));
    itemsChanged();
}

void NavigationBar::setTranslucent(bool translucent) {
    bool changed = translucent != look_.translucent;
    look_.translucent = translucent;
    setNeedsDisplay();
    // The content below moves between under the bar and below it.
    if (changed && translucencyAction_) translucencyAction_();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    look_.titleAttributes = std::move(attributes);
    itemsChanged();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<gfx::Image> image) {
    look_.backgroundImage = std::move(image);
    setNeedsDisplay();
}

void NavigationBar::setShadowImage(std::optional<std::shared_ptr<gfx::Image>> image) {
    look_.showsShadow = !image || (*image && !(*image)->size().isEmpty());
    look_.shadowImage = image ? *image : nullptr;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundGradient(std::vector<gfx::Color> colors, double opacity) {
    look_.gradientColors = std::move(colors);
    look_.gradientOpacity = opacity;
    setNeedsDisplay();
}

NavigationBar::Look NavigationBar::look() const { return look_; }

void NavigationBar::setLook(const Look& look) {
    bool translucencyChanged = look.translucent != look_.translucent;
    look_ = look;
    itemsChanged();
    setNeedsDisplay();
    if (translucencyChanged && translucencyAction_) translucencyAction_();
}

void NavigationBar::setStatusBarExtension(double height) {
    statusBarExtension_ = height;
    setNeedsDisplay();
}

// --- Item views ---

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->customView()) return item->customView();
    auto button = makeView<detail::BarItemButton>();
    button->setTitle(item->title());
    button->setImage(item->image());
    button->setColor(item->tintColor().value_or(look_.tintColor));
    button->setFont(item->style() == BarButtonItemStyle::Done ? gfx::Font::boldSystem(17) : gfx::Font::system(17));
    button->setEnabled(item->isEnabled());
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(
        [weak](Control&) {
            if (auto i = weak.lock()) i->sendAction();
        },
        ControlEvents::TouchUpInside);
    auto size = button->sizeThatFits(gfx::Size::unlimited());
    button->setFrame({0, 0, size.width, size.height});
    return button;
}

void NavigationBar::rebuild() {
    auto detach = [this](const std::shared_ptr<View>& view) {
        if (view && view->superview().get() == this) view->removeFromSuperview();
    };
    detach(backButton_);
    detach(titleView_);
    for (const auto& slot : leftSlots_) detach(slot.view);
    for (const auto& slot : rightSlots_) detach(slot.view);
    backButton_.reset();
    titleView_.reset();
    leftSlots_.clear();
    rightSlots_.clear();

    auto top = topItem();
    if (!top) return;
    auto makeSlots = [this](const NavigationItem::Items& items, std::vector<Slot>& slots) {
        for (const auto& item : items) {
            if (item->isSpace()) {
                slots.push_back({nullptr, item->systemItem() == BarButtonSystemItem::FixedSpace ? item->width() : 0});
                continue;
            }
            auto view = viewForItem(item);
            addSubview(view);
            slots.push_back({view, 0});
        }
    };
    makeSlots(top->leftBarButtonItems(), leftSlots_);
    makeSlots(top->rightBarButtonItems(), rightSlots_);

    if (auto back = backItem(); back && top->leftBarButtonItems().empty() && !top->hidesBackButton()) {
        auto button = makeView<detail::BarItemButton>();
        button->setShowsChevron(true);
        button->setColor(look_.tintColor);
        const auto& backBarItem = back->backBarButtonItem();
        button->setTitle(backBarItem ? backBarItem->title() : (back->title().empty() ? "Back" : back->title()));
        button->addAction(
            [this](Control&) {
                if (auto action = backAction_) action();
            },
            ControlEvents::TouchUpInside);
        auto size = button->sizeThatFits(gfx::Size::unlimited());
        button->setFrame({0, 0, size.width, kHeight});
        addSubview(button);
        backButton_ = button;
    }

    if (top->titleView()) {
        titleView_ = top->titleView();
    } else {
        auto label = makeView<Label>();
        label->setText(top->title());
        label->setFont(look_.titleAttributes.font.value_or(gfx::Font::boldSystem(17)));
        label->setTextColor(look_.titleAttributes.textColor.value_or(gfx::Color::black()));
        label->setTextAlignment(gfx::TextAlignment::Center);
        auto size = label->sizeThatFits(gfx::Size::unlimited());
        label->setFrame({0, 0, size.width, size.height});
        titleView_ = label;
    }
    addSubview(titleView_);
}

void NavigationBar::layoutSubviews() { place(); }

void NavigationBar::place() {
    double width = bounds().width();
    double height = bounds().height();
    auto centreY = [height](const std::shared_ptr<View>& view) {
        auto f = view->frame();
        view->setFrame({f.minX(), (height - f.height()) / 2, f.width(), f.height()});
    };
    double left = kEdgeMargin;
    if (backButton_) {
        auto f = backButton_->frame();
        backButton_->setFrame({kItemSpacing, 0, f.width(), height});
        left = kItemSpacing + f.width() + kItemSpacing;
    }
    for (const auto& slot : leftSlots_) {
        if (!slot.view) {
            left += slot.space;
            continue;
        }
        auto f = slot.view->frame();
        slot.view->setFrame({left, f.minY(), f.width(), f.height()});
        centreY(slot.view);
        left += f.width() + kItemSpacing;
    }
    double right = width - kEdgeMargin;
    for (const auto& slot : rightSlots_) {
        if (!slot.view) {
            right -= slot.space;
            continue;
        }
        auto f = slot.view->frame();
        slot.view->setFrame({right - f.width(), f.minY(), f.width(), f.height()});
        centreY(slot.view);
        right -= f.width() + kItemSpacing;
    }
    if (!titleView_) return;
    // Centred on the bar, moved only as far as the items need. The bar's own
    // title label is as wide as its text, shortened only while the items
    // leave less room (measured each time: a bar laid out before it had its
    // width must not keep a title squeezed to nothing); a screen's own
    // title view keeps the width it was given.
    auto f = titleView_->frame();
    double room = std::max(0.0, right - left);
    double w = f.width();
    auto top = topItem();
    if (auto label = std::dynamic_pointer_cast<Label>(titleView_); label && (!top || top->titleView() != titleView_)) {
        w = std::min(label->sizeThatFits(gfx::Size::unlimited()).width, room);
    }
    double x = (width - w) / 2;
    if (x < left) x = left;
    if (x + w > right) x = std::max(left, right - w);
    titleView_->setFrame({x, (height - f.height()) / 2, w, f.height()});
}

std::vector<std::shared_ptr<View>> NavigationBar::leftItemViews() const { return viewsOf(leftSlots_); }

std::vector<std::shared_ptr<View>> NavigationBar::rightItemViews() const { return viewsOf(rightSlots_); }

std::string NavigationBar::titleText() const {
    if (auto label = std::dynamic_pointer_cast<Label>(titleView_)) return label->text();
    return {};
}

std::string NavigationBar::backButtonTitle() const {
    if (auto button = std::dynamic_pointer_cast<detail::BarItemButton>(backButton_)) return button->title();
    return {};
}

// --- Drawing ---

void NavigationBar::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const auto& b = bounds();
    gfx::Rect area{0, -statusBarExtension_, b.width(), b.height() + statusBarExtension_};
    if (look_.backgroundImage && !look_.backgroundImage->size().isEmpty()) {
        canvas.drawImage(*look_.backgroundImage, area);
    } else if (!look_.backgroundImage) {
        detail::drawBarBackground(canvas, area, look_.barTintColor.value_or(kDefaultBarColor), look_.translucent);
    }
    if (!look_.gradientColors.empty()) {
        // A vertical gradient in thin bands; close enough to the platform's layer at 2x.
        const int bands = static_cast<int>(area.height() * 2);
        const auto& colors = look_.gradientColors;
        for (int i = 0; i < bands; ++i) {
            double t = bands > 1 ? double(i) / (bands - 1) : 0;
            double pos = t * double(colors.size() - 1);
            auto k = std::min(static_cast<std::size_t>(pos), colors.size() - 1);
            auto next = std::min(k + 1, colors.size() - 1);
            double f = pos - double(k);
            const auto& a = colors[k];
            const auto& c = colors[next];
            gfx::Color mix(a.r() + (c.r() - a.r()) * f, a.g() + (c.g() - a.g()) * f, a.b() + (c.b() - a.b()) * f,
                           (a.a() + (c.a() - a.a()) * f) * look_.gradientOpacity);
            canvas.fillRect({0, area.minY() + i * 0.5, area.width(), 0.5}, mix);
        }
    }
    if (look_.showsShadow) {
        if (look_.shadowImage) canvas.drawImage(*look_.shadowImage, {0, b.height(), b.width(), look_.shadowImage->size().height});
        else canvas.fillRect({0, b.height() - 0.5, b.width(), 0.5}, kHairlineColor);
    }
}

}  // namespace ui
