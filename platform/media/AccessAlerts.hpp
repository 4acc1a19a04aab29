#pragma once
// The alerts screens show instead of opening the camera: none on the device,
// or the member has not allowed it (restricted or denied).

#include <memory>

#include "platform/ui/AlertView.hpp"

namespace media {

// "提示" / "无法打开摄像头" / "确定".
std::shared_ptr<ui::AlertView> showNoCameraAlert(std::weak_ptr<ui::AlertViewDelegate> delegate = {});
// "未获得授权使用摄像头" / "请在iOS"设置"-"隐私"-"相机"中打开" / "知道了".
std::shared_ptr<ui::AlertView> showCameraAccessRefusedAlert(std::weak_ptr<ui::AlertViewDelegate> delegate = {});

}  // namespace media
