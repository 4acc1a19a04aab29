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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.hpp"
#include "platform/gfx/Forward.hpp"
#include "platform/gfx/Geometry.hpp"

namespace gfx {

class HtmlDocument {
public:
    // What controls show where the page gives no text of its own.
    static constexpr const char* kSubmitLabel = "提交";
    static constexpr const char* kResetLabel = "重置";
    static constexpr const char* kChooseFileLabel = "选取文件";
    static constexpr const char* kNoFileLabel = "未选取文件";

    // Turns an address written in the page into an absolute one, against
    // `base` (the page's own address, a <base> or a style sheet's).
    using Resolver = std::function<std::string(std::string_view reference, std::string_view base)>;
    // The text of the style sheet at an absolute address, or nothing when its
    // owner does not have it. Asked only while the page is read, in the
    // constructor, so it may refer to what lives as long as that call.
    using StyleSheets = std::function<std::optional<std::string_view>(const std::string& address)>;

    struct Link {
        std::string address;  // absolute
        std::string text;
        Rect frame;  // the first box of the link's text
    };

    struct Form {
        std::string action;  // absolute; the page's own address when the form names none
        bool post = false;
        bool multipart = false;  // enctype multipart/form-data
    };

    // One input, select, text area or button of the page. The page lays out
    // room for it; drawing what it holds and taking input is its owner's.
    struct Control {
        enum class Kind { Text, Password, TextArea, Select, Checkbox, Radio, File, Submit, Button, Hidden };
        struct Option {
            std::string value;
            std::string label;
        };
        Kind kind = Kind::Text;
        std::string name;
        // As the markup gives it: the field's text, a check box's or radio
        // button's value ("on" when none), a button's label.
        std::string value;
        bool checked = false;   // check boxes and radio buttons
        bool disabled = false;  // left out of submissions and taps
        bool readOnly = false;
        std::string placeholder;
        std::string accept;       // file inputs: "image/*", "video/*" ...
        long maxLength = -1;      // in UTF-16 units; -1 for none
        std::vector<Option> options;  // selects
        int selected = -1;            // selects: the option chosen, -1 for none
        int form = -1;                // index into forms(), -1 outside any
        // The content box on the page after the latest layout; null when the
        // control is not shown. Buttons drawn by the page (<button>) give
        // their border box, as a tap anywhere on them counts.
        Rect frame = Rect::null();
        // The padding and border around `frame`: the page draws the border,
        // and a tap anywhere inside it is the control's. Zero for buttons
        // drawn by the page, whose frame is their border box already.
        EdgeInsets edges;
        // A <button>: the page draws it; its owner only takes its taps.
        bool drawnByPage = false;
        double fontSize = 13;
        Color textColor = Color::black();
    };

    // Style sheets the page links, and those they import, are read from
    // `styleSheets`; the ones it does not have are listed by
    // missingStyleSheets(). A sheet is read a few times at most, and a page
    // reads a bounded number of sheets, so sheets that import themselves or
    // each other end.
    HtmlDocument(std::string_view html, std::string address, Resolver resolve = {}, StyleSheets styleSheets = {});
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

    // The page's forms, and its controls in the order of the markup.
    const std::vector<Form>& forms() const;
    std::vector<Control> controls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string address_;
    Size size_;
};

}  // namespace gfx
