// The server-kept preferences on a detached zone record: the read request and the segments that
// fill the caller's buffer (their length from the segment number, the ready flag from the last),
// the segments the record has no place for, the save request of each segment and the ones
// refused, the segment helpers, and the handler held back with table 1 while a return scene is
// pending.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace preference_test {

using Bytes = std::vector<u8>;

// The caller's buffer with marked bytes on both sides, to show that nothing is written outside
// the record.
struct Guarded {
  std::array<u8, 16> before;
  TZVM_PREFERENCE_DATA data;
  std::array<u8, 64> after;
  Guarded() {
    before.fill(0xEE);
    std::memset(data.testMessage, 0xEE, sizeof data.testMessage);
    after.fill(0xEE);
  }
  Bytes bytes() const { return Bytes(data.testMessage, data.testMessage + 64); }
  bool guardsIntact() const {
    for (u8 b : before)
      if (b != 0xEE) return false;
    for (u8 b : after)
      if (b != 0xEE) return false;
    return true;
  }
};

// A server segment (command 100, 64 bytes) in a 260-byte buffer: ContentLen at 4, SegmentIndex
// at 8, 50 data bytes from 12 (each byte `fill` + its place), SendDone at 62.
Bytes segmentRecord(s32 segment, u8 sendDone, u8 fill, s32 contentLen = 50) {
  Bytes b(GP_GAME::kSizeMax, 0xAA);
  std::fill(b.begin(), b.begin() + 64, 0);
  le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_PREFERENCE_DATA | (64 / 4) << 9));
  le::store32(b.data() + 4, static_cast<u32>(contentLen));
  le::store32(b.data() + 8, static_cast<u32>(segment));
  for (int i = 0; i < 50; ++i) b[12 + static_cast<std::size_t>(i)] = static_cast<u8>(fill + i);
  b[62] = sendDone;
  return b;
}

