// The battle action status: unpacking the bit-packed battle result.
#include <gtest/gtest.h>

#include <vector>

#include "tests/main/effect/effect_fixture.h"

namespace {

using namespace efftest;

// Bits from each byte's lowest bit up; a field's lowest bit first. Byte 0 is not read.
class Bits {
 public:
  // Appends the low n bits of v at the running bit position, so a field may begin and end in the
  // middle of a byte. For example, put(5, 3) then put(1, 2) writes bits 1, 0, 1, 1, 0 and leaves
  // one byte, 0x0D. It returns *this so that fields can be chained in wire order.
  Bits& put(u64 v, int n) {
    for (int i = 0; i < n; ++i, ++pos_) {
      // A zero byte is added only when the position reaches a byte boundary, so bytes_.back() is
      // the byte being filled and unused high bits of the last byte stay 0.
      if (pos_ % 8 == 0) bytes_.push_back(0);
      if (v >> i & 1) bytes_.back() |= static_cast<u8>(1u << (pos_ % 8));
    }
    return *this;
  }
  // Puts one filler byte in front of the packed bits; it is 0xFF so that a reader wrongly starting
  // at byte 0 would get wrong fields.
  std::vector<u8> record() const {
    std::vector<u8> r{0xFF};
    r.insert(r.end(), bytes_.begin(), bytes_.end());
    return r;
  }

