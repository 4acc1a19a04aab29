#include "platform/ui/detail/WebForm.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/Callback.hpp"
#include "platform/base/Text.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/gfx/Font.hpp"
#include "platform/gfx/TextLayout.hpp"
#include "platform/net/UrlEncoding.hpp"
#include "platform/ui/ActionSheet.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

namespace ui::detail {

namespace {

using Kind = gfx::HtmlDocument::Control::Kind;

constexpr gfx::Color kFrameInk = gfx::Color::fromRGB(142, 142, 147);
constexpr gfx::Color kCheckedInk = gfx::Color::fromRGB(0, 122, 255);
constexpr gfx::Color kPlaceholderInk = gfx::Color::fromWhite(0.7);
constexpr gfx::Color kChooserFill = gfx::Color::fromRGB(233, 233, 237);
constexpr double kDisabledAlpha = 0.4;

// What a form sends for a file input it was given no file for.
constexpr const char* kNoFileType = "application/octet-stream";

bool isTextEntry(Kind kind) { return kind == Kind::Text || kind == Kind::Password; }

// Text areas send their lines ended by CR LF, whatever was typed.
std::string withNetworkLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool fitsLength(long maxLength, std::string_view text, base::text::Range range, std::string_view replacement) {
    if (maxLength < 0) return true;
    auto clipped = base::text::clippedRange(text, range);
    std::size_t after = base::text::length(text) - clipped.length + base::text::length(replacement);
    return after <= static_cast<std::size_t>(maxLength) || base::text::length(replacement) == 0;
}

// Everything but text entry: drawn here, answering a tap.
class ControlBox final : public Control {
public:
    Kind kind = Kind::Button;
    std::string label;
    bool checked = false;
    bool transparent = false;
    double fontSize = 13;
    gfx::Color ink = gfx::Color::black();
    // The page's padding and border, inside the bounds.
    gfx::EdgeInsets edges;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect&) const override {
        if (transparent) return;
        auto guard = canvas.save();
        if (!isEnabled()) canvas.setAlpha(kDisabledAlpha);
        gfx::Rect box = bounds().shrunken(edges);
        switch (kind) {
        case Kind::Checkbox:
        case Kind::Radio: drawMark(canvas, box); break;
        case Kind::Select: {
            double arrow = std::min(box.height() * 0.5, fontSize * 0.6);
            drawLabel(canvas, {box.minX() + 2, box.minY(), box.width() - arrow - 6, box.height()}, false);
            double cx = box.maxX() - arrow / 2 - 2, cy = box.midY();
            canvas.strokeLine({cx - arrow / 2, cy - arrow / 4}, {cx, cy + arrow / 4}, ink, 1.2);
            canvas.strokeLine({cx, cy + arrow / 4}, {cx + arrow / 2, cy - arrow / 4}, ink, 1.2);
            break;
        }
        case Kind::File: {
            gfx::TextLayout choose(gfx::HtmlDocument::kChooseFileLabel, gfx::Font::system(fontSize));
            double w = std::ceil(choose.size().width) + fontSize * 0.6;
            gfx::Rect button{box.minX(), box.minY(), std::min(w, box.width()), box.height()};
            canvas.fillRoundedRect(button, 3, kChooserFill);
            canvas.strokeRoundedRect(button, 3, kFrameInk, 0.5);
            canvas.drawText(choose, {button.midX() - choose.size().width / 2, button.midY() - choose.size().height / 2},
                            ink);
            drawLabel(canvas, {button.maxX() + fontSize * 0.4, box.minY(), box.maxX() - button.maxX(), box.height()},
                      false);
            break;
        }
        default: drawLabel(canvas, box, true); break;
        }
    }

private:
    void drawLabel(gfx::Canvas& canvas, const gfx::Rect& room, bool centred) const {
        if (label.empty() || room.width() <= 0) return;
        auto guard = canvas.save();
        canvas.clipToRect(room);
        gfx::TextLayout text(label, gfx::Font::system(fontSize));
        gfx::Size size = text.size();
        double x = centred ? room.midX() - size.width / 2 : room.minX();
        canvas.drawText(text, {x, room.midY() - size.height / 2}, ink);
    }

