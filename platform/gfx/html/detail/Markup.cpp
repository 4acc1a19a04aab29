/*
 * Turns page bytes into plain markup whose size, depth and tables are held to fixed limits, to
 * bound the engine's work. boundedMarkup cuts the input, repairs its UTF-8, lets Gumbo build the
 * tree and has Writer print that tree back as text. While printing, Writer drops scripts, frames
 * and foreign content, unwraps elements past the depth limit, and asks the TableGrid of the
 * innermost open table whether a row or cell still fits. boundedStyleSheet limits nested braces in
 * CSS, and Writer drops a style element that fails it.
 */
#include "platform/gfx/html/detail/Markup.hpp"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/Text.hpp"

namespace gfx::html {

namespace {

// A tree must be freed with the allocator that built it. The options boundedMarkup parses with
// differ from the defaults only in max_errors, so the defaults fit here.
struct OutputFree {
    void operator()(GumboOutput* output) const { gumbo_destroy_output(&kGumboDefaultOptions, output); }
};

// The bytes up to the tag past kMaxTags, at most kMaxBytes of them.
std::string_view cutToBounds(std::string_view html) {
    // The cut may fall inside a UTF-8 character; boundedMarkup tests the result and repairs it.
    html = html.substr(0, kMaxBytes);
    std::size_t tags = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        char next = at + 1 < html.size() ? html[at + 1] : '\0';
        // Counts marks that can open a tag, an end tag, a comment or a doctype, so a less-than
        // sign before a space is free. An element with a written end tag counts twice.
        bool tag = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' || next == '!';
        if (tag && ++tags > kMaxTags) return html.substr(0, at);
    }
    return html;
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

// Names are written without escaping, so one holding a quote, a space or a bracket would change
// the markup around it. Such a name is refused whole, as is an empty one.
bool isPlainName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!isNameCharacter(c)) return false;
    }
    return true;
}

// The element's name as written back, or "" when it has none worth keeping.
std::string tagName(const GumboElement& element) {
    std::string name;
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        name = gumbo_normalized_tagname(element.tag);
    } else {
        // Unknown tags have no normalized name, so it is cut out of the source text, without
        // brackets and attributes, and lowered here. An empty result makes Writer unwrap the
        // element.
        GumboStringPiece piece = element.original_tag;
        gumbo_tag_from_original_text(&piece);
        name.assign(piece.data ? piece.data : "", piece.data ? piece.length : 0);
        for (char& c : name) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return isPlainName(name) ? name : std::string();
}

bool isVoid(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL:
        case GUMBO_TAG_EMBED: case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT:
        case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR: case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND:
        case GUMBO_TAG_FRAME: case GUMBO_TAG_KEYGEN:
            return true;
        default:
            return false;
    }
}

// Elements whose text is written back as it is rather than escaped.
bool isRawText(GumboTag tag) {
    // A parser decodes no character references inside these, so escaping their text would change
    // it: a child combinator in a style sheet would no longer read as one.
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_NOEMBED ||
           tag == GUMBO_TAG_NOFRAMES || tag == GUMBO_TAG_PLAINTEXT;
}

// Nothing of these is shown: no script runs and no frame loads.
bool isLeftOut(const GumboElement& element) {
    switch (element.tag) {
        case GUMBO_TAG_SCRIPT: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME:
        case GUMBO_TAG_FRAMESET: case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_APPLET:
            return true;
        default:
            return element.tag_namespace != GUMBO_NAMESPACE_HTML;
    }
}

std::string_view textOf(const GumboElement& element) {
    if (element.children.length == 0) return {};
    const auto* child = static_cast<const GumboNode*>(element.children.data[0]);
    return child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE ? child->v.text.text
                                                                                    : std::string_view();
}

// Attribute values stand between double quotes, so there only the ampersand and the quote are
// escaped. Zero bytes are dropped, since HtmlDocument hands the markup on as a C string, which
// would end at one.
void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += attribute ? "<" : "&lt;"; break;
            case '>': out += attribute ? ">" : "&gt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            case '\0': break;
            default: out += c;
        }
    }
}

