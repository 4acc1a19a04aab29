/*
 * Feeds small pages to an HTML document and checks what it reports and what it paints. A page goes
 * through construction, where style sheets are looked up, then through layout, which gives frames
 * to links and controls, and then through drawing into a canvas whose pixels are searched for ink.
 * Links, controls and drawings are examined only after a layout, while wanted pictures and missing
 * style sheets can be asked for before one. Pictures are handed over by address after construction
 * and count from the next layout on. The last part of the tests covers malformed or huge markup
 * and the reading and sizing of form controls.
 */
#include "platform/gfx/html/HtmlDocument.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Image.hpp"
#include "platform/net/UrlResolution.hpp"
#include "tests/platform/gfx/InkProbe.hpp"
#include "tests/support/TestEnvironment.hpp"

using gfx::HtmlDocument;
using kovi::testing::inkBounds;

namespace {

// The path has directories so that each kind of reference resolves differently: "x.html" lands in
// /mobile/appsetting/, "/x" at the root of shop.test, and "//host/x" takes only the scheme.
const char* const kPage = "http://shop.test/mobile/appsetting/about.html";

// The document hands over the reference first and the base second, while net::resolveUrl wants the
// base first, so the two are swapped here. Both are string views, so the compiler would not notice
// a mix-up.
HtmlDocument::Resolver resolver() {
    return [](std::string_view reference, std::string_view base) { return net::resolveUrl(base, reference); };
}

// The lookup holds the map by reference and gives out views into its strings. A map written inline
// by the caller, or the default empty one, is gone at the end of the calling statement, so the
// lookup and its views are good only while the document is being constructed.
std::unique_ptr<HtmlDocument> parse(std::string_view html, const std::map<std::string, std::string>& sheets = {}) {
    auto lookup = [&sheets](const std::string& address) -> std::optional<std::string_view> {
        auto found = sheets.find(address);
        // No value means the sheet is not at hand, which differs from a sheet that is present but
        // empty: only the first should be listed as missing.
        if (found == sheets.end()) return std::nullopt;
        return found->second;
    };
    return std::make_unique<HtmlDocument>(html, kPage, resolver(), lookup);
}

// The size is in points and the canvas has two pixels to a point, so code that reads single pixels
// from the image must double its coordinates. The document has to be laid out beforehand.
std::shared_ptr<gfx::Image> drawDocument(const HtmlDocument& document, gfx::Size size) {
    gfx::Canvas canvas(size, 2);
    document.draw(canvas, {{0, 0}, size});
    return canvas.image();
}

// Dark ink only: text, not light backgrounds.
bool isText(const gfx::Color& c) { return c.alpha() > 0.5 && c.r() < 0.5 && c.g() < 0.5 && c.b() < 0.5; }

}  // namespace

class HtmlDocumentTest : public kovi::testing::AppTest {};

// At 160 points wide, ten characters of 16 points fit on a line. Chinese text has no spaces, so
// the lines must break between characters.
TEST_F(HtmlDocumentTest, ChineseParagraphsWrapWithinTheWidth) {
    auto document = parse(
        "<body style='margin:0'><p style='margin:0;font-size:16px'>"
        "这幅作品的创作灵感来自江南水乡的清晨，画家用了三个月时间反复修改，最终呈现出你现在看到的样子。</p>");
    gfx::Size size = document->layout(160, 400);
    EXPECT_EQ(size.width, 160);
    // Forty-six characters of 16 points make five lines of at most ten.
    EXPECT_GT(size.height, 4 * 16);
    // Seven lines of 24 points, or 168, leave room for a looser line height than the font size and
    // for a line more than expected, but not for a break after every few characters.
    EXPECT_LT(size.height, 7 * 24);
    // The canvas is twice as wide as the layout, so ink that ran past 160 would be caught instead
    // of being cut off at the canvas edge.
    auto image = drawDocument(*document, {320, 400});
    gfx::Rect ink = inkBounds(*image, gfx::Rect::null(), isText);
    EXPECT_LE(ink.maxX(), 160);
    // The last ink must lie within 24 points of the reported height, which shows that the text
    // fills the page down to its end.
    EXPECT_GE(ink.maxY(), size.height - 24);
}

