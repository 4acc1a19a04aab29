/*
 * Builds the field table of the order record and sends the requests about orders. Most operations
 * collect their parameters in a value object, post it through QivOperation, and wrap the success
 * block in an adapter that turns the reply into text, one record or a list. The waybill query
 * takes another path: it is a GET through QivNetWorker to the logistics host, and the body that
 * comes back has to pass as a single web address before the caller gets it.
 */
#include "app/model/OrderModel.hpp"

#include "app/QivCore/QivApi.hpp"
#include "app/QivCore/QivNetWorker.hpp"
#include "app/foundation/QivConfig.hpp"
#include "app/model/AddressModel.hpp"
#include "app/model/GoodsModel.hpp"
#include "app/model/StoreModel.hpp"
#include "platform/base/Text.hpp"
#include "platform/net/UrlEncoding.hpp"

// Each name must match a member of the class letter for letter, spellings such as finnshed_time
// and reciver_name included, so renaming a member means changing this list too.
KOVI_RECORD_FIELDS(OrderModel, order_id, order_sn, pay_sn, store_id, store_name, buyer_id, buyer_name,
                   buyer_email, add_time, payment_code, payment_time, finnshed_time, goods_amount,
                   order_amount, rcb_amount, pd_amount, shipping_fee, evaluation_state, order_state,
                   refund_state, lock_state, delete_state, refund_amount, delay_time, order_from,
                   shipping_code, extend_order_goods, goods_list, goods_count, extend_order_common,
                   reciver_info, reciver_name, state_desc, payment_name, api_pay_amount, order_goods_num,
                   store_cart_list, address_info, available_predeposit, freight_hash, member_nick)

namespace {

using QivApi::act::member_order;

// Shared start of the requests about one order. The object is returned by value, so a caller can
// add its own fields, as member_evaluation_addWithkey does with the comment, without affecting
// another request.
base::Value keyAndOrderId(const std::string& key, int order_id) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["order_id"] = paramInt(order_id);
    return paras;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    // Keeps s[i] within range in the loop below; an empty s ends here for any non-empty prefix.
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        // Folds ASCII letters only, whatever the locale: 'H' is 72, and 72 - 65 + 97 gives 104,
        // 'h'.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Compares plain characters instead of calling std::isspace, which depends on the locale and is
// undefined for negative char values such as the bytes of UTF-8 text.
bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

void OrderModel::member_deleteWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::member_delete, keyAndOrderId(key, order_id),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void OrderModel::member_order_infoWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                          QivRecordBlock<OrderModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::member_order_info, keyAndOrderId(key, order_id),
                       std::move(startBlock), QivOperation::recordOf<OrderModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void OrderModel::order_listWithkey(const std::string& key, int order_state, int curpage,
                                   QivStartBlock startBlock, QivListBlock<OrderModel> successBlock,
                                   QivFaileBlock faileBlock) {
    // Holds no order_id, so keyAndOrderId does not fit here. The state and the page number are
    // sent as given, and the caller keeps count of the page.
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["order_state"] = paramInt(order_state);
    paras["curpage"] = paramInt(curpage);
    QivOperation::POST(member_order, QivApi::op::order_list, paras, std::move(startBlock),
                       QivOperation::listOf<OrderModel>(std::move(successBlock)), std::move(faileBlock));
}

void OrderModel::order_cancelWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                     QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::order_cancel, keyAndOrderId(key, order_id),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void OrderModel::order_receiveWithkey(const std::string& key, int order_id, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_order, QivApi::op::order_receive, keyAndOrderId(key, order_id),
                       std::move(startBlock), QivOperation::datasText(std::move(successBlock)),
                       std::move(faileBlock));
}

void OrderModel::member_evaluation_addWithkey(const std::string& key, int order_id,
                                              const std::string& comment, QivStartBlock startBlock,
                                              QivTextBlock successBlock, QivFaileBlock faileBlock) {
    base::Value paras = keyAndOrderId(key, order_id);
    paras["comment"] = comment;
    QivOperation::POST(member_order, QivApi::op::member_evaluation_add, paras, std::move(startBlock),
                       QivOperation::datasText(std::move(successBlock)), std::move(faileBlock));
}

// Belongs to the buying steps, so it posts to member_buy rather than member_order, and its reply
// is read as a StoreModel, not as an order.
void OrderModel::change_addressWithKey(const std::string& key, const std::string& freight_hash, int city_id,
                                       int area_id, QivStartBlock startBlock,
                                       QivRecordBlock<StoreModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    paras["city_id"] = paramInt(city_id);
    paras["freight_hash"] = freight_hash;
    paras["area_id"] = paramInt(area_id);
    QivOperation::POST(QivApi::act::member_buy, QivApi::op::change_address, paras, std::move(startBlock),
                       QivOperation::recordOf<StoreModel>(std::move(successBlock)), std::move(faileBlock));
}

// The host is joined directly to a path that begins with a slash, so its configured value must not
// end in one. kCourier is inserted as it is and must therefore stay free of characters with a
// meaning in a URL.
std::string OrderModel::trackingUrl(std::string_view shipping_code) {
    const auto& config = QivConfig::shared();
    // Each value is encoded on its own, so a waybill holding "&" or "#" cannot
    // add parameters or cut the address short.
    return config.logisticsHost() + "/applyurl?key=" + net::percentEncode(config.value("logistics_key")) +
           "&com=" + std::string(kCourier) + "&nu=" + net::percentEncode(shipping_code);
}

// Trims the blanks around the body, then accepts it only if it starts with http or https, has
// something after the scheme and holds no blank inside. Anything else, an empty body included,
// gives nullopt.
std::optional<std::string> OrderModel::trackingPageAddress(std::string_view body) {
    // Has to be tested separately, since the character loop further down lets all bytes from 0x80
    // up pass.
    if (!base::text::isValidUtf8(body)) return std::nullopt;
    while (!body.empty() && isAsciiBlank(body.front())) body.remove_prefix(1);
    while (!body.empty() && isAsciiBlank(body.back())) body.remove_suffix(1);
    // The length of the matched scheme, 8 or 7, with 0 standing for no match.
    std::size_t schemeEnd = startsWithNoCase(body, "https://")  ? 8
                            : startsWithNoCase(body, "http://") ? 7
                                                                : 0;
    if (schemeEnd == 0 || body.size() == schemeEnd) return std::nullopt;
    // The cast matters where char is signed: a UTF-8 byte such as 0xE4 would otherwise be
    // negative, count as below 0x20 and get the address refused.
    for (char c : body) {
        // A blank or control character inside means this is not one address.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return std::nullopt;
    }
    // Copies the trimmed part, because the view points into the caller's buffer.
    return std::string(body);
}

// faileBlock is copied into both handlers, since either a bad body or a transport error may need
// it; successBlock has one user and is moved.
void OrderModel::kuaidiWithshipping_code(const std::string& shipping_code, QivStartBlock startBlock,
                                         QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivNetWorker::GET(
        trackingUrl(shipping_code), std::move(startBlock),
        [successBlock = std::move(successBlock), faileBlock](const std::string& data) {
            // A completed request is not yet a success: the body may be an error text or a page
            // instead of an address.
            if (auto address = trackingPageAddress(data)) {
                successBlock(*address);
            } else {
                // Carries its own code, kBadTrackingReply, so callers can tell an unusable answer
                // from a transport error.
                faileBlock({std::string(kBadTrackingText), kBadTrackingReply});
            }
        },
        [faileBlock](const net::HttpError& error) { faileBlock(QivOperation::transportError(error)); });
}
