#pragma once

#include <string>

// Where the object lives, as "%p" writes it ("0x55d0c3a8e2b0"): a key that
// tells two objects apart for as long as both live.
std::string address(const void* object);
