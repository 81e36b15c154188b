// The search records: setters and their refusals, the query and reply blocks worked by hand,
// the checksum, the result line and the name lists.
#include "main/net/game_prot/tz_wca.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The record is filled with 0xCD before the init call, so a field that TzWCaInitQueryInfo leaves
// alone holds rubbish instead of a convenient zero.
TzWCaQueryInfo fresh() {
  TzWCaQueryInfo q;
  std::memset(&q, 0xCD, sizeof q);
  TzWCaInitQueryInfo(&q);
  return q;
}

// Bits most significant first, as the blocks carry them.
struct Bits {
  std::vector<int> b;
  // Appends the low w bits of v, highest first; bits above w are dropped. put(2, 4) appends 0, 0,
  // 1, 0.
  void put(unsigned v, int w) {
    for (int i = w - 1; i >= 0; --i) b.push_back((v >> i) & 1);
  }
  // Byte 0 counts the payload bytes and does not count itself; the last payload byte is padded
  // with zero bits. 26 bits give 4 payload bytes, so out has 5 bytes and out[0] is 4.
  std::vector<u8> block() const {
    std::vector<u8> out(1 + (b.size() + 7) / 8, 0);
    for (size_t i = 0; i < b.size(); ++i)
      if (b[i]) out[1 + i / 8] |= static_cast<u8>(0x80 >> (i % 8));
    out[0] = static_cast<u8>(out.size() - 1);
    return out;
  }
};

TEST(TzWCaRecords, SettersRefuseASecondValueAndClearersAnAbsentOne) {
  TzWCaQueryInfo q = fresh();
  // The upper bound 10 lies below the lower bound 40 and is raised to it, so both ends read 40.
  EXPECT_EQ(TzWCaSetQueryLevel(&q, 40, 10), 1);
  EXPECT_EQ(q.level[0], 40);
  EXPECT_EQ(q.level[1], 40);
  EXPECT_EQ(TzWCaSetQueryLevel(&q, 1, 2), 0);
  EXPECT_EQ(q.level[0], 40);
  EXPECT_EQ(TzWCaClrQueryLevel(&q), 1);
  EXPECT_EQ(TzWCaClrQueryLevel(&q), 0);
  EXPECT_EQ(q.level[0], -1);

  // The bytes 0x82 0xA0 form one two-byte character. The name ends before it, and the B after it
  // is lost too.
  const char twoByte[] = {'A', '\x82', '\xA0', 'B', 0};
  EXPECT_EQ(TzWCaSetQueryName(&q, twoByte), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(q.name), "A");
  EXPECT_EQ(TzWCaClrQueryName(&q), 1);
  EXPECT_EQ(TzWCaSetQueryName(&q, "ABCDEFGHIJKLMNOPQRS"), 1);
  EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(q.name)), 15u);

  // Races 1 and 2 share code 0, while 0 and 9, outside 1 to 8, both get code 5.
  struct { u8 race; s16 code; } races[] = {{1, 0}, {2, 0}, {4, 1}, {6, 2}, {7, 3}, {8, 4}, {0, 5}, {9, 5}};
  for (auto r : races) {
    TzWCaQueryInfo x = fresh();
    TzWCaSetQueryRace(&x, r.race);
    EXPECT_EQ(x.race, r.code) << int(r.race);
  }
}

TEST(TzWCaRecords, ZoneSetterPutsANewZoneFirstAndKeepsAKnownOne) {
  TzWCaQueryInfo q = fresh();
  // Nine zones go into eight places: the list ends as 109 down to 102, and 101, the oldest, is
  // gone.
  for (u8 z : {101, 102, 103, 104, 105, 106, 107, 108, 109}) TzWCaSetQueryZone(&q, z);
  EXPECT_EQ(q.zone, 109);
  EXPECT_EQ(q.zoneAry[0], 109);
  EXPECT_EQ(q.zoneAry[7], 102) << "the eighth falls out";
  // Zone 105 is already in the list, so only the zone field changes; zone and zoneAry[0] may
  // therefore differ.
  TzWCaSetQueryZone(&q, 105);
  EXPECT_EQ(q.zoneAry[0], 109) << "a zone already listed leaves the list";
  EXPECT_EQ(q.zone, 105);
  EXPECT_EQ(TzWCaClrQueryZone(&q), 1);
  EXPECT_EQ(q.zoneAry[0], -1);
}

