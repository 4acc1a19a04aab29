// The libFuzzer side of one fuzz target; KOVI_FUZZ_ENTRY names its entry.

#include <string>

#include "platform/base/Log.hpp"
#include "tools/fuzz_support/FuzzEntries.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Warnings about bad input are the expected case here; printed, they would
    // drown the fuzzer's own output. Every line still goes through the mask.
    base::setLogSink([](base::LogLevel, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::KOVI_FUZZ_ENTRY(data, size);
}
