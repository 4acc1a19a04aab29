#pragma once
// The pages around orders that are not the marketplace's API: the logistics
// service's answer to a waybill (the address of its tracking page), that
// tracking page, and the web site's evaluation page of a finished order.

#include <optional>
#include <string>

#include "tools/sandbox/Registry.hpp"

namespace sandbox {

struct OrderPage {
    int status = 200;
    std::string body;
    std::string contentType = "text/html; charset=utf-8";
    // The state changed (an evaluation was kept) and is to be saved.
    bool changed = false;
    // Where a 303 sends the browser next.
    std::string location = "";
};

// GET /applyurl?key=&com=&nu=: the tracking page's address as plain text.
// `logisticsKey` is the key the app is given for the service.
OrderPage logisticsAnswer(const Request& request, const std::string& logisticsKey);
// GET /logistics/trace?nu=: where the parcel of that waybill is.
OrderPage trackingPage(State& state, const Request& request);
// GET /wapofqiv/index.php?act=member_evaluate&op=add&order_id=&key=: the form
// (stars, text, anonymity); POST op=save with the same query sends it. A GET
// op=save with praise=0|1 is the earlier page's links.
OrderPage evaluationPage(State& state, const Request& request, const Services& services);

}  // namespace sandbox
