// The search server's connection without a server: the packet each query puts in the link's
// send queue (size, framing, type, data and the checksum over the whole packet), the cuts of
// long id, friend and condition lists, and the refusals (an operation under way, a reset of a
// link without an error, no packet held).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/sys_ps2/nt_cache.h"
#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

namespace le = console::le;
using nttest::NtConsoleTest;

class NtCacheTest : public NtConsoleTest {
 protected:
  // Runs body with a connection object that has finished its creation.
  void withObject(const std::function<void(NT_CACHE_OBJECT&)>& body) {
    runConsole([&] {
      NT_CACHE_OBJECT* o = nullptr;
      ASSERT_EQ(ntCacheCreateObject(&o), 1);
      int stat = -9;
      ASSERT_EQ(ntCacheCheckStatus(o, &stat), 1);
      ASSERT_EQ(stat, 0) << "created: idle";
      body(*o);
      ntCacheDeleteObject(o);
    });
  }
  // The packets queued for sending since the last call (and the object idle again).
  static std::vector<std::vector<u8>> sent(NT_CACHE_OBJECT& o) {
    std::vector<std::vector<u8>> out;
    NT_TCP_QUE q;
    while (ntTcpPopFromQue(&o.tcpList.sendQ, &q) == 0) {
      const u8* p = reinterpret_cast<const u8*>(q.bufptr);
      out.emplace_back(p, p + le::load32(p));
      ntTcpPushToQue(&o.tcpList.sendEndQ, &q);
    }
    o.inProgress = NT_CACHE_IDLE;
    return out;
  }
};

// Header fields and the checksum, which covers the whole packet with its own field 0.
void expectFrame(const std::vector<u8>& p, u8 type, std::size_t size) {
  ASSERT_EQ(p.size(), size);
  EXPECT_EQ(le::load32(p.data()), size);
  EXPECT_EQ(std::string(p.begin() + 4, p.begin() + 8), "MVZT");
  EXPECT_EQ(le::load16(p.data() + 8), size) << "pktSize: the whole packet";
  EXPECT_EQ(p[10], 0x80);
  EXPECT_EQ(p[11], type);
  std::vector<u8> zeroed = p;
  le::store16(zeroed.data() + 12, 0);
  EXPECT_EQ(le::load16(p.data() + 12), TzWCaCheckSum(zeroed.data(), static_cast<s16>(size)));
  EXPECT_EQ(le::load16(p.data() + 14), 0);
}

