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

}  // namespace

struct HtmlDocument::Impl {
    html::PageContainer container;
    litehtml::document::ptr document;

    Impl(std::string address, Resolver resolve, std::map<std::string, std::string> styleSheets)
        : container(std::move(address), std::move(resolve), std::move(styleSheets)) {}
};

HtmlDocument::HtmlDocument(std::string_view html, std::string address, Resolver resolve,
                           std::map<std::string, std::string> styleSheets)
    : impl_(std::make_unique<Impl>(address, std::move(resolve), std::move(styleSheets))), address_(std::move(address)) {
    std::string markup = html::boundedMarkup(html);
    guarded(address_, "parsing", [&] {
        impl_->document = litehtml::document::createFromUTF8(markup.c_str(), &impl_->container, &engineContext());
    });
    auto& document = impl_->document;
    if (document && document->root() && tableNesting(document->root()) > html::kMaxTableNesting) {
        base::logWarning("html: tables of " + address_ + " nest too deeply to be laid out");
        document.reset();
    }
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
    int w = std::isfinite(width) ? static_cast<int>(std::clamp(width, 1.0, 100000.0)) : 1;
    int h = std::isfinite(viewportHeight) ? static_cast<int>(std::clamp(viewportHeight, 1.0, 100000.0)) : 1;
    size_ = {double(w), 0};
    auto& document = impl_->document;
    if (!document) return size_;
    impl_->container.setViewport(w, h);
    bool laidOut = guarded(address_, "layout", [&] {
        document->media_changed();
        document->render(w);
    });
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
