/*
 * Turns page bytes into a litehtml document and answers layout, drawing, links and form controls
 * from its element tree. The constructor bounds the markup, parses it, drops a page whose tables
 * nest too deeply and then collects the form and control elements once. Frames come from the
 * latest layout, so layout has to run before links or controls can give useful ones. Parsing, form
 * reading, layout and drawing run through guarded. A null document is the shared sign of failure,
 * and the methods that need the tree test for it and answer empty.
 */
#include "platform/gfx/html/HtmlDocument.hpp"

#include <cmath>
#include <vector>

#include "platform/base/Log.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/html/detail/DefaultStyle.hpp"
#include "platform/gfx/html/detail/Markup.hpp"
#include "platform/gfx/html/detail/PageContainer.hpp"

namespace gfx {

namespace {

// The default style sheet, parsed once and shared by every document.
litehtml::context& engineContext() {
    // Initialised once, on first use, even when several threads arrive together, and kept until
    // the program ends, so the pointer handed to each document stays good.
    static litehtml::context context = [] {
        litehtml::context c;
        c.load_master_stylesheet(html::kDefaultStyle);
        return c;
    }();
    return context;
}

// The engine is a third-party library fed pages from the network: whatever it
// throws ends the page, never the app.
template <class F>
bool guarded(const std::string& address, const char* what, F&& f) {
    // Answers true only when f ran to its end. A throw is logged and becomes false, and the caller
    // decides what that means: layout drops the document, while parsing, form reading and drawing
    // go on with what they have.
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        base::logWarning("html: " + std::string(what) + " of " + address + " failed: " + e.what());
    } catch (...) {
        base::logWarning("html: " + std::string(what) + " of " + address + " failed");
    }
    return false;
}

// An inline element's own box is empty; what it draws is its descendants'
// words, whose placements are on the page. The first line of them it is.
Rect firstLineFrame(const litehtml::element::ptr& element) {
    Rect frame = Rect::null();
    // Depth-first with an explicit stack. Children go on last to first, so they come off in the
    // order of the markup, which the line test below relies on.
    std::vector<litehtml::element::ptr> pending{element};
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        std::size_t count = node->get_children_count();
        for (std::size_t i = count; i > 0; --i) pending.push_back(node->get_child(static_cast<int>(i - 1)));
        if (count > 0) continue;
        litehtml::position p = node->get_placement();
        if (p.width <= 0 || p.height <= 0) continue;
        Rect box{double(p.x), double(p.y), double(p.width), double(p.height)};
        // A box that starts at or below the bottom so far opens the next line. After a first word
        // from y 0 to 16, a neighbour starting at 12 is joined in, while a word starting at 16
        // ends the walk.
        if (!frame.isNull() && box.minY() >= frame.maxY()) break;
        frame = frame.isNull() ? box : frame.united(box);
    }
    if (!frame.isNull()) return frame;
    litehtml::position p = element->get_placement();
    return {double(p.x), double(p.y), double(p.width), double(p.height)};
}

