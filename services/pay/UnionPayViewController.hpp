#pragma once
// The UnionPay library's own payment screen: the transaction being paid and
// its state, shown while the member pays.

#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace ui {
class Label;
}

namespace pay {

class UnionPayViewController : public ui::ViewController {
public:
    void initWithTransactionNumber(std::string tn);
    const std::string& transactionNumber() const { return tn_; }

    void viewDidLoad() override;

private:
    std::string tn_;
};

}  // namespace pay
