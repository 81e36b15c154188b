// The search peer: searches filtered and sorted, replies paged by keep-alives, the other query
// kinds, the packet checks and the faults.
#include "peers/search/search_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/tz_wca.h"
#include "peers/tzvm_peers/peer_set.h"

namespace le = console::le;

namespace {

// The tests' expected counts and orders come from these lines. Alba, Bram and Dusk share zone 130
// and job 1, while Cato is in zone 131. Dusk's status 16384 (0x4000) makes the character
// anonymous. Zone 150 holds only the population of 600. Item 300 has both a single and a stack
// sale in market 1; item 302 is listed in market 0 alone.
const char* const kAccounts =
    "search-character Alba world=1 id=11 zone=130 home=0 job=1 level=30 race=1 party=5 alliance=9\n"
    "search-character Bram world=1 id=12 zone=130 home=1 job=1 level=50 race=3 party=5 alliance=9 "
    "comment=\"Out fishing\" comment-type=2\n"
    "search-character Cato world=1 id=13 zone=131 home=2 job=3 level=40 race=7 party=6 alliance=9\n"
    "search-character Dusk world=1 id=14 zone=130 home=1 job=1 level=45 race=5 status=16384 chat-group=4\n"
    "search-population 600 world=1 first-id=2000 zone=150\n"
    "auction-item market=1 category=7 item=300 count=2 stack=0\n"
    "auction-item market=1 category=7 item=301 count=0 stack=1\n"
    "auction-sale market=1 item=300 price=1200 time=99 seller=Alba buyer=Bram\n"
    "auction-item market=0 category=7 item=302 count=1 stack=0\n"
    "auction-sale market=1 item=300 stack=1 price=9000 time=100 seller=Cato buyer=Dusk\n";

// Holds one peer set and one client link. There is no SetUp: a test calls start() itself, with the
// faults it wants, before it sends anything.
class SearchPeerTest : public ::testing::Test {
 protected:
  void start(const std::vector<std::string>& faults = {}) {
    std::string error;
    auto accounts = peers::parseAccounts(kAccounts, &error);
    ASSERT_TRUE(accounts) << error;
    peers::PeersOptions o;
    o.servers["search"] = 0;
    // Faults are part of the options, so they have to be parsed before the set starts.
    for (auto& f : faults) {
      auto parsed = peers::parseFault(f, &error);
      ASSERT_TRUE(parsed) << error;
      o.faults.push_back(*parsed);
    }
    set_ = peers::PeerSet::start(o, *accounts, &error);
    ASSERT_TRUE(set_) << error;
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(set_->ports().at("search"));
    ASSERT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    timeval tv{2, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  // Runs after each test, and also by hand between fault cases. It does nothing when nothing was
  // started. After a call by hand, start() has to follow, since it gives fd_ its next descriptor.
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
    set_.reset();
  }
  // Builds and writes one packet. The 16-byte head has the size in 32 bits at 0, the magic at 4,
  // the size again in 16 bits at 8, the last-packet flag at 10, the type at 11 and the checksum at
  // 12. Two bytes of data give a size of 18 in both places.
  void send(u8 type, const std::vector<u8>& data, bool badSum = false) {
    std::vector<u8> p(16 + data.size());
    le::store32(p.data(), static_cast<u32>(p.size()));
    std::memcpy(p.data() + 4, "MVZT", 4);
    le::store16(p.data() + 8, static_cast<u16>(p.size()));
    p[10] = 0x80;
    p[11] = type;
    if (!data.empty()) std::memcpy(p.data() + 16, data.data(), data.size());
    // Computed last, over the whole packet with its own field still zero; a byte changed after
    // this would spoil it. `badSum` flips the lowest bit, so the sum is sure to be wrong.
    le::store16(p.data() + 12, static_cast<u16>(TzWCaCheckSum(p.data(), static_cast<s16>(p.size())) ^ (badSum ? 1 : 0)));
    ASSERT_EQ(::write(fd_, p.data(), p.size()), static_cast<ssize_t>(p.size()));
  }
  // Encodes the query and sends only the n bytes the builder used. The query is taken by value, so
  // the caller's copy stays as it was.
  void search(TzWCaQueryInfo q, u8 type = 0) {
    u8 block[256];
    const int n = TzWCaBuildQueryBlock_V100(&q, block);
    send(type, std::vector<u8>(block, block + n));
  }
  // One record, empty when the link closed or nothing came.
  std::vector<u8> packet() {
    std::vector<u8> head(8);
    if (!readAll(head.data(), 8)) return {};
    const u32 size = le::load32(head.data());
    // The size decides how much more to read, so one out of range returns just these 8 bytes,
    // which reply() takes as the end. The limit lies well above the 1024 bytes of a normal packet,
    // so the oversize fault's 1025 bytes are still read whole.
    if (size < 8 || size > 4096) return head;
    head.resize(size);
    if (!readAll(head.data() + 8, size - 8)) return {};
    return head;
  }
  bool readAll(u8* p, std::size_t n) {
    while (n) {
      // TCP may deliver fewer bytes than asked, hence the loop. 0 means the link closed and a
      // negative value an error or the two-second time-out; both give false.
      const ssize_t r = ::read(fd_, p, n);
      if (r <= 0) return false;
      p += r;
      n -= static_cast<std::size_t>(r);
    }
    return true;
  }
  // Every packet of a reply, with keep-alives between them.
  std::vector<std::vector<u8>> reply() {
    std::vector<std::vector<u8>> out;
    // Packets are pulled one at a time: each one without the last flag is answered with a
    // keep-alive (type 16), which asks for the next. The result has at least one element, and its
    // last one is empty when the peer sent nothing. The limit of 100 ends the loop if no last
    // packet ever comes.
    for (int i = 0; i < 100; ++i) {
      out.push_back(packet());
      if (out.back().size() < 16 || (out.back()[10] & 0x80)) break;
      send(16, {});
    }
    return out;
  }
  // Collects the entries of all packets. Entries begin at byte 16, each with a length byte that
  // does not count itself: a length of 20 at 16 puts the next entry at 37. A zero length or the
  // packet's end stops the walk, and an empty packet adds nothing.
  static std::vector<TzWCaReplyInfo> results(const std::vector<std::vector<u8>>& packets) {
    std::vector<TzWCaReplyInfo> r;
    for (const auto& p : packets)
      for (std::size_t at = 16; at < p.size() && p[at] != 0; at += 1u + p[at]) {
        TzWCaReplyInfo info;
        TzWCaDecodeReplyBlock_V100(p.data() + at, p.data() + p.size(), &info, 1);
        r.push_back(info);
      }
    return r;
  }
  std::string transcript() const {
    std::string all;
    for (auto& l : set_->host().transcript().lines()) all += l + "\n";
    return all;
  }
  static TzWCaQueryInfo query() {
    TzWCaQueryInfo q;
    TzWCaInitQueryInfo(&q);
    return q;
  }
  std::unique_ptr<peers::PeerSet> set_;
  int fd_ = -1;
};

TEST_F(SearchPeerTest, SearchesFilterSortAndHideAnonymousDetails) {
  start();
  TzWCaQueryInfo q = query();
  TzWCaSetQueryJob(&q, 1);
  TzWCaSetQueryDefaultZone(&q, 130);
  // The 0x80 bit turns the sort to descending: Bram with level 50 comes before Alba with 30.
  q.sortOrder[0] = TZWCA_CAT_LEVEL | 0x80;
  q.sortDepth = 1;
  search(q, 3);
  auto packets = reply();
  ASSERT_EQ(packets.size(), 1u);
  // The 16 bits at 14 of the head are the number of matches. Dusk has job 1 and is in zone 130
  // too, but is not counted.
  EXPECT_EQ(le::load16(packets[0].data() + 14), 2) << "the anonymous warrior does not match a job";
  auto r = results(packets);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_STREQ(r[0].name, "Bram") << "level descending";
  EXPECT_EQ(r[0].level[0], 50);
  EXPECT_EQ(r[1].id, 11);

  q = query();
  // The name is given in lower case and still finds "Dusk".
  TzWCaSetQueryName(&q, "dusk");
  search(q);
  r = results(reply());
  ASSERT_EQ(r.size(), 1u);
  // Each detail has its bit in `defs`; for an anonymous character the bits of job, home and race
  // stay clear.
  EXPECT_EQ(r[0].defs & (tzWCaBit(TZWCA_CAT_JOB) | tzWCaBit(TZWCA_CAT_HOME) | tzWCaBit(TZWCA_CAT_RACE)), 0u);
  EXPECT_EQ(r[0].status, 0x4000);

  q = query();
  TzWCaSetQueryDefaultZone(&q, 130);
  search(q, 3);
  // With no job in the query Dusk matches again, and only Cato, in zone 131, is left out.
  EXPECT_EQ(results(reply()).size(), 3u) << "the zone limits the search";
}

TEST_F(SearchPeerTest, ALargeReplyIsPagedByKeepAlives) {
  start();
  TzWCaQueryInfo q = query();
  TzWCaSetQueryDefaultZone(&q, 150);
  search(q, 3);
  auto packets = reply();
  ASSERT_GT(packets.size(), 1u);
  for (std::size_t i = 0; i < packets.size(); ++i) {
    EXPECT_LE(packets[i].size(), 1024u);
    EXPECT_EQ(le::load16(packets[i].data() + 8), packets[i].size());
    // The last flag stands on the final packet and on no other; reply() relies on it to stop.
    EXPECT_EQ((packets[i][10] & 0x80) != 0, i + 1 == packets.size());
    EXPECT_EQ(packets[i][11], 3) << "the query type echoed";
  }
  EXPECT_EQ(results(packets).size(), 600u);
  // The first packet already names the total of the whole search, not the number of its own
  // entries.
  EXPECT_EQ(le::load16(packets[0].data() + 14), 600);
}

TEST_F(SearchPeerTest, IdGroupCommentAndAuctionQueries) {
  start();
  std::vector<u8> ids(8);
  // An id query is a 16-bit count followed by that many ids. Nobody has id 99, so three ids asked
  // give two results, and 13 comes before 12 as in the request.
  le::store16(ids.data(), 3);
  le::store16(ids.data() + 2, 13), le::store16(ids.data() + 4, 99), le::store16(ids.data() + 6, 12);
  send(1, ids);
  auto r = results(reply());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].id, 13);

