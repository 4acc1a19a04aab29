#include "tools/artwork/PaymentIcons.hpp"

#include <string>

#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"

namespace {

namespace fs = std::filesystem;
using gfx::Canvas;
using gfx::Color;

constexpr double kPaymentIconScale = 2;
constexpr double kMarkSide = 50;

struct PaymentMark {
    const char* glyph;
    Color color;
};

const PaymentMark kAlipay{"支", Color::fromRGB(0, 160, 233)};
const PaymentMark kWeChatPay{"微", Color::fromRGB(26, 173, 25)};
const PaymentMark kUnionPay{"银", Color::fromRGB(215, 38, 54)};

// A rounded square of the service's colour with its white character, `side` across, at `x`, `y`.
void drawMark(Canvas& c, const PaymentMark& mark, double x, double y, double side) {
    c.fillRoundedRect({{x, y}, {side, side}}, side / 5, mark.color);
    gfx::TextLayout glyph(mark.glyph, gfx::Font::boldSystem(side * 0.56));
    const auto size = glyph.size();
    c.drawText(glyph, {x + (side - size.width) / 2, y + (side - size.height) / 2}, Color::white());
}

void writeMark(const fs::path& dir, const std::string& name, const PaymentMark& mark) {
    Canvas c({kMarkSide, kMarkSide}, kPaymentIconScale);
    drawMark(c, mark, 0, 0, kMarkSide);
    c.image()->writePNG(dir / (name + "@2x.png"));
}

// A row 280 x 60 points: the mark at the left, the method's name beside it.
void writeRow(const fs::path& dir, const std::string& name, const PaymentMark& mark,
              const std::string& title) {
    const gfx::Size size{280, 60};
    Canvas c(size, kPaymentIconScale);
    c.fillRoundedRect({{0, 0}, size}, 6, Color::white());
    c.strokeRoundedRect({{0.5, 0.5}, {size.width - 1, size.height - 1}}, 6, Color::fromRGB(225, 225, 225), 1);
    drawMark(c, mark, 12, 10, 40);
    gfx::TextLayout text(title, gfx::Font::system(18));
    c.drawText(text, {66, (size.height - text.size().height) / 2}, Color::fromRGB(51, 51, 51));
    c.image()->writePNG(dir / (name + "@2x.png"));
}

}  // namespace

void drawPaymentIcons(const fs::path& dir) {
    // The payment method picker's icons, 50 points square.
    writeMark(dir, "alipaylog", kAlipay);
    writeMark(dir, "wxpay", kWeChatPay);
    writeMark(dir, "ylpay", kUnionPay);
    // The older picker's rows, fitted into the width of the screen less 40.
    writeRow(dir, "8", kAlipay, "支付宝支付");
    writeRow(dir, "7", kWeChatPay, "微信支付");
}
