#include "app/widgets/MemberQrCode.hpp"

#include <limits>

#include "app/widgets/ScreenDirectory.hpp"
#include "platform/base/Text.hpp"
#include "platform/media/QRReaderController.hpp"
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
