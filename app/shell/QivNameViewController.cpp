#include "app/shell/QivNameViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"
#include "platform/base/Text.hpp"
#include "platform/ui/AlertView.hpp"

std::string QivNameViewController::initialText() const {
    auto member = DataStore::getCurMember();
    return member ? member->member_nick : std::string();
}

bool QivNameViewController::accept(const std::string& text) {
    if (base::text::length(text) <= kMaxLength) return true;
    auto alert = std::make_shared<ui::AlertView>();
    alert->initWithTitle("提示", "昵称不能大于11位", {}, "确定");
    alert->show();
    return false;
}

void QivNameViewController::confirm(const std::string& text) {
    if (auto receiver = delegate.lock()) receiver->nameConfirm(text);
}
