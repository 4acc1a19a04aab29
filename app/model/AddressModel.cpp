#include "app/model/AddressModel.hpp"

#include "app/QivCore/QivApi.hpp"

KOVI_RECORD_FIELDS(AddressModel, address_id, member_id, true_name, area_id, area_name, city_id, province_id,
                   province_name, city_name, area_info, address, tel_phone, mob_phone, is_default, dlyp_id,
                   area, street, reciver_name, post_code)

namespace {

using QivApi::act::member_address;

base::Value keyOnly(const std::string& key) {
    base::Value paras = base::Value::object();
    paras["key"] = key;
    return paras;
}

base::Value keyAndAddressId(const std::string& key, int address_id) {
    base::Value paras = keyOnly(key);
    paras["address_id"] = paramInt(address_id);
    return paras;
}

// The editable fields in the order the server reads them; the mark of the
// default address, the owner and the server's own fields never travel.
void putAddressFields(base::Value& paras, const std::string& key, const AddressModel& a) {
    paras["area_id"] = paramInt(a.area_id);
    paras["true_name"] = a.true_name;
    paras["key"] = key;
    paras["area_name"] = a.area_name;
    paras["city_id"] = paramInt(a.city_id);
    paras["city_name"] = a.city_name;
    paras["province_id"] = paramInt(a.province_id);
    paras["province_name"] = a.province_name;
    paras["area_info"] = a.area_info;
    paras["address"] = a.address;
    paras["tel_phone"] = a.tel_phone;
    paras["mob_phone"] = a.mob_phone;
    paras["post_code"] = a.post_code;
}

// A missing address sends the fields of an empty one rather than crashing.
const AddressModel& orEmpty(const AddressModelPtr& address) {
    static const AddressModelPtr empty = makeRecord<AddressModel>();
    return address ? *address : *empty;
}

}  // namespace

void AddressModel::address_listWithKey(const std::string& key, QivStartBlock startBlock,
                                       QivListBlock<AddressModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_address, QivApi::op::address_list, keyOnly(key), std::move(startBlock),
                       QivOperation::listOf<AddressModel>(std::move(successBlock)), std::move(faileBlock));
}

void AddressModel::address_addWithkey(const std::string& key, const AddressModelPtr& address,
                                      QivStartBlock startBlock, QivRecordBlock<AddressModel> successBlock,
                                      QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    putAddressFields(paras, key, orEmpty(address));
    QivOperation::POST(member_address, QivApi::op::address_add, paras, std::move(startBlock),
                       QivOperation::recordOf<AddressModel>(std::move(successBlock)), std::move(faileBlock));
}

void AddressModel::editAddressWithkey(const std::string& key, const AddressModelPtr& address,
                                      QivStartBlock startBlock, QivRecordBlock<AddressModel> successBlock,
                                      QivFaileBlock faileBlock) {
    const AddressModel& a = orEmpty(address);
    base::Value paras = base::Value::object();
    paras["address_id"] = paramInt(a.address_id);
    putAddressFields(paras, key, a);
    QivOperation::POST(member_address, QivApi::op::address_edit, paras, std::move(startBlock),
                       QivOperation::recordOf<AddressModel>(std::move(successBlock)), std::move(faileBlock));
}

void AddressModel::address_delWithKey(const std::string& key, int address_id, QivStartBlock startBlock,
                                      QivTextBlock successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_address, QivApi::op::address_del, keyAndAddressId(key, address_id),
                       std::move(startBlock), QivOperation::fixedText("删除成功", std::move(successBlock)),
                       std::move(faileBlock));
}

void AddressModel::address_infoWithKey(const std::string& key, int address_id, QivStartBlock startBlock,
                                       QivRecordBlock<AddressModel> successBlock, QivFaileBlock faileBlock) {
    QivOperation::POST(member_address, QivApi::op::address_info, keyAndAddressId(key, address_id),
                       std::move(startBlock), QivOperation::recordOf<AddressModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void AddressModel::area_listWithkey(const std::string& key, int area_id, QivStartBlock startBlock,
                                    QivListBlock<AddressModel> successBlock, QivFaileBlock faileBlock) {
    base::Value paras = base::Value::object();
    paras["area_id"] = paramInt(area_id);
    paras["key"] = key;
    QivOperation::POST(member_address, QivApi::op::area_list, paras, std::move(startBlock),
                       QivOperation::listOf<AddressModel>(std::move(successBlock)), std::move(faileBlock));
}

void AddressModel::modify_defaut_addressWithKey(const std::string& key, int address_id,
                                                QivStartBlock startBlock,
                                                QivRecordBlock<AddressModel> successBlock,
                                                QivFaileBlock faileBlock) {
    QivOperation::POST(member_address, QivApi::op::modify_defaut_address, keyAndAddressId(key, address_id),
                       std::move(startBlock), QivOperation::recordOf<AddressModel>(std::move(successBlock)),
                       std::move(faileBlock));
}

void AddressModel::member_default_addressWithKey(const std::string& key, QivStartBlock startBlock,
                                                 QivRecordBlock<AddressModel> successBlock,
                                                 QivFaileBlock faileBlock) {
    QivOperation::POST(member_address, QivApi::op::member_default_address, keyOnly(key),
                       std::move(startBlock), QivOperation::recordOf<AddressModel>(std::move(successBlock)),
                       std::move(faileBlock));
}