    void drawMark(gfx::Canvas& canvas, const gfx::Rect& box) const {
        double side = std::min(box.width(), box.height());
        gfx::Rect mark{box.midX() - side / 2, box.midY() - side / 2, side, side};
        if (kind == Kind::Radio) {
            canvas.strokeRoundedRect(mark.shrunken(0.5, 0.5), side / 2, checked ? kCheckedInk : kFrameInk, 1);
            if (checked) canvas.fillEllipse(mark.shrunken(side * 0.25, side * 0.25), kCheckedInk);
            return;
        }
        if (!checked) {
            canvas.strokeRoundedRect(mark.shrunken(0.5, 0.5), side * 0.15, kFrameInk, 1);
            return;
        }
        canvas.fillRoundedRect(mark, side * 0.15, kCheckedInk);
        double w = std::max(1.0, side / 8);
        gfx::Point a{mark.minX() + side * 0.22, mark.minY() + side * 0.52};
        gfx::Point b{mark.minX() + side * 0.42, mark.minY() + side * 0.72};
        gfx::Point c{mark.minX() + side * 0.78, mark.minY() + side * 0.3};
        canvas.strokeLine(a, b, gfx::Color::white(), w);
        canvas.strokeLine(b, c, gfx::Color::white(), w);
    }
};

// A text area: a text view that shows the page's placeholder while empty,
// where its first line would stand.
class PageTextArea final : public TextView {
public:
    std::string placeholder;

    void drawRect(gfx::Canvas& canvas, const gfx::Rect& rect) const override {
        TextView::drawRect(canvas, rect);
        if (placeholder.empty() || !text().empty()) return;
        const gfx::EdgeInsets& inset = textContainerInset();
        gfx::Rect box = bounds().shrunken(
            {inset.top, inset.left + kLinePadding, inset.bottom, inset.right + kLinePadding});
        if (box.isEmpty()) return;
        gfx::TextLayout layout(placeholder, font());
        layout.setMaxSize({box.width(), box.height()});
        auto guard = canvas.save();
        canvas.clipToRect(box);
        canvas.drawText(layout, box.origin, kPlaceholderInk);
    }
};

}  // namespace

std::size_t FormSubmission::uploadBytes() const {
    std::size_t total = 0;
    for (const auto& file : files) total += file.bytes.size();
    return total;
}

// The keyboard's questions about a field: length limits, read-only fields,
// and return, which goes on to the form's next field and submits the form
// only from its last one: a return halfway down never sends it half-filled.
class FieldDelegate final : public TextFieldDelegate, public TextViewDelegate {
public:
    FieldDelegate(gfx::HtmlDocument::Control control, std::function<bool()> next,
                  std::function<void()> submit)
        : control_(std::move(control)), next_(std::move(next)), submit_(std::move(submit)) {}

    bool textFieldShouldBeginEditing(TextField&) override { return !control_.readOnly; }
    bool textField_shouldChangeCharactersInRange(TextField& field, base::text::Range range,
                                                 const std::string& replacement) override {
        return fitsLength(control_.maxLength, field.text(), range, replacement);
    }
    bool textFieldShouldReturn(TextField& field) override {
        if (next_ && next_()) return true;
        field.resignFirstResponder();
        if (submit_) submit_();
        return true;
    }
    bool textViewShouldBeginEditing(TextView&) override { return !control_.readOnly; }
    bool textView_shouldChangeTextInRange(TextView& view, base::text::Range range,
                                          const std::string& replacement) override {
        return fitsLength(control_.maxLength, view.text(), range, replacement);
    }

private:
    gfx::HtmlDocument::Control control_;
    std::function<bool()> next_;
    std::function<void()> submit_;
};

struct WebForm::Field {
    gfx::HtmlDocument::Control control;
    std::shared_ptr<View> view;
    std::shared_ptr<TextField> field;
    std::shared_ptr<PageTextArea> area;
    std::shared_ptr<ControlBox> box;
    std::shared_ptr<FieldDelegate> delegate;
    bool checked = false;
    int selected = -1;
    std::optional<FormFile> file;
    double scale = 0;
};

WebForm::WebForm(std::vector<gfx::HtmlDocument::Control> controls, std::vector<gfx::HtmlDocument::Form> forms,
                 const std::shared_ptr<View>& page, Callbacks callbacks)
    : forms_(std::move(forms)), callbacks_(std::move(callbacks)) {
    for (auto& control : controls) {
        auto field = std::make_shared<Field>();
        field->checked = control.checked;
        field->selected = control.selected;
        field->control = std::move(control);
        fields_.push_back(std::move(field));
    }
    for (std::size_t i = 0; i < fields_.size(); ++i) build(i, page);
}

WebForm::~WebForm() {
    for (const auto& field : fields_) {
        if (!field->view) continue;
        if (field->view->isFirstResponder()) field->view->resignFirstResponder();
        field->view->removeFromSuperview();
    }
}

