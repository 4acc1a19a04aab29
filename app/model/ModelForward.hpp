#pragma once
// The record classes, declared together: they nest one another in both
// directions (a member's works are goods, a goods item names its seller as a
// member), so headers name each other through this file and include the full
// class only where they build its table.
//
// record class          one record is                              nests
// MemberModel           a member, signed in or any other           Member, Goods, Activity,
//                                                                  Evaluation, SnsTracelog, SnsComment
// GoodsModel            a goods item; a goods line of an order      Goods, Member, Spec, Evaluation
// SystemModel           the app's version and share links          -
// GoodsClassModel       a node of the goods class tree             GoodsClass
// ActivityModel         an exhibition                              -
// GoodsExhibitionModel  a goods item shown in an exhibition        -
// EvaluationModel       an evaluation of goods, or a reply         Member, Evaluation
// SnsFriendModel        a follow relation                          -
// SnsTracelogModel      an art-circle post                         Member, Goods, SnsComment
// SnsCommentModel       a comment on a post                        Member, SnsTracelog, SnsComment
// LiveShowModel         a live room                                Member
// FavoritesModel        a favorite goods item                      -
// CartModel             a cart line                                Spec, Seller, Goods
// StoreModel            one store's lines in cart and preview      Cart, Store
// SpecModel             a goods specification                      -
// OrderModel            an order; the answers of the buying steps  Goods, Order, Store, Address
// RefundReturnModel     a refund or return request                 Spec, Goods
// PaymentModel          a payment method or prepared payment       -
// VoucherModel          a voucher                                  -
// MbFeedbackModel       a feedback message                         -
// AddressModel          a delivery address                         -
// SellerModel           a seller                                   -
// HomeModel             the home page's sections                   Activity, Article, Member, Goods
// ArticleModel          a bulletin                                 -
// VrExhibitionModel     a VR exhibition                            -
// AreaModel             a province, city or district               -
// PublishModel          the seller's counts of goods on sale       -
// GiftModel             a live-room gift                           -
// MessageModel          an entry of the messages hub               -
//
// Records are held by reference; a nested record never points back to its
// holder, so nesting forms trees.

#include <memory>
#include <vector>

class BaseModel;

#define KOVI_DECLARE_RECORD(Class)      \
    class Class;                        \
    using Class##Ptr = std::shared_ptr<Class>; \
    using Class##List = std::vector<std::shared_ptr<Class>>;

KOVI_DECLARE_RECORD(MemberModel)
KOVI_DECLARE_RECORD(GoodsModel)
KOVI_DECLARE_RECORD(SystemModel)
KOVI_DECLARE_RECORD(GoodsClassModel)
KOVI_DECLARE_RECORD(ActivityModel)
KOVI_DECLARE_RECORD(GoodsExhibitionModel)
KOVI_DECLARE_RECORD(EvaluationModel)
KOVI_DECLARE_RECORD(SnsFriendModel)
KOVI_DECLARE_RECORD(SnsTracelogModel)
KOVI_DECLARE_RECORD(SnsCommentModel)
KOVI_DECLARE_RECORD(LiveShowModel)
KOVI_DECLARE_RECORD(FavoritesModel)
KOVI_DECLARE_RECORD(CartModel)
KOVI_DECLARE_RECORD(StoreModel)
KOVI_DECLARE_RECORD(SpecModel)
KOVI_DECLARE_RECORD(OrderModel)
KOVI_DECLARE_RECORD(RefundReturnModel)
KOVI_DECLARE_RECORD(PaymentModel)
KOVI_DECLARE_RECORD(VoucherModel)
KOVI_DECLARE_RECORD(MbFeedbackModel)
KOVI_DECLARE_RECORD(AddressModel)
KOVI_DECLARE_RECORD(SellerModel)
KOVI_DECLARE_RECORD(HomeModel)
KOVI_DECLARE_RECORD(ArticleModel)
KOVI_DECLARE_RECORD(VrExhibitionModel)
KOVI_DECLARE_RECORD(AreaModel)
KOVI_DECLARE_RECORD(PublishModel)
KOVI_DECLARE_RECORD(GiftModel)
KOVI_DECLARE_RECORD(MessageModel)

#undef KOVI_DECLARE_RECORD
