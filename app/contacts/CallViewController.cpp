#include "app/contacts/CallViewController.hpp"

#include "platform/base/LocalizedStrings.hpp"
#include "platform/base/NotificationCenter.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "services/im/ImClient.hpp"

bool CallViewController::canVideo() {
    auto status = media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video);
    if (status == media::AuthorizationStatus::Authorized) return true;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(base::localizedOr("setting.cameraNoAuthority", ""),
                         base::localizedOr("setting.cameraAuthority", ""), {}, base::localizedOr("ok", ""));
    alert->show();
    return false;
}

void CallViewController::initWithSession(std::shared_ptr<im::ImCallSession> session, bool isIncoming) {
    init();
    session_ = std::move(session);
    isIncoming_ = isIncoming;
}

void CallViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::fromRGB(30, 30, 30));
    auto name = ui::makeView<ui::Label>({20, 160, view()->bounds().size.width - 40, 30});
    name->setText(session_ ? session_->sessionChatter : std::string());
    name->setTextColor(gfx::Color::white());
    name->setTextAlignment(gfx::TextAlignment::Center);
    view()->addSubview(name);
    auto hang = ui::Button::buttonWithType(ui::ButtonType::Custom);
    hang->setFrame({(view()->bounds().size.width - 120) / 2, view()->bounds().size.height - 120, 120, 44});
    hang->setBackgroundColor(gfx::Color::fromRGB(220, 60, 50));
    hang->setTitle("挂断", ui::ControlState::Normal);
    hang->addAction(base::bind(weakSelf<CallViewController>(), &CallViewController::hangup),
                    ui::ControlEvents::TouchUpInside);
    view()->addSubview(hang);
}

void CallViewController::hangup() {
    if (session_) im::ImClient::shared().callManager().endCall(session_->sessionId, im::ImCallEndReason::Hangup);
    dismissViewControllerAnimated(false);
    base::NotificationCenter::defaultCenter().post("callControllerClose");
}
