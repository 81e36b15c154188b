// The search driver against the loopback search server in lockstep: a typed search reported as
// text lines, an item list of 45 entries reported 20, 20 and 5 over several packets and their
// keep-alives, the refusals of a submission, and the query as the server records it; two
// queries of one second sent in slot order; a server that stays silent past the 30-second
// limit; the work areas' stamps across the counter's wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_cache.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/platform/sys/kv_services.h"
#include "tests/main/net/game_cli/login_fixture.h"

namespace {

struct Seen {
  std::vector<std::string> lines;
  std::vector<int> itemBatches;
  std::vector<u16> ids;  // the reply records' character ids
  int counts = 0, ends = 0;
  std::vector<std::string>* order = nullptr;  // shared by several queries: who reported what
  const char* tag = "";
};

void collect(void* data, GcCacheCallbackDesc* d) {
  Seen& s = *static_cast<Seen*>(data);
  if (s.order) s.order->push_back(std::string(s.tag) + (d ? " report" : " end"));
  if (!d) {
    ++s.ends;
    return;
  }
  if (d->type == GCCACHE_REPLYSTRUCT && d->subType == GCCACHE_REPLYSTRUCT_RPLINFO)
    s.ids.push_back(static_cast<u16>(static_cast<const TzWCaReplyInfo*>(d->data)->id));
  if (d->type == GCCACHE_REPLYSTRING) s.lines.push_back(static_cast<const char*>(d->data));
  if (d->type == GCCACHE_REPLYCOUNT) ++s.counts;
  if (d->type == GCCACHE_REPLYSTRUCT && d->subType == GCCACHE_REPLYSTRUCT_ITEMINFO)
    s.itemBatches.push_back(static_cast<const TzWCaReplyItemInfo*>(d->data)->nelem);
}

struct CacheLiveTest : logintest::LobbyTest {
  void startSearch(std::vector<std::string> faults = {}) {
    accounts = logintest::lobbyAccounts();
    std::string text = datapack::accountsText(accounts);
    text += "search-character Alba world=1 id=11 zone=130 job=1 level=30 race=1\n"
            "search-character Bram world=1 id=12 zone=131 job=1 level=50 race=3 home=1\n"
            "search-character Cato world=1 id=13 zone=131 job=3 level=40 race=7\n";
    for (int i = 0; i < 45; ++i) text += "auction-item market=1 category=7 item=" + std::to_string(300 + i) + " count=1\n";
    std::string error;
    peerOptions = peers::PeersOptions{};
    peerOptions.servers["search"] = 0;
    peerOptions.settleTimeoutMs = 2000;
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      peerOptions.faults.push_back(*parsed);
    }
    auto parsed = peers::parseAccounts(text, &error);
    ASSERT_TRUE(parsed) << error;
    peerSet = peers::PeerSet::start(peerOptions, *parsed, &error);
    ASSERT_TRUE(peerSet) << error;
    stackOptions.servers["search"] = {"127.0.0.1", peerSet->ports().at("search")};
    stackOptions.lockstepHost = "127.0.0.1";
    stackOptions.lockstepPort = peerSet->lockstepPort();
    stackOptions.lockstepTimeoutMs = 3000;
  }
  void withDriver(const std::function<void()>& body) {
    run([&] {
      QeInitHeaps();
      logintest::networkUp(false);
      onlinetest::interfaceUp();
      ASSERT_EQ(gcCacheInit(&GcMainSys), 1);
      body();
      gcCacheTerminate(&GcMainSys);
      GcMainSys.pCacheClient = nullptr;
      logintest::forgetNetwork();
    });
  }
  void address() {
    GcMainSys.cacheServ = StrToIP("127.0.0.1");
    GcMainSys.cachePort = peerSet->ports().at("search");
  }
  // Frames until every query has ended (at most `frames`).
  static void until(const Seen& s, int ends, int frames = 4000) {
    for (int i = 0; i < frames && s.ends < ends; ++i) {
      gcCacheProc(&GcMainSys);
      sceGsSyncV(0);
    }
  }
};

