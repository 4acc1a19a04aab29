/*
 * Lays the album's assets out as a scrolling grid of thumbnail buttons and handles the screen life
 * around it. setAssets() rebuilds the grid from nothing each time, and a cell, its tag, its check
 * mark and the index given to the tap handler all follow the asset's place in the list.
 * AlbumScreen calls the subclass's reload() on each appearance, and once more when the user
 * answers the permission request.
 */
#include "platform/media/detail/AssetGrid.hpp"

#include <cmath>
#include <cstdio>

#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"

namespace media::detail {
namespace {

constexpr double kGap = 4;
constexpr int kColumns = 4;

}  // namespace

// Rounds to whole seconds first, so 67.6 gives "1:08" and not a seconds part of 60. Negative
// lengths count as zero, and minutes do not roll over into hours: 3600 gives "60:00".
std::string durationText(double seconds) {
    auto whole = static_cast<long>(std::lround(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

void AssetGrid::setAssets(std::vector<Asset> assets, Selectable selectable) {
    // Walks a copy, since removing a view changes the list of subviews. This also clears an
    // earlier empty-text label.
    for (const auto& sub : std::vector(subviews())) sub->removeFromSuperview();
    assets_ = std::move(assets);
    checks_.clear();
    // Four cells and five gaps share the width, rounded down to whole units: 375 wide gives (375 -
    // 20) / 4 = 88.75, so 88.
    const double side = std::floor((bounds().width() - kGap * (kColumns + 1)) / kColumns);
    // The grid owns its cells and they own their actions; a strong pointer in the action would
    // keep the grid alive for good.
    std::weak_ptr<View> weak = sharedView();
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        const auto& asset = assets_[i];
        // For i = 5 and a side of 75 this is column 1 of row 1, so x and y are both 4 + 79 = 83.
        double x = kGap + double(i % kColumns) * (side + kGap);
        double y = kGap + double(i / kColumns) * (side + kGap);
        auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
        cell->setFrame({x, y, side, side});
        cell->setTag(kAssetCellTagBase + int(i));
        cell->setBackgroundImage(asset.thumbnail(side), ui::ControlState::Normal);
        bool allowed = !selectable || selectable(asset);
        cell->setEnabled(allowed);
        if (!allowed) cell->setAlpha(0.4);
        cell->addAction(
            [weak, i](ui::Control&) {
                auto grid = std::static_pointer_cast<AssetGrid>(weak.lock());
                if (grid && grid->onTap_) grid->onTap_(i);
            },
            ui::ControlEvents::TouchUpInside);
        if (asset.type == AssetType::Video) {
            auto band = ui::makeView<ui::Label>({0, side - 16, side, 16});
            band->setBackgroundColor(gfx::Color::fromWhite(0, 0.5));
            band->setTextColor(gfx::Color::white());
            band->setFont(gfx::Font::system(11));
            band->setTextAlignment(gfx::TextAlignment::Right);
            band->setText(durationText(asset.duration) + " ");
            // Lets taps on the band reach the cell's button beneath; the check mark does the same.
            band->setUserInteractionEnabled(false);
            cell->addSubview(band);
        }
        auto check = ui::makeView<ui::Label>({side - 24, 4, 20, 20});
        check->setBackgroundColor(gfx::Color::fromRGB(9, 187, 7));
        check->layer()->setCornerRadius(10);
        check->setClipsToBounds(true);
        check->setTextColor(gfx::Color::white());
        check->setFont(gfx::Font::boldSystem(13));
        check->setTextAlignment(gfx::TextAlignment::Center);
        check->setText("✓");
        check->setHidden(true);
        check->setUserInteractionEnabled(false);
        cell->addSubview(check);
        // Added for each asset, refused ones too, so that setChecked() can use the asset's index.
        checks_.push_back(check);
        addSubview(cell);
    }
    // Rounds up, so 9 assets take 3 rows.
    auto rows = (assets_.size() + kColumns - 1) / kColumns;
    setContentSize({bounds().width(), kGap + double(rows) * (side + kGap)});
    // The text is read only here, so setEmptyText() has to come before setAssets() to show.
    if (assets_.empty() && !emptyText_.empty()) {
        auto label = ui::makeView<ui::Label>({20, 120, bounds().width() - 40, 60});
        label->setNumberOfLines(0);
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setTextColor(gfx::Color::gray());
        label->setFont(gfx::Font::system(15));
        label->setText(emptyText_);
        addSubview(label);
    }
}

void AlbumScreen::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    reload();
    auto& library = PhotoLibrary::shared();
    if (library.authorizationStatus() != AuthorizationStatus::NotDetermined) return;
    // The answer may come after the screen is gone, hence the weak pointer.
    std::weak_ptr<ViewController> weak = sharedController();
    library.requestAuthorization([weak](AuthorizationStatus) {
        if (auto self = weak.lock()) static_cast<AlbumScreen&>(*self).reload();
    });
}

std::string AlbumScreen::emptyText(const std::string& normal) {
    return isAccessRefused(PhotoLibrary::shared().authorizationStatus()) ? "没有访问照片的权限" : normal;
}

// An index past the end is ignored, as when the grid has since been filled with fewer assets.
void AssetGrid::setChecked(std::size_t index, bool checked) {
    if (index < checks_.size()) checks_[index]->setHidden(!checked);
}

void AssetGrid::setEmptyText(const std::string& text) { emptyText_ = text; }

}  // namespace media::detail
