#pragma once
// The layout engine's view of the platform: fonts and text measurement through
// Pango with the app's faces, drawing onto a gfx::Canvas, pictures and style
// sheets handed in by the page's owner, addresses made absolute by its resolver.
// Line breaks follow the Unicode rules (so Chinese breaks between characters
// but never before a closing mark or after an opening one), except that a
// number keeps the Chinese character after it ("1星").

#include <litehtml/litehtml.h>
// After the engine's main header, which its parts need.
#include <litehtml/el_image.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace gfx::html {

using Resolver = std::function<std::string(std::string_view reference, std::string_view base)>;
using StyleSheets = std::function<std::optional<std::string_view>(const std::string& address)>;

// An input, select or text area: laid out by the engine as a replaced element
// (like a picture) whose size the container gives; its own background and
// borders are the page's to draw, what it holds its owner's. What the markup
// puts inside it (options, the text area's text) is kept aside, never laid
// out or drawn.
class FormControlElement final : public litehtml::el_image {
public:
    FormControlElement(const std::shared_ptr<litehtml::document>& doc, std::string key);

    // The markup inside the element, in order.
    const litehtml::elements_vector& content() const { return content_; }

    bool appendChild(const litehtml::element::ptr& el) override;
    void parse_attributes() override;
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;
    int render(int x, int y, int max_width, bool second_pass) override;

private:
    std::string key_;
    litehtml::elements_vector content_;
};

class PageContainer final : public litehtml::document_container {
public:
    // At most this many pictures of a page are asked for.
    static constexpr std::size_t kMaxImages = 256;
    // Reads of one style sheet past this many give nothing, and so do reads
    // of any sheet past kMaxStyleSheets a page.
    static constexpr int kMaxStyleSheetReads = 4;
    static constexpr int kMaxStyleSheets = 64;

    PageContainer(std::string address, Resolver resolve);
    PageContainer(const PageContainer&) = delete;
    PageContainer& operator=(const PageContainer&) = delete;

    // Style sheets are asked of `styleSheets` from here until endReading:
    // the engine imports them only while it reads the page.
    void beginReading(StyleSheets styleSheets) { styleSheets_ = std::move(styleSheets); }
    void endReading() { styleSheets_ = nullptr; }

    const std::string& title() const { return title_; }
    const std::vector<std::string>& missingStyleSheets() const { return missingStyleSheets_; }
    const std::vector<std::string>& imageAddresses() const { return imageAddresses_; }
    void setImage(const std::string& address, std::shared_ptr<const Image> image);
    // At most this many form controls of a page take input; later ones are
    // laid out as plain boxes.
    static constexpr std::size_t kMaxControls = 512;

    // `reference` made absolute; an empty `base` means the page's base address.
    std::string resolve(std::string_view reference, const char* base = nullptr) const;

    void setViewport(int width, int height);
    // Drawing calls land on `canvas` until endDrawing, which also lifts the
    // page's clips left open.
    void beginDrawing(Canvas& canvas) { canvas_ = &canvas; }
    void endDrawing();

    // litehtml::document_container
    litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const char* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const char* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const char* caption) override;
    void set_base_url(const char* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
    void set_cursor(const char* cursor) override;
    void transform_text(std::string& text, litehtml::text_transform tt) override;
    void import_css(std::string& text, const std::string& url, std::string& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const char* tag_name, const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(std::string& language, std::string& culture) const override;
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;

private:
    struct PageFont {
        Font font;
        unsigned decoration;
        double ascent;
        double descent;
    };
    struct Measured {
        TextLayout layout;
        double width;
        double baseline;  // of the first line, from its top
    };

    const PageFont* fontFor(litehtml::uint_ptr handle) const;
    // The room the control of `key` asks for, or nothing for any other picture.
    std::optional<litehtml::size> controlSize(std::string_view key);
    const Measured& measured(litehtml::uint_ptr handle, std::string_view text);
    const Image* imageFor(const std::string& src, const char* base) const;

    std::string address_;
    std::string base_;
    Resolver resolve_;
    StyleSheets styleSheets_;
    // How often each sheet was read. A page may link a sheet more than once
    // (for two media, say), but one that imports itself, or two that import
    // each other, would be read until the stack runs out; so would sheets
    // that import ever new addresses (a/x.css importing a/a/x.css ...).
    std::map<std::string, int> styleSheetReads_;
    int styleSheetsRead_ = 0;
    std::vector<std::string> missingStyleSheets_;
    std::vector<std::string> imageAddresses_;
    std::map<std::string, std::shared_ptr<const Image>> images_;
    std::string title_;
    std::vector<PageFont> fonts_;
    std::unordered_map<std::string, Measured> measurements_;
    int viewportWidth_ = 320;
    int viewportHeight_ = 480;
    Canvas* canvas_ = nullptr;
    std::vector<std::unique_ptr<Canvas::SaveGuard>> clips_;
    std::vector<std::weak_ptr<litehtml::element>> controls_;
};

}  // namespace gfx::html