TEST(TzWCaRecords, AuctionConditionsAndIdsStopAtTheirLimits) {
  TzWCaQueryIdInfo ids;
  TzWCaInitQueryIdInfo(&ids);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(TzWCaAddQueryId(&ids, static_cast<u16>(i)), 1);
  EXPECT_EQ(TzWCaAddQueryId(&ids, 99), 0);

  TzWCaAuctionQInfo a;
  TzWCaInitItemQuery(&a);
  // The value keeps 15 bits: 40000 - 32768 = 7232. The order -1 is stored as a 1 in revOrder.
  EXPECT_EQ(TzWCaSetItemQueryValueWithSort(&a, 7, 40000, 3, -1), 1);
  EXPECT_EQ(a.info[0].val1(), 7232u);
  EXPECT_EQ(a.info[0].val2(), 3u);
  EXPECT_EQ(a.info[0].revOrder(), 1u);
  EXPECT_EQ(a.info[0].defFlag(), 1u);
  EXPECT_EQ(TzWCaSetItemQueryValueWithSort(&a, 7, 1, 1, 0), 0) << "a type already present";
  // The types start at 100, so none meets type 7 and each call adds an entry until there are 20.
  // The loop ends only because the setter raises count.
  for (u32 t = 100; a.count < 20; ++t) TzWCaSetItemQuerySort(&a, t, 0);
  EXPECT_EQ(TzWCaSetItemQueryValueWithSort(&a, 999, 1, 1, 0), 0) << "a 21st";
}