TEST_F(NtCacheTest, EachQueryPutsItsPacketOnTheLink) {
  withObject([&](NT_CACHE_OBJECT& o) {
    SCOPED_TRACE("keep-alive");
    ASSERT_EQ(ntCacheKeepAlive(&o), 1);
    EXPECT_EQ(o.inProgress, NT_CACHE_KEEPALIVE);
    auto p = sent(o);
    ASSERT_EQ(p.size(), 1u);
    expectFrame(p[0], TZWCA_QTYPE_KEEPALIVE, 16);

    TzWCaQueryIdInfo ids;
    TzWCaInitQueryIdInfo(&ids);
    for (u16 id : {7, 300, 65535}) TzWCaAddQueryId(&ids, id);
    ASSERT_EQ(ntCacheSendIdQuery(&o, &ids), 1);
    p = sent(o);
    ASSERT_EQ(p.size(), 1u);
    expectFrame(p[0], TZWCA_QTYPE_ID, 24);
    EXPECT_EQ(std::vector<u8>(p[0].begin() + 16, p[0].end()), (std::vector<u8>{3, 0, 7, 0, 0x2C, 1, 0xFF, 0xFF}));

    // A record whose count runs past its array: the 20 ids it holds, and a count that says so.
    ids.count = 25;
    for (int k = 0; k < TZWCA_QUERY_ID_MAX; ++k) ids.idAry[k] = static_cast<u16>(k + 1);
    ASSERT_EQ(ntCacheSendIdQuery(&o, &ids), 1);
    p = sent(o);
    expectFrame(p[0], TZWCA_QTYPE_ID, 16 + 2 + 40);
    EXPECT_EQ(le::load16(p[0].data() + 16), 20);

    TzWCaQueryIdInfo none;
    TzWCaInitQueryIdInfo(&none);
    ASSERT_EQ(ntCacheSendMsgQuery(&o, &none), 1);
    p = sent(o);
    expectFrame(p[0], TZWCA_QTYPE_MSG, 18);
    EXPECT_EQ(le::load16(p[0].data() + 16), 0) << "no id: 0";

    TzWCaQueryGrpInfo g;
    TzWCaInitQueryGroupInfo(&g);
    TzWCaSetPartyID(&g, 0x01020304);
    TzWCaSetComlinkID(&g, 9);
    ASSERT_EQ(ntCacheSendGrpQuery(&o, &g), 1);
    p = sent(o);
    expectFrame(p[0], TZWCA_QTYPE_GROUP, 28);
    EXPECT_EQ(le::load32(p[0].data() + 16), 0x01020304u);
    EXPECT_EQ(le::load32(p[0].data() + 24), 9u);

    TzWCaQueryInfo empty;
    TzWCaInitQueryInfo(&empty);
    ASSERT_EQ(ntCacheSendQuery(&o, &empty), 1);
    p = sent(o);
    expectFrame(p[0], TZWCA_QTYPE_SEARCH, 18);
    EXPECT_EQ(std::vector<u8>(p[0].begin() + 16, p[0].end()), (std::vector<u8>{1, 0})) << "an empty block";

    // A friend search takes at most 200 of its ids.
    TzWCaQueryExInfo x;
    TzWCaInitQueryExInfo(&x);
    TzWCaSetQueryFriend(&x.base);
    x.idCount = 250;
    for (int k = 0; k < TZWCA_FRIEND_ID_MAX; ++k) x.idAry[k] = static_cast<u16>(1000 + k);
    ASSERT_EQ(ntCacheSendQuery(&o, &x.base), 1);
    p = sent(o);
    ASSERT_EQ(p.size(), 1u);
    const u32 block = 1u + p[0][16];
    ASSERT_EQ(p[0].size(), 16 + block + 2 + 400);
    EXPECT_EQ(le::load16(p[0].data() + 16 + block), 200);
    EXPECT_EQ(le::load16(p[0].data() + 16 + block + 2 + 2 * 199), 1199);

    // An item list sends at most 20 conditions and cuts the caller's count to them.
    TzWCaAuctionQInfo a;
    TzWCaInitItemQuery(&a);
    TzWCaSetAuctionMarket(&a, 3);
    TzWCaSetAuctionCategory(&a, 7);
    a.count = 25;
    ASSERT_EQ(ntCacheSendItemQuery(&o, &a), 1);
    EXPECT_EQ(a.count, 20);
    p = sent(o);
    expectFrame(p[0], TZWCA_QTYPE_ITEMLIST, 16 + 8 + 160);
    EXPECT_EQ(le::load16(p[0].data() + 18), 20);
    EXPECT_EQ(p[0][20], 3);
    EXPECT_EQ(le::load16(p[0].data() + 22), 7);
  });
}

TEST_F(NtCacheTest, RefusalsLeaveTheLinkAsItWas) {
  withObject([&](NT_CACHE_OBJECT& o) {
    EXPECT_EQ(ntCacheGetPacket(&o, nullptr), nullptr) << "no packet held";
    EXPECT_EQ(ntCacheResetError(&o), 0) << "the link has no error";
    ASSERT_EQ(ntCacheKeepAlive(&o), 1);
    TzWCaQueryIdInfo ids;
    TzWCaInitQueryIdInfo(&ids);
    TzWCaAddQueryId(&ids, 1);
    EXPECT_EQ(ntCacheSendIdQuery(&o, &ids), 0) << "the keep-alive is under way";
    EXPECT_EQ(ntCacheShutdown(&o), 0);
    EXPECT_EQ(sent(o).size(), 1u) << "only the keep-alive";
    EXPECT_EQ(ntCacheSendIdQuery(&o, nullptr), 0);
    EXPECT_TRUE(sent(o).empty());
  });
}

}  // namespace