// Five characters of 16 points fill an 80-point line; where the sixth may
// not start the next line, the fifth goes down with it.
TEST_F(HtmlDocumentTest, ALineNeverStartsWithAClosingMarkNorLeavesANumberWithoutWhatItCounts) {
    // In the first case five characters fill 80 points and the comma would come next, so 五 moves
    // down and leaves four characters, 64 points, above. In the second, 1 still fits after four
    // characters but 星 does not, so both go down. The ink bounds are lower than the full advance
    // because glyphs do not fill their squares.
    const struct {
        const char* text;
        double secondLineWidest;  // the least ink the second line holds
    } cases[] = {
        {"一二三四五，六", 2 * 16},  // "五，六", not a lone comma
        {"一二三四1星", 16 + 4},     // "1星", not a lone "星"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto document = parse(std::string("<body style='margin:0'><p style='margin:0;font-size:16px;line-height:20px'>") +
                              c.text + "</p>");
        gfx::Size size = document->layout(80, 100);
        // Two lines of 20 points make 40. Both limits are assertions because halving the height
        // below finds the second line only if there are exactly two.
        ASSERT_GT(size.height, 35);  // two lines
        ASSERT_LT(size.height, 50);
        auto image = drawDocument(*document, {80, size.height});
        double line = size.height / 2;
        // The first line must end after its fourth character, at 64 points, with one point of
        // slack. A fifth character left there would put ink well beyond that.
        EXPECT_LT(inkBounds(*image, {0, 0, 80, line}, isText).maxX(), 4 * 16 + 1);
        EXPECT_GT(inkBounds(*image, {0, line, 80, line}, isText).width(), c.secondLineWidest);
    }
}

TEST_F(HtmlDocumentTest, LinksAreFoundWhereTheyAreDrawnAndTakenAgainstThePage) {
    // The first paragraph is 100 points high and holds no link, so it pushes the links down and
    // gives a spot where a hit must find nothing. The last anchor has a name but no href and must
    // not be counted.
    auto document = parse(R"html(<body style="margin:0;font-size:16px">
        <p style="margin:0;height:100px">开头</p>
        <p style="margin:0"><a href="fabuxuzhi.html?x=1">发布<b>须知</b></a> 和 <a href="/trace">物流</a></p>
        <p><a name="anchor-only">无地址</a></p>)html");
    document->layout(320, 480);
    auto links = document->links();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].address, "http://shop.test/mobile/appsetting/fabuxuzhi.html?x=1");
    // The text of a link is gathered across its nested elements, here the plain part and the part
    // in <b>.
    EXPECT_EQ(links[0].text, "发布须知");
    EXPECT_EQ(links[1].address, "http://shop.test/trace");
    EXPECT_GE(links[0].frame.minY(), 100);

    EXPECT_EQ(document->linkAt(links[0].frame.center()), links[0].address);
    // Two points in from the right edge lies the nested <b>, so the hit has to be traced from the
    // inner element up to the link around it.
    EXPECT_EQ(document->linkAt({links[0].frame.maxX() - 2, links[0].frame.midY()}), links[0].address);  // on <b>
    EXPECT_EQ(document->linkAt(links[1].frame.center()), links[1].address);
    // The first point falls in the tall opening paragraph, the second below all content; neither
    // may be given to the nearest link.
    EXPECT_EQ(document->linkAt({10, 50}), std::nullopt);
    EXPECT_EQ(document->linkAt({300, 300}), std::nullopt);
}