TEST(TzWCaBlocks, QueryBlocksPackAsWorkedByHand) {
  u8 out[256];
  {
    TzWCaQueryInfo q = fresh();
    // The returned 2 includes the length byte. The one payload byte is the NAME entry without a
    // value: 5 + 1 + 1 zero bits and one bit of padding.
    ASSERT_EQ(TzWCaBuildQueryBlock_V100(&q, out), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(q.sortDepth, 1) << "the NAME entry is added";
  }
  {
    TzWCaQueryInfo q = fresh();
    TzWCaSetQueryName(&q, "Ab");
    q.extFlags |= TZWCA_EXT_EXACTNAME;
    Bits b;
    // After the 5-bit category and a zero bit come the bit that says a value follows, the
    // exact-name bit, the length in 4 bits and 7 bits per character: 26 bits in all.
    b.put(0, 5), b.put(0, 1), b.put(1, 1), b.put(1, 1), b.put(2, 4), b.put(0x41, 7), b.put(0x62, 7);
    const auto want = b.block();
    const int n = TzWCaBuildQueryBlock_V100(&q, out);
    EXPECT_EQ(std::vector<u8>(out, out + n), want);
  }
  {
    TzWCaQueryInfo q = fresh();
    q.sortOrder[0] = TZWCA_CAT_AREA;
    q.sortOrder[1] = TZWCA_CAT_NAME;
    q.sortDepth = 2;
    q.defs |= tzWCaBit(TZWCA_CAT_AREA);
    q.zone = 102;
    // The -1 ends the list; what lies behind it must not reach the block.
    q.zoneAry[0] = 102, q.zoneAry[1] = 101, q.zoneAry[2] = -1;
    Bits b;
    b.put(1, 5), b.put(0, 1), b.put(1, 1), b.put(102, 8);
    b.put(1, 5), b.put(0, 1), b.put(1, 1), b.put(101, 8);
    // Each listed zone has its own AREA entry, and one without a value follows them. With NAME
    // last this makes 15 + 15 + 7 + 7 = 44 bits, 6 payload bytes.
    b.put(1, 5), b.put(0, 1), b.put(0, 1);
    b.put(0, 5), b.put(0, 1), b.put(0, 1);
    const int n = TzWCaBuildQueryBlock_V100(&q, out);
    EXPECT_EQ(std::vector<u8>(out, out + n), b.block());
  }
  {
    TzWCaQueryInfo q = fresh();
    TzWCaSetQueryName(&q, "Zed");
    TzWCaSetQueryLevel(&q, 10, 20);
    // Building also writes to the query: categories that hold a value but are missing from the
    // sort order are added to it.
    TzWCaBuildQueryBlock_V100(&q, out);
    ASSERT_EQ(q.sortDepth, 2);
    EXPECT_EQ(q.sortOrder[0], TZWCA_CAT_NAME);
    EXPECT_EQ(q.sortOrder[1], TZWCA_CAT_LEVEL) << "LEVEL after NAME, in the caller's record";
  }
}

TEST(TzWCaBlocks, ReplyBlocksStopAtARepeatOrTheirEnd) {
  {
    Bits b;
    // Reply entries have no flag bits, just the 5-bit category and its value. The second AREA
    // entry stops the decoder, which returns a non-null pointer; null means the block was used up.
    b.put(1, 5), b.put(105, 8), b.put(1, 5), b.put(110, 8);
    const auto blk = b.block();
    TzWCaReplyInfo r;
    EXPECT_NE(TzWCaDecodeReplyBlock_V100(blk.data(), blk.data() + blk.size(), &r, 1), nullptr);
    EXPECT_EQ(r.zone, 105) << "the first zone kept";
  }
  {
    Bits b;  // 23 + 21 + 9 = 53 bits: 3 padding bits
    b.put(0, 5), b.put(2, 4), b.put('A', 7), b.put('b', 7), b.put(4, 5), b.put(75, 8), b.put(37, 8);
    b.put(5, 5), b.put(7, 4);
    auto blk = b.block();
    TzWCaReplyInfo r;
    // The 3 padding bits are too few for a 5-bit category and must not be taken for another NAME
    // entry, whose number is 0.
    EXPECT_EQ(TzWCaDecodeReplyBlock_V100(blk.data(), blk.data() + blk.size(), &r, 1), nullptr);
    EXPECT_STREQ(r.name, "Ab");
    EXPECT_EQ(r.level[0], 75);
    EXPECT_EQ(r.level[1], 37);
    EXPECT_EQ(r.race, 7);
    EXPECT_EQ(r.defs, tzWCaBit(0) | tzWCaBit(4) | tzWCaBit(5));
  }
  {
    // A length byte past the packet is read only up to the packet's end.
    const u8 blk[] = {200, 0x08, 0x00};
    // The two payload bytes hold one AREA entry of 13 bits and 3 spare bits, so decoding has to
    // end there although the length byte says 200.
    TzWCaReplyInfo r;
    EXPECT_EQ(TzWCaDecodeReplyBlock_V100(blk, blk + sizeof blk, &r, 1), nullptr);
  }
}

TEST(TzWCaBlocks, ChecksumsAndEntryDecoders) {
  const u8 abc[] = {'a', 'b', 'c'};
  // Words are summed low byte first and an odd last byte counts as a high byte: 0x6261 + 0x6300 =
  // 0xC561, whose complement is 0x3A9E.
  EXPECT_EQ(TzWCaCheckSum(abc, 3), 0x3A9E);
  const u8 fold[] = {255, 255, 255, 255, 1, 0};
  // The sum 0x1FFFF is folded once to 0x10000, of which the low 16 bits are 0, and the complement
  // is 0xFFFF. A second fold would give 0xFFFE.
  EXPECT_EQ(TzWCaCheckSum(fold, 6), 0xFFFF);
  EXPECT_EQ(TzWCaCheckSum(abc, 0), 0xFFFF);

  std::vector<u8> msg(4 + 300, 'x');
  msg[0] = 7, msg[1] = 0, msg[2] = 300 & 0xFF, msg[3] = 300 >> 8;
  TzWCaReplyUserMessageInfo m;
  const u8* end = TzWCaDecodeReplyUserMessageInfo(msg.data(), msg.data() + msg.size(), &m);
  // The stated length 300 is cut to 128, and the returned pointer moves by the cut length, not the
  // stated one.
  EXPECT_EQ(end, msg.data() + 4 + 128);
  EXPECT_EQ(m.id, 7);
  EXPECT_EQ(std::strlen(m.message), 127u) << "the last byte terminates";
  EXPECT_EQ(TzWCaDecodeReplyUserMessageInfo(msg.data(), msg.data() + 20, &m), msg.data() + 4) << "runs past: dropped";
  EXPECT_EQ(m.message[0], 0);

  TzWCaReplyItemInfo items{};
  items.nelem = 20;
  const u8 entry[10] = {1, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(TzWCaDecodeReplyItemBlock2(entry, entry + 10, &items), nullptr) << "a full record reads nothing";
  items.nelem = 0;
  EXPECT_EQ(TzWCaDecodeReplyItemBlock2(entry, entry + 10, &items), entry + 10);
  EXPECT_EQ(items.itemInfo[0].countStack, 3);
  // With one byte missing the pointer still moves a whole entry, here past the given end, so a
  // caller has to compare it with its own end.
  EXPECT_EQ(TzWCaDecodeReplyItemBlock2(entry, entry + 9, &items), entry + 10);
  EXPECT_EQ(items.nelem, 1) << "a cut entry is not counted";
}

TEST(TzWCaTexts, ResultLinesAndNames) {
  TzWCaReplyInfo r{};
  std::strcpy(r.name, "Abc");
  // Only bits 0 and 2 are set. The level and race bits, 4 and 5, are clear, yet the line prints
  // both values.
  r.defs = tzWCaBit(0) | tzWCaBit(2);
  r.home = 1, r.job[0] = 3, r.level[0] = 75, r.race = 5, r.zone = 130;
  char line[TZWCA_FORMATED_STRING_SIZE];
  EXPECT_EQ(std::string(TzWCaBuildFormatedString(line, &r)),
            std::string("Abc  [White Mage(75)](Lollum/Kragmor) :") + TzWCaGetAreaName(1, TZWCA_NAMETYPE_FULL, 130));
  r.status = 0x4000;
  EXPECT_NE(std::string(TzWCaBuildFormatedString(line, &r)).find("[ANONYMOUS] :"), std::string::npos);
  r.status = 0x0901;
  r.id = 12;
  r.zone = 300;
  EXPECT_NE(std::string(TzWCaBuildFormatedString(line, &r)).find("<ZD+SP>ID(12) :[DUMMY]"), std::string::npos);
  r.zone = 129;
  EXPECT_NE(std::string(TzWCaBuildFormatedString(line, &r)).find(":[DUMMY]"), std::string::npos) << "a zone without a name";

  // 99 and 253 lie just outside the zones 100 to 252; 129 lies inside but has no name.
  EXPECT_EQ(TzWCaGetAreaType(99), 0);
  EXPECT_EQ(TzWCaGetAreaType(129), 0);
  EXPECT_EQ(TzWCaGetAreaType(253), 0);
  EXPECT_EQ(TzWCaGetAreaType(131), 1);
  EXPECT_EQ(TzWCaGetAreaType(100), 3);
  EXPECT_NE(TzWCaGetAreaName(0, TZWCA_NAMETYPE_SHORT, 130), nullptr);
  // Short names exist only under first argument 0; 1 has full names alone.
  EXPECT_EQ(TzWCaGetAreaName(1, TZWCA_NAMETYPE_SHORT, 130), nullptr);
  EXPECT_EQ(TzWCaGetAreaName(2, TZWCA_NAMETYPE_FULL, 130), nullptr);
  EXPECT_STREQ(TzWCaRacePrintName(0, 7), "Felisk");
  EXPECT_STREQ(TzWCaRacePrintName(0, 0), "*DUMMY*");
  EXPECT_STREQ(TzWCaRacePrintName(0, 12), "*NOTDEFINED*");

  int named = 0, searchable = 0, differing = 0;
  for (int z = 100; z <= 252; ++z) {
    const int t = TzWCaGetAreaType(static_cast<u16>(z));
    const char* full = TzWCaGetAreaName(0, TZWCA_NAMETYPE_FULL, static_cast<u16>(z));
    // Bit 0 of the type says that the zone has a name. The strlen calls below rely on a zone with
    // this full name having the other two forms as well.
    EXPECT_EQ(full != nullptr, (t & 1) != 0) << z;
    if (!full) continue;
    ++named;
    EXPECT_LE(std::strlen(full), 27u);
    EXPECT_LE(std::strlen(TzWCaGetAreaName(0, TZWCA_NAMETYPE_SHORT, static_cast<u16>(z))), 11u);
    EXPECT_LE(std::strlen(TzWCaGetAreaName(1, TZWCA_NAMETYPE_FULL, static_cast<u16>(z))), 20u);
    if (t == 3) {
      ++searchable;
      differing += std::strcmp(full, TzWCaGetAreaName(0, TZWCA_NAMETYPE_SHORT, static_cast<u16>(z))) != 0;
    }
  }
  // These totals pin the name table: of the 153 zones from 100 to 252, 23 have no name. A change
  // to the table must change the numbers here.
  EXPECT_EQ(named, 130);
  EXPECT_EQ(searchable, 97);
  EXPECT_EQ(differing, 87);
}

}  // namespace
