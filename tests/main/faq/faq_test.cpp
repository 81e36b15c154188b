// The help desk's error ring: what a report keeps, and which records the ring still holds.
#include <gtest/gtest.h>

#include <vector>

#include "main/faq/faq.h"
#include "main/platform/sys/kv_services.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

TEST(FDtVmErrorRing, AReportKeepsTheTimeTheLow16BitsAndAtMost64BytesOfData) {
  constexpr s32 kNow = 1021550400;  // 2002-05-16 12:00:00 UTC
  std::vector<u8> data(100);
  // The bytes run from 1 to 100 and are never 0, so kept data cannot be mistaken for the zero fill
  // behind it.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<u8>(i + 1);
  struct Case {
    int code;
    unsigned size;
    bool kept;
    u16 code16;
    u16 keptSize;
  };
  const Case cases[] = {
      {4001, 0, true, 4001, 0},  {-5, 10, true, 0xFFFB, 10}, {2004, 64, true, 2004, 64},
      {3117, 100, true, 3117, 64}, {0, 10, false, 0, 0},    {0x12345, 3, true, 0x2345, 3},
  };
  eetest::Scenario s;
  s.run([&] {
    // Fixing the clock makes the time stamp of each record a known number.
    ASSERT_EQ(kvSetCalendarTime(kNow), 1);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      // The count before a report is the serial number the new record will get, so it serves to
      // fetch that record afterwards.
      const u32 before = FDtVmErrorRecordCount();
      FDtVmReportVmError(c.code, c.size ? data.data() : nullptr, c.size);
      ASSERT_EQ(FDtVmErrorRecordCount() - before, c.kept ? 1u : 0u);
      // Code 0 is no error and appends nothing, so there is no record to read.
      if (!c.kept) continue;
      FDtVmErrorRecord r;
      ASSERT_TRUE(FDtVmGetErrorRecord(before, &r));
      EXPECT_EQ(r.time, static_cast<u32>(kNow));
      EXPECT_EQ(r.code, c.code16);
      ASSERT_EQ(r.size, c.keptSize);
      EXPECT_EQ(std::vector<u8>(r.data, r.data + r.size), std::vector<u8>(data.begin(), data.begin() + r.size));
      // The part of the buffer past the kept bytes must be zero: 10 bytes kept leave 54 zeros, and
      // 64 leave none.
      EXPECT_EQ(std::vector<u8>(r.data + r.size, r.data + kFDtVmErrorDataMax),
                std::vector<u8>(kFDtVmErrorDataMax - r.size, 0))
          << "nothing left of an earlier record";
    }
    // Null data with a size attaches nothing.
    const u32 at = FDtVmErrorRecordCount();
    FDtVmReportVmError(2001, nullptr, 40);
    FDtVmErrorRecord r;
    ASSERT_TRUE(FDtVmGetErrorRecord(at, &r));
    EXPECT_EQ(r.size, 0);
  });
}

TEST(FDtVmErrorRing, TheRingHoldsTheNewestSixteen) {
  eetest::Scenario s;
  s.run([] {
    const u32 first = FDtVmErrorRecordCount();
    // Twenty reports into 16 places push out the first four, codes 3100 to 3103, and leave 3104 to
    // 3119.
    for (int i = 0; i < 20; ++i) FDtVmReportVmError(3100 + i, nullptr, 0);
    FDtVmErrorRecord r{};
    // A marker value: a refused read must leave the caller's record alone.
    r.code = 77;
    for (u32 n = first; n < first + 4; ++n) {
      EXPECT_FALSE(FDtVmGetErrorRecord(n, &r)) << "overwritten: " << n - first;
    }
    EXPECT_EQ(r.code, 77) << "untouched";
    for (u32 n = first + 4; n < first + 20; ++n) {
      ASSERT_TRUE(FDtVmGetErrorRecord(n, &r));
      EXPECT_EQ(r.code, 3100 + (n - first));
    }
    EXPECT_FALSE(FDtVmGetErrorRecord(first + 20, &r)) << "not appended yet";
    // The newest record is still held here, so it is the null destination alone that makes the
    // call return false.
    EXPECT_FALSE(FDtVmGetErrorRecord(first + 19, nullptr));
  });
}

}  // namespace
