#pragma once
// `sandbox --ship ORDER_SN [--waybill CODE]`: ships a paid order as its seller
// would, for a person trying the app alone. It signs in to the running
// sandbox as the order's seller with the sample password and sends the
// seller's own request, so the server checks it like any other.

#include <filesystem>
#include <string>

namespace sandbox {

struct ShipOptions {
    std::filesystem::path seedDir;
    std::filesystem::path stateFile;
    int port = 0;
    std::string orderSn;
    // Empty: one made from the order number.
    std::string waybill;
    std::string samplePassword;
};

// The process's exit status; what happened is written to the standard streams.
int shipCommand(const ShipOptions& options);

}  // namespace sandbox