void WebForm::build(std::size_t index, const std::shared_ptr<View>& page) {
    Field& f = *fields_[index];
    const auto& control = f.control;
    if (control.kind == Kind::Hidden || control.frame.isNull()) return;
    std::weak_ptr<int> alive = alive_;
    int form = control.form;
    auto submit = [this, alive, form] {
        if (alive.lock() && form >= 0 && callbacks_.submit) callbacks_.submit(form, -1);
    };
    if (isTextEntry(control.kind) || control.kind == Kind::TextArea) {
        auto next = [this, alive, index] { return alive.lock() && focusAfter(index); };
        f.delegate = std::make_shared<FieldDelegate>(control, next, submit);
    }
    if (isTextEntry(control.kind)) {
        f.field = makeView<TextField>();
        f.field->setText(control.value);
        f.field->setPlaceholder(control.placeholder);
        f.field->setSecureTextEntry(control.kind == Kind::Password);
        f.field->setTextColor(control.textColor);
        f.field->setDelegate(f.delegate);
        f.field->setBackgroundColor(std::nullopt);
        // Room for the page's padding and border either side, sized at each layout.
        for (bool left : {true, false}) {
            auto room = makeView<View>(gfx::Rect{0, 0, 0, 1});
            room->setUserInteractionEnabled(false);
            if (left) {
                f.field->setLeftView(room);
                f.field->setLeftViewMode(TextFieldViewMode::Always);
            } else {
                f.field->setRightView(room);
                f.field->setRightViewMode(TextFieldViewMode::Always);
            }
        }
        f.view = f.field;
    } else if (control.kind == Kind::TextArea) {
        f.area = makeView<PageTextArea>();
        f.area->setText(control.value);
        f.area->setTextColor(control.textColor);
        f.area->setTextContainerInset({0, 0, 0, 0});
        f.area->placeholder = control.placeholder;
        f.area->setDelegate(f.delegate);
        f.area->setBackgroundColor(std::nullopt);
        f.view = f.area;
    } else {
        f.box = makeView<ControlBox>();
        f.box->kind = control.kind;
        f.box->checked = f.checked;
        f.box->transparent = control.drawnByPage;
        f.box->ink = control.textColor;
        f.box->setBackgroundColor(std::nullopt);
        f.box->addAction(base::bind(alive_, [this, index] { tapped(index); }), ControlEvents::TouchUpInside);
        f.view = f.box;
    }
    f.view->setUserInteractionEnabled(!control.disabled);
    if (f.box) f.box->setEnabled(!control.disabled);
    page->addSubview(f.view);
}

bool WebForm::focusAfter(std::size_t index) {
    const int form = fields_[index]->control.form;
    if (form < 0) return false;
    for (std::size_t next = index + 1; next < fields_.size(); ++next) {
        const Field& f = *fields_[next];
        if (f.control.form != form || (!f.field && !f.area)) continue;
        if (f.view->isHidden() || f.control.disabled || f.control.readOnly) continue;
        return f.view->becomeFirstResponder();
    }
    return false;
}

void WebForm::place(const std::vector<gfx::HtmlDocument::Control>& laidOut, double scale) {
    for (std::size_t i = 0; i < fields_.size() && i < laidOut.size(); ++i) {
        Field& f = *fields_[i];
        if (!f.view) continue;
        const auto& frame = laidOut[i].frame;
        f.view->setHidden(frame.isNull());
        if (frame.isNull()) continue;
        // The view takes the whole border box, so a tap on the padding or
        // border is the control's; what it holds keeps to the content box.
        const gfx::EdgeInsets& e = laidOut[i].edges;
        f.view->setFrame({(frame.minX() - e.left) * scale, (frame.minY() - e.top) * scale,
                          (frame.width() + e.left + e.right) * scale, (frame.height() + e.top + e.bottom) * scale});
        gfx::EdgeInsets inner{e.top * scale, e.left * scale, e.bottom * scale, e.right * scale};
        if (f.field) {
            f.field->leftView()->setFrame({0, 0, inner.left, 1});
            f.field->rightView()->setFrame({0, 0, inner.right, 1});
            f.field->setNeedsLayout();
        }
        if (f.area) {
            // The text view keeps its own line padding inside the page's.
            double side = TextView::kLinePadding;
            f.area->setTextContainerInset(
                {inner.top, std::max(0.0, inner.left - side), inner.bottom, std::max(0.0, inner.right - side)});
        }
        if (f.box) {
            f.box->edges = inner;
            f.box->setNeedsDisplay();
        }
        if (f.scale == scale) continue;
        f.scale = scale;
        double size = std::max(1.0, f.control.fontSize * scale);
        if (f.field) f.field->setFont(gfx::Font::system(size));
        if (f.area) f.area->setFont(gfx::Font::system(size));
        if (f.box) {
            f.box->fontSize = size;
            f.box->label = currentValue(f);
            f.box->setNeedsDisplay();
        }
    }
}

