// The host debug link over the transport's test feed on a stepped console: the commands, the
// heap map, the drops and the sends that cannot finish.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/deci2/deci2.h"
#include "main/core/diag.h"
#include "main/core/host_link.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/support/reset.h"
#include "tools/datapack/debug_link.h"
#include "tools/debuglink/heap_map.h"

namespace host_link_test {

namespace cd = console::deci2;
using Bytes = std::vector<u8>;

// Heaps of their own: a small data heap and an element heap with room for the map's archive.
constexpr u32 kDataBase = 0x00500000, kDataSize = 0x10000;
// The element heap starts at 0x600000, well above the end of the data heap at 0x510000, so the two
// areas never overlap, even with the 16 extra bytes each is given.
constexpr u32 kElemBase = 0x00600000, kElemSize = 0x00800000;

// What the link's commands reached.
struct Reached {
  // One line of text per hook call, in call order, so a single comparison checks which neighbours
  // were reached, with what argument and in what order.
  std::vector<std::string> calls;
};
// Global because the recorder's lambdas capture nothing; SetUp empties it so that calls from one
// test do not show up in the next.
Reached g_reached;

void installRecorder() {
  QeHostLinkHooks h;
  h.weather_set_default = [](VmWeather* w) { g_reached.calls.push_back("weather " + std::to_string(w->flags)); };
  h.set_game_time = [](s32 ticks) { g_reached.calls.push_back("time " + std::to_string(ticks)); };
  h.change_debug_name = [](const char* n) { g_reached.calls.push_back(std::string("name ") + n); };
  h.command_calc = [](char* line) { g_reached.calls.push_back(std::string("command ") + line); };
  h.screen_shot = [] { g_reached.calls.push_back("screenshot"); };
  QeSetHostLinkHooks(h);
}

class HostLink : public ::testing::Test {
 protected:
  // Core state is reset on both sides of a test, so neither an earlier suite's leftovers nor this
  // test's link can leak through.
  void SetUp() override {
    tzvmtest::resetAll({"main/core"});
    g_reached = Reached{};
  }
  void TearDown() override {
    QeHostLinkReset();
    tzvmtest::resetAll({"main/core"});
  }

  // Runs body on a stepped console whose transport has `feed` as its tool, after the heaps
  // and the link are set up.
  void run(const std::function<void(cd::Feed&)>& body) {
    eetest::Scenario s;
    cd::Transport t;
    cd::Feed feed(t);
    // The order matters: the heaps must exist before the link starts or the body allocates, and
    // the hooks are in place before the first packet can arrive.
    s.run([&] {
      setUpHeaps();
      installRecorder();
      QeInitProtocol();
      body(feed);
    });
  }
  // Each area is mapped 16 bytes longer than the size handed over. The map test shows why: the
  // blocks and their headers fill the whole size, and the 16-byte end marker comes on top.
  static void setUpHeaps() {
    QeMcb::SysInit();
    QeDataMcb::SysInit(ee::ptr<u8>(kDataBase, kDataSize + 16), kDataSize);
    QeElemMcb::SysInit(ee::ptr<u8>(kElemBase, kElemSize + 16), kElemSize);
    QeElemMcb::BookMarkLastFreeArea();
  }

