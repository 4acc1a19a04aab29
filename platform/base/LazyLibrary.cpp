#include "platform/base/LazyLibrary.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/base/Log.hpp"

namespace base {
namespace {

[[noreturn]] void cannotLoad(const std::string& what) {
    logError("cannot load " + what);
    std::abort();
}

}  // namespace

void LazyLibrary::open() {
    std::call_once(opened_, [this] {
        handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) cannotLoad(dlerror());
    });
}

void* LazyLibrary::symbol(const char* name) {
    open();
    void* found = dlsym(handle_, name);
    if (!found) cannotLoad(std::string(name) + " from " + soname_);
    return found;
}

}  // namespace base
