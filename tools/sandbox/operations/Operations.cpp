/*
 * Fills the one registry it is given by calling each screen's add function once, in a fixed order.
 * A new screen's function has to be declared in Operations.hpp and called here as well, or
 * addAllOperations leaves its operations out of the registry.
 */
#include "tools/sandbox/operations/Operations.hpp"

namespace sandbox {

void addAllOperations(Registry& registry) {
    addAccountOperations(registry);
    addMemberOperations(registry);
    addGoodsOperations(registry);
    addLiveOperations(registry);
    addProfileOperations(registry);
    addHomeOperations(registry);
    addDetailOperations(registry);
    addSearchOperations(registry);
    addEvaluationOperations(registry);
    addWalletOperations(registry);
    addCheckoutOperations(registry);
    addPaymentOperations(registry);
    addExhibitionOperations(registry);
    addFavoritesOperations(registry);
    addOrderOperations(registry);
    addRefundOperations(registry);
    addAddressOperations(registry);
    addFeedOperations(registry);
    addOnSaleOperations(registry);
    addMemberPageOperations(registry);
    addMemberSeriesOperations(registry);
    addNewsOperations(registry);
}

}  // namespace sandbox