// The record through the zone's receive walk, as its datagram's only sub-packet (table 2, then
// table 1 unless it is held back).
void receive(const Bytes& record) {
  static u16 cnt = 0;
  if (++cnt == 0) cnt = 1;
  pGlobalNowZone->YouCnt = static_cast<u16>(cnt - 1);
  Bytes d(GP_GAME_PACKET_HEAD::kSize, 0);
  le::store16(d.data(), cnt);
  const std::size_t size = 4u * (record[1] >> 1);
  d.insert(d.end(), record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
  le::store16(d.data() + GP_GAME_PACKET_HEAD::kSize + 2, cnt);
  gcZoneRecvWalk(pGlobalNowZone, d.data(), static_cast<u32>(d.size()));
}

class Preference : public ::testing::Test {
 protected:
  void SetUp() override {
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(8);
    ASSERT_EQ(gcPreferenceInit(), 1);
  }
  void TearDown() override { gcZoneSendQueClose(); }
  // The clock past the requests' one-second interval.
  static void later() { ntTimeSet(ntTimeGetSec() + 2, 0); }
};

// A read names the buffer and asks (8 bytes, nothing but the header written); segment 0 fills
// bytes 0-49 and leaves the record not ready, segment 1 fills 50-63, its length taken from the
// segment number though its ContentLen says 50, and makes it ready.
TEST_F(Preference, AReadIsFilledByItsTwoSegmentsAndReadyWithTheLast) {
  Guarded buf;
  ASSERT_EQ(gcPreferenceReadSend(&buf.data), 1);
  const std::vector<gctest::Sent> sent = gctest::requests();
  ASSERT_TRUE(gctest::oneRequest(sent, GP_CLI_COMMAND_PREFERENCE_READ, 8));
  EXPECT_EQ(Bytes(sent[0].bytes.begin() + 4, sent[0].bytes.end()), Bytes(4, 0));
  EXPECT_EQ(gcPreferenceReady(), 0);

  receive(segmentRecord(0, 0, 0x10));
  EXPECT_EQ(gcPreferenceReady(), 0) << "not the last segment";
  receive(segmentRecord(1, 1, 0x80, 50));
  EXPECT_EQ(gcPreferenceReady(), 1);
  Bytes want;
  for (int i = 0; i < 50; ++i) want.push_back(static_cast<u8>(0x10 + i));
  for (int i = 0; i < 14; ++i) want.push_back(static_cast<u8>(0x80 + i));
  EXPECT_EQ(buf.bytes(), want);
  EXPECT_TRUE(buf.guardsIntact());
}

// Segments the record has no place for change nothing: a number other than 0 and 1, or any
// segment before a read has named a buffer; the ready flag stays as it was.
TEST_F(Preference, SegmentsWithoutAPlaceAreIgnored) {
  struct Case {
    const char* what;
    bool named;
    s32 segment;
  } cases[] = {
      {"segment 2", true, 2},           {"segment -1", true, -1},     {"a segment past any buffer", true, 0x7FFFFFFF},
      {"the lowest number", true, INT32_MIN}, {"no buffer named", false, 0}, {"no buffer named, last", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Guarded buf;
    if (c.named) {
      ASSERT_EQ(gcPreferenceReadSend(&buf.data), 1);
    }
    receive(segmentRecord(c.segment, 1, 0x30));
    EXPECT_EQ(gcPreferenceReady(), 0);
    EXPECT_EQ(buf.bytes(), Bytes(64, 0xEE));
    EXPECT_TRUE(buf.guardsIntact());
  }
}

// A read needs a buffer and a zone connection; the buffer is named even when no slot is free
// (the answer to an earlier request still fills it), and a second read does not reset the flag.
TEST_F(Preference, ReadRequestsThatFail) {
  EXPECT_EQ(gcPreferenceReadSend(nullptr), 0);
  EXPECT_TRUE(gctest::requests().empty());
  Guarded first, second;
  ASSERT_EQ(gcPreferenceReadSend(&first.data), 1);
  EXPECT_EQ(gcPreferenceReadSend(&second.data), 0) << "within the second";
  EXPECT_EQ(gctest::requests().size(), 1u);
  receive(segmentRecord(1, 1, 0x40));
  EXPECT_EQ(second.bytes()[50], 0x40) << "the buffer named last is the one filled";
  EXPECT_EQ(first.bytes(), Bytes(64, 0xEE));
  later();
  ASSERT_EQ(gcPreferenceReadSend(&first.data), 1);
  EXPECT_EQ(gcPreferenceReady(), 1) << "the flag is not reset by a read";
  gcZoneSendQueClose();
  EXPECT_EQ(gcPreferenceReadSend(&first.data), 0) << "no zone connection";
  EXPECT_EQ(gcPreferenceReady(), 0);
}

// One save a segment: its bytes from the buffer at its place, their number, the segment number
// and whether it is the last, in a 64-byte record; other segments and a null buffer are refused,
// and a second save within the second finds no slot.
TEST_F(Preference, EachSaveSendsOneSegment) {
  TZVM_PREFERENCE_DATA buf;
  for (int i = 0; i < 64; ++i) buf.testMessage[i] = static_cast<u8>(i + 1);
  struct Case {
    int segment;
    char result;
    s32 contentLen;
    int from;  // the first byte of the buffer sent
    u8 sendDone;
  } cases[] = {{0, 1, 50, 0, 0}, {1, 1, 14, 50, 1}, {2, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    later();
    ASSERT_EQ(gcPreferenceSaveSend(&buf, c.segment), c.result);
    const std::vector<gctest::Sent> sent = gctest::requests();
    if (!c.result) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_TRUE(gctest::oneRequest(sent, GP_CLI_COMMAND_PREFERENCE_SAVE, 64));
    const Bytes& r = sent[0].bytes;
    EXPECT_EQ(static_cast<s32>(le::load32(r.data() + 4)), c.contentLen);
    EXPECT_EQ(static_cast<s32>(le::load32(r.data() + 8)), c.segment);
    Bytes data(buf.testMessage + c.from, buf.testMessage + c.from + c.contentLen);
    data.resize(50, 0);
    EXPECT_EQ(Bytes(r.begin() + 12, r.begin() + 62), data);
    EXPECT_EQ(r[62], c.sendDone);
    EXPECT_EQ(r[63], 0);
  }
  later();
  EXPECT_EQ(gcPreferenceSaveSend(nullptr, 0), 0);
  EXPECT_EQ(gcPreferenceSaveSend(&buf, 0), 1);
  EXPECT_EQ(gcPreferenceSaveSend(&buf, 1), 0) << "the command's interval";
  EXPECT_EQ(gctest::requests().size(), 1u);
}

// The helpers by segment: the bytes copied, the last segment, nothing for other numbers.
TEST(PreferenceSegments, HelpersCopyTheSegmentsBytesAndKnowTheLast) {
  TZVM_PREFERENCE_DATA rec;
  for (int i = 0; i < 64; ++i) rec.testMessage[i] = static_cast<u8>(i);
  struct Case {
    int segment;
    int bytes;
    int from;
    int done;
  } cases[] = {{0, 50, 0, 0}, {1, 14, 50, 1}, {2, 0, 0, 0}, {-1, 0, 0, 0}, {100, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.segment);
    std::array<u8, 64> out;
    out.fill(0xEE);
    EXPECT_EQ(nuCopyPreferenceDataSegment(out.data(), &rec, c.segment), c.bytes);
    for (int i = 0; i < 64; ++i)
      EXPECT_EQ(out[static_cast<std::size_t>(i)], i < c.bytes ? c.from + i : 0xEE) << i;
    EXPECT_EQ(nuIsDonePreferenceData(&rec, c.segment), c.done);

    TZVM_PREFERENCE_DATA into;
    std::memset(into.testMessage, 0xEE, 64);
    std::array<u8, 50> source;
    source.fill(0x5A);
    nuUpdatePreferenceData(&into, source.data(), c.segment);
    for (int i = 0; i < 64; ++i) {
      const bool in = c.bytes > 0 && i >= c.from && i < c.from + c.bytes;
      EXPECT_EQ(into.testMessage[i], in ? 0x5A : 0xEE) << i;
    }
  }
}

// The segments' handler is held back with table 1 while a return from the platform awaits its
// scene; the segment that comes once the scene has run is taken.
TEST_F(Preference, SegmentsWaitWhileTable1IsHeld) {
  Guarded buf;
  ASSERT_EQ(gcPreferenceReadSend(&buf.data), 1);
  gcZoneFlgOrSet(GC_ZONE_FLG_1);
  receive(segmentRecord(1, 1, 0x20));
  EXPECT_EQ(gcPreferenceReady(), 0);
  EXPECT_EQ(buf.bytes()[50], 0xEE);
  gcZoneFlgOrSet(GC_ZONE_FLG_2);
  receive(segmentRecord(1, 1, 0x20));
  EXPECT_EQ(gcPreferenceReady(), 1);
  EXPECT_EQ(buf.bytes()[50], 0x20);
}

}  // namespace preference_test
