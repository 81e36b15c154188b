// The equipment module: on a zone record without a server, the equipment table from the list
// and clear records (slots past the table ignored) and its walk, the change requests (two of a
// slot in one frame send the second), the inspection of the current target only (the window
// opened once, an option record alone, a list stopping at item 0, short records), the search
// comment in the first zone after the start and in later ones, the inspect messages both ways;
// and against the loopback zone server, the requests' bytes as it takes them and its answers
// reaching the getters and the window's hook. Records are built by the protocol's offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/core.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/strings.h"
#include "peers/zone/zone_peer.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"
#include "tools/datapack/string_page.h"

namespace equiptest {

namespace le = console::le;

constexpr u32 kTarget = 0x1001;
constexpr u16 kTargetIndex = 0x401;

using gctest::Rec;
using gctest::feed;

Rec equipList(u8 index, u8 kind) { return Rec(GP_SERV_COMMAND_EQUIP_LIST, 8).u8at(4, index).u8at(5, kind); }
Rec equipClear() { return Rec(GP_SERV_COMMAND_EQUIP_CLEAR, 8); }
// The inspection's head: the character and the form.
Rec inspect(u16 flag, unsigned size, u32 unique = kTarget, u16 act = kTargetIndex) {
  return Rec(GP_SERV_COMMAND_EQUIP_INSPECT, size).u32at(4, unique).u16at(8, act).u16at(10, flag);
}
Rec inspectItem(u16 itemNo, u8 kind, u32 unique = kTarget, u16 act = kTargetIndex) {
  return inspect(0, 16, unique, act).u16at(12, itemNo).u8at(14, kind);
}
Rec inspectList(const std::vector<std::pair<u16, u8>>& items) {
  Rec r = inspect(2, 36);
  for (std::size_t i = 0; i < items.size() && i < 8; ++i) {
    r.u16at(static_cast<unsigned>(12 + 2 * i), items[i].first);
    r.u8at(static_cast<unsigned>(28 + i), items[i].second);
  }
  return r;
}


using gctest::Sent;

int& windowOpens() {
  static int n = 0;
  return n;
}

GC_EQUIP_SYS& equip() { return pGlobalNowZone->EquipSys; }

// The whole zone record's bytes: a record that names a slot past a table must change none.
std::vector<u8> zoneBytes() {
  const u8* p = reinterpret_cast<const u8*>(pGlobalNowZone);
  return std::vector<u8>(p, p + sizeof(GC_ZONE));
}

// The inspection table's entries as the getter walks them: {slot, item}.
std::vector<std::pair<int, int>> inspected() {
  std::vector<std::pair<int, int>> out;
  for (GC_EQUIP_INFO* i = gcEquipInspectedItem(nullptr); i; i = gcEquipInspectedItem(i))
    out.emplace_back(i->EquipKind, i->ItemNo);
  return out;
}

// A zone record without a server with the equipment module set up, the inspection window's
// hook counting, on a stepped console (the cache's install time reads the calendar).
struct EquipZone {
  GcZoneHooks savedZone = gcZoneGetHooks();

  EquipZone() {
    windowOpens() = 0;
    GcZoneHooks z = savedZone;
    z.gcEquipOpenInspectWindow = [] { ++windowOpens(); };
    gcZoneSetHooks(z);
    ntTimeSet(500, 0);
    gcZoneSendQueOpen(12);
    pGlobalNowZone->UniqueNo = 0x501;
    std::memcpy(pGlobalNowZone->sName, "Tarou", 6);
    EXPECT_EQ(gcEquipInit(), 1);
  }
  ~EquipZone() {
    gcZoneSendQueClose();
    gcZoneSetHooks(savedZone);
  }
  // The requests committed since the last look, oldest first; then the clock moves on past the
  // commands' one-second interval.
  std::vector<Sent> sent() {
    std::vector<Sent> out = gctest::requests();
    ntTimeSet(ntTimeGetSec() + 2, 0);
    return out;
  }
};

void inZone(const std::function<void(EquipZone&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    EquipZone z;
    body(z);
  });
}

