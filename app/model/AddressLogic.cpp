#include "app/model/AddressLogic.hpp"

#include "app/model/AddressModel.hpp"

bool AddressLogic::checkAddressModel(const AddressModelPtr& address) {
    return address && namedWithId(address->area_name, address->address_id, "后台传回非法AddressModel，area_name为空",
                                  "后台传回非法AddressModel，address_id必须大于0");
}
