#pragma once
// A web page laid out and drawn with the app's fonts: HTML and CSS through the
// litehtml engine, text through Pango (Chinese lines break between characters,
// never before a closing mark), drawing through Canvas. A document never
// fetches anything: its owner hands in the style sheets and pictures it asks
// for, by absolute address, and lays it out again when they come.
//
// Any bytes make a document. Broken markup becomes what a browser's parser
// makes of it; invalid UTF-8 is replaced; scripts never run; a page too large
// or nested too deeply for the engine is cut or flattened first (see
// detail/Markup.hpp), and one whose tables nest too deeply to lay out in
// reasonable time is not shown at all, so no page can crash or stall the app.
//
// Coordinates are CSS pixels, one point each, with the page's top left at 0, 0.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Forward.hpp"
#include "platform/gfx/Geometry.hpp"

namespace gfx {

class HtmlDocument {
public:
    // Turns an address written in the page into an absolute one, against
    // `base` (the page's own address, a <base> or a style sheet's).
    using Resolver = std::function<std::string(std::string_view reference, std::string_view base)>;

    struct Link {
        std::string address;  // absolute
        std::string text;
        Rect frame;  // the first box of the link's text
    };

    // Style sheets the page links are read from `styleSheets`, by absolute
    // address; the ones not there are listed by missingStyleSheets().
    HtmlDocument(std::string_view html, std::string address, Resolver resolve = {},
                 std::map<std::string, std::string> styleSheets = {});
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    const std::string& address() const { return address_; }
    // False when the page could not be read into anything to show (its tables
    // nest too deeply, or the engine gave up on it): it lays out empty.
    bool isShowable() const;
    // The page's <title>, "" when it has none.
    const std::string& title() const;
    // Linked style sheets the document was not given, in the order asked.
    const std::vector<std::string>& missingStyleSheets() const;
    // Pictures the page shows (images, backgrounds, list markers), in order,
    // each once.
    const std::vector<std::string>& imageAddresses() const;
    // A picture arrived; it shows from the next layout on.
    void setImage(const std::string& address, std::shared_ptr<const Image> image);

    // Lays the page out `width` wide for a viewport of `viewportHeight` (media
    // queries and percentages see it); answers the page's size, at least
    // `width` wide.
    Size layout(double width, double viewportHeight);
    Size size() const { return size_; }

    // Draws the part of the page inside `visible` onto `canvas`, whose origin
    // is the page's.
    void draw(Canvas& canvas, const Rect& visible) const;

    // The absolute address of the link under `point`, if any.
    std::optional<std::string> linkAt(Point point) const;
    std::vector<Link> links() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string address_;
    Size size_;
};

}  // namespace gfx
