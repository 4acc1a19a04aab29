#include "platform/base/Heap.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>

namespace {

// A mapping of its own, so that its pages are in no allocator's use meanwhile.
struct Mapping {
    explicit Mapping(std::size_t bytes) : bytes(bytes) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        data = p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
    }
    ~Mapping() {
        if (data) ::munmap(data, bytes);
    }
    std::size_t bytes;
    unsigned char* data = nullptr;
};

unsigned char patternAt(std::size_t i) { return static_cast<unsigned char>((i * 7 + i / 4096) & 0xFF); }

}  // namespace

// Faulting ahead runs while the caller goes on writing the same memory: it
// must never change a byte, in the whole pages it faults in as in the ends
// around them that are not whole pages.
TEST(HeapTest, FaultingAheadLeavesWhatIsWrittenAsItIs) {
    constexpr std::size_t kBytes = std::size_t{10} << 20;
    Mapping mapping(kBytes);
    ASSERT_NE(mapping.data, nullptr);
    // Written before: every other page, the rest untouched.
    for (std::size_t i = 0; i < kBytes; i += 8192) std::memset(mapping.data + i, patternAt(i), 4096);
    {
        // Not page-aligned at either end, so the call rounds inwards.
        const auto ahead = base::faultInPagesAhead(mapping.data + 100, kBytes - 200);
        // Written meanwhile: the pages untouched before.
        for (std::size_t i = 4096; i < kBytes; i += 8192) std::memset(mapping.data + i, patternAt(i), 4096);
    }
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kBytes; i += 4096) {
        for (std::size_t j = i; j < i + 4096; j += 512) wrong += mapping.data[j] != patternAt(i);
    }
    EXPECT_EQ(wrong, 0u);
}
