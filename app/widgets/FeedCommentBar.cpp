#include "app/widgets/FeedCommentBar.hpp"

#include "app/widgets/KeyboardRide.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Keyboard.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Window.hpp"

namespace FeedCommentBar {

double windowHeight(double fallback) {
    auto window = ui::Application::sharedApplication().keyWindow();
    return window ? window->bounds().height() : fallback;
}

Parts make(double width, std::weak_ptr<ui::GrowingTextViewDelegate> delegate, ui::Action<ui::Control> send) {
    Parts parts;
    parts.container = ui::makeView<ui::View>({0, windowHeight(0) + kHeight, width, kHeight});
    parts.container->setBackgroundColor(gfx::Color::fromWhite(0.93));
    parts.container->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    parts.textView = ui::makeView<ui::GrowingTextView>({10, 5, width - 80, 25});
    parts.textView->setMinNumberOfLines(1);
    parts.textView->setMaxNumberOfLines(6);
    parts.textView->setReturnKeyType(ui::ReturnKeyType::Go);
    parts.textView->setFont(gfx::Font::system(13));
    parts.textView->setBackgroundColor(gfx::Color::white());
    parts.textView->setPlaceholder("请输入您的评论!");
    parts.textView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    parts.textView->setDelegate(std::move(delegate));
    parts.container->addSubview(parts.textView);

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({width - 60, 5, 50, 30});
    button->setBackgroundColor(gfx::Color::white());
    button->layer()->setBorderWidth(0.5);
    button->layer()->setBorderColor({0.83, 0.84, 0.84, 1});
    button->layer()->setCornerRadius(5);
    button->setTitle("发送", ui::ControlState::Normal);
    button->titleLabel()->setFont(gfx::Font::system(18));
    button->setTitleColor(gfx::Color::fromWhite(0.37), ui::ControlState::Normal);
    button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleBottomMargin);
    button->addAction(std::move(send), ui::ControlEvents::TouchUpInside);
    parts.container->addSubview(button);
    return parts;
}

void showInWindow(const std::shared_ptr<ui::View>& bar) {
    if (!bar || bar->superview()) return;
    if (auto window = ui::Application::sharedApplication().keyWindow()) window->addSubview(bar);
}

// In the window's own coordinates, whatever part of the window the screen's view covers.
void place(ui::View& bar, double keyboardHeight, double fallback, Rest rest) {
    auto frame = bar.frame();
    const double bottom = windowHeight(fallback);
    if (keyboardHeight > 0) {
        frame.origin.y = bottom - frame.height() - keyboardHeight;
    } else {
        frame.origin.y = rest ? bottom - frame.height() + *rest : bottom;
    }
    bar.setFrame(frame);
}

void grow(ui::View& bar, const ui::GrowingTextView& textView, double height) {
    const double grown = height - textView.frame().height();
    auto frame = bar.frame();
    frame.origin.y -= grown;
    frame.size.height += grown;
    bar.setFrame(frame);
}

void keyboardWillShow(const std::shared_ptr<ui::View>& bar, ui::View& screenView, const std::shared_ptr<ui::View>& cover,
                      const base::Notification& note) {
    cover->setHidden(false);
    screenView.bringSubviewToFront(cover);
    showInWindow(bar);
    const auto info = ui::KeyboardInfo::fromNotification(note);
    const double keyboard = info ? info->frameEnd.height() : ui::Keyboard::kHeight;
    KeyboardRide::along(note, [bar, keyboard, fallback = screenView.bounds().height()] {
        place(*bar, keyboard, fallback);
    });
}

void keyboardWillHide(const std::shared_ptr<ui::View>& bar, const ui::View& screenView, ui::View& cover,
                      const base::Notification& note, Rest rest) {
    cover.setHidden(true);
    KeyboardRide::along(note, [bar, rest, fallback = screenView.bounds().height()] { place(*bar, 0, fallback, rest); });
}

}  // namespace FeedCommentBar
