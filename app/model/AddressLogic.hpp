#pragma once
// The record check of an address: an area_name, and an address_id above 0.

#include "app/model/BaseLogic.hpp"
#include "app/model/ModelForward.hpp"

class AddressLogic : public BaseLogic {
public:
    static bool checkAddressModel(const AddressModelPtr& address);
};
