#include "platform/media/AccessAlerts.hpp"

namespace media {
namespace {

std::shared_ptr<ui::AlertView> show(const std::string& title, const std::string& message, const std::string& button,
                                    std::weak_ptr<ui::AlertViewDelegate> delegate) {
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle(title, message, std::move(delegate), button);
    alert->show();
    return alert;
}

}  // namespace

std::shared_ptr<ui::AlertView> showNoCameraAlert(std::weak_ptr<ui::AlertViewDelegate> delegate) {
    return show("提示", "无法打开摄像头", "确定", std::move(delegate));
}

std::shared_ptr<ui::AlertView> showCameraAccessRefusedAlert(std::weak_ptr<ui::AlertViewDelegate> delegate) {
    return show("未获得授权使用摄像头", "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开", "知道了", std::move(delegate));
}

}  // namespace media
