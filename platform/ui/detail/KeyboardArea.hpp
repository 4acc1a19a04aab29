#pragma once
// The keyboard's own area: keys as the phone draws them for the input being
// edited (letters, with pages of digits and symbols, or a number pad), each
// cap with what it types. A tap on a key types it into the first responder
// through the key window, the same door the desktop's keyboard uses; shift
// makes the next letter a capital, and the mode keys turn the pages.

#include <string>
#include <vector>

#include "platform/gfx/Geometry.hpp"
#include "platform/ui/TextInputTraits.hpp"
#include "platform/ui/View.hpp"

namespace ui::detail {

class KeyboardArea final : public View {
public:
    enum class Page { Letters, Digits, Symbols, NumberPad, PhonePad, DecimalPad };

    struct Key {
        enum class Kind { Character, Shift, Delete, Mode, Space, Return };
        Kind kind = Kind::Character;
        gfx::Rect frame;
        std::string label;  // what the cap shows (shapes for shift and delete)
        std::string typed;  // what a tap types
        Page opens = Page::Letters;  // a mode key's page
    };

    // What the input being edited asks for: the page it opens on and the return key's title.
    void setInput(KeyboardType type, ReturnKeyType returnKey);
    Page page() const { return page_; }
    bool isShifted() const { return shifted_; }
    // The keys of the page shown, laid out in the area's bounds.
    std::vector<Key> keys() const;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    std::vector<Key> typingKeys() const;
    std::vector<Key> padKeys() const;
    // The key under `point` (the area's coordinates), or -1.
    int keyAt(gfx::Point point) const;
    void press(int key);
    void act(const Key& key);

    Page page_ = Page::Letters;
    KeyboardType type_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool shifted_ = false;
    int pressed_ = -1;
};

// What a text input asks of the keyboard; the defaults for any other responder.
KeyboardType keyboardTypeOf(const Responder* input);
ReturnKeyType returnKeyTypeOf(const Responder* input);

}  // namespace ui::detail
