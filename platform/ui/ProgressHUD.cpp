#include "platform/ui/ProgressHUD.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/detail/FadingAway.hpp"

namespace ui {

namespace {

constexpr double kSpinnerSize = 37;
constexpr gfx::Color kDarkInk = gfx::Color::fromWhite(0.2);
constexpr double kPadding = 4;
// How long the package fades in and out.
constexpr double kFadeSeconds = 0.3;

}  // namespace

ProgressHUD::ProgressHUD() = default;

ProgressHUD::~ProgressHUD() { base::RunLoop::main().cancelAll(weak_from_this()); }

void ProgressHUD::initWithView(const std::shared_ptr<View>& view) {
    View::initWithFrame(view ? view->bounds() : gfx::Rect{});
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    label_ = makeView<Label>();
    label_->setFont(gfx::Font::boldSystem(16));
    label_->setTextAlignment(gfx::TextAlignment::Center);
    detailsLabel_ = makeView<Label>();
    detailsLabel_->setFont(gfx::Font::boldSystem(12));
    detailsLabel_->setTextAlignment(gfx::TextAlignment::Center);
    detailsLabel_->setNumberOfLines(0);
    inkChanged();
    addSubview(label_);
    addSubview(detailsLabel_);
    // Until shown, as the package starts transparent.
    setAlpha(0);
    arrange();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    auto hud = std::make_shared<ProgressHUD>();
    hud->initWithView(view);
    if (view) view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::replaceHUDsOfView(const std::shared_ptr<View>& view) {
    hideAllHUDsForView(view, false);
    Application::sharedApplication().endEditing();
    auto hud = std::make_shared<ProgressHUD>();
    hud->initWithView(view);
    hud->setRemoveFromSuperViewOnHide(true);
    if (view) {
        view->addSubview(hud);
        view->bringSubviewToFront(hud);
    }
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(const std::shared_ptr<View>& view) {
    std::vector<std::shared_ptr<ProgressHUD>> huds;
    if (!view) return huds;
    for (const auto& subview : view->subviews()) {
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(subview)) huds.push_back(hud);
    }
    return huds;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View>& view) {
    auto huds = allHUDsForView(view);
    return huds.empty() ? nullptr : huds.back();
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View>& view, bool animated) {
    auto hud = HUDForView(view);
    if (!hud) return false;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

int ProgressHUD::hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated) {
    auto huds = allHUDsForView(view);
    for (const auto& hud : huds) {
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(animated);
    }
    return static_cast<int>(huds.size());
}

const std::string& ProgressHUD::labelText() const { return label_->text(); }
const std::string& ProgressHUD::detailsLabelText() const { return detailsLabel_->text(); }
const gfx::Font& ProgressHUD::labelFont() const { return label_->font(); }
const gfx::Font& ProgressHUD::detailsLabelFont() const { return detailsLabel_->font(); }

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    arrange();
}

void ProgressHUD::setLabelText(const std::string& text) {
    label_->setText(text);
    arrange();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
    detailsLabel_->setText(text);
    arrange();
}

void ProgressHUD::setLabelFont(const gfx::Font& font) {
    label_->setFont(font);
    arrange();
}

void ProgressHUD::setDetailsLabelFont(const gfx::Font& font) {
    detailsLabel_->setFont(font);
    arrange();
}

void ProgressHUD::setCustomView(std::shared_ptr<View> view) {
    if (customView_ && customView_->superview().get() == this) customView_->removeFromSuperview();
    customView_ = std::move(view);
    if (customView_) addSubview(customView_);
    arrange();
}

void ProgressHUD::setOpacity(double opacity) {
    opacity_ = opacity;
    inkChanged();
}

void ProgressHUD::setColor(std::optional<gfx::Color> color) {
    color_ = color;
    inkChanged();
}

gfx::Color ProgressHUD::inkColor() const {
    // The page under a translucent box is unknown: judge the box over black
    // and over white and take the ink whose poorer contrast is the better.
    const gfx::Color box = boxColor();
    const gfx::Color onBlack = box.over(gfx::Color::black());
    const gfx::Color onWhite = box.over(gfx::Color::white());
    auto worst = [&](const gfx::Color& ink) {
        return std::min(gfx::Color::contrastRatio(ink, onBlack), gfx::Color::contrastRatio(ink, onWhite));
    };
    return worst(gfx::Color::white()) >= worst(kDarkInk) ? gfx::Color::white() : kDarkInk;
}

void ProgressHUD::inkChanged() {
    const gfx::Color ink = inkColor();
    if (label_) label_->setTextColor(ink);
    if (detailsLabel_) detailsLabel_->setTextColor(ink);
    setNeedsDisplay();
}

void ProgressHUD::setDimBackground(bool dim) {
    dimBackground_ = dim;
    setNeedsDisplay();
}

void ProgressHUD::setMargin(double margin) {
    margin_ = margin;
    arrange();
}

void ProgressHUD::setXOffset(double offset) {
    xOffset_ = offset;
    arrange();
}

void ProgressHUD::setYOffset(double offset) {
    yOffset_ = offset;
    arrange();
}

void ProgressHUD::show(bool animated) {
    showing_ = true;
    setHidden(false);
    if (animated) {
        View::animate(kFadeSeconds, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    auto keep = std::static_pointer_cast<ProgressHUD>(sharedView());
    bool wasShowing = showing_;
    showing_ = false;
    if (animated && wasShowing && removeOnHide_) {
        // Gone at once for the screens; the member still sees it fade. Only
        // its box shows unless it dims what lies under it.
        const bool whole = dimBackground_ || (backgroundColor() && !backgroundColor()->isClear());
        detail::fadeAwayOnScreen(*this, kFadeSeconds,
                                 whole ? bounds() : gfx::Rect{box_.minX() - 1, box_.minY() - 1, box_.width() + 2,
                                                              box_.height() + 2});
        setAlpha(0);
    } else if (animated && wasShowing) {
        View::animate(kFadeSeconds, [this] { setAlpha(0); });
    } else {
        setAlpha(0);
    }
    if (removeOnHide_) removeFromSuperview();
    if (auto done = completion_; done && wasShowing) done();
}

void ProgressHUD::hide(bool animated, double afterDelay) {
    // Owned by the HUD: a HUD that has gone is not hidden again.
    base::RunLoop::main().postAfter(afterDelay, [this, animated] { hide(animated); }, weak_from_this());
}

void ProgressHUD::layoutSubviews() { arrange(); }

void ProgressHUD::arrange() {
    if (!label_) return;
    const auto& b = bounds();
    double maxWidth = std::max(0.0, b.width() - 4 * margin_);
    std::shared_ptr<View> indicator;
    gfx::Size indicatorSize;
    if (mode_ == ProgressHUDMode::Indeterminate) indicatorSize = {kSpinnerSize, kSpinnerSize};
    if (mode_ == ProgressHUDMode::CustomView && customView_) {
        indicator = customView_;
        indicatorSize = customView_->bounds().size;
    }
    if (customView_) customView_->setHidden(mode_ != ProgressHUDMode::CustomView);
    auto labelSize = label_->text().empty() ? gfx::Size{} : label_->sizeThatFits({maxWidth, 1000});
    labelSize.width = std::min(labelSize.width, maxWidth);
    auto detailsSize =
        detailsLabel_->text().empty() ? gfx::Size{} : detailsLabel_->sizeThatFits({maxWidth, b.height()});
    detailsSize.width = std::min(detailsSize.width, maxWidth);

    double width = std::max({indicatorSize.width, labelSize.width, detailsSize.width}) + 2 * margin_;
    double height = indicatorSize.height + labelSize.height + detailsSize.height;
    if (indicatorSize.height > 0 && labelSize.height + detailsSize.height > 0) height += kPadding;
    if (labelSize.height > 0 && detailsSize.height > 0) height += kPadding;
    height += 2 * margin_;
    box_ = {(b.width() - width) / 2 + xOffset_, (b.height() - height) / 2 + yOffset_, width, height};

    double y = box_.minY() + margin_;
    if (indicatorSize.height > 0) {
        if (indicator) {
            indicator->setFrame({box_.midX() - indicatorSize.width / 2, y, indicatorSize.width, indicatorSize.height});
        }
        y += indicatorSize.height + kPadding;
    }
    label_->setFrame({box_.midX() - labelSize.width / 2, y, labelSize.width, labelSize.height});
    if (labelSize.height > 0) y += labelSize.height + kPadding;
    detailsLabel_->setFrame({box_.midX() - detailsSize.width / 2, y, detailsSize.width, detailsSize.height});
    setNeedsDisplay();
}

void ProgressHUD::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    if (dimBackground_) canvas.fillRect(bounds(), gfx::Color(0, 0, 0, 0.3));
    canvas.fillRoundedRect(box_, 10, boxColor());
    if (mode_ != ProgressHUDMode::Indeterminate) return;
    // The spinner: twelve spokes fading round the circle.
    gfx::Point centre{box_.midX(), box_.minY() + margin_ + kSpinnerSize / 2};
    for (int i = 0; i < 12; ++i) {
        double angle = i * std::numbers::pi / 6;
        double c = std::cos(angle);
        double s = std::sin(angle);
        gfx::Point from{centre.x + c * 9, centre.y + s * 9};
        gfx::Point to{centre.x + c * 17, centre.y + s * 17};
        canvas.strokeLine(from, to, inkColor().withAlpha(0.25 + 0.75 * i / 11.0), 3);
    }
}

}  // namespace ui
