#include "app/widgets/AutoSizeLabel.hpp"

#include "platform/gfx/TextLayout.hpp"

AutoSizeLabel::~AutoSizeLabel() {
    if (isBindKVO_) removeKVO();
}

void AutoSizeLabel::addKVO() {
    frameObservers().add([this](const gfx::Rect&, const gfx::Rect&) { autosize(); }, this);
    textObservers().add([this](const std::string&, const std::string&) { autosize(); }, this);
}

void AutoSizeLabel::removeKVO() {
    frameObservers().removeAll(this);
    textObservers().removeAll(this);
}

void AutoSizeLabel::autosize() {
    if (!isBindKVO_) {
        addKVO();
        isBindKVO_ = true;
    }
    setNumberOfLines(0);
    setAutoresizesSubviews(false);
    setLineBreakMode(gfx::LineBreakMode::CharWrap);
    auto f = frame();
    gfx::ParagraphStyle style;
    style.lineBreakMode = gfx::LineBreakMode::CharWrap;
    double height = gfx::boundingRect(text(), font(), {f.width(), 20000}, style).height();
    // Only a real change sets the frame, so the frame observation does not set itself off.
    if (f.width() != oldCG_.width() || height != oldCG_.height()) {
        oldCG_ = {f.origin.x, f.origin.y, f.width(), height};
        setFrame(oldCG_);
    }
}