  // A group query: the members of the party, the alliance or the chat group it names.
  struct Group {
    u32 party, alliance, chat;
    std::vector<int> ids;
  };
  // Each case sets one of the three numbers and leaves the others 0. Alliance 9 spans parties 5
  // and 6, so it also brings in Cato; party 7 has no members and gives an empty list.
  for (const Group& g : std::vector<Group>{{5, 0, 0, {11, 12}}, {0, 9, 0, {11, 12, 13}}, {0, 0, 4, {14}}, {7, 0, 0, {}}}) {
    SCOPED_TRACE(std::to_string(g.party) + "/" + std::to_string(g.alliance) + "/" + std::to_string(g.chat));
    std::vector<u8> group(12, 0);
    le::store32(group.data(), g.party);
    le::store32(group.data() + 4, g.alliance);
    le::store32(group.data() + 8, g.chat);
    send(2, group);
    std::vector<int> got;
    for (const auto& row : results(reply())) got.push_back(row.id);
    // Sorted because the order of a group's members is not part of this check.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, g.ids);
  }

  std::vector<u8> msg(2);
  le::store16(msg.data(), 12);
  send(8, msg);
  auto p = reply();
  ASSERT_EQ(p.size(), 1u);
  TzWCaReplyUserMessageInfo m;
  TzWCaDecodeReplyUserMessageInfo(p[0].data() + 16, p[0].data() + p[0].size(), &m);
  EXPECT_STREQ(m.message, "Out fishing");