TEST_F(CacheLiveTest, ATypedSearchComesBackAsLinesAndTheDoneLine) {
  startSearch();
  withDriver([&] {
    Seen s;
    EXPECT_EQ(gcCacheSubmitQueryByString("WAR", 0, GCCACHE_REPLYSTRING, collect, &s), 0) << "no server address yet";
    address();
    ASSERT_EQ(gcCacheSubmitQueryByString("WAR", 0, GCCACHE_REPLYSTRING, collect, &s), 1);
    until(s, 1);
    ASSERT_EQ(s.ends, 1);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0].rfind("Alba  [Warrior(30)](Ardan/Valcrest)ID(11) :", 0), 0u) << s.lines[0];
    EXPECT_EQ(s.lines[1].rfind("Bram  [Warrior(50)](Aldren/Kragmor)", 0), 0u) << s.lines[1];
    EXPECT_EQ(s.lines[2], "DONE(2/2): 1");
    EXPECT_EQ(s.counts, 0) << "no count report in the text form";
    EXPECT_EQ(gcCacheIsBusy(), 0);
  });
  std::string all;
  for (auto& l : transcript()) all += l + "\n";
  EXPECT_NE(all.find(" search name=\"\" zones=0 -> hits=2"), std::string::npos) << "a job search, no name: " << all;
}

TEST_F(CacheLiveTest, An45ItemListIsReported20And20And5) {
  startSearch({"search:items:per-packet:7"});
  withDriver([&] {
    address();
    Seen s;
    TzWCaAuctionQInfo* a = static_cast<TzWCaAuctionQInfo*>(gcCacheGetLocalWorkArea());
    ASSERT_NE(a, nullptr);
    TzWCaInitItemQuery(a);
    TzWCaSetAuctionMarket(a, 1);
    TzWCaSetAuctionCategory(a, 7);
    ASSERT_EQ(gcCacheSubmitQueryByAuctionItem(a, 0, GCCACHE_REPLYSTRUCT, collect, &s), 1);
    Seen other, third;
    ASSERT_EQ(gcCacheSubmitQueryByString("", 0, GCCACHE_REPLYNONE, collect, &other), 1);
    EXPECT_EQ(gcCacheSubmitQueryByString("", 0, GCCACHE_REPLYNONE, collect, &third), 0) << "both slots held";
    until(s, 1);
    until(other, 1);
    EXPECT_EQ(s.itemBatches, (std::vector<int>{20, 20, 5})) << "over seven packets and their keep-alives";
    EXPECT_EQ(s.counts, 1);
    EXPECT_EQ(other.ends, 1);
  });
}

// Two queries submitted in the same second go out in slot order, the second only once the
// first has ended (the server hears them in that order).
TEST_F(CacheLiveTest, QueriesOfOneSecondGoOutInSlotOrderOneAtATime) {
  startSearch();
  withDriver([&] {
    address();
    std::vector<std::string> order;
    Seen ids, text;
    ids.order = text.order = &order;
    ids.tag = "ids";
    text.tag = "text";
    TzWCaQueryIdInfo* i = gcCacheGetQueryIdInfoArea();
    ASSERT_NE(i, nullptr);
    TzWCaInitQueryIdInfo(i);
    TzWCaAddQueryId(i, 13);
    TzWCaAddQueryId(i, 11);
    const u32 second = vmGetTime();
    ASSERT_EQ(gcCacheSubmitQueryByIdList(i, 0, GCCACHE_REPLYSTRUCT, collect, &ids), 1);
    ASSERT_EQ(gcCacheSubmitQueryByString("WAR", 0, GCCACHE_REPLYSTRING, collect, &text), 1);
    ASSERT_EQ(vmGetTime(), second) << "both stamped with the same second";
    until(text, 1);
    ASSERT_EQ(ids.ends, 1);
    ASSERT_EQ(text.ends, 1);
    EXPECT_EQ(ids.ids, (std::vector<u16>{13, 11}));
    ASSERT_FALSE(order.empty());
    const auto firstText = std::find(order.begin(), order.end(), "text report");
    const auto idsEnd = std::find(order.begin(), order.end(), "ids end");
    EXPECT_LT(idsEnd - order.begin(), firstText - order.begin()) << "the second waits for the first's end";
  });
  std::vector<std::string> heard;
  for (auto& l : transcript())
    if (l.find(" -> hits=") != std::string::npos) heard.push_back(l.substr(l.find(' ') + 1));
  EXPECT_EQ(heard, (std::vector<std::string>{"id ids=2 -> hits=2", "search name=\"\" zones=0 -> hits=2"}));
}

