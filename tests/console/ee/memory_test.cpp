// EE addresses: main memory, its uncached views, the scratchpad, and what is refused.
#include <gtest/gtest.h>

#include "console/ee/ee.h"

namespace {

struct AddrCase {
  u32 address;
  std::size_t bytes;
  long offset;  // into main memory; -1 refused; >= 1<<30 scratchpad offset + (1<<30)
};

constexpr long kScratch = 1L << 30;

TEST(Memory, TranslatesEveryViewAndRefusesTheRest) {
  ee::Kernel kernel;
  const AddrCase cases[] = {
      {0x00100000, 16, 0x00100000},
      {0x20100000, 16, 0x00100000},           // uncached
      {0x30100000, 16, 0x00100000},           // uncached accelerated
      {0x80100000, 16, 0x00100000},           // kseg0
      {0xA0100000, 16, 0x00100000},           // kseg1
      {0x01FFFFF0, 16, 0x01FFFFF0},           // last 16 bytes
      {0x01FFFFF8, 16, -1},                   // runs past the end
      {0x02000000, 1, -1},                    // beyond 32 MiB
      {0x00000000, 4, -1},                    // the kernel's address 0 is never data
      {0x70000000, 16, kScratch + 0},
      {0x70003FF0, 16, kScratch + 0x3FF0},
      {0x70003FF8, 16, -1},
      {0x70004000, 1, -1},
      {0x40000000, 4, -1},
      {0x12000000, 4, -1},                    // I/O register space is not memory
  };
  for (const auto& c : cases) {
    u8* p = ee::resolve(c.address, c.bytes);
    SCOPED_TRACE(::testing::Message() << std::hex << c.address);
    if (c.offset < 0) {
      EXPECT_EQ(p, nullptr);
    } else if (c.offset >= kScratch) {
      EXPECT_EQ(p, ee::scratchpad() + (c.offset - kScratch));
    } else {
      EXPECT_EQ(p, ee::mainMemory() + c.offset);
    }
  }
}

TEST(Memory, AddrRoundTripsAndRefusesForeignPointers) {
  ee::Kernel kernel;
  u32* word = ee::ptr<u32>(0x00200000);
  ASSERT_NE(word, nullptr);
  *word = 0x12345678;
  EXPECT_EQ(*ee::ptr<u32>(0x20200000), 0x12345678u);  // the uncached view sees the write
  EXPECT_EQ(ee::addr(word), 0x00200000u);
  EXPECT_EQ(ee::addr(ee::scratchpad() + 0x40), 0x70000040u);
  EXPECT_EQ(ee::addr(nullptr), 0u);
  int local = 0;
  EXPECT_EQ(ee::addr(&local), ee::kBadAddress);
  EXPECT_EQ(ee::ptr<u32>(0x01FFFFFC, 2), nullptr);  // an array that does not fit
}

TEST(Memory, SizeFollowsTheMachine) {
  {
    ee::Kernel retail;
    EXPECT_EQ(GetMemorySize(), 32u << 20);
  }
  ee::KernelConfig cfg;
  cfg.devMachine = true;
  ee::Kernel dev(cfg);
  EXPECT_EQ(GetMemorySize(), 128u << 20);
  EXPECT_NE(ee::resolve(0x07FFFFF0, 16), nullptr);
}

}  // namespace
