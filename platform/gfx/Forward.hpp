#pragma once
// platform/gfx, one header each:
//   Geometry.hpp        Point, Size, Rect, EdgeInsets, AffineTransform
//   Color.hpp           Color (RGBA 0-1, named platform colours, fromRGB, fromHex)
//   Font.hpp            Font (system, boldSystem, named), FontFace
//   AttributedText.hpp  AttributedText, TextRange (UTF-16), TextAttributes, ParagraphStyle,
//                       LineBreakMode, TextAlignment
//   TextLayout.hpp      TextLayout, TextLine, boundingRect, sizeWithFont, TextMeasurementCache
//   Image.hpp           Image (decode, encode, named resources, caps), ContentMode, contentRect
//   Canvas.hpp          Canvas (Cairo drawing with SaveGuard and transparency Layer)
// Headers that only pass these around include this file instead.

namespace gfx {

struct Point;
struct Size;
struct Rect;
struct EdgeInsets;
struct AffineTransform;
class Color;
class Font;
enum class FontFace;
struct TextRange;
struct TextAttributes;
struct ParagraphStyle;
enum class LineBreakMode;
enum class TextAlignment;
class AttributedText;
struct TextLine;
class TextLayout;
class TextMeasurementCache;
enum class ContentMode;
class Image;
class Canvas;

}  // namespace gfx
