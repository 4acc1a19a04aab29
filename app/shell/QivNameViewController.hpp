#pragma once
// The nickname editor: at most 11 characters (UTF-16 units).

#include <memory>
#include <string>

#include "app/shell/QivTextEditorViewController.hpp"

class QivNameViewControllerDelegate {
public:
    virtual ~QivNameViewControllerDelegate() = default;
    virtual void nameConfirm(const std::string& name) = 0;
};

class QivNameViewController : public QivTextEditorViewController {
public:
    static constexpr std::size_t kMaxLength = 11;

    std::weak_ptr<QivNameViewControllerDelegate> delegate;

protected:
    std::string editorTitle() const override { return "名称"; }
    std::string placeholder() const override { return "请输入名称"; }
    std::string initialText() const override;
    bool accept(const std::string& text) override;
    void confirm(const std::string& text) override;
};
