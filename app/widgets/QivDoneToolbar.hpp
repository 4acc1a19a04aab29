#pragma once
// The bar over the keyboard of the pages with text boxes: a "完成" at the
// right that puts away whatever keyboard shows under `root`.

#include <memory>

#include "platform/ui/Button.hpp"
#include "platform/ui/View.hpp"

class QivDoneToolbar : public ui::View {
public:
    static constexpr double kHeight = 50;

    static std::shared_ptr<QivDoneToolbar> make(double width, const std::shared_ptr<ui::View>& root);
    // The action of "完成".
    void textFieldDone();

    std::shared_ptr<ui::Button> doneButton;

private:
    std::weak_ptr<ui::View> root_;
};