TEST(EquipModule, WithoutAZoneConnection) {
  ASSERT_EQ(pGlobalNowZone, nullptr);
  EXPECT_EQ(gcEquipInit(), 0);
  EXPECT_EQ(gcEquipLookStart(), nullptr);
  EXPECT_EQ(gcEquipLookNext(), nullptr);
  EXPECT_EQ(gcEquipChangeSet(3, 5), 0);
  EXPECT_EQ(gcEquipStartInspect(kTargetIndex, kTarget), 0);
  EXPECT_EQ(gcInspectMessageSet("hi"), 0);
  EXPECT_EQ(gcEquipClearInspectTable(), 1);
  EXPECT_EQ(gcEquipInspectedUniqNo(), 0u);
  EXPECT_EQ(gcEquipInspectedActIndex(), 0);
  EXPECT_EQ(gcEquipInspectedItem(nullptr), nullptr);
  EXPECT_EQ(gcEquipInspectOption(), nullptr);
  EXPECT_EQ(gcUserMessageReady(), 0);
  char buffer[128] = "kept";
  EXPECT_EQ(gcUserMessageGet(buffer), 0);
  EXPECT_STREQ(buffer, "kept");
  EXPECT_EQ(gcUserMessageSet("text"), 0);
}

// The set-up registers in table 2 only and clears what an earlier zone left: every slot its own
// kind and empty, every inspection entry empty.
TEST(EquipModule, InitRegistersTableTwoAndClearsTheTables) {
  inZone([](EquipZone&) {
    for (unsigned c : {79u, 80u, 201u, 202u}) {
      EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
      EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
    }
    std::memset(static_cast<void*>(&equip()), 0x5A, sizeof equip());
    ASSERT_EQ(gcEquipInit(), 1);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(equip().EquipTbl[i].EquipKind, i);
      EXPECT_EQ(equip().EquipTbl[i].ItemIndex, 0);
      EXPECT_EQ(equip().InspectTbl[i].EquipKind, SAVE_EQUIP_KIND_END);
      EXPECT_EQ(equip().InspectTbl[i].ItemNo, 0);
    }
    EXPECT_EQ(equip().userMessageCount, 0u);
    EXPECT_EQ(gcEquipLookStart(), nullptr);
    EXPECT_TRUE(inspected().empty());
    EXPECT_EQ(gcEquipInspectOption(), nullptr);
    EXPECT_EQ(gcEquipInspectedUniqNo(), 0u);
  });
}

// List records fill slots, the walk gives the occupied ones in slot order, a list record with
// slot 0 takes off, the clear record empties all; a kind past the table and a record shorter
// than its layout change nothing.
TEST(EquipModule, ListAndClearRecordsAndTheWalk) {
  inZone([](EquipZone&) {
    auto walk = [] {
      std::vector<std::pair<int, int>> out;
      for (GC_EQUIP_DATA* d = gcEquipLookStart(); d; d = gcEquipLookNext()) out.emplace_back(d->EquipKind, d->ItemIndex);
      return out;
    };
    using W = std::vector<std::pair<int, int>>;
    EXPECT_EQ(feed(equipList(9, 15)), 1);
    EXPECT_EQ(feed(equipList(3, 0)), 1);
    EXPECT_EQ(feed(equipList(7, 5)), 1);
    EXPECT_EQ(walk(), (W{{0, 3}, {5, 7}, {15, 9}}));
    // No slot 16, 17 or 255: nothing in the zone record changes, nothing past the table.
    const std::vector<u8> before = zoneBytes();
    for (u8 kind : {16, 17, 255}) EXPECT_EQ(feed(equipList(4, kind)), 1) << int{kind};
    EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_EQUIP_LIST, 4)), 1);
    EXPECT_TRUE(zoneBytes() == before);
    EXPECT_EQ(walk(), (W{{0, 3}, {5, 7}, {15, 9}}));
    EXPECT_EQ(feed(equipList(0, 5)), 1);
    EXPECT_EQ(walk(), (W{{0, 3}, {15, 9}}));
    EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_EQUIP_CLEAR, 4)), 1) << "too short: ignored";
    EXPECT_EQ(walk(), (W{{0, 3}, {15, 9}}));
    EXPECT_EQ(feed(equipClear()), 1);
    EXPECT_TRUE(walk().empty());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(equip().EquipTbl[i].EquipKind, i);
  });
}