// How deeply tables (by markup or by style) nest: the engine lays each table
// out several times to size its columns, so time grows as a power of it.
int tableNesting(const litehtml::element::ptr& root) {
    int deepest = 0;
    std::vector<std::pair<litehtml::element::ptr, int>> pending{{root, 0}};
    while (!pending.empty()) {
        // A copy, not a reference, because pop_back destroys the entry. Its depth is raised for a
        // table and handed to the children, so a table inside another gives 2 and two side by side
        // give 1.
        auto [node, depth] = pending.back();
        pending.pop_back();
        auto display = node->get_display();
        if (display == litehtml::display_table || display == litehtml::display_inline_table) ++depth;
        deepest = std::max(deepest, depth);
        for (std::size_t i = 0; i < node->get_children_count(); ++i) {
            pending.emplace_back(node->get_child(static_cast<int>(i)), depth);
        }
    }
    return deepest;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string tagOf(const litehtml::element::ptr& element) {
    const char* tag = element->get_tagName();
    return lowerAscii(tag ? tag : "");
}

// A missing attribute and an empty one both give an empty string; callers that must tell them
// apart ask hasAttribute as well.
std::string attributeOf(const litehtml::element::ptr& element, const char* name) {
    const char* value = element->get_attr(name);
    return value ? value : "";
}

bool hasAttribute(const litehtml::element::ptr& element, const char* name) { return element->get_attr(name) != nullptr; }

// Shown when neither it nor any element around it is hidden by its style.
bool isShown(litehtml::element::ptr element) {
    for (; element; element = element->parent()) {
        if (element->get_display() == litehtml::display_none ||
            element->get_visibility() != litehtml::visibility_visible) {
            return false;
        }
    }
    return true;
}

// Expects both arguments in lower case. The tag decides first, so type matters only for buttons
// and inputs; an input type not listed, such as email, becomes a Text field.
HtmlDocument::Control::Kind kindOf(const std::string& tag, const std::string& type) {
    using Kind = HtmlDocument::Control::Kind;
    if (tag == "textarea") return Kind::TextArea;
    if (tag == "select") return Kind::Select;
    if (tag == "button") return type.empty() || type == "submit" ? Kind::Submit : Kind::Button;
    if (type == "password") return Kind::Password;
    if (type == "checkbox") return Kind::Checkbox;
    if (type == "radio") return Kind::Radio;
    if (type == "file") return Kind::File;
    if (type == "submit" || type == "image") return Kind::Submit;
    if (type == "reset" || type == "button") return Kind::Button;
    if (type == "hidden") return Kind::Hidden;
    return Kind::Text;
}

// The options of a select, inside groups too, and the one chosen: the last
// marked selected, else the first.
void readOptions(const litehtml::elements_vector& content, HtmlDocument::Control& control) {
    std::vector<litehtml::element::ptr> pending(content.rbegin(), content.rend());
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        if (tagOf(node) != "option") {
            for (std::size_t i = node->get_children_count(); i > 0; --i) {
                pending.push_back(node->get_child(static_cast<int>(i - 1)));
            }
            continue;
        }
        HtmlDocument::Control::Option option;
        node->get_text(option.label);
        option.value = hasAttribute(node, "value") ? attributeOf(node, "value") : option.label;
        // The size before the push is this option's own index, and a later mark overwrites an
        // earlier one: with the second and third of three marked, selected goes to 1, then 2.
        if (hasAttribute(node, "selected")) control.selected = static_cast<int>(control.options.size());
        control.options.push_back(std::move(option));
    }
    if (control.selected < 0 && !control.options.empty()) control.selected = 0;
}