  // Feeds packets, lets the handler take them and runs the link's step.
  static void deliver(cd::Feed& feed, const std::vector<Bytes>& packets) {
    // All packets are queued before the console moves on, so one call to QeIdleDeci2 has to work
    // through the whole batch. Tests that count handled packets rely on this.
    for (const Bytes& p : packets) feed.push(p);
    sceGsSyncV(0);
    sceGsSyncV(0);
    QeIdleDeci2();
  }
};

// A configuration record with its texts and time set.
Bytes record(const std::string& extra = "") {
  // Lines in extra follow the defaults. If the text does not parse, the expectation reports the
  // error and an empty record is returned, so the test carries on and fails visibly.
  std::string error;
  auto r = datapack::configRecord("ps2_ip = -net 3\ninstall_path = /inst\ntime = 1230\nweather.flags = 6\n"
                                  "boot_mode = 2\n" + extra, &error);
  EXPECT_TRUE(r) << error;
  return r ? *r : Bytes{};
}

TEST_F(HostLink, EachCommandReachesItsNeighbour) {
  run([](cd::Feed& feed) {
    EXPECT_GE(qe_opt.socket, 1);
    // Seven packets probe the limits of the command line: a name is taken only when //dbname opens
    // the line, a 40-character name is cut to 31, and text after a newline is ignored, so /quit
    // never appears.
    deliver(feed, {datapack::linkPacket(QE_LINK_CONFIG, record("weather.world.sphere_r = 2.5\n")),
                   datapack::linkCommand("/say hi"), datapack::linkCommand("//dbname Alto"),
                   datapack::linkCommand("/say //dbname X"), datapack::linkCommand("//dbname " + std::string(40, 'n')),
                   datapack::linkCommand("/wave\n/quit"), datapack::linkPacket(QE_LINK_SCREENSHOT)});
    EXPECT_EQ(is_connected, 1);
    EXPECT_STREQ(config.ps2_ip, "-net 3");
    EXPECT_STREQ(config.install_path, "/inst");
    EXPECT_EQ(config.boot_mode, 2);
    EXPECT_EQ(config.weather.world_env.sphere_r, 2.5f);
  });
  // The time 1230 is read as 12 hours 30 minutes: 12 * 216000 + 30 * 3600 = 2700000 ticks, at 60
  // ticks a second.
  EXPECT_EQ(g_reached.calls, (std::vector<std::string>{"weather 6", "time " + std::to_string(12 * 216000 + 30 * 3600),
                                                       "command /say hi", "name Alto", "command /say //dbname X",
                                                       "name " + std::string(31, 'n'), "command /wave",
                                                       "screenshot"}));
  // Seven packets give eight recorded calls, because the configuration record reaches both the
  // weather and the time hook.
  EXPECT_EQ(QeGetHostLinkCounts().handled, 7u);
}

TEST_F(HostLink, OtherCommandsAndRefusedRecordsChangeNothing) {
  eetest::LogCapture log;
  const Bytes good = record();
  // A full record is 448 bytes, so dropping one byte gives the 447 named in the log line; the
  // length must match exactly.
  const Bytes shorter(good.begin(), good.end() - 1);
  Bytes unended(good);
  std::memset(unended.data() + 7, 'x', 128);  // ps2_ip without its end
  Bytes noPath(good);
  // The second text, 128 bytes at offset 314, loses its terminating zero in the same way, so both
  // texts have to be checked before anything is copied.
  std::memset(noPath.data() + 314, 'y', 128);
  Bytes line = datapack::linkCommand("/say hi");
  line.pop_back();  // no zero inside the payload
  // The length in the packet's first two bytes is lowered to match the shortened packet. Otherwise
  // it would be dropped as damaged before the check for the terminating zero was reached.
  le::store16(line.data(), static_cast<u16>(line.size()));
  run([&](cd::Feed& feed) {
    // A known value makes a partial copy visible: a refused record must leave the old text in
    // place.
    std::strcpy(config.ps2_ip, "kept");
    deliver(feed, {datapack::linkPacket(256, good), datapack::linkPacket(12, good), datapack::linkPacket(0, good),
                   datapack::linkPacket(-1, good), datapack::linkPacket(QE_LINK_CONFIG, shorter),
                   datapack::linkPacket(QE_LINK_CONFIG, unended), datapack::linkPacket(QE_LINK_CONFIG, noPath), line});
    EXPECT_EQ(is_connected, 0);
    EXPECT_STREQ(config.ps2_ip, "kept");
  });
  EXPECT_TRUE(g_reached.calls.empty());
  // Only the short record, the two unended texts and the unended command count as refused. The
  // four packets with unknown command numbers are passed over without being counted.
  EXPECT_EQ(QeGetHostLinkCounts().refused, 4u);
  EXPECT_NE(log.lines().find("host link: a configuration record of 447 bytes refused"), std::string::npos) << log.lines();
  EXPECT_NE(log.lines().find("host link: a command of 7 bytes without its end refused"), std::string::npos);
  EXPECT_EQ(log.lines().find("-net 3"), std::string::npos) << "the record is never logged";
}

// The tool's side of a heap map: the console's packets put together.
struct Map {
  // The raw packets are kept beside the joined dump so that tests can check how the map was cut up
  // as well as what it says.
  std::vector<Bytes> packets;
  debuglink::HeapMapReader reader;
  std::optional<debuglink::HeapMap> map;
};

// Packets must be added in the order sent. A parse failure leaves map empty, and the callers
// assert on that before reading it.
Map readMap(std::vector<Bytes> packets) {
  Map m;
  m.packets = std::move(packets);
  for (const Bytes& p : m.packets) EXPECT_TRUE(m.reader.add(p));
  std::string error;
  m.map = debuglink::parseHeapMap(m.reader.dump(), &error);
  return m;
}

TEST_F(HostLink, TheHeapMapHoldsEveryBlockAndTheTotals) {
  Map m;
  run([&](cd::Feed& feed) {
    // The data heap: three blocks taken, one freed between them.
    void* a = QeGetMem(1000, MEM_UPPER);
    void* b = QeGetMem(2000, MEM_UPPER);
    // The third block stays taken above the freed one, so the hole cannot merge with the free rest
    // and must appear as a record of its own.
    QeGetMem(3000, MEM_UPPER);
    QeFreeMem(b);
    (void)a;
    deliver(feed, {datapack::linkPacket(QE_LINK_HEAPMAP)});
    m = readMap(feed.take());
  });
  ASSERT_TRUE(m.map);
  ASSERT_TRUE(m.reader.done());
  const debuglink::HeapMap& map = *m.map;
  // Taken, free, taken, the free rest, the end marker.
  EXPECT_EQ(map.data.count, 5u);
  const std::size_t records = map.records.size();
  // The extra one is the program record, which comes before both heaps.
  EXPECT_EQ(records, 1 + map.data.count + map.element.count);
  EXPECT_EQ(m.reader.dump().size(), 148 * (map.data.count + map.element.count + 3));
  EXPECT_EQ(map.records[0].name, "tzvm-program");
  // The program record covers everything below the data heap, so its size equals the heap's start
  // address.
  EXPECT_EQ(map.records[0].size, kDataBase);
  const std::vector<u32> kinds = {map.records[1].kind, map.records[2].kind, map.records[3].kind, map.records[4].kind,
                                  map.records[5].kind};
  EXPECT_EQ(kinds, (std::vector<u32>{QE_MAP_WORK, QE_MAP_FREE, QE_MAP_WORK, QE_MAP_FREE, QE_MAP_END}));
  EXPECT_EQ(map.records[1].name, "Work");
  // The 1000 bytes asked for are rounded up to the next multiple of 16: 63 * 16 = 1008.
  EXPECT_EQ(map.records[1].size, 1008u);
  EXPECT_NE(map.records[1].call, 0u) << "the allocating code";
  EXPECT_EQ(map.records[2].name, "free data memory");
  EXPECT_EQ(map.records[5].name, "terminate");
  EXPECT_EQ(map.records[5].size, 16u);
  // The totals agree with the records: each heap's free bytes, largest free block, size.
  for (int heap = 0; heap < 2; ++heap) {
    const debuglink::HeapTotals& t = heap ? map.element : map.data;
    // Record 0 is the program, so the data heap starts at 1 and the element heap after the data
    // heap's last record: at 6 when the data heap has 5.
    const std::size_t first = heap ? 1 + map.data.count : 1;
    u32 free = 0, largest = 0, total = 0;
    for (std::size_t i = first; i < first + t.count; ++i) {
      const auto& r = map.records[i];
      // The end marker has a size of 16 but belongs to no block, so it is left out of the total.
      if (r.kind != QE_MAP_END) total += r.size;
      if (r.kind == QE_MAP_FREE) {
        free += r.size;
        largest = std::max(largest, r.size);
      }
    }
    EXPECT_EQ(free, t.free) << heap;
    EXPECT_EQ(largest, t.largest) << heap;
    EXPECT_EQ(total, t.total) << heap;
    EXPECT_EQ(map.records[first + t.count - 1].kind, QE_MAP_END) << heap;
  }
  // Sizes exclude the 16-byte header in front of each block. Adding one header for every record
  // except the end marker must give back the whole heap, with no gap or overlap.
  EXPECT_EQ(map.element.free + 16 * (map.element.count - 1) + (map.element.total - map.element.free), kElemSize);
  // Pieces of at most 0xFFF0 bytes, then one bare command 32.
  ASSERT_GE(m.packets.size(), 2u);
  // The last packet is the closing command and is checked separately; writing i + 1 keeps the
  // unsigned bound from wrapping.
  for (std::size_t i = 0; i + 1 < m.packets.size(); ++i) {
    EXPECT_LE(m.packets[i].size(), 0xFFF0u);
    EXPECT_EQ(le::loadS16(m.packets[i].data() + 8), QE_LINK_HEAPMAP_DATA);
  }
  EXPECT_EQ(m.packets.back(), (Bytes{16, 0, 0, 0, 0x00, 0xE0, 0x45, 0x48, 32, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(HostLink, ALargeMapGoesInSeveralPieces) {
  Map m;
  run([&](cd::Feed& feed) {
    for (int i = 0; i < 600; ++i) QeGetMem(16, MEM_WORK);  // 600 more records: 88 KiB
    deliver(feed, {datapack::linkPacket(QE_LINK_HEAPMAP)});
    m = readMap(feed.take());
  });
  ASSERT_TRUE(m.map);
  // The 600 records alone take 600 * 148 = 88800 bytes, more than one piece of 65520, so there are
  // at least two pieces and the closing command.
  EXPECT_GE(m.packets.size(), 3u);
  EXPECT_EQ(m.packets.front().size(), 0xFFF0u);
  EXPECT_EQ(m.reader.dump().size(), 148 * (m.map->data.count + m.map->element.count + 3));
}

TEST_F(HostLink, AToolThatGoesOrStallsNeverHoldsTheFrameLoop) {
  u64 stalledFields = 0;
  // Both start as true, so a false afterwards can only have come from the calls.
  bool stalledSent = true, goneSent = true;
  std::vector<Bytes> kept;
  run([&](cd::Feed& feed) {
    // With no room the transport accepts nothing, and the send has to give up by itself; the field
    // counter measures how long it waited.
    feed.setRoom(0);
    const u64 before = ee::fieldNow();
    stalledSent = QeSendHeapMap();
    stalledFields = ee::fieldNow() - before;
    feed.setRoom(static_cast<std::size_t>(-1));
    sceGsSyncV(0);
    // Whatever the stalled attempt left behind is thrown away, so kept holds only packets from the
    // second send.
    feed.take();
    // A map of three pieces; the tool goes as the second is sent.
    for (int i = 0; i < 1000; ++i) QeGetMem(16, MEM_WORK);
    feed.breakAfter(1);
    goneSent = QeSendHeapMap();
    kept = feed.take();
  });
  EXPECT_FALSE(stalledSent);
  // The wait is about 600 fields; the small margin above it allows for the fields spent around the
  // wait itself.
  EXPECT_GE(stalledFields, 600u);
  EXPECT_LE(stalledFields, 610u);
  EXPECT_FALSE(goneSent);
  ASSERT_EQ(kept.size(), 1u) << "only the piece sent before the tool went";
  EXPECT_EQ(kept[0].size(), 0xFFF0u);
}

TEST_F(HostLink, DamagedPacketsAndNoMemoryAreDroppedAndSaidOnce) {
  eetest::LogCapture log;
  run([&](cd::Feed& feed) {
    // An error between packets does not spoil the next one; a packet read past 64 KiB or
    // whose count is not its length is dropped.
    QeDeci2EventHandler(DECI2_ERROR, 0, &qe_opt);
    deliver(feed, {datapack::linkCommand("/one")});
    // With 65000 bytes already read, another 1000 makes 66000, past the 65536 limit, so the packet
    // must be dropped when the read completes.
    qe_opt.read_count = 65000;
    QeDeci2EventHandler(DECI2_READ, 1000, &qe_opt);
    QeDeci2EventHandler(DECI2_READDONE, 0, &qe_opt);
    const Bytes p = datapack::linkCommand("/two");
    std::memcpy(ee::ptr<u8>(qe_opt.recv_buf, p.size()), p.data(), p.size());
    // The packet in the buffer is whole, but the count is one less than the length in its header;
    // that mismatch alone must get it dropped.
    qe_opt.read_count = static_cast<s32>(p.size()) - 1;
    QeDeci2EventHandler(DECI2_READDONE, 0, &qe_opt);
    // No memory at interrupt time: the element heap is full.
    while (QeGetMem(0x10000, MEM_WORK)) {
    }
    while (QeGetMem(16, MEM_WORK)) {
    }
    deliver(feed, {datapack::linkCommand("/three")});
    // The step inside deliver has already reported the drops; this second one, with nothing new to
    // report, must stay quiet.
    QeIdleDeci2();
  });
  EXPECT_EQ(g_reached.calls, (std::vector<std::string>{"command /one"}));
  const QeHostLinkCounts c = QeGetHostLinkCounts();
  // The error event at the start is not counted, only the two dropped packets.
  EXPECT_EQ(c.damaged, 2u);
  EXPECT_EQ(c.no_memory, 1u);
  const std::string& lines = log.lines();
  EXPECT_NE(lines.find("host link: 2 damaged packets and 1 without memory dropped so far\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("dropped so far"), lines.rfind("dropped so far")) << "said once";
}

TEST_F(HostLink, WithoutATransportTheLinkIsSilent) {
  eetest::LogCapture log;
  int socket = 1;
  bool sent = true;
  eetest::Scenario s;
  // The scenario is run directly because the fixture's run would create a transport. Opening the
  // socket then fails with a negative number, and sending and idling must cope with it.
  s.run([&] {
    setUpHeaps();
    installRecorder();
    QeInitProtocol();
    socket = qe_opt.socket;
    sent = QeSendHeapMap();
    QeIdleDeci2();
  });
  EXPECT_LT(socket, 0);
  EXPECT_FALSE(sent);
  EXPECT_TRUE(g_reached.calls.empty());
  EXPECT_EQ(log.lines().find("riso mane"), std::string::npos);
}

TEST_F(HostLink, SocketZeroWarns) {
  std::vector<std::string> lines;
  QeDiagHooks d;
  // The hook captures nothing, so it finds the test's vector through a static pointer, which is
  // set again on each run.
  static std::vector<std::string>* seen;
  seen = &lines;
  d.add_line = [](const char* line, const DU_DATAHEDDER&) { seen->push_back(line); };
  QeSetDiagHooks(d);
  enable_msglog_print = 1;
  run([](cd::Feed&) {
    // Zero is forced in after a normal start, since a failed opening gives a negative socket,
    // which stays silent.
    qe_opt.socket = 0;
    QeRMPacket p;
    p.SetLength(16);
    p.SetCommand(QE_LINK_HEAPMAP);
    EXPECT_FALSE(p.Send());
  });
  enable_msglog_print = 0;
  // The hook has to go before the test returns, because it writes to a local vector.
  QeSetDiagHooks(QeDiagHooks{});
  EXPECT_EQ(lines, (std::vector<std::string>{"!Warning:riso mane ni tunagara nee!"}));
}

}  // namespace host_link_test