// The change request: the slot's keys make a second change of a slot in the same frame replace
// the first; another slot's change goes out beside it; a slot past the table is refused.
TEST(EquipModule, TwoChangesOfASlotInOneFrameSendTheSecond) {
  inZone([](EquipZone& z) {
    EXPECT_EQ(gcEquipChangeSet(3, 5), 1);
    EXPECT_EQ(gcEquipChangeSet(3, 6), 1);
    EXPECT_EQ(gcEquipChangeSet(4, 0), 1);
    EXPECT_EQ(gcEquipChangeSet(16, 1), 0);
    EXPECT_EQ(gcEquipChangeSet(-1, 1), 0);
    const std::vector<Sent> s = z.sent();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_EQUIP_SET);
    EXPECT_EQ(s[0].bytes, (std::vector<u8>{s[0].bytes[0], s[0].bytes[1], 0, 0, 6, 3, 0, 0}));
    EXPECT_EQ(s[1].bytes, (std::vector<u8>{s[1].bytes[0], s[1].bytes[1], 0, 0, 0, 4, 0, 0}));
    // No interval between changes: the next frame's goes out at once.
    EXPECT_EQ(gcEquipChangeSet(3, 7), 1);
    EXPECT_EQ(z.sent().size(), 1u);
  });
}

// The inspection's request and the records of its answer: only the current target's count; the
// first of them opens the window, once; item records fill their slots, a slot past the table
// counts nothing; the option record alone leaves the item count at 0.
TEST(EquipModule, InspectionTakesTheCurrentTargetsRecordsAndOpensTheWindowOnce) {
  inZone([](EquipZone& z) {
    // With no inspection under way, a record of nobody (unique number 0) is not an answer.
    EXPECT_EQ(feed(inspectItem(0x3001, 4, 0, 0)), 1);
    EXPECT_EQ(windowOpens(), 0);
    EXPECT_TRUE(inspected().empty());

    ASSERT_EQ(gcEquipStartInspect(kTargetIndex, kTarget), 1);
    const std::vector<Sent> s = z.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_EQUIP_INSPECT);
    EXPECT_EQ(std::vector<u8>(s[0].bytes.begin() + 4, s[0].bytes.end()), (std::vector<u8>{0x01, 0x10, 0, 0, 0x01, 0x04, 0, 0}));
    EXPECT_EQ(gcEquipInspectedUniqNo(), kTarget);
    EXPECT_EQ(gcEquipInspectedActIndex(), kTargetIndex);

    // Another character's records, by unique number or by index.
    EXPECT_EQ(feed(inspectItem(0x3001, 4, 0x1002, kTargetIndex)), 1);
    EXPECT_EQ(feed(inspectItem(0x3001, 4, kTarget, 0x402)), 1);
    EXPECT_EQ(windowOpens(), 0);
    EXPECT_TRUE(inspected().empty());
    EXPECT_EQ(equip().inspectRecvCount, 0u);

    EXPECT_EQ(feed(inspectItem(0x3002, 16)), 1) << "no slot 16: nothing but the window";
    EXPECT_EQ(windowOpens(), 1);
    EXPECT_EQ(equip().inspectRecvCount, 0u);
    EXPECT_EQ(feed(inspectItem(0x3001, 4)), 1);
    EXPECT_EQ(feed(inspectItem(0x3003, 0)), 1);
    EXPECT_EQ(windowOpens(), 1);
    EXPECT_EQ(equip().inspectRecvCount, 2u);
    EXPECT_EQ(inspected(), (std::vector<std::pair<int, int>>{{0, 0x3003}, {4, 0x3001}}));
    EXPECT_EQ(gcEquipInspectOption(), nullptr);
    // A pointer that is no entry of the table gives nothing.
    GC_EQUIP_INFO stray{SAVE_EQUIP_KIND_HEAD, 1};
    EXPECT_EQ(gcEquipInspectedItem(&stray), nullptr);

    // The option record: jobs, levels, the name's sixteen bytes (the last one the first level),
    // the colour's four nibbles, the item.
    Rec o = inspect(1, 40);
    o.u16at(14, 0x0205).u8at(16, 0x21).u8at(17, 0x43).u8at(18, 7).u8at(19, 3).text(20, "ABCDEFGHIJKLMNO");
    o.u8at(35, 30).u8at(36, 15);
    EXPECT_EQ(feed(o), 1);
    const GC_EQUIP_OPT* opt = gcEquipInspectOption();
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->job[0], 7);
    EXPECT_EQ(opt->job[1], 3);
    EXPECT_EQ(opt->lvl[0], 30);
    EXPECT_EQ(opt->lvl[1], 15);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(opt->comlinkName), 15), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(opt->comlinkName[15], 30);
    EXPECT_EQ(opt->comlinkR, 1);
    EXPECT_EQ(opt->comlinkG, 2);
    EXPECT_EQ(opt->comlinkB, 3);
    EXPECT_EQ(opt->comlinkA, 4);
    EXPECT_EQ(opt->comlinkItemNo, 0x0205);
    EXPECT_EQ(equip().inspectRecvCount, 0x82u);
    EXPECT_EQ(windowOpens(), 1);

    // A new inspection starts its count, option and window afresh; its table is cleared apart.
    ASSERT_EQ(gcEquipStartInspect(0x402, 0x1002), 1);
    EXPECT_EQ(gcEquipInspectOption(), nullptr);
    EXPECT_EQ(equip().inspectRecvCount, 0u);
    EXPECT_EQ(inspected().size(), 2u);
    EXPECT_EQ(feed(inspect(1, 40, 0x1002, 0x402)), 1);
    EXPECT_NE(gcEquipInspectOption(), nullptr) << "an option record alone";
    EXPECT_EQ(equip().inspectRecvCount & 0x7F, 0u);
    EXPECT_EQ(windowOpens(), 2);
    EXPECT_EQ(gcEquipClearInspectTable(), 1);
    EXPECT_TRUE(inspected().empty());
    EXPECT_EQ(gcEquipInspectOption(), nullptr);
    EXPECT_EQ(gcEquipInspectedUniqNo(), 0u);
  });
}