// A server that never answers: 30 seconds after the submission the queries still wait; at
// 31 both held queries end with the null descriptor, the link is reset and the next query is
// answered over a new one. The calendar is set by hand (nothing else moves it here).
TEST_F(CacheLiveTest, ThirtyOneSecondsOfSilenceEndBothQueriesAndTheDriverReconnects) {
  startSearch({"search:id:silent"});
  withDriver([&] {
    s32 saved = 0;
    kvGetCalendarTime(&saved);
    constexpr s32 kT0 = 1000000;
    ASSERT_EQ(kvSetCalendarTime(kT0), 1);
    address();
    Seen silent, waiting;
    TzWCaQueryIdInfo* i = gcCacheGetQueryIdInfoArea();
    ASSERT_NE(i, nullptr);
    TzWCaInitQueryIdInfo(i);
    TzWCaAddQueryId(i, 11);
    ASSERT_EQ(gcCacheSubmitQueryByIdList(i, 0, GCCACHE_REPLYSTRUCT, collect, &silent), 1);
    ASSERT_EQ(gcCacheSubmitQueryByString("WAR", 0, GCCACHE_REPLYSTRING, collect, &waiting), 1);
    until(silent, 1, 120);
    kvSetCalendarTime(kT0 + 30);
    until(silent, 1, 120);
    EXPECT_EQ(silent.ends, 0) << "30 seconds are within the limit";
    EXPECT_EQ(gcCacheIsBusy(), 2);
    kvSetCalendarTime(kT0 + 31);
    until(silent, 1, 120);
    EXPECT_EQ(silent.ends, 1);
    EXPECT_EQ(waiting.ends, 1) << "the query behind it ends too";
    EXPECT_TRUE(waiting.lines.empty());
    EXPECT_EQ(gcCacheIsBusy(), 0);

    Seen next;
    ASSERT_EQ(gcCacheSubmitQueryByString("WAR", 0, GCCACHE_REPLYSTRING, collect, &next), 1);
    until(next, 1);
    EXPECT_EQ(next.ends, 1);
    ASSERT_EQ(next.lines.size(), 3u) << "two players and the done line";
    EXPECT_EQ(next.lines[2], "DONE(2/2): 1");
    kvSetCalendarTime(saved);
  });
  std::string all;
  for (auto& l : transcript()) all += l + "\n";
  EXPECT_EQ(all.find(" search name="), all.rfind(" search name=")) << "the query behind the silent one was never sent: " << all;
}

// With all four work areas lent a fifth request takes the one lent longest ago, across the
// stamp counter's wrap (stamps above the counter are the older ones); 0 is never a stamp.
TEST_F(CacheLiveTest, TheFifthWorkAreaIsTheOldestAcrossTheStampWrap) {
  startSearch();
  withDriver([&] {
    CacheClient.localBufIdx = 65533;
    void* a[4];
    for (void*& p : a) {
      p = gcCacheGetLocalWorkArea();
      ASSERT_NE(p, nullptr);
    }
    std::vector<u16> stamps;
    for (auto& w : CacheClient.localWork) stamps.push_back(w.lock);
    EXPECT_EQ(stamps, (std::vector<u16>{65534, 65535, 1, 2})) << "0 skipped";
    EXPECT_EQ(gcCacheGetLocalWorkArea(), a[0]) << "65534 is the oldest";
    EXPECT_EQ(gcCacheGetLocalWorkArea(), a[1]) << "then 65535";
    EXPECT_EQ(gcCacheGetLocalWorkArea(), a[2]) << "then 1";
    EXPECT_EQ(CacheClient.localWork[2].lock, 5);
    gcCacheReleaseLocalWorkArea(a[3]);
    EXPECT_EQ(gcCacheGetLocalWorkArea(), a[3]) << "a free area before any taken over";
    for (void* p : a) gcCacheReleaseLocalWorkArea(p);
  });
}

}  // namespace
