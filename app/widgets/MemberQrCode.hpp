#pragma once
// A member's QR symbol and what a scanned symbol does, in one place for every
// screen that draws or reads one (the member's own page and card, the art
// circle's scanner, finding members to follow).
//
// The symbol carries the member number in decimal and nothing else. A scanned
// text opens a member only when it is one whole number, blanks and line ends
// around it allowed; anything else (a web address, "42a", "4 2") is some other
// code and is ignored without a word.
//
//   void Screen::readerController_didReadSymbols(media::QRReaderController& reader,
//                                                const std::vector<media::Symbol>& symbols,
//                                                const std::shared_ptr<gfx::Image>&) {
//       MemberQrCode::openScannedMember(*this, reader, symbols);
//   }

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Image.hpp"
#include "platform/media/QRCode.hpp"

namespace media {
class QRReaderController;
class QRReaderDelegate;
}
namespace ui {
class ViewController;
}

class MemberQrCode {
public:
    // "12345" for member 12345 ("-7" for -7): the digits, no padding, no blanks.
    static std::string textForMember(int memberId);
    // The member's symbol drawn `pixels` x `pixels` (quiet zone of three
    // modules, dark modules black, the rest transparent); null when none can
    // be drawn.
    static std::shared_ptr<gfx::Image> imageForMember(int memberId, int pixels);
    // The member a scanned text names: one decimal integer (optional sign)
    // with nothing but blanks and line ends around it, within a member number's
    // range. Nothing for any other text.
    static std::optional<int> memberIdFromScan(std::string_view text);
    // The QR scanner presented over `from`, its symbols going to `delegate`;
    // a camera the member refused gets the alert saying where to allow it.
    static void presentScanner(ui::ViewController& from, std::weak_ptr<media::QRReaderDelegate> delegate);
    // The scanner's result handled: the reader goes away, then, when the first
    // symbol names a member, that member's main page is pushed onto the stack
    // `from` is on. Answers whether a page opened.
    static bool openScannedMember(const ui::ViewController& from, media::QRReaderController& reader,
                                  const std::vector<media::Symbol>& symbols);
};
