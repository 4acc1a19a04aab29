// Any bytes read as a page (and as its style sheet) must lay out, draw and
// answer hit tests without a crash, a hang or unbounded memory.

#include <map>
#include <string>
#include <string_view>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/html/HtmlDocument.hpp"
#include "platform/net/UrlResolution.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

namespace {

constexpr const char* kAddress = "http://fuzz.test/pages/page.html";

void exercise(gfx::HtmlDocument& document) {
    gfx::Size size = document.layout(320, 568);
    // One canvas for every input, and a small one: every drawing call still
    // runs, only the pixels behind it are fewer.
    static gfx::Canvas canvas({320, 568}, 0.125);
    document.draw(canvas, {0, 0, 320, 568});
    document.draw(canvas, {0, size.height - 200, 320, 200});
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

    gfx::HtmlDocument first(bytes, kAddress, resolve);
    exercise(first);

    // Again with every linked sheet answered by the same bytes and every
    // picture present, so style sheets, backgrounds and image sizes are explored
    // too: for a page that links any.
    if (first.missingStyleSheets().empty() && first.imageAddresses().empty()) return 0;
    std::map<std::string, std::string> sheets;
    for (const auto& address : first.missingStyleSheets()) sheets[address] = std::string(bytes);
    gfx::HtmlDocument second(bytes, kAddress, resolve, sheets);
    static const auto picture = gfx::Image::create({7, 5});
    for (const auto& address : second.imageAddresses()) second.setImage(address, picture);
    exercise(second);
    return 0;
}
