#pragma once
// A label that keeps its height fitted to its text (character wrapping, any
// number of lines) once it has fitted itself the first time: from then on a
// new text or frame fits it again.

#include "platform/ui/Label.hpp"

class AutoSizeLabel : public ui::Label {
public:
    ~AutoSizeLabel() override;

    void autosize();
    void addKVO();
    void removeKVO();

    bool isBindKVO() const { return isBindKVO_; }
    const gfx::Rect& oldCG() const { return oldCG_; }

private:
    bool isBindKVO_ = false;
    gfx::Rect oldCG_;
};
