#include "platform/ui/detail/KeyboardArea.hpp"

#include <cctype>

#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/Window.hpp"

namespace ui::detail {

namespace {

constexpr gfx::Color kAreaFill = gfx::Color::fromRGB(209, 213, 219);
constexpr gfx::Color kKeyFill = gfx::Color::white();
constexpr gfx::Color kKeyShadow = gfx::Color::fromRGB(137, 139, 143);
constexpr gfx::Color kWideKeyFill = gfx::Color::fromRGB(172, 179, 188);
constexpr gfx::Color kReturnBlue = gfx::Color::fromRGB(0, 122, 255);
constexpr gfx::Color kKeyInk = gfx::Color::black();

// Between keys of a row, between rows, and the rows a typing page has.
constexpr double kKeyGap = 6;
constexpr double kRowGap = 12;
constexpr int kKeyRows = 4;
// The hairlines between the keys of a number pad.
constexpr double kPadGap = 1;

using KeyKind = KeyboardArea::Key::Kind;
using KeyPage = KeyboardArea::Page;

struct KeyRows {
    std::vector<std::string> first, second, third;
};

// The phone's Chinese keyboard: its letters, and its pages of digits and symbols.
const KeyRows& keyRowsOf(KeyPage page) {
    static const KeyRows letters{{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
                                    {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
                                    {"z", "x", "c", "v", "b", "n", "m"}};
    static const KeyRows digits{{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
                                   {"-", "/", "：", "；", "（", "）", "¥", "@", "“", "”"},
                                   {"。", "，", "、", "？", "！", "."}};
    static const KeyRows symbols{{"【", "】", "｛", "｝", "#", "%", "^", "*", "+", "="},
                                    {"_", "—", "\\", "|", "～", "《", "》", "$", "&", "·"},
                                    {"…", "，", "^_^", "？", "！", "‘"}};
    switch (page) {
        case KeyPage::Digits: return digits;
        case KeyPage::Symbols: return symbols;
        default: return letters;
    }
}

std::string returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Go: return "前往";
        case ReturnKeyType::Google: return "Google";
        case ReturnKeyType::Join: return "加入";
        case ReturnKeyType::Next: return "下一项";
        case ReturnKeyType::Route: return "路线";
        case ReturnKeyType::Search: return "搜索";
        case ReturnKeyType::Send: return "发送";
        case ReturnKeyType::Yahoo: return "Yahoo";
        case ReturnKeyType::Done: return "完成";
        case ReturnKeyType::EmergencyCall: return "紧急呼叫";
        case ReturnKeyType::Default: break;
    }
    return "换行";
}

std::string capitalOf(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void drawCapTitle(gfx::Canvas& canvas, const std::string& text, const gfx::Font& font, gfx::Point centre,
                 const gfx::Color& color) {
    gfx::TextLayout layout(text, font);
    const gfx::Size size = layout.size();
    canvas.drawText(layout, {centre.x - size.width / 2, centre.y - size.height / 2}, color);
}

// An outlined arrow pointing up, filled in while shift holds.
void drawShift(gfx::Canvas& canvas, const gfx::Rect& key, bool on) {
    const double w = 16, h = 15;
    const double left = key.midX() - w / 2, top = key.midY() - h / 2;
    const double mid = top + h * 0.52, stem = w * 0.24;
    const gfx::Point outline[] = {{key.midX(), top},           {left + w, mid},           {key.midX() + stem, mid},
                                  {key.midX() + stem, top + h}, {key.midX() - stem, top + h}, {key.midX() - stem, mid},
                                  {left, mid}};
    constexpr std::size_t n = std::size(outline);
    if (on) {
        // Filled with lines across, the arrow's head first and its stem below.
        for (double y = top + 0.5; y < top + h; y += 0.5) {
            const double half = y < mid ? (y - top) / (mid - top) * w / 2 : stem;
            canvas.strokeLine({key.midX() - half, y}, {key.midX() + half, y}, kKeyInk, 0.6);
        }
    }
    for (std::size_t i = 0; i < n; ++i) canvas.strokeLine(outline[i], outline[(i + 1) % n], kKeyInk, 1.2);
}

// A key pointing left with a cross in it.
void drawDelete(gfx::Canvas& canvas, const gfx::Rect& key) {
    const double w = 22, h = 16;
    const double left = key.midX() - w / 2, top = key.midY() - h / 2;
    const double tip = left + h * 0.45;
    const gfx::Point outline[] = {{left, key.midY()}, {tip, top}, {left + w, top}, {left + w, top + h}, {tip, top + h}};
    constexpr std::size_t n = std::size(outline);
    for (std::size_t i = 0; i < n; ++i) canvas.strokeLine(outline[i], outline[(i + 1) % n], kKeyInk, 1.2);
    const double cx = (tip + left + w) / 2 + 0.5, arm = 3.5;
    canvas.strokeLine({cx - arm, key.midY() - arm}, {cx + arm, key.midY() + arm}, kKeyInk, 1.2);
    canvas.strokeLine({cx - arm, key.midY() + arm}, {cx + arm, key.midY() - arm}, kKeyInk, 1.2);
}

// Under the digits of a number pad, the letters the phone's dial gives them.
const char* dialLetters(const std::string& digit) {
    static const char* letters[] = {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    if (digit.size() != 1 || digit[0] < '0' || digit[0] > '9') return "";
    return letters[digit[0] - '0'];
}

bool isNumberPad(KeyPage page) { return page == KeyPage::NumberPad || page == KeyPage::PhonePad || page == KeyPage::DecimalPad; }

}  // namespace

KeyboardType keyboardTypeOf(const Responder* input) {
    if (auto* field = dynamic_cast<const TextField*>(input)) return field->keyboardType();
    if (auto* text = dynamic_cast<const TextView*>(input)) return text->keyboardType();
    return KeyboardType::Default;
}

ReturnKeyType returnKeyTypeOf(const Responder* input) {
    if (auto* field = dynamic_cast<const TextField*>(input)) return field->returnKeyType();
    if (auto* text = dynamic_cast<const TextView*>(input)) return text->returnKeyType();
    return ReturnKeyType::Default;
}

void KeyboardArea::setInput(KeyboardType type, ReturnKeyType returnKey) {
    type_ = type;
    returnKey_ = returnKey;
    switch (type) {
        case KeyboardType::NumberPad: page_ = KeyPage::NumberPad; break;
        case KeyboardType::PhonePad: page_ = KeyPage::PhonePad; break;
        case KeyboardType::DecimalPad: page_ = KeyPage::DecimalPad; break;
        case KeyboardType::NumbersAndPunctuation: page_ = KeyPage::Digits; break;
        default: page_ = KeyPage::Letters; break;
    }
    shifted_ = false;
    pressed_ = -1;
    setNeedsDisplay();
}

std::vector<KeyboardArea::Key> KeyboardArea::keys() const { return isNumberPad(page_) ? padKeys() : typingKeys(); }

std::vector<KeyboardArea::Key> KeyboardArea::typingKeys() const {
    const gfx::Rect b = bounds();
    const double keyHeight = (b.height() - kRowGap * (kKeyRows + 1)) / kKeyRows;
    const double keyWidth = (b.width() - kKeyGap * 11) / 10;
    std::vector<Key> keys;
    if (keyHeight <= 0 || keyWidth <= 0) return keys;
    auto rowTop = [&](int row) { return b.minY() + kRowGap + row * (keyHeight + kRowGap); };
    auto add = [&](KeyKind kind, double x, int row, double width, std::string label, std::string typed = {},
                   KeyPage opens = KeyPage::Letters) {
        keys.push_back({kind, {x, rowTop(row), width, keyHeight}, std::move(label), std::move(typed), opens});
    };
    // Keys of one width side by side, centred, or spread over [from, to) when given.
    auto characters = [&](const std::vector<std::string>& row, int index, double from = -1, double to = -1) {
        const double count = static_cast<double>(row.size());
        double width = keyWidth;
        double x = b.minX() + (b.width() - count * keyWidth - (count - 1) * kKeyGap) / 2;
        if (from >= 0) {
            width = (to - from - (count - 1) * kKeyGap) / count;
            x = from;
        }
        for (const auto& key : row) {
            const std::string shown = shifted_ && page_ == KeyPage::Letters ? capitalOf(key) : key;
            add(KeyKind::Character, x, index, width, shown, shown);
            x += width + kKeyGap;
        }
    };
    const KeyRows& rows = keyRowsOf(page_);
    characters(rows.first, 0);
    characters(rows.second, 1);
    // Shift (or the other page of signs) and delete on either side of the third row.
    const double side = keyWidth * 1.4;
    const double left = b.minX() + kKeyGap, right = b.maxX() - kKeyGap - side;
    switch (page_) {
        case KeyPage::Letters: add(KeyKind::Shift, left, 2, side, "shift"); break;
        case KeyPage::Digits: add(KeyKind::Mode, left, 2, side, "#+=", {}, KeyPage::Symbols); break;
        default: add(KeyKind::Mode, left, 2, side, "123", {}, KeyPage::Digits); break;
    }
    if (page_ == KeyPage::Letters) {
        characters(rows.third, 2);
    } else {
        characters(rows.third, 2, left + side + 2 * kKeyGap, right - 2 * kKeyGap);
    }
    add(KeyKind::Delete, right, 2, side, "delete");
    // The page key, the space bar and return; a mail address's keys beside the space.
    const double wide = keyWidth * 2.5;
    double x = b.minX() + kKeyGap;
    if (page_ == KeyPage::Letters) {
        add(KeyKind::Mode, x, 3, wide, "123", {}, KeyPage::Digits);
    } else {
        add(KeyKind::Mode, x, 3, wide, "ABC", {}, KeyPage::Letters);
    }
    x += wide + kKeyGap;
    const bool mail = type_ == KeyboardType::EmailAddress;
    const double returnX = b.maxX() - kKeyGap - wide;
    double space = returnX - kKeyGap - x;
    if (mail) space -= 2 * (keyWidth + kKeyGap);
    add(KeyKind::Space, x, 3, space, "空格", " ");
    x += space + kKeyGap;
    if (mail) {
        for (const char* sign : {"@", "."}) {
            add(KeyKind::Character, x, 3, keyWidth, sign, sign);
            x += keyWidth + kKeyGap;
        }
    }
    add(KeyKind::Return, returnX, 3, wide, returnKeyTitle(returnKey_), "\n");
    return keys;
}

std::vector<KeyboardArea::Key> KeyboardArea::padKeys() const {
    const gfx::Rect b = bounds();
    const double width = (b.width() - 2 * kPadGap) / 3;
    const double height = (b.height() - kKeyRows * kPadGap) / kKeyRows;
    std::vector<Key> keys;
    if (width <= 0 || height <= 0) return keys;
    auto at = [&](int row, int column) {
        return gfx::Rect{b.minX() + column * (width + kPadGap), b.minY() + kPadGap + row * (height + kPadGap), width,
                         height};
    };
    for (int digit = 1; digit <= 9; ++digit) {
        const std::string label = std::to_string(digit);
        keys.push_back({KeyKind::Character, at((digit - 1) / 3, (digit - 1) % 3), label, label});
    }
    if (page_ == KeyPage::DecimalPad) keys.push_back({KeyKind::Character, at(3, 0), ".", "."});
    if (page_ == KeyPage::PhonePad) keys.push_back({KeyKind::Character, at(3, 0), "+", "+"});
    keys.push_back({KeyKind::Character, at(3, 1), "0", "0"});
    keys.push_back({KeyKind::Delete, at(3, 2), "delete", {}});
    return keys;
}

void KeyboardArea::drawRect(gfx::Canvas& canvas, const gfx::Rect&) const {
    const gfx::Rect b = bounds();
    canvas.fillRect(b, kAreaFill);
    const auto all = keys();
    const bool pad = isNumberPad(page_);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Key& key = all[i];
        const bool down = static_cast<int>(i) == pressed_;
        const bool wide = key.kind != KeyKind::Character && key.kind != KeyKind::Space;
        const bool blue = key.kind == KeyKind::Return && returnKey_ != ReturnKeyType::Default;
        gfx::Color fill = wide ? kWideKeyFill : kKeyFill;
        if (pad) fill = key.kind == KeyKind::Delete ? kAreaFill : kKeyFill;
        if (key.kind == KeyKind::Shift && shifted_) fill = kKeyFill;
        if (blue) fill = kReturnBlue;
        // A key under the finger takes the other shade, as the phone's does.
        if (down) fill = fill == kKeyFill ? kWideKeyFill : kKeyFill;
        if (pad) {
            canvas.fillRect(key.frame, fill);
        } else {
            canvas.fillRoundedRect(key.frame.shifted(0, 1), 5, kKeyShadow);
            canvas.fillRoundedRect(key.frame, 5, fill);
        }
        const gfx::Point centre{key.frame.midX(), key.frame.midY()};
        switch (key.kind) {
            case KeyKind::Shift: drawShift(canvas, key.frame, shifted_); break;
            case KeyKind::Delete: drawDelete(canvas, key.frame); break;
            default: {
                const gfx::Color ink = blue && !down ? gfx::Color::white() : kKeyInk;
                if (pad) {
                    const char* letters = dialLetters(key.label);
                    const double lift = *letters ? 5 : 0;
                    drawCapTitle(canvas, key.label, gfx::Font::system(24), {centre.x, centre.y - lift}, ink);
                    if (*letters) drawCapTitle(canvas, letters, gfx::Font::boldSystem(9), {centre.x, centre.y + 12}, ink);
                } else {
                    const bool single = base::text::length(key.label) == 1;
                    drawCapTitle(canvas, key.label, gfx::Font::system(single ? 21 : 15), centre, ink);
                }
            }
        }
    }
}

int KeyboardArea::keyAt(gfx::Point point) const {
    const auto all = keys();
    // Half the gaps around a key are its own: a finger between two keys gets one.
    const double dx = isNumberPad(page_) ? kPadGap : kKeyGap / 2, dy = isNumberPad(page_) ? kPadGap : kRowGap / 2;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].frame.shrunken(-dx, -dy).contains(point)) return static_cast<int>(i);
    }
    return -1;
}

