#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace marvane::platform {
namespace {

// Every size, below, at and above whole large pages, gets a block starting on a large page's
// boundary whose every byte asked for can be written and read back; the memory checker of the
// sanitised build catches a block shorter than asked.
TEST(LargePages, BlocksStartOnALargePageAndHoldEveryByteAskedFor) {
  const std::size_t sizes[] = {1,
                               4096,
                               kLargePageBytes - 1,
                               kLargePageBytes,
                               kLargePageBytes + 1,
                               1920 * 1080 * 4,
                               3 * kLargePageBytes};
  for (const std::size_t size : sizes) {
    void* const block = TakeLargePages(size);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kLargePageBytes, 0u) << size;
    auto* const bytes = static_cast<unsigned char*>(block);
    std::memset(bytes, 0xa5, size);
    EXPECT_EQ(bytes[0], 0xa5) << size;
    EXPECT_EQ(bytes[size - 1], 0xa5) << size;
    GiveBackLargePages(block);
  }
}

// Nothing, and sizes that cannot be rounded up to whole pages, get no block rather than a short
// one.
TEST(LargePages, ImpossibleSizesGetNoBlock) {
  const std::size_t most = std::numeric_limits<std::size_t>::max();
  for (const std::size_t size : {std::size_t{0}, most, most - kLargePageBytes + 2}) {
    void* const block = TakeLargePages(size);
    EXPECT_EQ(block, nullptr) << size;
    GiveBackLargePages(block);
  }
}

}  // namespace
}  // namespace marvane::platform