// A list record takes its items in order until an item number 0 (a slot past the table
// skipped), and counts once; records shorter than their form and a form of no meaning change
// nothing.
TEST(EquipModule, ListRecordsStopAtItemZeroAndShortRecordsAreIgnored) {
  inZone([](EquipZone& z) {
    ASSERT_EQ(gcEquipStartInspect(kTargetIndex, kTarget), 1);
    z.sent();
    EXPECT_EQ(feed(inspect(1, 36)), 1) << "an option record needs 37 bytes";
    EXPECT_EQ(feed(inspect(2, 32)), 1) << "a list needs 36";
    EXPECT_EQ(feed(inspect(0, 12)), 1) << "an item needs 16";
    EXPECT_EQ(feed(Rec(GP_SERV_COMMAND_EQUIP_INSPECT, 8).u32at(4, kTarget)), 1);
    EXPECT_EQ(windowOpens(), 0) << "a record that cannot be read opens nothing";
    EXPECT_EQ(gcEquipInspectOption(), nullptr);
    EXPECT_EQ(feed(inspect(3, 40).u16at(12, 0x3001).u8at(14, 1)), 1);
    EXPECT_EQ(equip().inspectRecvCount, 0u);
    EXPECT_TRUE(inspected().empty());

    EXPECT_EQ(feed(inspectList({{0x3010, 0}, {0x3011, 20}, {0x3012, 9}, {0x3013, 15}, {0, 1}, {0x3099, 3}})), 1);
    EXPECT_EQ(inspected(), (std::vector<std::pair<int, int>>{{0, 0x3010}, {9, 0x3012}, {15, 0x3013}}));
    EXPECT_EQ(equip().inspectRecvCount, 1u);
    EXPECT_EQ(feed(inspectList({})), 1);
    EXPECT_EQ(equip().inspectRecvCount, 2u) << "an empty list counts too";

    // Items of slots past the table: counted, nothing else in the zone record changes.
    const std::vector<u8> before = zoneBytes();
    EXPECT_EQ(feed(inspectList({{0x3020, 16}, {0x3021, 255}})), 1);
    EXPECT_EQ(feed(inspectItem(0x3022, 17)), 1);
    EXPECT_EQ(feed(inspectItem(0x3023, 255)), 1);
    EXPECT_EQ(equip().inspectRecvCount, 3u);
    equip().inspectRecvCount = 2;
    EXPECT_TRUE(zoneBytes() == before);
  });
}

// The inspect message request: the text as a fixed field of 123 bytes, a NUL only when shorter.
TEST(EquipModule, InspectMessageRequestIsAFixedField) {
  inZone([](EquipZone& z) {
    const std::string full(123, 'x'), longer(200, 'y');
    for (const std::string& text : {std::string("Selling potions"), full, longer}) {
      SCOPED_TRACE(text.size());
      ASSERT_EQ(gcInspectMessageSet(text.c_str()), 1);
      const std::vector<Sent> s = z.sent();
      ASSERT_TRUE(gctest::oneRequest(s, GP_CLI_COMMAND_INSPECT_MESSAGE, 128));
      std::string want = text.substr(0, 123);
      want.resize(124, '\0');  // then the record's last byte
      EXPECT_EQ(std::string(s[0].bytes.begin() + 4, s[0].bytes.end()), want);
    }
    EXPECT_EQ(gcInspectMessageSet(nullptr), 0);
    EXPECT_TRUE(z.sent().empty());
  });
}