TEST_F(HtmlDocumentTest, ABaseElementChangesWhatLinksAndPicturesAreTakenAgainst) {
    auto document = parse(R"html(<head><base href="/static/"></head><body>
        <img src="a.png"><a href="b.html">b</a>)html");
    document->layout(320, 480);
    EXPECT_EQ(document->imageAddresses(), std::vector<std::string>{"http://shop.test/static/a.png"});
    ASSERT_EQ(document->links().size(), 1u);
    EXPECT_EQ(document->links()[0].address, "http://shop.test/static/b.html");
}

TEST_F(HtmlDocumentTest, LinkedStyleSheetsAreAskedForAndAppliedWhenGiven) {
    const char* html = R"html(<link rel="stylesheet" href="site.css"><link rel="stylesheet" href="//cdn.test/x.css">
                          <p class="tall">段落</p>)html";
    // With no sheets given, both addresses must be reported, already resolved and in the order of
    // their links, so that an owner can fetch them and build the document again.
    auto bare = parse(html);
    EXPECT_EQ(bare->missingStyleSheets(), (std::vector<std::string>{"http://shop.test/mobile/appsetting/site.css",
                                                                    "http://cdn.test/x.css"}));
    double bareHeight = bare->layout(320, 480).height;

    // The second sheet is empty but present, and so must not be reported as missing.
    auto styled = parse(html, {{"http://shop.test/mobile/appsetting/site.css", ".tall { height: 300px }"},
                               {"http://cdn.test/x.css", ""}});
    EXPECT_TRUE(styled->missingStyleSheets().empty());
    // Unstyled, the paragraph is a single line; the sheet makes it 300 points. A gain of over 200
    // can only come from the rule, whatever the font's line height.
    EXPECT_GT(styled->layout(320, 480).height, bareHeight + 200);
}

