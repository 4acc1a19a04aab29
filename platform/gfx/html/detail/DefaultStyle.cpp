#include "platform/gfx/html/detail/DefaultStyle.hpp"

namespace gfx::html {

// Close to what mobile browsers show, in CSS pixels (one point each). Italics
// draw upright: the app's faces have none.
const char* const kDefaultStyle = R"css(
html, address, blockquote, body, center, dd, details, dialog, dir, div, dl, dt, fieldset, figcaption,
figure, footer, form, h1, h2, h3, h4, h5, h6, header, hgroup, hr, legend, main, menu, nav, ol, p, pre,
section, summary, ul, article, aside, listing, plaintext, xmp, noframes {
    display: block;
}
head, link, meta, script, style, title, base, basefont, datalist, noembed, param, rp, template,
area, map, [hidden] {
    display: none;
}
html { background-color: white; }
body {
    margin: 8px;
    color: black;
    font-family: sans-serif;
    font-size: 16px;
    line-height: normal;
}
p, dl, multicol, blockquote, figure, pre, xmp, plaintext, listing { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
small { font-size: 0.83em; }
big { font-size: 1.2em; }
sub { vertical-align: sub; font-size: 0.75em; }
sup { vertical-align: super; font-size: 0.75em; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
center { text-align: center; }
pre, xmp, plaintext, listing, code, kbd, samp, tt { font-family: monospace; }
pre, xmp, plaintext, listing { white-space: pre; }
a:link, a[href] { color: #0645ad; text-decoration: underline; }
hr {
    margin-top: 0.5em; margin-bottom: 0.5em;
    border-style: inset; border-width: 1px; border-color: #c0c0c0;
    height: 0;
}
ul, menu, dir, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ol ol, ol ul, ul ol, ul ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
img { display: inline-block; }
br { display: block; }
input, button, select, textarea {
    display: inline-block;
    border: 1px solid #a0a0a0;
    padding: 1px 4px;
    font-size: 13px;
}
button, input[type=submit], input[type=reset], input[type=button] { background-color: #e9e9ed; }
input[type=checkbox], input[type=radio] { border-style: none; padding: 0; margin: 3px 4px; }
input[type=file] { border-style: none; padding: 0; }
input[type=hidden] { display: none; }
)css";

}  // namespace gfx::html