  std::vector<u8> head(8, 0);
  // The item query has its maximum at 0, the market at 4 and the category at 6. The maximum left
  // at 0 sets no limit.
  head[4] = 1;
  le::store16(head.data() + 6, 7);
  send(21, head);
  p = reply();
  ASSERT_EQ(p.size(), 1u);
  // Item 301 has a count of 0 and is listed all the same.
  EXPECT_EQ(p[0].size(), 16u + 20u) << "two 10-byte items";
  std::vector<u8> hist(8, 0);
  // The history query has the item at 2 and the market at 4; type 5 asks for single sales, so the
  // 9000 stack sale does not count here.
  le::store16(hist.data() + 2, 300);
  hist[4] = 1;
  send(5, hist);
  p = reply();
  TzWCaReplyItemHistInfo h{};
  TzWCaDecodeReplyItemHistBlock2(p[0].data() + 16, p[0].data() + p[0].size(), &h);
  EXPECT_EQ(h.nelem, 1);
  EXPECT_EQ(h.hist[0].price, 1200u);
  EXPECT_STREQ(h.hist[0].buyer, "Bram");
}

// The item query answers the listings of its market and category only, at most the count it
// asks for; a price history answers the sales of its market, item and kind (single or stacks).
TEST_F(SearchPeerTest, AuctionQueriesKeepToTheirMarketCategoryAndKind) {
  start();
  struct Items {
    const char* what;
    u16 max;
    u8 market;
    u16 category;
    std::vector<u16> items;
  } lists[] = {
      {"market 1, category 7", 0, 1, 7, {300, 301}},
      {"at most one", 1, 1, 7, {300}},
      {"market 0 (a zone in no market)", 0, 0, 7, {302}},
      {"a market without listings", 0, 2, 7, {}},
      {"a category without listings", 0, 1, 8, {}},
  };
  for (const Items& k : lists) {
    SCOPED_TRACE(k.what);
    std::vector<u8> head(8, 0);
    le::store16(head.data(), k.max);
    head[4] = k.market;
    le::store16(head.data() + 6, k.category);
    send(21, head);
    const auto p = reply();
    std::vector<u16> got;
    // Items are fixed 10-byte entries with the item number in the first two bytes. The walk goes
    // through every packet, so the check does not depend on how the reply was paged.
    for (const auto& packet : p)
      for (std::size_t at = 16; at + 10 <= packet.size(); at += 10) got.push_back(le::load16(packet.data() + at));
    EXPECT_EQ(got, k.items);
  }
  struct History {
    const char* what;
    u8 type, market;
    u16 item;
    int sales;
    u32 price;
    const char* seller;
  } histories[] = {
      {"single sales", 5, 1, 300, 1, 1200, "Alba"},
      {"sales of stacks", 6, 1, 300, 1, 9000, "Cato"},
      {"another market", 5, 0, 300, 0, 0, ""},
      {"an item never sold", 5, 1, 301, 0, 0, ""},
  };
  for (const History& k : histories) {
    SCOPED_TRACE(k.what);
    std::vector<u8> hist(8, 0);
    le::store16(hist.data() + 2, k.item);
    hist[4] = k.market;
    send(k.type, hist);
    const auto p = reply();
    ASSERT_FALSE(p.empty());
    TzWCaReplyItemHistInfo h{};
    // A reply without data is not decoded; `h` stays zeroed and its nelem of 0 matches the cases
    // without sales.
    if (p[0].size() > 16) TzWCaDecodeReplyItemHistBlock2(p[0].data() + 16, p[0].data() + p[0].size(), &h);
    ASSERT_EQ(h.nelem, k.sales);
    if (k.sales > 0) {
      EXPECT_EQ(h.hist[0].price, k.price);
      EXPECT_STREQ(h.hist[0].seller, k.seller);
    }
  }
}