// Stopping a cycle must not cost the rules of the sheets in it, so each case also checks that the
// 300-point height is applied.
TEST_F(HtmlDocumentTest, SheetsThatImportThemselvesOrEachOtherAreReadAFewTimesAtMost) {
    const std::string a = "http://shop.test/mobile/appsetting/a.css", b = "http://shop.test/mobile/appsetting/b.css";
    const std::string tall = ".tall { height: 300px }";
    struct Case {
        const char* name;
        const char* links;
        std::map<std::string, std::string> sheets;
    };
    // Where two sheets import each other, the height stands only in b.css, so it is reached only
    // by following the import from a.css. In the last case the same address is linked first for
    // print and then for screen; treating the second link as a repeat and skipping it would lose
    // the rule.
    const Case cases[] = {
        {"imports itself", R"(<link rel="stylesheet" href="a.css">)", {{a, "@import url(a.css);" + tall}}},
        {"imports itself twice", R"(<link rel="stylesheet" href="a.css">)",
         {{a, "@import url(a.css); @import url(a.css);" + tall}}},
        {"two import each other", R"(<link rel="stylesheet" href="a.css">)",
         {{a, "@import url(b.css);"}, {b, "@import url(a.css);" + tall}}},
        {"linked for two media", R"(<link rel="stylesheet" href="a.css" media="print">
                                    <link rel="stylesheet" href="a.css" media="screen">)",
         {{a, tall}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = parse(std::string(c.links) + R"(<p class="tall">段落</p>)", c.sheets);
        EXPECT_TRUE(document->missingStyleSheets().empty());
        EXPECT_GT(document->layout(320, 480).height, 290);
    }

    // A sheet that imports ever new addresses, from an owner who has them all.
    int reads = 0;
    // Each import is relative to the sheet that holds it, so x.css leads to a/x.css, then
    // a/a/x.css, and so on. No address comes up twice, so remembering the ones already read cannot
    // end this; only a limit on depth or number can.
    HtmlDocument endless(R"(<link rel="stylesheet" href="x.css"><p class="tall">段落</p>)", kPage, resolver(),
                         [&](const std::string&) -> std::optional<std::string_view> {
                             ++reads;
                             return "@import url(a/x.css); .tall { height: 300px }";
                         });
    // The count is checked right after construction, since that is when sheets are read. The exact
    // limit is left open, as long as it is 100 or less.
    EXPECT_LE(reads, 100);
    EXPECT_GT(endless.layout(320, 480).height, 290);
}

TEST_F(HtmlDocumentTest, PicturesAreListedOnceAndSizeThePageWhenTheyCome) {
    auto document = parse(R"html(<body style="margin:0"><img src="p.png"><img src="p.png"><img src="/q.png">
        <div style="background-image:url(bg.png);height:10px"></div>)html");
    // Addresses come in order of first appearance, with p.png listed once although two elements
    // show it, and the background picture of a style attribute is included.
    EXPECT_EQ(document->imageAddresses(),
              (std::vector<std::string>{"http://shop.test/mobile/appsetting/p.png", "http://shop.test/q.png",
                                        "http://shop.test/mobile/appsetting/bg.png"}));
    EXPECT_LT(document->layout(320, 480).height, 100);

    auto picture = gfx::Image::create({100, 200});
    // The picture is filed under its resolved address, the same string that imageAddresses gives,
    // not under "p.png" as written in the page. The next layout then uses its size: 200 points for
    // the picture's line and 10 for the box below.
    document->setImage("http://shop.test/mobile/appsetting/p.png", picture);
    EXPECT_GE(document->layout(320, 480).height, 200 + 10);
}

// However small the picture, a repeated background covers its box and only it.
TEST_F(HtmlDocumentTest, ARepeatedBackgroundCoversItsBoxWhateverTheNumberOfTiles) {
    // The first box covers y from 0 to 300 and the second from 300 to 400. With a tile of one
    // point, the first needs 320 * 300 = 96,000 tiles, so a cap on the number of tiles would show
    // as an unpainted corner.
    auto document = parse(R"(<body style="margin:0">
        <div style="background:url(dot.png) repeat;height:300px"></div>
        <div style="background:url(dot.png) repeat-x;height:100px"></div></body>)");
    gfx::Canvas dot({1, 1});
    dot.fillRect({0, 0, 1, 1}, gfx::Color::red());
    document->setImage("http://shop.test/mobile/appsetting/dot.png", dot.image());
    gfx::Size size = document->layout(320, 480);
    auto image = drawDocument(*document, size);
    auto isRed = [&](double x, double y) {
        // Points are doubled to pixels because drawDocument paints at scale 2. So y = 300.5 reads
        // pixel row 601, the lower half of the second box's single row of tiles, and y = 303 reads
        // row 606, below it.
        gfx::Color c = image->pixelAt(int(x * 2), int(y * 2));
        return c.alpha() > 0.9 && c.r() > 0.9 && c.g() < 0.1;
    };
    EXPECT_TRUE(isRed(1, 1));
    EXPECT_TRUE(isRed(319, 299));
    EXPECT_TRUE(isRed(160, 300.5));    // the second box's one row
    EXPECT_FALSE(isRed(160, 303));
}

TEST_F(HtmlDocumentTest, ScriptsAndTheirTextNeverShow) {
    // The plain page is the yardstick: anything shown from the script, the template or the frame
    // would take room and change the size. The script's 1000 repeated characters alone would add
    // dozens of lines.
    auto plain = parse("<p>正文</p>");
    auto scripted = parse(
        "<p>正文</p><script>document.write('<p>' + '注入'.repeat(500) + '</p>')</script>"
        "<template><p>模板</p></template><iframe src='http://evil.test/'>框架</iframe>");
    EXPECT_EQ(scripted->layout(320, 480), plain->layout(320, 480));
    EXPECT_TRUE(scripted->imageAddresses().empty());
}

// Whatever bytes a page holds, reading, laying out, drawing and hit-testing it
// ends normally and quickly; what comes out is whatever a parser makes of it.
TEST_F(HtmlDocumentTest, BrokenPagesNeverCrashOrStall) {
    auto repeat = [](std::string_view piece, std::size_t times) {
        std::string out;
        out.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i) out += piece;
        return out;
    };
    // The cases run from cut-off tags through extreme numbers to deep nesting and sheer length.
    // The one with null bytes gives its length, 16, because the string would otherwise end at the
    // first null. The table cases ask for far more grid than markup: 100 cells of 50 by 50 claim
    // 250,000 slots, and 1300 tables of 1000 by 99 claim over 128 million, so work per slot would
    // stall.
    const std::string cases[] = {
        "",
        "<",
        "</",
        "<!--",
        "<!DOCTYPE",
        "<html><body>unclosed <b><i><u>tags",
        "<p>one<p>two</div></span></p></p></table>",
        "<table><td>cell<tr><th>no row</table><td>after",
        "<table><tr><td colspan=2000000000 rowspan=-5>x</td><td colspan=abc>y</table>",
        "<ul><li>one<li>two<ol><li>three</ul>four",
        std::string("nul\0byte<p>\0</p>", 16),
        "\xff\xfe<\x80p>\xc3(bad utf-8\xe4\xb8",
        "<p style='font-size:999999px;width:-5px;margin:1e308px;line-height:-3'>huge</p>",
        "<p style='font-size:0;border:99999px solid red;border-radius:100000px'>x</p>",
        "<div style='position:fixed;top:-99999px;left:99999px;width:100000%'>fixed</div>",
        "<div style='float:left;width:200%'>a</div><div style='float:right;clear:both'>b</div>",
        "<img src='' width=-1 height=99999999><img src='http://'><img src=':'><img>",
        "<a href=''>empty</a><a href='#'>hash</a><a href='javascript:'>js</a><a href='\x01\x02'>ctl</a>",
        "<style>p{color:red</style><style>}}}{{{</style><style>@media{@import url(</style><p>x",
        "<style>" + repeat("@media all{", 5000) + "p{color:red}" + repeat("}", 5000) + "</style><p>x",
        "<style>" + repeat("a{", 100) + "</style>",
        "<div style='background:url(\"x.png\") repeat;width:100000px;height:100000px'></div>",
        "<svg><g><path d='M0 0'/><text>svg</text></g></svg><math><mi>x</mi></math>",
        "<select><option>a<option>b</select><textarea><p>raw</textarea><input value='v'><button>b</button>",
        "<pre>\tpre\n\n  formatted   text\n</pre><xmp><b>raw</b></xmp><plaintext><p>rest",
        "<ol start=-3><li value=99999999999999999999>x</ol><ul style='list-style-image:url(y)'><li>y</ul>",
        "<p style='white-space:nowrap'>" + repeat("不换行", 400) + "</p>",
        "<p>" + repeat("x", 100000) + "</p>",
        "<p>" + repeat("字", 30000) + "</p>",
        repeat("<div>", 100000) + "deep",
        repeat("<b>", 50000) + "bold",
        repeat("<table><tr><td>", 3000) + "cells",
        repeat("<a href=x>", 5000) + "links",
        repeat("<p>para</p>", 20000),
        repeat("<font><p><div></b>", 5000),
        repeat("<img src=i", 10000),
        "<table>" + repeat("<tr><td rowspan=65534>x</td><td>y</td></tr>", 1000) + "</table>",
        "<table><tr>" + repeat("<td colspan=50 rowspan=50>x</td>", 100) + "</tr>" + repeat("<tr><td>y", 3800),
        repeat("<table><tr><td colspan=1000 rowspan=99>x</td></tr></table>", 1300),
        repeat("<div style='display:table-cell'>", 40) + "css cells",
        repeat("<table><tr><td>", 40) + "nested tables",
    };
    for (const std::string& html : cases) {
        // Only the first 60 bytes name the case in a failure message, since some pages are
        // hundreds of kilobytes long.
        SCOPED_TRACE(html.substr(0, 60));
        HtmlDocument document(html, kPage, resolver());
        gfx::Size size = document.layout(320, 480);
        // These bounds hold for any markup: a page is at least as wide as the width it was laid
        // out in, and its height is not negative. How a broken page looks is not checked.
        EXPECT_GE(size.width, 320);
        EXPECT_GE(size.height, 0);
        gfx::Canvas canvas({320, 480}, 1);
        document.draw(canvas, {0, 0, 320, 480});
        // Takes the lowest 100 points of the page. On a shorter page the rectangle starts above
        // the top, for example at y = -80 for a height of 20, and drawing must cope with that too.
        document.draw(canvas, {0, size.height - 100, 320, 100});
        (void)document.linkAt({5, 5});
        (void)document.links();
        EXPECT_LE(document.imageAddresses().size(), 256u);
        // Laying out the same document again, in a width smaller than any ordinary glyph, checks
        // that line breaking still moves forward when nothing fits.
        document.layout(1, 1);
        document.draw(canvas, {0, 0, 1, 1});
    }
}

