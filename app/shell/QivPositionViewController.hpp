#pragma once
// The profession editor ("职业"): any text.

#include <memory>
#include <string>

#include "app/shell/QivTextEditorViewController.hpp"

class QivPositionViewControllerDelegate {
public:
    virtual ~QivPositionViewControllerDelegate() = default;
    virtual void positionConfirm(const std::string& position) = 0;
};

class QivPositionViewController : public QivTextEditorViewController {
public:
    std::weak_ptr<QivPositionViewControllerDelegate> delegate;

protected:
    std::string editorTitle() const override { return "职业"; }
    std::string placeholder() const override { return "请输入职业"; }
    std::string initialText() const override;
    void confirm(const std::string& text) override;
};
