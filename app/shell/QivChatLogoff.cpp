#include "app/shell/QivChatLogoff.hpp"

#include "app/foundation/UIViewController+HUD.hpp"
#include "app/shell/ShellHooks.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/ui/NavigationController.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"

void QivChatLogoff::logoffFrom(const std::shared_ptr<ui::ViewController>& screen) {
    if (screen) showHudInView(*screen, screen->view(), base::localizedOr("setting.logoutOngoing", ""));
    std::weak_ptr<ui::ViewController> weakScreen = screen;
    im::ImClient::shared().chatManager().logoff(
        true, [weakScreen](const std::optional<base::Value>&, const im::ImErrorOpt& error) {
            base::RunLoop::main().post([weakScreen, error] {
                auto shown = weakScreen.lock();
                if (shown) hideHud(*shown);
                if (error && error->code != im::ImErrorCode::NotLoggedIn) {
                    if (shown) showHint(*shown, error->description);
                } else {
                    ShellHooks::shared().clearRequests();
                }
            });
        });
}

void QivChatLogoff::popEveryTabToRoot(ui::TabBarController& tabs, const ui::ViewController* keep) {
    auto kept = keep ? keep->navigationController() : nullptr;
    for (const auto& tab : tabs.viewControllers()) {
        auto stack = std::dynamic_pointer_cast<ui::NavigationController>(tab);
        if (stack && stack != kept) stack->popToRootViewControllerAnimated(false);
    }
}
