#pragma once
// Every operation the sandbox serves. A screen's operations are one function
// in a file of their own; Operations.cpp calls each.

#include "tools/sandbox/Registry.hpp"

namespace sandbox {

void addAccountOperations(Registry& registry);
void addMemberOperations(Registry& registry);
void addGoodsOperations(Registry& registry);
void addLiveOperations(Registry& registry);
void addProfileOperations(Registry& registry);
void addHomeOperations(Registry& registry);
void addDetailOperations(Registry& registry);
void addSearchOperations(Registry& registry);
void addEvaluationOperations(Registry& registry);
void addWalletOperations(Registry& registry);
void addCheckoutOperations(Registry& registry);
void addPaymentOperations(Registry& registry);
void addExhibitionOperations(Registry& registry);
void addFavoritesOperations(Registry& registry);
void addOrderOperations(Registry& registry);
void addRefundOperations(Registry& registry);
void addAddressOperations(Registry& registry);
void addFeedOperations(Registry& registry);
void addOnSaleOperations(Registry& registry);
void addMemberPageOperations(Registry& registry);
void addMemberSeriesOperations(Registry& registry);
void addNewsOperations(Registry& registry);

void addAllOperations(Registry& registry);

// The folder under the data folder where live shows' ingests keep their files;
// whatever is in it when the sandbox starts was left by one that was killed.
inline constexpr const char* kIngestFolder = "rtmp";

// The posts of shows still live when the sandbox last stopped turn to ended
// ones: no show outlives its run. Whether any did.
bool endShowsOfEarlierRuns(State& state);

}  // namespace sandbox
