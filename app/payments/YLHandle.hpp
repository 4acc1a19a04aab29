#pragma once
// Starts a UnionPay payment: the marketplace server issues the transaction
// number (unionpay) and the UnionPay library pays it from the caller's screen,
// telling `delegate` "success", "fail" or "cancel".

#include <memory>
#include <string>

#include "app/foundation/Money.hpp"
#include "platform/base/Callback.hpp"
#include "platform/ui/Forward.hpp"
#include "services/pay/UnionPay.hpp"

class YLHandle {
public:
    // `api_pay_amount` is sent as whole fen. A refused request shows its text
    // for 1.5 s and tells nobody. `answered` hears when the server answered:
    // true when the library was started, false when it was refused.
    static void ylHanleWithpay_sn(const std::string& pay_sn, const std::string& goods_jingle, Money api_pay_amount,
                                  const std::shared_ptr<ui::ViewController>& viewController,
                                  std::weak_ptr<pay::UnionPayDelegate> delegate,
                                  base::Callback<void(bool handedOver)> answered = {});
    // For an existing order; the server is sent an empty order_sn all the
    // same, as it knows the order by its pay_sn.
    static void ylHanleWithpay_sn(const std::string& pay_sn, const std::string& order_sn,
                                  const std::string& goods_jingle, Money api_pay_amount,
                                  const std::shared_ptr<ui::ViewController>& viewController,
                                  std::weak_ptr<pay::UnionPayDelegate> delegate,
                                  base::Callback<void(bool handedOver)> answered = {});

    // Starts the library with a transaction number the server issued, from
    // `viewController`; `delegate` hears how it ended.
    static void start(const std::string& tn, const std::shared_ptr<ui::ViewController>& viewController,
                      std::weak_ptr<pay::UnionPayDelegate> delegate);
};
