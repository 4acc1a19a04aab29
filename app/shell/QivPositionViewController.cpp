#include "app/shell/QivPositionViewController.hpp"

#include "app/model/DataStore.hpp"
#include "app/model/MemberModel.hpp"

std::string QivPositionViewController::initialText() const {
    auto member = DataStore::getCurMember();
    return member ? member->member_career : std::string();
}

void QivPositionViewController::confirm(const std::string& text) {
    if (auto receiver = delegate.lock()) receiver->positionConfirm(text);
}