 private:
  std::vector<u8> bytes_;
  int pos_ = 0;
};

struct Result {
  u32 miss, kind, sub_kind, info, scale, value, message, bit;
  bool proc;
  bool react;
};

// Writes the 78 bits before the first target. After it, each target needs its 32-bit ID and a
// 4-bit result count, then that many result() calls.
void head(Bits& b, u32 caster, u32 targets, u32 info, u32 cmd, u32 arg) {
  b.put(caster, 32).put(targets, 6).put(info, 4).put(cmd, 4).put(arg, 32);
}
// Takes 82 bits with both flags clear. Each set flag adds 33 bits straight after itself, so
// everything behind it shifts and the reader must test the flag before going on.
void result(Bits& b, const Result& r) {
  b.put(r.miss, 2).put(r.kind, 2).put(r.sub_kind, 10).put(r.info, 4).put(r.scale, 5).put(r.value, 16);
  b.put(r.message, 9).put(r.bit, 32);
  b.put(r.proc, 1);
  if (r.proc) b.put(17, 6).put(3, 4).put(9999, 14).put(300, 9);
  b.put(r.react, 1);
  if (r.react) b.put(33, 6).put(5, 4).put(1234, 14).put(511, 9);
}

TEST(SchStatus, UnpacksOneAndTwoTargetRecords) {
  withEffects([] {
    Bits one;
    head(one, 0x01000010u, 1, 2, 3, 0x61630000u | 'c' << 8 | 'a');
    one.put(0x02000020u, 32).put(1, 4);
    // Info, scale, value and message hold the largest number their widths allow, so a field read
    // one bit short or out of place shows up in the checks below.
    result(one, {1, 2, 1000, 15, 31, 65535, 511, 0xDEADBEEFu, false, false});
    CVmSchStatus* st = new CVmSchStatus;
    std::vector<u8> rec = one.record();
    ASSERT_EQ(st->Unpack(rec.data(), static_cast<u32>(rec.size())), st);
    const CVmMainToCalc* d = st->m_pclsData;
    EXPECT_EQ(d->m_uID, 0x01000010u);
    EXPECT_EQ(d->m_cInfo, 2);
    EXPECT_EQ(d->m_uCmdNo, 3u);
    EXPECT_EQ(d->m_uCmdArg[0] & 0xFFFFu, static_cast<u32>('c' << 8 | 'a'));
    ASSERT_EQ(d->m_sTargetSum, 1);
    const BattleResult& r = d->m_pResult[0].m_stResult[0];
    EXPECT_EQ(d->m_pResult[0].m_uID, 0x02000020u);
    EXPECT_EQ(d->m_pResult[0].m_cResultSum, 1);
    EXPECT_EQ(r.miss, 1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.sub_kind, 1000);
    EXPECT_EQ(r.info, 15);
    EXPECT_EQ(r.scale, 31);
    EXPECT_EQ(r.value, 65535);
    EXPECT_EQ(r.message, 511);
    EXPECT_EQ(r.bit, 0xDEADBEEFu);
    EXPECT_EQ(r.proc_kind, 0);
    // Without the zone session's look-up, no buffer and no actor.
    EXPECT_EQ(st->GetCasterAtelBuf(), nullptr);
    EXPECT_EQ(st->GetTarget(), nullptr);
    EXPECT_EQ(st->GetTarget(5), nullptr);

    Bits two;
    head(two, 7, 2, 0, 1, 0);
    two.put(100, 32).put(2, 4);
    result(two, {0, 1, 1, 0, 0, 10, 1, 0, true, false});
    result(two, {0, 1, 2, 0, 0, 20, 2, 0, false, true});
    two.put(200, 32).put(1, 4);
    result(two, {2, 3, 3, 0, 0, 30, 3, 0, true, true});
    rec = two.record();
    // The same object is unpacked again, and the data pointer is fetched afresh before the second
    // record is checked.
    ASSERT_EQ(st->Unpack(rec.data(), static_cast<u32>(rec.size())), st);
    d = st->m_pclsData;
    ASSERT_EQ(d->m_sTargetSum, 2);
    EXPECT_EQ(d->m_pResult[0].m_cResultSum, 2);
    EXPECT_EQ(d->m_pResult[0].m_stResult[0].proc_kind, 17);
    EXPECT_EQ(d->m_pResult[0].m_stResult[0].proc_value, 9999);
    EXPECT_EQ(d->m_pResult[0].m_stResult[0].proc_message, 300);
    EXPECT_EQ(d->m_pResult[0].m_stResult[1].react_kind, 33);
    EXPECT_EQ(d->m_pResult[0].m_stResult[1].react_message, 511);
    EXPECT_EQ(d->m_pResult[1].m_uID, 200u);
    EXPECT_EQ(d->m_pResult[1].m_stResult[0].value, 30);
    EXPECT_EQ(d->m_pResult[1].m_stResult[0].react_value, 1234);
    st->Release();
  });
}

TEST(SchStatus, TruncatedRecordKeepsNothingAndExcessIsReadOver) {
  withEffects([] {
    Bits b;
    head(b, 7, 1, 0, 1, 0);
    b.put(100, 32).put(1, 4);
    result(b, {0, 1, 1, 0, 0, 10, 1, 0, true, true});
    std::vector<u8> rec = b.record();
    CVmSchStatus* st = new CVmSchStatus;
    // Cut 0 lacks even the unread byte, 1 holds nothing else, and 5 ends after the caster's ID.
    // The whole record is 262 bits in 33 bytes plus byte 0, so the last cut loses the final 6 bits
    // of the reaction's message.
    for (u32 cut : {0u, 1u, 5u, static_cast<u32>(rec.size()) - 1}) {
      EXPECT_EQ(st->Unpack(rec.data(), cut), nullptr) << cut;
      EXPECT_EQ(st->m_pclsData->m_sTargetSum, 0) << cut;
    }

    // 40 targets, the first with 10 results: 36 targets and 8 results kept, and the
    // fields after the excess still read in place.
    Bits big;
    head(big, 7, 40, 0, 1, 0);
    for (int t = 0; t < 40; ++t) {
      const int n = t == 0 ? 10 : 1;
      big.put(1000 + t, 32).put(n, 4);
      // The value encodes its origin: target 35, result 0 carries 3500.
      for (int i = 0; i < n; ++i) result(big, {0, 0, 0, 0, 0, static_cast<u32>(t * 100 + i), 0, 0, false, false});
    }
    rec = big.record();
    ASSERT_EQ(st->Unpack(rec.data(), static_cast<u32>(rec.size())), st);
    const CVmMainToCalc* d = st->m_pclsData;
    EXPECT_EQ(d->m_sTargetSum, 36);
    EXPECT_EQ(d->m_pResult[0].m_cResultSum, 8);
    EXPECT_EQ(d->m_pResult[0].m_stResult[7].value, 7);
    // Target 1's ID follows the two dropped results of target 0, 164 bits in all; it reads 1001
    // only if those were stepped over.
    EXPECT_EQ(d->m_pResult[1].m_uID, 1001u);
    EXPECT_EQ(d->m_pResult[35].m_stResult[0].value, 3500);
    st->Release();
  });
}

}  // namespace