// A span as browsers read it: leading digits, at least 1, at most `limit`.
int spanOf(std::string_view value, int limit) {
    std::size_t at = value.find_first_not_of(" \t\n\r\f");
    int span = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        // Clamped at each digit, so a long run cannot overflow: with a limit of 50, 1234 goes 1,
        // 12, 50, 50.
        span = std::min(span * 10 + (value[at] - '0'), limit);
    }
    return std::max(span, 1);
}

int spanOf(const GumboElement& element, const char* name, int limit) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? spanOf(attribute->value, limit) : 1;
}

// A table's grid as browsers form it (cells skip the slots that row spans
// above them hold), counted in slots: the engine's work grows with them, so
// rows and cells past the page's kMaxTableSlots are left out.
class TableGrid {
public:
    long long slots() const { return std::max(rows_, bottom_) * columns_; }

    bool admitRow(long long budget) {
        // Tested before anything changes, so a refused row leaves the grid as it was. A table
        // without cells yet counts as one column wide, so empty rows use up budget too.
        if (std::max(rows_ + 1, bottom_) * std::max<long long>(columns_, 1) > budget) return false;
        ++rows_;
        column_ = 0;
        return true;
    }

    // Places a cell in the current row if the budget allows. A first cell of 2 columns by 2 rows
    // sets held_ to 2, 2. In the next row, row 1, both are above 1, so a plain cell starts at
    // column 2, and the table comes to 3 columns by 2 rows, 6 slots.
    bool admit(int columnSpan, int rowSpan, long long budget) {
        if (rows_ == 0 && !admitRow(budget)) return false;
        long long row = rows_ - 1;
        // held_ keeps, per column, the first row below its last cell, so a value above row means
        // the slot is still covered.
        std::size_t column = column_;
        while (column < held_.size() && held_[column] > row) ++column;
        std::size_t end = column + static_cast<std::size_t>(columnSpan);
        long long columns = std::max<long long>(columns_, static_cast<long long>(end));
        long long bottom = std::max(bottom_, row + rowSpan);
        if (columns * std::max(rows_, bottom) > budget) return false;
        if (held_.size() < end) held_.resize(end, 0);
        std::fill(held_.begin() + static_cast<std::ptrdiff_t>(column), held_.begin() + static_cast<std::ptrdiff_t>(end),
                  row + rowSpan);
        column_ = end;
        columns_ = columns;
        bottom_ = bottom;
        return true;
    }

private:
    long long rows_ = 0;
    long long columns_ = 0;
    long long bottom_ = 0;        // the row past the lowest span
    std::size_t column_ = 0;      // where the row's next cell may go
    std::vector<long long> held_;  // per column, the row its last cell reaches down to
};