// Gives -1, meaning no limit, for an empty text, a character that is not a digit, or more than
// nine digits. Nine digits reach at most 999999999, which fits even a 32-bit long, so n cannot
// overflow.
long lengthLimit(const std::string& text) {
    if (text.empty() || text.size() > 9) return -1;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// Members are destroyed from last to first: the element handles go before the document, and the
// document before the container whose pointer it was given.
struct HtmlDocument::Impl {
    html::PageContainer container;
    litehtml::document::ptr document;
    std::vector<Form> forms;
    // Each form's element, in the order of forms.
    std::vector<litehtml::element*> formElements;
    // The controls' elements, in the order of the markup.
    std::vector<litehtml::element::ptr> controls;

    // Walks the tree in markup order, once, after parsing. forms and formElements grow together,
    // so one index serves both, and controlOf can turn a form's element back into its place in
    // forms.
    void findForms() {
        if (!document || !document->root()) return;
        std::vector<litehtml::element::ptr> pending{document->root()};
        while (!pending.empty()) {
            auto node = pending.back();
            pending.pop_back();
            std::string tag = tagOf(node);
            if (tag == "form") {
                Form form;
                std::string action = attributeOf(node, "action");
                form.action = action.empty() ? container.resolve("") : container.resolve(action);
                form.post = lowerAscii(attributeOf(node, "method")) == "post";
                form.multipart = lowerAscii(attributeOf(node, "enctype")) == "multipart/form-data";
                forms.push_back(std::move(form));
                formElements.push_back(node.get());
            } else if (tag == "input" || tag == "select" || tag == "textarea" || tag == "button") {
                controls.push_back(node);
            }
            for (std::size_t i = node->get_children_count(); i > 0; --i) {
                pending.push_back(node->get_child(static_cast<int>(i - 1)));
            }
        }
    }

    Control controlOf(const litehtml::element::ptr& element) const {
        Control control;
        std::string tag = tagOf(element);
        std::string type = lowerAscii(attributeOf(element, "type"));
        control.kind = kindOf(tag, type);
        control.name = attributeOf(element, "name");
        control.disabled = hasAttribute(element, "disabled");
        control.readOnly = hasAttribute(element, "readonly");
        control.placeholder = attributeOf(element, "placeholder");
        control.accept = attributeOf(element, "accept");
        control.maxLength = lengthLimit(attributeOf(element, "maxlength"));
        control.drawnByPage = tag == "button";
        // Null when the engine's element is of another class; a text area then keeps an empty
        // value and a select has no options.
        auto* replaced = dynamic_cast<const html::FormControlElement*>(element.get());
        switch (control.kind) {
        case Control::Kind::TextArea:
            if (replaced) {
                for (const auto& node : replaced->content()) node->get_text(control.value);
            }
            break;
        case Control::Kind::Select:
            if (replaced) readOptions(replaced->content(), control);
            break;
        case Control::Kind::Checkbox:
        case Control::Kind::Radio:
            control.value = hasAttribute(element, "value") ? attributeOf(element, "value") : "on";
            control.checked = hasAttribute(element, "checked");
            break;
        case Control::Kind::Submit:
        case Control::Kind::Button:
            // A given value wins, even an empty one. Without it a reset input shows kResetLabel, a
            // plain button input nothing, and submit and image inputs kSubmitLabel. A button
            // element keeps an empty value, since the page draws its content.
            if (hasAttribute(element, "value")) {
                control.value = attributeOf(element, "value");
            } else if (tag == "input") {
                control.value = type == "reset" ? kResetLabel : type == "button" ? "" : kSubmitLabel;
            }
            break;
        default: control.value = attributeOf(element, "value"); break;
        }
        // Climbs to the nearest form around the control and looks no further; with no form above
        // it, the index stays -1.
        for (auto node = element->parent(); node; node = node->parent()) {
            if (tagOf(node) != "form") continue;
            auto found = std::find(formElements.begin(), formElements.end(), node.get());
            if (found != formElements.end()) control.form = static_cast<int>(found - formElements.begin());
            break;
        }
        if (control.kind != Control::Kind::Hidden && isShown(element)) {
            litehtml::position p = element->get_placement();
            Rect frame{double(p.x), double(p.y), double(p.width), double(p.height)};
            litehtml::margins pad = element->get_paddings(), border = element->get_borders();
            EdgeInsets edges{double(pad.top + border.top), double(pad.left + border.left),
                             double(pad.bottom + border.bottom), double(pad.right + border.right)};
            // The engine's placement is the content box, so a button's frame is grown by its
            // edges: content at 10, 10 of 40 by 16, with edges of 5 at the sides and 2 above and
            // below, becomes 5, 8 of 50 by 20.
            if (control.drawnByPage) {
                frame = {frame.minX() - edges.left, frame.minY() - edges.top, frame.width() + edges.left + edges.right,
                         frame.height() + edges.top + edges.bottom};
            } else {
                control.edges = edges;
            }
            if (frame.width() > 0 && frame.height() > 0) control.frame = frame;
        }
        control.fontSize = element->get_font_size();
        litehtml::web_color c = element->get_color("color", true, litehtml::web_color(0, 0, 0));
        control.textColor = Color::fromRGB(c.red, c.green, c.blue, c.alpha / 255.0);
        return control;
    }

    Impl(std::string address, Resolver resolve) : container(std::move(address), std::move(resolve)) {}
};

// impl_ is initialised before address_, in the order the class declares them, so Impl gets its
// copy of address before the original is moved from. A parse that throws leaves the document null,
// and the later steps allow for that.
HtmlDocument::HtmlDocument(std::string_view html, std::string address, Resolver resolve, StyleSheets styleSheets)
    : impl_(std::make_unique<Impl>(address, std::move(resolve))), address_(std::move(address)) {
    std::string markup = html::boundedMarkup(html);
    impl_->container.beginReading(std::move(styleSheets));
    guarded(address_, "parsing", [&] {
        impl_->document = litehtml::document::createFromUTF8(markup.c_str(), &impl_->container, &engineContext());
    });
    // Reached even after a throw, because guarded catches it, so beginReading gets its matching
    // end either way.
    impl_->container.endReading();
    auto& document = impl_->document;
    // Tested before any layout, since that is where nesting costs time. Dropping the document here
    // also leaves findForms with nothing to collect.
    if (document && document->root() && tableNesting(document->root()) > html::kMaxTableNesting) {
        base::logWarning("html: tables of " + address_ + " nest too deeply to be laid out");
        document.reset();
    }
    guarded(address_, "reading forms", [&] { impl_->findForms(); });
}

HtmlDocument::~HtmlDocument() = default;

bool HtmlDocument::isShowable() const { return impl_->document != nullptr; }

const std::string& HtmlDocument::title() const { return impl_->container.title(); }

const std::vector<std::string>& HtmlDocument::missingStyleSheets() const {
    return impl_->container.missingStyleSheets();
}

const std::vector<std::string>& HtmlDocument::imageAddresses() const { return impl_->container.imageAddresses(); }

void HtmlDocument::setImage(const std::string& address, std::shared_ptr<const Image> image) {
    impl_->container.setImage(address, std::move(image));
}

Size HtmlDocument::layout(double width, double viewportHeight) {
    // Finiteness is tested first, as converting an infinity or NaN to int is undefined; either
    // becomes 1. Finite sizes are held between 1 and 100000, so -5 gives 1 and 375.8 gives 375.
    int w = std::isfinite(width) ? static_cast<int>(std::clamp(width, 1.0, 100000.0)) : 1;
    int h = std::isfinite(viewportHeight) ? static_cast<int>(std::clamp(viewportHeight, 1.0, 100000.0)) : 1;
    // Set before anything can fail, so an early return reports an empty page of the asked width,
    // not the size of an earlier layout.
    size_ = {double(w), 0};
    auto& document = impl_->document;
    if (!document) return size_;
    impl_->container.setViewport(w, h);
    bool laidOut = guarded(address_, "layout", [&] {
        document->media_changed();
        document->render(w);
    });
    // A layout cut short may leave boxes half placed, so the document goes for good; from here on
    // isShowable is false and draw, links and controls find nothing.
    if (!laidOut) {
        document.reset();
        return size_;
    }
    size_ = {std::max(double(w), double(document->width())), double(std::max(0, document->height()))};
    return size_;
}

void HtmlDocument::draw(Canvas& canvas, const Rect& visible) const {
    auto& document = impl_->document;
    if (!document || visible.isEmpty()) return;
    auto guard = canvas.save();
    // Whole pixels that cover the visible part. The extra 1 makes up for flooring the origin: an
    // area from 0.5 with width 10 ends at 10.5, which 0 plus 10 would miss and 0 plus 11 reaches.
    litehtml::position clip(static_cast<int>(std::floor(visible.minX())), static_cast<int>(std::floor(visible.minY())),
                            static_cast<int>(std::ceil(visible.width())) + 1,
                            static_cast<int>(std::ceil(visible.height())) + 1);
    impl_->container.beginDrawing(canvas);
    guarded(address_, "drawing", [&] { document->draw(0, 0, 0, &clip); });
    impl_->container.endDrawing();
}

std::optional<std::string> HtmlDocument::linkAt(Point point) const {
    auto& document = impl_->document;
    if (!document || !document->root()) return std::nullopt;
    int x = static_cast<int>(std::floor(point.x)), y = static_cast<int>(std::floor(point.y));
    // The hit may be a word or picture inside the link, so the search climbs through the parents.
    // An anchor without href is passed over and the climb goes on.
    for (auto element = document->root()->get_element_by_point(x, y, x, y); element; element = element->parent()) {
        const char* tag = element->get_tagName();
        const char* href = element->get_attr("href");
        if (tag && std::string_view(tag) == "a" && href) return impl_->container.resolve(href);
    }
    return std::nullopt;
}

std::vector<HtmlDocument::Link> HtmlDocument::links() const {
    std::vector<Link> links;
    auto& document = impl_->document;
    if (!document || !document->root()) return links;
    for (const auto& element : document->root()->select_all("a[href]")) {
        Link link;
        link.address = impl_->container.resolve(element->get_attr("href", ""));
        element->get_text(link.text);
        link.frame = firstLineFrame(element);
        links.push_back(std::move(link));
    }
    return links;
}

}  // namespace gfx

namespace gfx {

// Collected in the constructor and kept after a failed layout, unlike the controls, which then
// come back empty.
const std::vector<HtmlDocument::Form>& HtmlDocument::forms() const { return impl_->forms; }

std::vector<HtmlDocument::Control> HtmlDocument::controls() const {
    std::vector<Control> controls;
    if (!impl_->document) return controls;
    controls.reserve(impl_->controls.size());
    for (const auto& element : impl_->controls) controls.push_back(impl_->controlOf(element));
    return controls;
}

}  // namespace gfx