std::string WebForm::currentValue(const Field& f) const {
    switch (f.control.kind) {
    case Kind::Text:
    case Kind::Password: return f.field ? f.field->text() : f.control.value;
    case Kind::TextArea: return f.area ? f.area->text() : f.control.value;
    case Kind::Select:
        return f.selected >= 0 && std::size_t(f.selected) < f.control.options.size()
                   ? f.control.options[std::size_t(f.selected)].label
                   : "";
    case Kind::File: return f.file ? f.file->fileName : gfx::HtmlDocument::kNoFileLabel;
    default: return f.control.value;
    }
}

void WebForm::tapped(std::size_t index) {
    Field& f = *fields_[index];
    const auto& control = f.control;
    switch (control.kind) {
    case Kind::Checkbox:
        f.checked = !f.checked;
        f.box->checked = f.checked;
        f.box->setNeedsDisplay();
        break;
    case Kind::Radio: checkRadio(index); break;
    case Kind::Submit:
        if (control.form >= 0 && callbacks_.submit) callbacks_.submit(control.form, static_cast<int>(index));
        break;
    case Kind::Select: {
        if (control.options.empty()) break;
        std::vector<std::string> labels;
        for (const auto& option : control.options) labels.push_back(option.label);
        auto sheet = std::make_shared<ActionSheet>();
        sheet->initWithTitle(std::nullopt, {}, "取消", std::nullopt, labels);
        sheet->setHandler(base::bind(alive_, [this, index](int button, ActionSheet&) {
            Field& chosen = *fields_[index];
            if (button < 0 || std::size_t(button) >= chosen.control.options.size()) return;
            chosen.selected = button;
            chosen.box->label = currentValue(chosen);
            chosen.box->setNeedsDisplay();
        }));
        sheet->showInView(f.view);
        break;
    }
    case Kind::File: {
        if (!callbacks_.chooseFile) break;
        std::weak_ptr<int> alive = alive_;
        callbacks_.chooseFile(control.accept, [this, alive, index](std::optional<FormFile> file) {
            if (!alive.lock() || !file) return;
            Field& chosen = *fields_[index];
            chosen.file = std::move(file);
            chosen.box->label = currentValue(chosen);
            chosen.box->setNeedsDisplay();
        });
        break;
    }
    default: break;  // plain and reset buttons: no script runs to give them a meaning
    }
}

void WebForm::checkRadio(std::size_t index) {
    const auto& picked = fields_[index]->control;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        if (f.control.kind != Kind::Radio) continue;
        bool same = i == index;
        bool group = !picked.name.empty() && f.control.name == picked.name && f.control.form == picked.form;
        if (!same && !group) continue;
        f.checked = same;
        if (f.box) {
            f.box->checked = same;
            f.box->setNeedsDisplay();
        }
    }
}

std::optional<FormSubmission> WebForm::submission(int form, int submitter) const {
    if (form < 0 || std::size_t(form) >= forms_.size()) return std::nullopt;
    const auto& target = forms_[std::size_t(form)];
    FormSubmission out;
    out.post = target.post;
    bool hasFile = std::any_of(fields_.begin(), fields_.end(), [form](const auto& f) {
        return f->control.form == form && f->control.kind == Kind::File && !f->control.disabled;
    });
    out.multipart = out.post && (target.multipart || hasFile);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = *fields_[i];
        const auto& control = f.control;
        if (control.form != form || control.disabled || control.name.empty()) continue;
        switch (control.kind) {
        case Kind::Submit:
            if (static_cast<int>(i) == submitter) out.fields.emplace_back(control.name, control.value);
            break;
        case Kind::Button: break;
        case Kind::Checkbox:
        case Kind::Radio:
            if (f.checked) out.fields.emplace_back(control.name, control.value);
            break;
        case Kind::Select:
            if (f.selected >= 0 && std::size_t(f.selected) < control.options.size()) {
                out.fields.emplace_back(control.name, control.options[std::size_t(f.selected)].value);
            }
            break;
        case Kind::TextArea: out.fields.emplace_back(control.name, withNetworkLineEnds(currentValue(f))); break;
        case Kind::File:
            if (out.multipart) {
                out.files.push_back(f.file ? net::FilePart{control.name, f.file->fileName, f.file->contentType,
                                                           f.file->bytes}
                                           : net::FilePart{control.name, "", kNoFileType, ""});
            } else {
                out.fields.emplace_back(control.name, f.file ? f.file->fileName : "");
            }
            break;
        default: out.fields.emplace_back(control.name, currentValue(f)); break;
        }
    }
    if (out.post) {
        out.address = target.action;
    } else {
        std::string base = target.action.substr(0, target.action.find_first_of("?#"));
        out.address = base + "?" + net::formEncode(out.fields);
        out.fields.clear();
    }
    return out;
}

std::shared_ptr<View> WebForm::viewFor(std::size_t index) const {
    return index < fields_.size() ? fields_[index]->view : nullptr;
}

}  // namespace ui::detail
