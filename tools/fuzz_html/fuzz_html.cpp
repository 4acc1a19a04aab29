// Any bytes read as a page (and as its style sheet) must lay out, draw and
// answer hit tests without a crash, a hang or unbounded memory.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/UrlResolution.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

constexpr const char* kAddress = "http://fuzz.test/pages/page.html";
constexpr double kWidth = 320, kHeight = 568;

void exercise(gfx::HtmlDocument& document) {
    gfx::Size size = document.layout(kWidth, kHeight);
    // One canvas for every input, and a small one: every drawing call still
    // runs, only the pixels behind it are fewer.
    static gfx::Canvas canvas({kWidth, kHeight}, 0.125);
    document.draw(canvas, {0, 0, kWidth, kHeight});
    // The page's end, scrolled to: on a page that fits the screen it is a part
    // of what was just drawn, and drawing it again reaches nothing new.
    if (size.height > kHeight) document.draw(canvas, {0, size.height - 200, kWidth, 200});
    for (const auto& link : document.links()) (void)document.linkAt(link.frame.center());
    (void)document.linkAt({10, 10});
    for (const auto& control : document.controls()) {
        if (!control.frame.isNull()) (void)document.linkAt(control.frame.center());
    }
    (void)document.forms();
}

}  // namespace

int fuzz::html(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto resolve = [](std::string_view reference, std::string_view base) { return net::resolveUrl(base, reference); };
    // Every style sheet the page links or imports is the same bytes, so style
    // sheets, imports and backgrounds are explored too; each address once, as
    // reading the same sheet again reaches nothing new. A page whose sheets
    // never come is not laid out: a sheet that does not come adds no rule,
    // so it lays out as the same bytes without the reference, an input of
    // its own.
    std::set<std::string> given;
    auto sheets = [bytes, &given](const std::string& address) -> std::optional<std::string_view> {
        if (!given.insert(address).second) return std::nullopt;
        return bytes;
    };
    gfx::HtmlDocument document(bytes, kAddress, resolve, sheets);
    exercise(document);
    // Pictures come to a page already read, which lays out again, as in the
    // web view; reading the same bytes afresh would only repeat it.
    if (document.imageAddresses().empty()) return 0;
    static const auto picture = gfx::Image::create({7, 5});
    for (const auto& address : document.imageAddresses()) document.setImage(address, picture);
    exercise(document);
    return 0;
}
