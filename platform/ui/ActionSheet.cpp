#include "platform/ui/ActionSheet.hpp"

#include "platform/base/Log.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/detail/AlertLayout.hpp"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kRowHeight = 44;
constexpr double kGap = 8;

}  // namespace

ActionSheet::ActionSheet() = default;
ActionSheet::~ActionSheet() = default;

void ActionSheet::initWithTitle(const std::optional<std::string>& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                const std::optional<std::string>& cancelButtonTitle,
                                const std::optional<std::string>& destructiveButtonTitle,
                                const std::vector<std::string>& otherButtonTitles) {
    title_ = title.value_or("");
    delegate_ = std::move(delegate);
    buttons_.clear();
    cancelIndex_ = -1;
    destructiveIndex_ = -1;
    if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
    for (const auto& other : otherButtonTitles) addButtonWithTitle(other);
    if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(*cancelButtonTitle);
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_ && i != destructiveIndex_) return i;
    }
    return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (isShown()) return;
    present(view ? view->window() : nullptr);
}

void ActionSheet::clickButton(int index) {
    if (!acceptsTap(index, "ActionSheet")) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheet_clickedButtonAtIndex(*this, index);
    if (auto handler = handler_) handler(index, *this);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    if (!isShown()) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheet_willDismissWithButtonIndex(*this, index);
    withdraw();
    if (auto d = delegate()) d->actionSheet_didDismissWithButtonIndex(*this, index);
}

void ActionSheet::cancel() {
    if (!isShown()) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheetCancel(*this);
    dismissWithClickedButtonIndex(cancelIndex_, true);
}

std::shared_ptr<View> ActionSheet::makeOverlay(const gfx::Rect& bounds) {
    auto overlay = detail::makeDimmedOverlay(bounds);
    double width = bounds.width() - 2 * kMargin;
    int count = numberOfButtons();
    bool hasCancel = cancelIndex_ >= 0 && cancelIndex_ < count;
    std::shared_ptr<Label> titleLabel;
    double titleHeight = 0;
    if (!title_.empty()) {
        titleLabel = detail::makeAlertLabel(title_, gfx::Font::system(13), gfx::Color::gray(), width - 32);
        titleHeight = titleLabel->frame().height() + 28;
    }
    int rows = count - (hasCancel ? 1 : 0);
    double groupHeight = titleHeight + kRowHeight * rows;
    double bottom = bounds.height() - kMargin - (hasCancel ? kRowHeight + kGap : 0);
    buttonViews_.assign(static_cast<std::size_t>(count), nullptr);
    std::weak_ptr<detail::AlertPresentation> weak = weak_from_this();
    auto addButton = [&](const std::shared_ptr<View>& group, int index, const gfx::Rect& frame) {
        bool destructive = index == destructiveIndex_;
        auto button = detail::makeAlertButton(buttonTitleAtIndex(index), frame, index == cancelIndex_,
                                              destructive ? detail::kAlertRed : detail::kAlertBlue);
        button->addAction(
            [weak, index](Control&) {
                if (auto sheet = weak.lock()) sheet->clickButton(index);
            },
            ControlEvents::TouchUpInside);
        group->addSubview(button);
        buttonViews_[static_cast<std::size_t>(index)] = button;
    };
    if (rows > 0 || titleLabel) {
        auto group = detail::makeAlertGroup({kMargin, bottom - groupHeight, width, groupHeight}, 4);
        if (titleLabel) {
            titleLabel->setFrame({16, 14, width - 32, titleLabel->frame().height()});
            group->addSubview(titleLabel);
        }
        double y = titleHeight;
        for (int i = 0; i < count; ++i) {
            if (i == cancelIndex_) continue;
            if (y > 0) group->addSubview(detail::makeSeparator({0, y, width, 0.5}));
            addButton(group, i, {0, y, width, kRowHeight});
            y += kRowHeight;
        }
        overlay->addSubview(group);
    }
    if (hasCancel) {
        auto group = detail::makeAlertGroup({kMargin, bounds.height() - kMargin - kRowHeight, width, kRowHeight}, 4);
        addButton(group, cancelIndex_, {0, 0, width, kRowHeight});
        overlay->addSubview(group);
    }
    return overlay;
}

}  // namespace ui
