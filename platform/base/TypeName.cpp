/*
 * Demangles a type's name through the C++ ABI, falling back to the raw name; the buffer is
 * malloc'ed, hence std::free.
 */
#include "platform/base/TypeName.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace base {

std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

}  // namespace base
