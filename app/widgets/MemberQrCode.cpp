#include "app/widgets/MemberQrCode.hpp"

#include <limits>

#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/QRReaderController.hpp"
#include "platform/ui/AlertView.hpp"
#include "platform/ui/ViewController.hpp"

std::string MemberQrCode::textForMember(int memberId) { return std::to_string(memberId); }

std::shared_ptr<gfx::Image> MemberQrCode::imageForMember(int memberId, int pixels) {
    return media::qrCodeImage(textForMember(memberId), pixels);
}

std::optional<int> MemberQrCode::memberIdFromScan(std::string_view text) {
    const auto number = base::text::scanInteger(text);
    // The scanner saturates what does not fit; a number past a member
    // number's range names nobody rather than some other member.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

bool MemberQrCode::openScannedMember(const ui::ViewController& from, media::QRReaderController& reader,
                                     const std::vector<media::Symbol>& symbols) {
    const std::string text = symbols.empty() ? std::string() : symbols.front().data;
    reader.dismissViewControllerAnimated(true);
    const auto memberId = memberIdFromScan(text);
    if (!memberId) return false;
    return pushScreen(from, ScreenDirectory::shared().memberMainPage(*memberId));
}

void MemberQrCode::presentScanner(ui::ViewController& from, std::weak_ptr<media::QRReaderDelegate> delegate) {
    const auto status = media::CaptureDevice::authorizationStatusForMediaType(media::MediaType::Video);
    if (status == media::AuthorizationStatus::Restricted || status == media::AuthorizationStatus::Denied) {
        auto alert = std::make_shared<ui::AlertView>();
        alert->initWithTitle("未获得授权使用摄像头", "请在iOS\"设置\"-\"隐私\"-\"相机\"中打开", {}, "知道了");
        alert->show();
        return;
    }
    auto reader = std::make_shared<media::QRReaderController>();
    reader->init();
    reader->setReaderDelegate(std::move(delegate));
    reader->scanner().setSymbologyEnabled(media::SymbolType::I25, false);
    from.presentViewController(reader, true);
}