// The page's controls are read as a browser submits them: kinds, names,
// starting values, options and the form each belongs to.
TEST_F(HtmlDocumentTest, ReadsEveryKindOfControlAndItsForm) {
    auto document = parse(
        "<body style='margin:0'><form action='/save?x=1' method='POST' enctype='multipart/form-data'>"
        "<input name='title' value='暮色' maxlength='20' placeholder='名称'>"
        "<input type='password' name='pw'>"
        "<input type='hidden' name='key' value='k1'>"
        "<textarea name='body' rows='3'>第一行\n第二行</textarea>"
        "<select name='class'><option value='1'>油画</option><optgroup label='g'>"
        "<option selected>国画</option></optgroup></select>"
        "<input type='checkbox' name='anon' checked><input type='radio' name='star' value='5'>"
        "<input type='file' name='pic' accept='image/*'>"
        "<input type='submit' value='发布'><button name='go' value='b'>好</button>"
        "<button type='button'>取消</button><input type='text' name='off' disabled>"
        "</form><input name='outside'><div style='display:none'><input name='hidden'></div>");
    document->layout(320, 568);
    using Kind = HtmlDocument::Control::Kind;
    ASSERT_EQ(document->forms().size(), 1u);
    EXPECT_EQ(document->forms()[0].action, "http://shop.test/save?x=1");
    EXPECT_TRUE(document->forms()[0].post);
    EXPECT_TRUE(document->forms()[0].multipart);

    // The form is an index into forms(), with -1 for a control outside any form. A control counts
    // as shown if its frame is not null.
    struct Expected {
        Kind kind;
        const char* name;
        const char* value;
        int form;
        bool shown;
    };
    // Rows are in document order. A checkbox without a value attribute submits "on"; a select
    // leaves its value empty, because its choice is held in options and selected. The last input
    // is an ordinary text control that merely sits in an undisplayed box, so it is listed but has
    // no frame.
    const Expected expected[] = {
        {Kind::Text, "title", "暮色", 0, true},       {Kind::Password, "pw", "", 0, true},
        {Kind::Hidden, "key", "k1", 0, false},        {Kind::TextArea, "body", "第一行\n第二行", 0, true},
        {Kind::Select, "class", "", 0, true},         {Kind::Checkbox, "anon", "on", 0, true},
        {Kind::Radio, "star", "5", 0, true},          {Kind::File, "pic", "", 0, true},
        {Kind::Submit, "", "发布", 0, true},          {Kind::Submit, "go", "b", 0, true},
        {Kind::Button, "", "", 0, true},              {Kind::Text, "off", "", 0, true},
        {Kind::Text, "outside", "", -1, true},        {Kind::Text, "hidden", "", -1, false},
    };
    auto controls = document->controls();
    // An assertion, since the loop uses the index of each control to read the expected table.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(controls[i].kind, expected[i].kind);
        EXPECT_EQ(controls[i].name, expected[i].name);
        EXPECT_EQ(controls[i].value, expected[i].value);
        EXPECT_EQ(controls[i].form, expected[i].form);
        EXPECT_EQ(!controls[i].frame.isNull(), expected[i].shown);
    }
    // The fixed indexes below follow the rows of the expected table, so a control added to the
    // page anywhere but at its end shifts them.
    EXPECT_EQ(controls[0].maxLength, 20);
    EXPECT_EQ(controls[0].placeholder, "名称");
    // Options inside an optgroup join the same flat list, so 国画 is number 1 after 油画. It has no
    // value attribute, so its text serves as its value.
    ASSERT_EQ(controls[4].options.size(), 2u);
    EXPECT_EQ(controls[4].options[1].value, "国画");
    EXPECT_EQ(controls[4].selected, 1);
    EXPECT_TRUE(controls[5].checked);
    EXPECT_FALSE(controls[6].checked);
    EXPECT_EQ(controls[7].accept, "image/*");
    EXPECT_TRUE(controls[9].drawnByPage);
    EXPECT_TRUE(controls[11].disabled);
}

