#pragma once
// The earlier native forms for publishing: a painting ("编辑绘画详情") and a
// video ("发布影像详情"). They lay out labelled fields and a class row and send
// nothing; the back button leaves them.

#include <memory>

#include "app/foundation/XFBaseViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

class QivPublishFormBase : public XFBaseViewController {
public:
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::TextField> nameField;
    std::shared_ptr<ui::TextField> heightField;
    std::shared_ptr<ui::TextField> widthField;
    std::shared_ptr<ui::TextField> textureField;
    std::shared_ptr<ui::TextView> jianjieField;
    std::shared_ptr<ui::TextField> dayField;
    std::shared_ptr<ui::TextField> priceField;
    std::shared_ptr<ui::Label> typeLabel;
    // The grey panel holding the rows.
    std::shared_ptr<ui::View> container;

protected:
    // Background, title, back button and the scroll view with its panel.
    void beginForm(const gfx::Color& background, const char* title);
    void label(double y, const char* text, double x = 10, double width = 100);
    void rule(double y);
    std::shared_ptr<ui::TextField> field(const gfx::Rect& frame);
    std::shared_ptr<ui::TextView> textArea(const gfx::Rect& frame);
    // The class row at `y`, and the panel ending under it.
    void classRow(double y);
};

class QivPublishDrawViewController : public QivPublishFormBase {
protected:
    void createEvents() override;
};