TEST_F(SearchPeerTest, ABadPacketClosesTheLinkWithATranscriptLine) {
  start();
  send(0, {1, 0}, true);
  EXPECT_TRUE(packet().empty());
  // An empty packet could also come from a time-out, so the transcript line is what ties the
  // closing to the checksum.
  EXPECT_NE(transcript().find("bad packet checksum"), std::string::npos) << transcript();
}

TEST_F(SearchPeerTest, FaultsShapeTheReply) {
  struct Case {
    const char* fault;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*check)(const std::vector<std::vector<u8>>&);
  } cases[] = {
      {"search:zone-search:no-last", [](const std::vector<std::vector<u8>>& p) {
         ASSERT_FALSE(p.empty());
         EXPECT_EQ(p.back().size(), 0u) << "no last packet: the keep-alive finds nothing more";
       }},
      {"search:any:per-packet:1", [](const std::vector<std::vector<u8>>& p) { EXPECT_EQ(p.size(), 3u); }},
      {"search:zone-search:bad-magic", [](const std::vector<std::vector<u8>>& p) {
         // Only the first 8 bytes are needed to see the magic, so the check asks for no more.
         ASSERT_GE(p[0].size(), 8u);
         EXPECT_NE(std::memcmp(p[0].data() + 4, "MVZT", 4), 0);
       }},
      {"search:zone-search:oversize", [](const std::vector<std::vector<u8>>& p) { EXPECT_EQ(p[0].size(), 1025u); }},
      {"search:zone-search:overrun-entry", [](const std::vector<std::vector<u8>>& p) {
         ASSERT_GT(p[0].size(), 16u);
         // The first entry's length byte is at 16, so the entry ends at 16 + 1 + length; here that
         // lies beyond the packet.
         EXPECT_GT(16u + 1u + p[0][16], p[0].size());
       }},
      {"search:zone-search:repeat-category", [](const std::vector<std::vector<u8>>& p) {
         TzWCaReplyInfo r;
         EXPECT_NE(TzWCaDecodeReplyBlock_V100(p[0].data() + 16, p[0].data() + p[0].size(), &r, 1), nullptr);
       }},
      {"search:zone-search:silent", [](const std::vector<std::vector<u8>>& p) { EXPECT_TRUE(p[0].empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Each fault needs a fresh peer set and link, so the previous ones are closed first. On the
    // first pass there is nothing to close.
    TearDown();
    start({c.fault});
    TzWCaQueryInfo q = query();
    TzWCaSetQueryDefaultZone(&q, 130);
    const bool perPacket = std::string(c.fault).find("per-packet") != std::string::npos;
    // Dusk shares home 1 and job 1 with Bram, but being anonymous does not match either. One match
    // keeps the reply to one packet, while the per-packet case needs three matches for its three
    // packets.
    if (!perPacket) TzWCaSetQueryHome(&q, 1), TzWCaSetQueryJob(&q, 1);  // Bram alone; else Alba, Bram, Dusk
    search(q, 3);
    c.check(reply());
  }
}

}  // namespace