// Controls take room on the page, sized by their attributes and the page's
// style, and what they hold is never drawn by the page itself.
TEST_F(HtmlDocumentTest, ControlsTakeRoomAndTheirContentIsNotDrawnByThePage) {
    // Border and padding are set to zero so that the input's frame is exactly the 200 points its
    // style asks for.
    auto document = parse(
        "<body style='margin:0'><input name='a' style='width:200px;border:0;padding:0'><br>"
        "<textarea name='t' rows='4' style='border:0;padding:0'>不该画出的字</textarea><br>"
        "<select name='s' style='border:0'><option>很长很长很长的选项</option></select>"
        "<input type='checkbox' name='c'>");
    document->layout(320, 568);
    auto controls = document->controls();
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].frame.width(), 200);
    EXPECT_GT(controls[0].frame.height(), 13);
    // The least sizes are reckoned at 13 points a character: four rows must exceed three such
    // lines, 39 points, and the select must exceed its nine-character option, 117 points.
    EXPECT_GT(controls[1].frame.height(), 3 * 13);
    EXPECT_GT(controls[1].frame.minY(), controls[0].frame.maxY() - 1);
    EXPECT_GT(controls[2].frame.width(), 9 * 13);
    EXPECT_EQ(controls[3].frame.width(), 13);
    EXPECT_EQ(controls[3].frame.height(), 13);
    auto image = drawDocument(*document, {320, 568});
    // No dark ink may be found at all, although the textarea and the option both hold text.
    EXPECT_TRUE(inkBounds(*image, gfx::Rect::null(), isText).isNull());
}