class Writer {
public:
    std::string write(const GumboNode& document) {
        out_ = "<!DOCTYPE html>";
        struct Frame {
            const GumboVector* children;
            unsigned next;
            std::string closing;  // the end tag written when the children are done
            bool raw;
            bool table = false;
        };
        std::vector<Frame> stack{{&document.v.document.children, 0, "", false}};
        int depth = 0;
        while (!stack.empty()) {
            // The next push may move the stack's storage and end this reference, so each push
            // below is the last use of frame in its pass.
            Frame& frame = stack.back();
            if (frame.next >= frame.children->length) {
                // An empty closing marks the document or an unwrapped element, for which depth was
                // not raised.
                if (!frame.closing.empty()) {
                    out_ += frame.closing;
                    --depth;
                }
                // A closed table's slots stay spent for the rest of the page: after one of 6, the
                // budget is 6 lower. The enclosing table's grid is then on top again.
                if (frame.table) {
                    spentSlots_ += tables_.back().slots();
                    tables_.pop_back();
                }
                stack.pop_back();
                continue;
            }
            const auto& node = *static_cast<const GumboNode*>(frame.children->data[frame.next++]);
            switch (node.type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                case GUMBO_NODE_CDATA:
                    // Whitespace leaves the flag alone, so two breaks on separate source lines
                    // still count as following each other.
                    if (node.type != GUMBO_NODE_WHITESPACE) afterBreak_ = false;
                    if (frame.raw) {
                        for (const char* c = node.v.text.text; *c; ++c) out_ += *c;
                    } else {
                        appendEscaped(out_, node.v.text.text, false);
                    }
                    break;
                case GUMBO_NODE_ELEMENT: {
                    const GumboElement& element = node.v.element;
                    if (isLeftOut(element)) break;
                    if (element.tag == GUMBO_TAG_STYLE && boundedStyleSheet(textOf(element)).empty()) break;
                    std::string name = tagName(element);
                    bool unwrap = name.empty() || depth >= kMaxDepth;
                    // Unwrapped, its CSS would come out as text on the page, so the element goes
                    // altogether.
                    if (unwrap && element.tag == GUMBO_TAG_STYLE) break;
                    if (unwrap) {
                        // The children take the element's place at the same depth, so text past
                        // the limit is kept without the tags around it. raw is passed on because
                        // that text still sits in the same written element.
                        stack.push_back({&element.children, 0, "", frame.raw});
                        break;
                    }
                    // A refused row or cell takes its contents with it, since its children are not
                    // pushed.
                    if (!tables_.empty() && !admitted(element, tables_.back(), kMaxTableSlots - spentSlots_)) break;
                    // The engine draws breaks as empty blocks, which take no
                    // room; a browser gives the second of two an empty line.
                    if (element.tag == GUMBO_TAG_BR && afterBreak_) out_ += "&nbsp;";
                    afterBreak_ = element.tag == GUMBO_TAG_BR;
                    openTag(name, element);
                    if (isVoid(element.tag)) break;
                    ++depth;
                    bool table = element.tag == GUMBO_TAG_TABLE;
                    if (table) tables_.emplace_back();
                    stack.push_back({&element.children, 0, "</" + name + ">", isRawText(element.tag), table});
                    break;
                }
                default:  // comments, the document, templates
                    break;
            }
        }
        return std::move(out_);
    }

private:
    void openTag(const std::string& name, const GumboElement& element) {
        out_ += '<';
        out_ += name;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto& attribute = *static_cast<const GumboAttribute*>(element.attributes.data[i]);
            if (!isPlainName(attribute.name)) continue;
            out_ += ' ';
            out_ += attribute.name;
            out_ += "=\"";
            std::string_view name = attribute.name;
            // Spans are written as the same clamped numbers that admitted counts, so the engine
            // sees the spans that were measured.
            if (name == "colspan" || name == "rowspan") {
                out_ += std::to_string(spanOf(attribute.value, name == "colspan" ? kMaxColumnSpan : kMaxRowSpan));
            } else {
                appendEscaped(out_, attribute.value, true);
            }
            out_ += '"';
        }
        out_ += '>';
    }

    static bool admitted(const GumboElement& element, TableGrid& grid, long long budget) {
        if (element.tag == GUMBO_TAG_TR) return grid.admitRow(budget);
        if (element.tag != GUMBO_TAG_TD && element.tag != GUMBO_TAG_TH) return true;
        return grid.admit(spanOf(element, "colspan", kMaxColumnSpan), spanOf(element, "rowspan", kMaxRowSpan),
                          budget);
    }

    std::string out_;
    std::vector<TableGrid> tables_;
    long long spentSlots_ = 0;  // by the tables already closed
    bool afterBreak_ = false;
};

}  // namespace

std::string boundedMarkup(std::string_view html) {
    std::string_view cut = cutToBounds(html);
    std::string text = base::text::isValidUtf8(cut) ? std::string(cut) : base::text::fromUtf16(base::text::toUtf16(cut));
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    // Gumbo keeps pointers into text for original_tag, so text must outlive the tree; declared
    // first, it is destroyed last.
    std::unique_ptr<GumboOutput, OutputFree> output(gumbo_parse_with_options(&options, text.data(), text.size()));
    if (!output) return "<!DOCTYPE html>";
    return Writer().write(*output->document);
}

// Counts braces as they come, in comments and strings too. One level past the limit rejects the
// whole sheet instead of cutting it, and a stray closing brace does not take the depth below 0.
std::string_view boundedStyleSheet(std::string_view css) {
    int depth = 0;
    for (char c : css) {
        if (c == '{' && ++depth > kMaxStyleNesting) return {};
        if (c == '}' && depth > 0) --depth;
    }
    return css;
}

}  // namespace gfx::html
