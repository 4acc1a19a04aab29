/*
 * Lays out a single text field above a thin line and leaves the title, placeholder, starting text,
 * check and hand-over to the subclass's virtual methods. Confirming runs accept, then confirm,
 * then the pop; a refused text stops before the last two.
 */
#include "app/shell/QivTextEditorViewController.hpp"

#include "app/foundation/DVUtils.hpp"
#include "platform/gfx/Color.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/NavigationItem.hpp"

void QivTextEditorViewController::viewDidLoad() {
    // The subclass's texts are asked for here, once the object is complete; in a constructor these
    // virtual calls would not reach its overrides.
    setTitle(editorTitle());
    view()->setBackgroundColor(gfx::Color::white());
    auto self = weakSelf<QivTextEditorViewController>();
    navigationItem()->setLeftBarButtonItem(
        DVUtils::backButtonForTarget(base::bind(self, &QivTextEditorViewController::backButtonClicked)));
    navigationItem()->setRightBarButtonItem(rightButtonWithTitle("确定"));

    gfx::Size size = view()->frame().size;
    contentView = ui::makeView<ui::ScrollView>({0, 0, size.width, size.height});
    contentView->setBackgroundColor(gfx::Color::white());
    view()->addSubview(contentView);
    nameField = ui::makeView<ui::TextField>({10, 4, size.width - 20, 40});
    nameField->setBackgroundColor(gfx::Color::clear());
    nameField->setFont(DVUtils::getFontWithPX(20));
    nameField->setPlaceholder(placeholder());
    nameField->setText(initialText());
    contentView->addSubview(nameField);
    auto line = ui::makeView<ui::View>({0, 48, size.width, 0.5});
    line->setBackgroundColor(gfx::Color::fromWhite(0.67));
    contentView->addSubview(line);
}

std::shared_ptr<ui::BarButtonItem> QivTextEditorViewController::rightButtonWithTitle(
    const std::string& title) {
    // Kept in confirmButton as well as returned, so a second call replaces the button held there.
    confirmButton = QivConfirmBarButton::make(
        base::bind(weakSelf<QivTextEditorViewController>(), &QivTextEditorViewController::editClicked),
        title);
    return confirmButton.item;
}

void QivTextEditorViewController::backButtonClicked() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QivTextEditorViewController::editClicked() {
    std::string text = nameField->text();
    // Both calls get the same string, so confirm receives exactly the text that accept let
    // through.
    if (!accept(text)) return;
    confirm(text);
    backButtonClicked();
}