// A control the page sizes on one side keeps its own size on the other, where
// a picture would keep its proportions.
TEST_F(HtmlDocumentTest, AControlSizedOnOneSideKeepsItsOtherSide) {
    // The untouched control is measured first and its size serves as the expected value for the
    // side a case leaves alone, so the test does not depend on the font's measures.
    auto natural = parse("<body style='margin:0'><input name='a' style='border:0;padding:0'>");
    natural->layout(320, 568);
    const gfx::Rect plain = natural->controls().at(0).frame;
    // With no body margin, 100% is the full layout width of 320. If proportions were kept as for a
    // picture, widening to 300 points would raise the height as well and the first case would
    // fail.
    const struct {
        const char* style;
        double width, height;
    } cases[] = {
        {"width:300px", 300, plain.height()},
        {"width:100%", 320, plain.height()},
        {"height:60px", plain.width(), 60},
        {"width:100px;height:40px", 100, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // The case's style follows the same border and padding as in the measured control, so the
        // size is the only difference between the two.
        auto document = parse(std::string("<body style='margin:0'><input name='a' style='border:0;padding:0;") +
                              c.style + "'>");
        document->layout(320, 568);
        const gfx::Rect frame = document->controls().at(0).frame;
        EXPECT_EQ(frame.width(), c.width);
        EXPECT_EQ(frame.height(), c.height);
    }
}
