/*
 * Builds the sheet's panel in code: a title, a grid of platform buttons four to a row, and a
 * cancel button along the bottom. A table gives each known platform its look and also decides
 * which names are accepted. initWithPlatforms must run before the view loads, since viewDidLoad
 * lays out the filtered names and keeps one button for each at the same index. A tap goes through
 * choose, which calls the chooser and then closes the sheet.
 */
#include "services/share/ShareSheetViewController.hpp"

#include <algorithm>
#include <string_view>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "services/share/SharePlatforms.hpp"

namespace share {

namespace {

struct PlatformLook {
    std::string_view name;
    std::string_view title;  // under the icon
    std::string_view glyph;  // on the icon
    gfx::Color color;
};

// A name without a row here is dropped from the sheet, so a new platform needs an entry as well as
// its constant.
constexpr PlatformLook kLooks[] = {
    {platform::kSina, "新浪微博", "微博", gfx::Color::fromRGB(230, 22, 45)},
    {platform::kTencentWeibo, "腾讯微博", "腾讯", gfx::Color::fromRGB(34, 140, 220)},
    {platform::kWechatSession, "微信好友", "微信", gfx::Color::fromRGB(9, 187, 7)},
    {platform::kWechatTimeline, "微信朋友圈", "朋友圈", gfx::Color::fromRGB(45, 193, 0)},
    {platform::kQQ, "QQ", "QQ", gfx::Color::fromRGB(18, 183, 245)},
    {platform::kQzone, "QQ空间", "空间", gfx::Color::fromRGB(254, 186, 0)},
    {platform::kEmail, "邮件", "邮件", gfx::Color::fromRGB(74, 144, 226)},
    {platform::kSms, "短信", "短信", gfx::Color::fromRGB(52, 199, 89)},
};

const PlatformLook* lookOf(std::string_view name) {
    auto it = std::find_if(std::begin(kLooks), std::end(kLooks), [&](const PlatformLook& l) { return l.name == name; });
    return it == std::end(kLooks) ? nullptr : &*it;
}

constexpr int kColumns = 4;
constexpr double kTitleHeight = 44;
constexpr double kCellHeight = 92;
constexpr double kIconSize = 52;
constexpr double kCancelHeight = 48;
constexpr double kGap = 8;

std::shared_ptr<ui::Label> makeLabel(const gfx::Rect& frame, std::string_view text, const gfx::Font& font,
                                     const gfx::Color& color) {
    auto label = ui::makeView<ui::Label>(frame);
    label->setText(std::string(text));
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Center);
    // The label lets touches through to the button it lies on; the icon below does the same.
    label->setUserInteractionEnabled(false);
    return label;
}

// An icon with the platform's name under it; the whole cell takes the tap.
std::shared_ptr<ui::Button> makePlatformButton(const PlatformLook& look, const gfx::Rect& frame) {
    auto button = ui::makeView<ui::Button>(frame);
    // Within the 92 point cell the icon spans 10 to 62 and the name 68 to 86. Half the icon's size
    // as corner radius makes it a circle.
    auto icon = ui::makeView<ui::View>({(frame.width() - kIconSize) / 2, 10, kIconSize, kIconSize});
    icon->setBackgroundColor(look.color);
    icon->layer()->setCornerRadius(kIconSize / 2);
    icon->setUserInteractionEnabled(false);
    icon->addSubview(makeLabel({0, 0, kIconSize, kIconSize}, look.glyph, gfx::Font::boldSystem(13), gfx::Color::white()));
    button->addSubview(icon);
    button->addSubview(makeLabel({0, 68, frame.width(), 18}, look.title, gfx::Font::system(12), gfx::Color::darkGray()));
    return button;
}

}  // namespace

void ShareSheetViewController::initWithPlatforms(std::vector<std::string> platforms, Chooser chooser) {
    init();
    // Filtering here is what lets viewDidLoad use lookOf's result without a null check. The order
    // of the remaining names is kept, and so are duplicates.
    std::erase_if(platforms, [](const std::string& name) { return lookOf(name) == nullptr; });
    platforms_ = std::move(platforms);
    chooser_ = std::move(chooser);
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
}

void ShareSheetViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    double width = root->bounds().width();
    // Rounds up to whole rows: five platforms give (5 + 3) / 4 = 2, four give 1 and none give 0.
    // Two rows make a panel of 44 + 184 + 8 + 48 = 284 points.
    int rows = (static_cast<int>(platforms_.size()) + kColumns - 1) / kColumns;
    double gridHeight = rows * kCellHeight;
    double panelHeight = kTitleHeight + gridHeight + kGap + kCancelHeight;

    auto panel = ui::makeView<ui::View>({0, root->bounds().height() - panelHeight, width, panelHeight});
    panel->setBackgroundColor(gfx::Color::fromRGB(240, 240, 240));
    panel->addSubview(makeLabel({0, 0, width, kTitleHeight}, "分享到", gfx::Font::system(15), gfx::Color::gray()));

    // The sheet owns its buttons and the buttons own their actions, so a strong pointer in an
    // action would be a cycle that keeps the sheet alive.
    std::weak_ptr<ShareSheetViewController> weak =
        std::static_pointer_cast<ShareSheetViewController>(shared_from_this());
    double cellWidth = width / kColumns;
    // Emptied first so that indexes still match platforms_ if the view is loaded again.
    buttons_.clear();
    for (std::size_t i = 0; i < platforms_.size(); ++i) {
        const auto& name = platforms_[i];
        // Index 5 on a 320 point wide sheet falls in column 1 of row 1: x is 80 and y is 44 + 92 =
        // 136.
        double x = static_cast<double>(i % kColumns) * cellWidth;
        double y = kTitleHeight + static_cast<double>(i / kColumns) * kCellHeight;
        auto button = makePlatformButton(*lookOf(name), {x, y, cellWidth, kCellHeight});
        button->addAction(
            [weak, name](ui::Control&) {
                if (auto sheet = weak.lock()) sheet->choose(name);
            },
            ui::ControlEvents::TouchUpInside);
        panel->addSubview(button);
        buttons_.push_back(button);
    }

    auto cancel = ui::makeView<ui::Button>({0, panelHeight - kCancelHeight, width, kCancelHeight});
    cancel->setBackgroundColor(gfx::Color::white());
    cancel->setTitle("取消", ui::ControlState::Normal);
    cancel->setTitleColor(gfx::Color::black(), ui::ControlState::Normal);
    cancel->titleLabel()->setFont(gfx::Font::system(17));
    cancel->addAction(
        [weak](ui::Control&) {
            if (auto sheet = weak.lock()) sheet->close();
        },
        ui::ControlEvents::TouchUpInside);
    panel->addSubview(cancel);
    root->addSubview(panel);
}

std::shared_ptr<ui::Button> ShareSheetViewController::buttonForPlatform(const std::string& platform) const {
    auto it = std::find(platforms_.begin(), platforms_.end(), platform);
    // Before the view has loaded there are no buttons, so a listed platform also gives null. For a
    // name listed twice the first button is returned.
    if (it == platforms_.end() || buttons_.empty()) return nullptr;
    return buttons_[static_cast<std::size_t>(it - platforms_.begin())];
}

void ShareSheetViewController::choose(const std::string& platform) {
    // The chooser runs while the sheet is still presented; closing comes after it.
    chooser_(platform);
    close();
}

void ShareSheetViewController::close() {
    // Does nothing when no screen presents the sheet, so closing it again once it is gone has no
    // effect.
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

}  // namespace share