// The search comment: in the first zone after the start it goes out empty with type 0 (and the
// cache forgets an older one); later zones send the cached one again; each zone sends it once,
// then on every change; a change in the same frame as the zone's first send replaces it.
TEST(EquipModule, SearchCommentOncePerZoneAndOnChange) {
  inZone([](EquipZone& z) {
    std::memset(static_cast<void*>(&GcMainSys), 0, sizeof GcMainSys);
    pGcMainSys = &GcMainSys;  // the activity count: 0, as after the program's start
    gcCacheSaveUserMessage(1, "left from before");
    auto comments = [&] {
      std::vector<std::pair<u32, std::string>> out;
      for (const Sent& s : z.sent()) {
        if (s.command != GP_CLI_COMMAND_SET_USERMSG) continue;
        EXPECT_EQ(s.bytes.size(), 152u);
        if (s.bytes.size() != 152) continue;
        EXPECT_EQ(le::load32(&s.bytes[132]), gcCacheGetInstallTime());
        EXPECT_EQ(std::string(s.bytes.begin() + 136, s.bytes.begin() + 140), std::string("PS2") + '\x01') << "no install file: size 1";
        EXPECT_EQ(le::load32(&s.bytes[140]), ntSysGetSrvExCode());
        EXPECT_EQ(le::load32(&s.bytes[144]), ntSysGetCliExCode());
        EXPECT_EQ(s.bytes[131], 0) << "the comment ends within its field";
        out.emplace_back(le::load32(&s.bytes[148]), s.text(4, 128));
      }
      return out;
    };
    using C = std::vector<std::pair<u32, std::string>>;

    char buffer[128];
    std::memset(buffer, 'Z', sizeof buffer);
    ASSERT_EQ(gcUserMessageGet(buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(comments(), (C{{0, ""}})) << "the first zone after the start";
    u32 type = 9;
    char cached[128] = "x";
    gcCacheLoadUserMessage(&type, cached, sizeof cached);
    EXPECT_EQ(type, 0u);
    EXPECT_STREQ(cached, "");
    EXPECT_EQ(gcUserMessageReady(), 1);
    EXPECT_TRUE(comments().empty()) << "once per zone";

    ASSERT_EQ(gcUserMessageSet("Looking for a party"), 1);
    EXPECT_EQ(comments(), (C{{1, "Looking for a party"}}));
    const std::string longer(200, 'c');
    ASSERT_EQ(gcUserMessageSetWithType(2, longer.c_str()), 1);
    EXPECT_EQ(comments(), (C{{2, std::string(127, 'c')}}));
    ASSERT_EQ(gcUserMessageGet(buffer), 1);
    EXPECT_EQ(std::string(buffer), std::string(127, 'c'));
    EXPECT_EQ(gcUserMessageSet(nullptr), 0);
    ASSERT_EQ(gcUserMessageSet("Back at noon"), 1);
    z.sent();

    // The next zone: the comment saved in the character's file again, once; this fixture has
    // no file manager, so what it reads back is the empty comment.
    gcZoneSendQueClose();
    gcZoneSendQueOpen(12);
    ASSERT_EQ(gcEquipInit(), 1);
    EXPECT_EQ(gcUserMessageReady(), 1);
    EXPECT_EQ(gcUserMessageReady(), 1);
    EXPECT_EQ(comments(), (C{{0, ""}}));

    // And one more, where the player's change comes in the same frame as the zone's first send:
    // the change replaces the queued comment.
    gcZoneSendQueClose();
    gcZoneSendQueOpen(12);
    ASSERT_EQ(gcEquipInit(), 1);
    ASSERT_EQ(gcUserMessageSet("Selling wood"), 1);
    EXPECT_EQ(comments(), (C{{1, "Selling wood"}}));
    pGcMainSys = nullptr;
  });
}

// The inspected character's title line: another's name and a known title, through the text of
// page 10, 51, into the chat lines of kind 24 (the store's kind 0); nothing for the own name,
// an unknown title or a record shorter than its layout; a name that fills its field and carries
// control bytes is shown bounded and plain.
TEST(EquipModule, InspectMessageShowsAnothersTitleLine) {
  struct Line {
    std::string text;
    u8 type;
  };
  static std::vector<Line> lines;
  lines.clear();
  inZone([](EquipZone&) {
    std::vector<u8> page;
    std::string why;
    ASSERT_TRUE(datapack::buildStringPage(".version 2\n.date 1\n51: {str 0} holds the title {str 1}.\n", &page, &why))
        << why;
    ASSERT_EQ(StringPageLoadImage(10, page.data(), static_cast<u32>(page.size())), 1);
    const NtSysHooks saved = ntGetHooks();
    NtSysHooks h = saved;
    h.service.appPhase = [] { return 96; };  // in the zone
    h.text.addChatLine = [](const char* line, u8 type) {
      lines.push_back({line, type});
      return true;
    };
    h.text.designationText = [](u32 n) -> const char* { return n == 7 ? "Wayfarer" : nullptr; };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    ntSetHooks(h);
    auto message = [](const std::string& name, u32 title, unsigned size = 148) {
      Rec r(GP_SERV_COMMAND_INSPECT_MESSAGE, size);
      r.text(4, "Selling potions").u8at(127, 1).u32at(size >= 148 ? 144 : 4, title);
      std::copy(name.begin(), name.end(), r.bytes.begin() + 128);
      return r;
    };
    EXPECT_EQ(feed(message("Hanako", 7)), 1);
    EXPECT_EQ(feed(message("Tarou", 7)), 1) << "the own name";
    EXPECT_EQ(feed(message("Hanako", 8)), 1) << "no such title";
    EXPECT_EQ(feed(message("Hanako", 7, 144)), 1) << "too short";
    EXPECT_EQ(feed(message("ABCDEFG\x1E\x05HIJKLMN", 7)), 1) << "sixteen bytes, a colour pair among them";
    ntSetHooks(saved);
    StringPageDestroy(10);
  });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Hanako holds the title Wayfarer.\n");
  EXPECT_EQ(lines[0].type, 0);
  EXPECT_EQ(lines[1].text, "ABCDEFG  HIJKLMN holds the title Wayfarer.\n");
}

// ---- against the loopback zone server -----------------------------------------------------------

struct EquipLive : zonetest::ZoneLiveTest {
  bool connectAndLogIn() { return openConnection() && waitLogIn(); }
  // The newest request of the command the server took in the first session; empty for none.
  zonetest::Bytes lastRequest(unsigned command) const {
    zonetest::Bytes b;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command) b = r.bytes;
    return b;
  }
  bool requested(unsigned command) {
    return until([&] { return !lastRequest(command).empty(); });
  }
  // The window's hook counting, beside the fixture's hooks.
  static void countWindowOpens() {
    windowOpens() = 0;
    GcZoneHooks h = gcZoneGetHooks();
    h.gcEquipOpenInspectWindow = [] { ++windowOpens(); };
    gcZoneSetHooks(h);
  }
};

// The requests as the server takes them, and its answers: the equipment change comes back as
// the slot's list record; the inspection of a character it knows comes back as list records and
// the option record, which fill the inspection's getters and open the window once.
TEST_F(EquipLive, RequestsReachTheServerAndItsAnswersTheGetters) {
  serve("equipment UniqueNo=0x1001 ItemNo=0x3001,0x3002,0x3003,0x3004,0x3005,0x3006,0x3007,0x3008,0x3009 "
        "EquipKind=0,1,2,3,4,5,6,7,15 job=7,3 lvl=30,15 comlinkName=\"Riverside\" comlinkItemNo=0x0205 "
        "comlinkR=1 comlinkG=2 comlinkB=3 comlinkA=4\n");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        countWindowOpens();

        ASSERT_EQ(gcEquipChangeSet(3, 5), 1);
        ASSERT_TRUE(requested(GP_CLI_COMMAND_EQUIP_SET)) << dump();
        const zonetest::Bytes set = lastRequest(GP_CLI_COMMAND_EQUIP_SET);
        EXPECT_EQ(zonetest::Bytes(set.begin() + 4, set.end()), (zonetest::Bytes{5, 3, 0, 0}));
        ASSERT_TRUE(until([] {
          GC_EQUIP_DATA* d = gcEquipLookStart();
          return d && d->EquipKind == 3 && d->ItemIndex == 5;
        })) << dump();

        ASSERT_EQ(gcEquipStartInspect(kTargetIndex, kTarget), 1);
        ASSERT_TRUE(requested(GP_CLI_COMMAND_EQUIP_INSPECT)) << dump();
        const zonetest::Bytes asked = lastRequest(GP_CLI_COMMAND_EQUIP_INSPECT);
        EXPECT_EQ(zonetest::Bytes(asked.begin() + 4, asked.end()), (zonetest::Bytes{0x01, 0x10, 0, 0, 0x01, 0x04, 0, 0}));
        ASSERT_TRUE(until([] { return gcEquipInspectOption() != nullptr; })) << dump();
        EXPECT_EQ(inspected(), (std::vector<std::pair<int, int>>{{0, 0x3001}, {1, 0x3002}, {2, 0x3003}, {3, 0x3004},
                                                                 {4, 0x3005}, {5, 0x3006}, {6, 0x3007}, {7, 0x3008},
                                                                 {15, 0x3009}}));
        EXPECT_EQ(pGlobalNowZone->EquipSys.inspectRecvCount, 0x82u) << "two list records, then the option";
        const GC_EQUIP_OPT* o = gcEquipInspectOption();
        EXPECT_EQ(o->job[0], 7);
        EXPECT_EQ(o->lvl[1], 15);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(o->comlinkName)), "Riverside");
        EXPECT_EQ(o->comlinkItemNo, 0x0205);
        EXPECT_EQ(o->comlinkA, 4);
        EXPECT_EQ(windowOpens(), 1);

        // A character the server has no equipment of: no answer.
        frames(70);
        ASSERT_EQ(gcEquipStartInspect(0x402, 0x1002), 1);
        frames(60);
        EXPECT_EQ(windowOpens(), 1);
        EXPECT_EQ(gcEquipInspectOption(), nullptr);
        EXPECT_NE(dump().find("no equipment of 0x1002: not answered"), std::string::npos) << dump();

        frames(30);
        ASSERT_EQ(gcInspectMessageSet("Selling potions"), 1);
        ASSERT_TRUE(requested(GP_CLI_COMMAND_INSPECT_MESSAGE)) << dump();
        const zonetest::Bytes m = lastRequest(GP_CLI_COMMAND_INSPECT_MESSAGE);
        ASSERT_EQ(m.size(), 128u);
        std::string want = "Selling potions";
        want.resize(124, '\0');
        EXPECT_EQ(std::string(m.begin() + 4, m.end()), want);
      },
      false);
}

