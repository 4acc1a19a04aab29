#pragma once
// A member's delivery address, also an order's receiver and one entry of the
// region picker (where only area_id and area_name matter). The class holds the
// address book's server operations.

#include <string>

#include "app/QivCore/BaseModel.hpp"
#include "app/QivCore/QivOperation.hpp"
#include "app/model/ModelForward.hpp"

class AddressModel : public BaseModel {
  public:
    int address_id = 0;
    int member_id = 0;
    std::string true_name;
    int area_id = 0;
    std::string area_name;
    int city_id = 0;
    int province_id = 0;
    std::string province_name;
    std::string city_name;
    // Province, city and district names run together.
    std::string area_info;
    std::string address;
    std::string tel_phone;
    std::string mob_phone;
    int is_default = 0;
    int dlyp_id = 0;
    std::string area;
    std::string street;
    std::string reciver_name;
    std::string post_code;

    KOVI_RECORD_CLASS(AddressModel)

    // The one number shown beside an address: the mobile, else the fixed line.
    const std::string& shownPhone() const { return mob_phone.empty() ? tel_phone : mob_phone; }

    static void address_listWithKey(const std::string& key, QivStartBlock startBlock,
                                    QivListBlock<AddressModel> successBlock, QivFaileBlock faileBlock);
    static void address_addWithkey(const std::string& key, const AddressModelPtr& address,
                                   QivStartBlock startBlock, QivRecordBlock<AddressModel> successBlock,
                                   QivFaileBlock faileBlock);
    static void editAddressWithkey(const std::string& key, const AddressModelPtr& address,
                                   QivStartBlock startBlock, QivRecordBlock<AddressModel> successBlock,
                                   QivFaileBlock faileBlock);
    static void address_delWithKey(const std::string& key, int address_id, QivStartBlock startBlock,
                                   QivTextBlock successBlock, QivFaileBlock faileBlock);
    static void address_infoWithKey(const std::string& key, int address_id, QivStartBlock startBlock,
                                    QivRecordBlock<AddressModel> successBlock, QivFaileBlock faileBlock);
    // The children of a region (0: the provinces), each an address with only
    // area_id and area_name set.
    static void area_listWithkey(const std::string& key, int area_id, QivStartBlock startBlock,
                                 QivListBlock<AddressModel> successBlock, QivFaileBlock faileBlock);
    // Makes the address the member's default.
    static void modify_defaut_addressWithKey(const std::string& key, int address_id, QivStartBlock startBlock,
                                             QivRecordBlock<AddressModel> successBlock,
                                             QivFaileBlock faileBlock);
    static void member_default_addressWithKey(const std::string& key, QivStartBlock startBlock,
                                              QivRecordBlock<AddressModel> successBlock,
                                              QivFaileBlock faileBlock);
};
