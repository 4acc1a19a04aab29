#pragma once
// The server's acts and ops, as the server spells them, in one place. Each
// record's operations add their ops below under the record's name.

#include <string_view>

namespace QivApi::act {

inline constexpr std::string_view login = "login";
inline constexpr std::string_view member_pwd = "member_pwd";
inline constexpr std::string_view member_index = "member_index";
inline constexpr std::string_view friends_home_page = "friends_home_page";
inline constexpr std::string_view goods = "goods";
inline constexpr std::string_view paintings = "paintings";
inline constexpr std::string_view videos = "videos";
inline constexpr std::string_view art_clothes = "art_clothes";
inline constexpr std::string_view exhibition = "exhibition";
inline constexpr std::string_view vrexhibition = "vrexhibition";
inline constexpr std::string_view home_page = "home_page";
inline constexpr std::string_view goods_class = "goods_class";
inline constexpr std::string_view system = "system";
inline constexpr std::string_view area = "area";
inline constexpr std::string_view member_cart = "member_cart";
inline constexpr std::string_view member_buy = "member_buy";
inline constexpr std::string_view member_order = "member_order";
inline constexpr std::string_view member_sell_order = "member_sell_order";
inline constexpr std::string_view member_payment = "member_payment";
inline constexpr std::string_view member_dorlo = "member_dorlo";
inline constexpr std::string_view member_favorites = "member_favorites";
inline constexpr std::string_view member_address = "member_address";
inline constexpr std::string_view member_onsell = "member_onsell";
inline constexpr std::string_view liveshow = "liveshow";

}  // namespace QivApi::act

namespace QivApi::op {

// MemberModel
inline constexpr std::string_view update_cid = "update_cid";

}  // namespace QivApi::op