void KeyboardArea::press(int key) {
    if (key == pressed_) return;
    pressed_ = key;
    setNeedsDisplay();
}

void KeyboardArea::touchesBegan(const Touch& touch) { press(keyAt(touch.locationInView(this))); }

void KeyboardArea::touchesMoved(const Touch& touch) { press(keyAt(touch.locationInView(this))); }

void KeyboardArea::touchesEnded(const Touch& touch) {
    const int key = keyAt(touch.locationInView(this));
    press(-1);
    const auto all = keys();
    if (key >= 0 && key < static_cast<int>(all.size())) act(all[static_cast<std::size_t>(key)]);
}

void KeyboardArea::touchesCancelled(const Touch&) { press(-1); }

void KeyboardArea::act(const Key& key) {
    auto window = Window::keyWindow();
    if (!window) return;
    auto keep = sharedView();  // what the typing sets off may take the keyboard away
    switch (key.kind) {
        case KeyKind::Shift: shifted_ = !shifted_; break;
        case KeyKind::Mode:
            page_ = key.opens;
            shifted_ = false;
            break;
        case KeyKind::Delete: window->sendBackspace(); break;
        case KeyKind::Return: window->sendReturn(); break;
        case KeyKind::Space:
        case KeyKind::Character:
            // A capital is typed once; the letters after it are small again.
            shifted_ = false;
            window->sendText(key.typed);
            break;
    }
    setNeedsDisplay();
}

}  // namespace ui::detail
