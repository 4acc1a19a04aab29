// Records read from a reply are filled without init(), so a new record of every
// class must already hold the defaults init() gives.

#include <gtest/gtest.h>

#include "app/model/ActivityModel.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/AreaModel.hpp"
#include "app/model/CapCitiesGroup.hpp"
#include "app/model/CartModel.hpp"
#include "app/model/EvaluationModel.hpp"
#include "app/model/FavoritesModel.hpp"
#include "app/model/GiftModel.hpp"
#include "app/model/GoodsClassModel.hpp"
#include "app/model/GoodsExhibitionModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/LiveShowModel.hpp"
#include "app/model/MemberModel.hpp"
#include "app/model/OrderModel.hpp"
#include "app/model/PaymentModel.hpp"
#include "app/model/PublishModel.hpp"
#include "app/model/RefundReturnModel.hpp"
#include "app/model/SellerModel.hpp"
#include "app/model/SnsCommentModel.hpp"
#include "app/model/SnsFriendModel.hpp"
#include "app/model/SnsTracelogModel.hpp"
#include "app/model/SpecModel.hpp"
#include "app/model/StoreModel.hpp"
#include "app/model/SystemModel.hpp"
#include "app/model/VoucherModel.hpp"

namespace {

// The fixture is empty on purpose: it only carries the type parameter, so that each class gets its
// own instance of the test and a failure names the class.
template <class T>
class RecordDefaultsTest : public ::testing::Test {};

using RecordClasses =
    ::testing::Types<ActivityModel, AddressModel, AreaModel, CapCitiesGroup, CartModel, EvaluationModel,
                     FavoritesModel, GiftModel, GoodsClassModel, GoodsExhibitionModel, GoodsModel,
                     LiveShowModel, MemberModel, OrderModel, PaymentModel, PublishModel, RefundReturnModel,
                     SellerModel, SnsCommentModel, SnsFriendModel, SnsTracelogModel, SpecModel, StoreModel,
                     SystemModel, VoucherModel>;
// A class added to RecordClasses is covered with no further code, but it must be default
// constructible, have init() and be accepted by record::objectData().
TYPED_TEST_SUITE(RecordDefaultsTest, RecordClasses);

TYPED_TEST(RecordDefaultsTest, NewRecordHoldsTheDefaultsInitGives) {
    // Made as makeRecord makes them.
    auto fresh = std::make_shared<TypeParam>();
    auto reset = std::make_shared<TypeParam>();
    // Only this second object runs init(). A member whose initializer says 0 while init() assigns
    // 1 would differ between the two.
    reset->init();
    // The whole data of both objects is compared, so a new field that objectData() reports needs
    // no line of its own here.
    EXPECT_EQ(record::objectData(*fresh), record::objectData(*reset));
}

}  // namespace
