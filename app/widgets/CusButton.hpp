#pragma once
// A button that carries the object it acts on (a post, a comment, an order),
// set by the cell that creates it, so one action serves every row.

#include <any>

#include "platform/ui/Button.hpp"

class CusButton : public ui::Button {
public:
    const std::any& data() const { return data_; }
    void setData(std::any data) { data_ = std::move(data); }

private:
    std::any data_;
};
