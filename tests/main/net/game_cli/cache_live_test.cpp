// The search driver against the loopback search server in lockstep: a typed search reported as
// text lines, an item list of 45 entries reported 20, 20 and 5 over several packets and their
// keep-alives, the refusals of a submission, and the query as the server records it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/game_cli/gc_cache.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/login_fixture.h"

namespace {

struct Seen {
  std::vector<std::string> lines;
  std::vector<int> itemBatches;
  int counts = 0, ends = 0;
};

void collect(void* data, GcCacheCallbackDesc* d) {
  Seen& s = *static_cast<Seen*>(data);
  if (!d) {
    ++s.ends;
    return;
  }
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

}  // namespace
