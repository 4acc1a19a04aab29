/*
 * Holds the request vocabulary as compile-time texts in two namespaces, act for the first part of
 * a request and op for the second. A caller picks one from each and passes them to
 * BaseModel::GenerateUrl: act::goods_class with op::goods_class gives
 * api?act=goods_class&op=goods_class. Both parameters there are std::string_view, so swapped
 * arguments still compile, and the namespace written at the call is what shows the mistake. Each
 * constant is named exactly like its text, register_ apart. The constants are not tied to one
 * another: the caller has to know which op goes with which act.
 */
#pragma once
// The server's acts and ops, as the server spells them, in one place. Each
// record's operations add their ops below under the record's name.

#include <string_view>

namespace QivApi::act {

// inline gives the whole program one object per constant however many sources include the header,
// and constexpr fixes it at build time, so there is no start-up order to mind. The view points at
// a string literal, which lives as long as the program, so a copy of the view may be kept without
// making a std::string. A mistyped constant name stops the build, while a mistyped text compiles
// and goes out as typed.
inline constexpr std::string_view login = "login";
inline constexpr std::string_view member_pwd = "member_pwd";
inline constexpr std::string_view member_index = "member_index";
// Easily confused with the act home_page and the op friends_home; the three are separate texts.
inline constexpr std::string_view friends_home_page = "friends_home_page";
inline constexpr std::string_view goods = "goods";
inline constexpr std::string_view paintings = "paintings";
inline constexpr std::string_view videos = "videos";
inline constexpr std::string_view art_clothes = "art_clothes";
inline constexpr std::string_view exhibition = "exhibition";
inline constexpr std::string_view vrexhibition = "vrexhibition";
// Also the name of an op. With using-directives for both namespaces an unqualified home_page is
// ambiguous and does not compile, so write act::home_page or op::home_page.
inline constexpr std::string_view home_page = "home_page";
// The other name that both namespaces hold, so it needs its prefix too. The two texts are equal,
// so here alongside op::goods_class a swap of the arguments would not change the address.
inline constexpr std::string_view goods_class = "goods_class";
// The C library has a global function of this name. Inside the namespace the constant hides it,
// but a using-directive at global scope makes the plain name ambiguous, so keep the act:: prefix.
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
// POSIX declares a global function index in <strings.h>, so keep the op:: prefix wherever that
// header may come in, even indirectly. The text names no subject of its own; the act beside it has
// to.
inline constexpr std::string_view index = "index";
// "register" is a keyword here.
inline constexpr std::string_view register_ = "register";
// Spelled with "regist", not "register", and written as one word. This and the next three are four
// separate ops with similar names, so choose by the whole name.
inline constexpr std::string_view registidentifycode = "registidentifycode";
inline constexpr std::string_view forgetidentifycode = "forgetidentifycode";
inline constexpr std::string_view identifycode = "identifycode";
// The one text of these four with capitals. Percent-encoding leaves letters and their case alone,
// so it would not even out a difference in case.
inline constexpr std::string_view checkIdentifyCode = "checkIdentifyCode";
inline constexpr std::string_view third_party_login = "third_party_login";
// The word is written in full here but as "pwd" in forget_pwd, modify_pwd, set_paypwd and
// check_paypwd, so a search of the sources for one spelling misses the others.
inline constexpr std::string_view find_password = "find_password";
inline constexpr std::string_view forget_pwd = "forget_pwd";
inline constexpr std::string_view member_info = "member_info";
inline constexpr std::string_view member_info_add = "member_info_add";
inline constexpr std::string_view member_feedback = "member_feedback";
inline constexpr std::string_view modify_pwd = "modify_pwd";
inline constexpr std::string_view set_paypwd = "set_paypwd";
inline constexpr std::string_view check_paypwd = "check_paypwd";
inline constexpr std::string_view pd_cash_add = "pd_cash_add";
inline constexpr std::string_view member_buy_videos = "member_buy_videos";
inline constexpr std::string_view getSellerInfo = "getSellerInfo";
inline constexpr std::string_view gethxavatar = "gethxavatar";
inline constexpr std::string_view dorlo_tixian = "dorlo_tixian";
inline constexpr std::string_view dorlo_exchange = "dorlo_exchange";
// Starts with a capital, unlike the rest of this group; lowering it to match would send a
// different op.
inline constexpr std::string_view GivingGift = "GivingGift";

// Goods, goods classes, exhibitions, evaluations
inline constexpr std::string_view goods_info = "goods_info";
inline constexpr std::string_view paintings_info = "paintings_info";
inline constexpr std::string_view videos_info = "videos_info";
inline constexpr std::string_view art_clothes_list = "art_clothes_list";
inline constexpr std::string_view search_goods_list = "search_goods_list";
// Begins with the text of the act member_onsell but is an op, as are the next two and
// member_onsell_count. A search for the act's text finds these as well.
inline constexpr std::string_view member_onsell_paintings = "member_onsell_paintings";
inline constexpr std::string_view member_onsell_videos = "member_onsell_videos";
inline constexpr std::string_view member_onsell_clothes = "member_onsell_clothes";
inline constexpr std::string_view member_toexamine_del = "member_toexamine_del";
inline constexpr std::string_view member_toexamine_edit = "member_toexamine_edit";
inline constexpr std::string_view member_videos_edit = "member_videos_edit";
inline constexpr std::string_view member_pulloff_shelves = "member_pulloff_shelves";
inline constexpr std::string_view member_pullon_shelves = "member_pullon_shelves";
inline constexpr std::string_view member_clothes_addstorage = "member_clothes_addstorage";
inline constexpr std::string_view member_paintings_add = "member_paintings_add";
inline constexpr std::string_view member_videos_add = "member_videos_add";
inline constexpr std::string_view member_clothes_add = "member_clothes_add";
inline constexpr std::string_view upload_videos = "upload_videos";
inline constexpr std::string_view member_onsell_count = "member_onsell_count";
inline constexpr std::string_view member_download_videos = "member_download_videos";
inline constexpr std::string_view member_traces_goods = "member_traces_goods";
inline constexpr std::string_view member_attitudes = "member_attitudes";
inline constexpr std::string_view member_share = "member_share";
inline constexpr std::string_view mb_ios_version = "mb_ios_version";
// Differs from get_goods_class only by the prefix, yet the two are separate ops.
inline constexpr std::string_view goods_class = "goods_class";
inline constexpr std::string_view get_goods_class = "get_goods_class";
inline constexpr std::string_view exhibition_list = "exhibition_list";
inline constexpr std::string_view exhibition_goodslist = "exhibition_goodslist";
inline constexpr std::string_view vrexhibition_list = "vrexhibition_list";
inline constexpr std::string_view paintings_list = "paintings_list";
inline constexpr std::string_view videos_list = "videos_list";
inline constexpr std::string_view goods_evaluation = "goods_evaluation";
inline constexpr std::string_view goods_evaluation_responds = "goods_evaluation_responds";
inline constexpr std::string_view member_responds_add = "member_responds_add";

// The home page and its bulletins
inline constexpr std::string_view home_page = "home_page";
inline constexpr std::string_view notice_list_all = "notice_list_all";

// Follows, member home, art circle, live shows, favorites
inline constexpr std::string_view member_attention_list = "member_attention_list";
inline constexpr std::string_view attention_me_list = "attention_me_list";
inline constexpr std::string_view member_friends_list = "member_friends_list";
inline constexpr std::string_view member_friend_add = "member_friend_add";
inline constexpr std::string_view member_friend_del = "member_friend_del";
inline constexpr std::string_view member_new_messages = "member_new_messages";
// Plural here but singular in member_new_attention_ignore, so that text cannot be formed by adding
// "_ignore" to this one.
inline constexpr std::string_view member_new_attentions = "member_new_attentions";
inline constexpr std::string_view member_new_comments = "member_new_comments";
inline constexpr std::string_view member_new_responds = "member_new_responds";
inline constexpr std::string_view member_new_attention_ignore = "member_new_attention_ignore";
inline constexpr std::string_view member_list = "member_list";
inline constexpr std::string_view search_friends = "search_friends";
inline constexpr std::string_view member_vip_certificate = "member_vip_certificate";
inline constexpr std::string_view friends_home = "friends_home";
inline constexpr std::string_view friends_traces = "friends_traces";
inline constexpr std::string_view friends_trace_comments = "friends_trace_comments";
inline constexpr std::string_view friends_videos = "friends_videos";
inline constexpr std::string_view friends_paintings = "friends_paintings";
inline constexpr std::string_view friends_clothes = "friends_clothes";
inline constexpr std::string_view friends_exhibitions = "friends_exhibitions";
inline constexpr std::string_view member_traces = "member_traces";
// "trace" and "traces" both occur: friends_traces but member_friends_trace, member_traces_add but
// member_trace_forward. Copy the whole text rather than deriving one from another.
inline constexpr std::string_view member_friends_trace = "member_friends_trace";
inline constexpr std::string_view member_traces_add = "member_traces_add";
inline constexpr std::string_view member_traces_del = "member_traces_del";
inline constexpr std::string_view member_trace_forward = "member_trace_forward";
inline constexpr std::string_view trace_comment_add = "trace_comment_add";
// The live ops follow no single style: startshow is all lower case, its counterpart in name
// StopShow has two capitals, and update_live uses an underscore. Making them uniform would change
// what is sent.
inline constexpr std::string_view startshow = "startshow";
inline constexpr std::string_view EnterRoom = "EnterRoom";
inline constexpr std::string_view LiveHall = "LiveHall";
inline constexpr std::string_view LiveStick = "LiveStick";
inline constexpr std::string_view StopShow = "StopShow";
inline constexpr std::string_view update_live = "update_live";
inline constexpr std::string_view favorites_add = "favorites_add";
inline constexpr std::string_view favorites_del = "favorites_del";
inline constexpr std::string_view favorites_list = "favorites_list";

// Cart, stores, specifications, orders, refunds, payments, vouchers, sellers, addresses, regions
inline constexpr std::string_view cart_add = "cart_add";
inline constexpr std::string_view cart_del = "cart_del";
inline constexpr std::string_view cart_edit_quantity = "cart_edit_quantity";
inline constexpr std::string_view cart_list = "cart_list";
inline constexpr std::string_view buy_step1 = "buy_step1";
inline constexpr std::string_view buy_step2 = "buy_step2";
inline constexpr std::string_view store_edit = "store_edit";
// Its only capital is the first letter, while storeGoodslist has its capital in the middle and
// search_goods_list has none.
inline constexpr std::string_view Searchstoreslist = "Searchstoreslist";
inline constexpr std::string_view storeGoodslist = "storeGoodslist";
inline constexpr std::string_view store_info = "store_info";
inline constexpr std::string_view member_delete = "member_delete";
inline constexpr std::string_view member_order_info = "member_order_info";
inline constexpr std::string_view order_list = "order_list";
inline constexpr std::string_view order_cancel = "order_cancel";
inline constexpr std::string_view order_receive = "order_receive";
inline constexpr std::string_view member_evaluation_add = "member_evaluation_add";
inline constexpr std::string_view change_address = "change_address";
inline constexpr std::string_view address_list = "address_list";
inline constexpr std::string_view address_add = "address_add";
inline constexpr std::string_view address_edit = "address_edit";
inline constexpr std::string_view address_del = "address_del";
inline constexpr std::string_view area_list = "area_list";
// "defaut", without the "l", is what goes into the address, while member_default_address spells
// the word in full. Editing the quoted text changes the request; renaming the constant alone does
// not.
inline constexpr std::string_view modify_defaut_address = "modify_defaut_address";
inline constexpr std::string_view address_info = "address_info";
inline constexpr std::string_view member_default_address = "member_default_address";
inline constexpr std::string_view allcity = "allcity";
inline constexpr std::string_view add_refund_all = "add_refund_all";
inline constexpr std::string_view add_refund_goods = "add_refund_goods";
inline constexpr std::string_view member_refund_cancel = "member_refund_cancel";
inline constexpr std::string_view member_refund_returngoods = "member_refund_returngoods";
inline constexpr std::string_view member_refund_del = "member_refund_del";
inline constexpr std::string_view member_refund_list = "member_refund_list";
inline constexpr std::string_view payment_list = "payment_list";
inline constexpr std::string_view create_sign = "create_sign";
inline constexpr std::string_view predeposit = "predeposit";
inline constexpr std::string_view wxunifiedorder = "wxunifiedorder";
inline constexpr std::string_view unionpay = "unionpay";
inline constexpr std::string_view dorlo_add = "dorlo_add";
// "available" is written out here and cut to "ava" in the video voucher op that follows, so the
// two differ by more than the word "video".
inline constexpr std::string_view member_availablevoucher_list = "member_availablevoucher_list";
inline constexpr std::string_view member_avavideovoucher_list = "member_avavideovoucher_list";
inline constexpr std::string_view member_voucher_list = "member_voucher_list";
// The sockets API has a global function send, so this name needs its op:: prefix for the same
// reason as index.
inline constexpr std::string_view send = "send";
inline constexpr std::string_view member_refund_info = "member_refund_info";
// This and refund_receive carry no "member_" prefix, unlike member_refund_info just above.
// refund_receive is also distinct from order_receive.
inline constexpr std::string_view refund_examine = "refund_examine";
inline constexpr std::string_view refund_receive = "refund_receive";

}  // namespace QivApi::op