// The search comment as the server takes it: the comment, the install time and its byte, the
// platform tag, the extended codes and the type.
TEST_F(EquipLive, SearchCommentCarriesThePlatformTagAndInstallTime) {
  serve("");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        gcMainClearActivityCounter();
        ASSERT_EQ(gcUserMessageReady(), 1);
        ASSERT_TRUE(requested(GP_CLI_COMMAND_SET_USERMSG)) << dump();
        frames(70);
        ASSERT_EQ(gcUserMessageSet("Looking for a party"), 1);
        ASSERT_TRUE(until([&] {
          const zonetest::Bytes b = lastRequest(GP_CLI_COMMAND_SET_USERMSG);
          return b.size() == 152 && b[4] == 'L';
        })) << dump();
        const zonetest::Bytes b = lastRequest(GP_CLI_COMMAND_SET_USERMSG);
        std::string comment = "Looking for a party";
        comment.resize(128, '\0');
        EXPECT_EQ(std::string(b.begin() + 4, b.begin() + 132), comment);
        EXPECT_EQ(le::load32(&b[132]), gcCacheGetInstallTime());
        EXPECT_EQ(std::string(b.begin() + 136, b.begin() + 140), std::string("PS2") + '\x01') << "no install file: size 1";
        EXPECT_EQ(le::load32(&b[140]), ntSysGetSrvExCode());
        EXPECT_EQ(le::load32(&b[144]), ntSysGetCliExCode());
        EXPECT_EQ(le::load32(&b[148]), 1u);
        EXPECT_NE(dump().find("SET_USERMSG type=1 comment=\"Looking for a party\" platform=\"PS2\""), std::string::npos)
            << dump();
      },
      false);
}

}  // namespace equiptest
