/*
 * Sorts an address by its lowercased scheme, then hands it to the application, puts up an alert
 * whose handler may open it later, or turns it away. The outcome returns at once, so Asked says
 * only that the alert was shown, not what was chosen.
 */
#include "app/chat/MessageLinkOpener.hpp"

#include <memory>

#include "platform/base/Format.hpp"
#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/TextCase.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Application.hpp"

namespace {

// With no colon the scheme is empty, which matches no accepted one and ends as Refused.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    return colon == std::string::npos ? std::string() : base::text::lowercase(url.substr(0, colon));
}

}  // namespace

MessageLinkOpener::Outcome MessageLinkOpener::openURL(const std::string& url) {
    const std::string scheme = schemeOf(url);
    if (scheme == "http" || scheme == "https") {
        ui::Application::sharedApplication().openURL(url);
        return Outcome::Opened;
    }
    if (scheme != "mailto" && scheme != "tel") return Outcome::Refused;
    std::string address = url.substr(scheme.size() + 1);
    // Bidirectional control characters could make the address read in another order than it has.
    // "tel:123?x=1" is shown as "123".
    address = base::text::withoutBidiControls(address.substr(0, address.find('?')));
    if (address.empty()) return Outcome::Refused;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("", base::format(base::localized(scheme == "tel" ? "message.openPhone" : "message.openMail"), address),
                         {}, base::localized("cancel"), {base::localized("ok")});
    alert->setHandler([url](int index, ui::AlertView& shown) {
        if (index == shown.firstOtherButtonIndex()) ui::Application::sharedApplication().openURL(url);
    });
    alert->show();
    return Outcome::Asked;
}
