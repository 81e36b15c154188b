// The player search's result list over the window manager with test layouts: the one query at a
// time, the replies as the search client hands them over (zone scope, count, rows, end), the
// result line and the more-hits message, the kept rows shown again, the search areas, the
// comment query and the result rows' keys (the travel aid for game masters only, with plain
// names only).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/search.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/command_recorder.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/string_page.h"

namespace search_test {
namespace {

constexpr char kResultId[] = "menu    scresult", kOptionId[] = "menu    scoption";
constexpr u32 kOwn = 0x1234;
constexpr u32 kZone = 100;  // area 4 with 101, 140, 141, 142, 190, 167

TzWCaReplyInfo player(const char* name, u16 status = 0, u16 zone = kZone, u16 id = 7) {
  TzWCaReplyInfo r{};
  std::memcpy(r.name, name, std::strlen(name) < sizeof r.name ? std::strlen(name) : sizeof r.name);
  r.status = status;
  r.zone = zone;
  r.id = id;
  return r;
}

// The result window and its option menu over a zone record, pages 7, 9, 10 and 14 whose texts
// name their numbers, a message store over a chat log and a recording command interpreter.
class Search {
 public:
  Search()
      : savedMain_(g_pRoWndSearchMain), savedMenu_(g_pRoWndSearchMenu), savedStore_(g_pMsgZurData),
        savedPlaying_(is_playing), savedConnected_(is_netconnected), savedCache_(new _wca_Cache_Client(CacheClient)),
        savedSys_(pGcMainSys), sys_(new GC_MAIN_SYS{}) {
    // A search client with a server to send to: submissions take their slots (never sent).
    sys_->pCacheClient = &CacheClient;
    sys_->cachePort = 1;
    sys_->cacheServ = 1;
    pGcMainSys = &*sys_;
    g_pRoWndSearchMain = nullptr;
    g_pRoWndSearchMenu = nullptr;
    gcZoneSendQueOpen(30);
    pGlobalNowZone->UniqueNo = kOwn;
    pGlobalNowZone->ZoneNo = kZone;
    is_playing = is_netconnected = 1;
    g_pMsgZurData = DuNewMsgZurData();
    load(7, {100, 106});
    load(9, {189});
    load(10, {5, 53, 6}, true);
    load(14, {17, 18, 19, 97});
    main_.emplace();
    g_pRoWndSearchMain = &*main_;
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kResultId, DuPrimitiveOf(&g_pRoWndSearchMain), 0x30000, 0x1, 1, 0x1C, 15, std::nullopt, true},
        {kOptionId, DuPrimitiveOf(&g_pRoWndSearchMenu), 0x200000, 0x1, 1, 0x81, 3, std::nullopt, true}});
  }
  ~Search() {
    fixture_.reset();
    main_.reset();  // frees the caches and the option menu
    // The store lives on the element heap the case runs on.
    g_pMsgZurData = savedStore_;
    for (int p : {7, 9, 10, 14}) StringPageDestroy(p);
    gcZoneSendQueClose();
    is_playing = savedPlaying_;
    is_netconnected = savedConnected_;
    pGcMainSys = savedSys_;
    CacheClient = *savedCache_;
    gcCacheReset();
    g_check = 4;
    g_messageinfo = {};
    g_pRoWndSearchMain = savedMain_;
    g_pRoWndSearchMenu = savedMenu_;
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  static void load(int page, std::vector<int> texts, bool number = false) {
    std::string src = ".version 2\n.date 1\n";
    if (page == 9) texts.insert(texts.begin(), 39);  // the head row's text before its count
    std::sort(texts.begin(), texts.end());
    for (int n : texts) src += std::to_string(n) + ": T" + std::to_string(n) + (number ? " {num $1}" : "") + "\n";
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(src, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }

  // The client's hand-overs to the list.
  void zone(u32 first, u32 second) { send(GCCACHE_QUERYZONE, 0, first | second << 16); }
  void count(int hits) { send(GCCACHE_REPLYCOUNT, 0, static_cast<uintptr_t>(hits)); }
  void row(const TzWCaReplyInfo& r) {
    GcCacheCallbackDesc d{GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_RPLINFO, &r};
    AddSearchListItem(&*main_, &d);
  }
  void end() { AddSearchListItem(&*main_, nullptr); }
  void send(CgCachReplyType t, int sub, uintptr_t v) {
    GcCacheCallbackDesc d{t, sub, reinterpret_cast<const void*>(v)};
    AddSearchListItem(&*main_, &d);
  }
  // A player search answered with these rows (hits: the count the server reports).
  void answer(const std::vector<TzWCaReplyInfo>& rows, int hits = -1, u32 z1 = kZone, u32 z2 = 0) {
    main_->InitInfo(0);
    main_->OpenSearch(1, &main_->m_info, 1, 0);
    zone(z1, z2);
    count(hits < 0 ? static_cast<int>(rows.size()) : hits);
    for (const TzWCaReplyInfo& r : rows) row(r);
    end();
  }
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : log_.takeNew()) out.push_back(m.text);
    return out;
  }
  void frame() { fixture_->frame(); }
  // Puts the result window's cursor on row n.
  void cursor(int n) {
    frame();
    main_->SetCurPos(n, 0);
  }

  std::optional<RoWndSearchMain> main_;
  commandtest::CommandRecorder commands_;

 private:
  RoWndSearchMain* savedMain_;
  RoWndSearchMenu* savedMenu_;
  CDuMsgZurData* savedStore_;
  u8 savedPlaying_, savedConnected_;
  std::unique_ptr<_wca_Cache_Client> savedCache_;
  GC_MAIN_SYS* savedSys_;
  std::unique_ptr<GC_MAIN_SYS> sys_;
  uitest::ChatLog log_;
  std::optional<uitest::MenuFixture> fixture_;
};

std::string head() {
  auto* d = static_cast<_RO_SEARCH_DATA*>(g_data && g_data->m_max > 0 ? g_data->m_item[0].m_user : nullptr);
  return d && d->type == 1 ? d->str : "";
}

// One query at a time, the result line by zone scope, the head row and the more-hits message.
TEST(Search, RepliesBecomeRowsAndOneResultLine) {
  struct Case {
    const char* what;
    u32 z1, z2;
    int rows, hits;
    bool zoneSent;
    std::vector<std::string> expect;
    int listed;  // rows given to the list, the head row included
  };
  const std::vector<Case> cases = {
      {"one zone", kZone, 0, 3, 3, true, {"T5 3"}, 4},
      {"an area", kZone, 101, 2, 2, true, {"T53 2"}, 3},
      {"no zone condition", 0, 0, 1, 1, true, {"T6 1"}, 2},
      {"a group query sends no scope", 0, 0, 2, 2, false, {"T5 2"}, 3},
      {"600 hits fill 512 rows", kZone, 0, 600, 600, true, {"T5 600", "T189"}, 513},
      {"fewer rows than hits", kZone, 0, 2, 5, true, {"T5 5", "T189"}, 3},
      {"no hits", kZone, 0, 0, 0, true, {"T5 0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Search s;
      s.main_->InitInfo(0);
      s.main_->OpenSearch(1, &s.main_->m_info, 1, 0);
      ASSERT_TRUE(IsSearchBusy());
      EXPECT_EQ(g_check, 1);
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kResultId));
      if (c.zoneSent) s.zone(c.z1, c.z2);
      s.count(c.hits);
      for (int i = 0; i < c.rows; ++i) {
        s.row(player("Abc", 0, kZone, static_cast<u16>(i)));
        if (i == 0) {
          // A second query while rows arrive is dropped and changes nothing.
          TzWCaQueryExInfo other{};
          TzWCaInitQueryExInfo(&other);
          s.main_->OpenSearch(1, &other, 0, 0);
          EXPECT_EQ(g_check, 3);
        }
      }
      EXPECT_TRUE(IsSearchBusy());
      s.end();
      EXPECT_FALSE(IsSearchBusy());
      EXPECT_EQ(s.messages(), c.expect);
      ASSERT_NE(g_data, nullptr);
      EXPECT_EQ(g_data->m_idx, c.listed);
      EXPECT_EQ(s.main_->m_listmax, c.listed);
      EXPECT_EQ(head(), " [" + std::to_string(c.hits) + "]");
      EXPECT_EQ(g_data->m_world, 0) << "the scope is forgotten at the end";
    });
  }
}

// No count before the end (server unreachable) shows text 100 and reports nothing; an ended
// list without rows shows text 106.
TEST(Search, EmptyTexts) {
  uitest::onElementHeap([] {
    Search s;
    s.main_->InitInfo(0);
    s.main_->OpenSearch(1, &s.main_->m_info, 1, 0);
    s.end();
    EXPECT_STREQ(s.main_->m_defstr, "T100");
    EXPECT_TRUE(s.messages().empty());
    EXPECT_FALSE(IsSearchBusy());
  });
}

// A result opened with the keep flag survives its window and comes back with kind 7 without a
// query; one without the flag is dropped.
TEST(Search, KeptRowsShowAgainWithoutAQuery) {
  uitest::onElementHeap([] {
    Search s;
    s.main_->InitInfo(0);
    s.main_->OpenSearch(1, &s.main_->m_info, 0, 1);
    s.count(2);
    s.row(player("Abc"));
    s.row(player("Def"));
    s.end();
    s.main_->CloseSearch();
    EXPECT_EQ(g_data, nullptr);
    EXPECT_EQ(g_normal->m_idx, 3);
    gcCacheReset();
    s.main_->OpenSearch(7, nullptr, 0, 0);
    EXPECT_EQ(gcCacheLastQuery().kind, nullptr) << "no query";
    EXPECT_EQ(g_check, 4);
    EXPECT_EQ(s.main_->m_listmax, 3);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kResultId));
    s.main_->CloseSearch();
    EXPECT_EQ(g_normal->m_max, -1) << "kind 7 stored the flags given to it";
  });
}

TEST(Search, ZoneAreas) {
  struct Case {
    int zone, area;
  };
  for (const Case& c : std::vector<Case>{{230, 0}, {100, 4}, {178, 20}, {99, -1}, {0, -1}, {253, -1}})
    EXPECT_EQ(ZoneToArea(c.zone), c.area) << c.zone;
  short out[8];
  std::fill(std::begin(out), std::end(out), static_cast<short>(77));
  EXPECT_EQ(GetZoneListInArea(99, out, 8), nullptr);
  EXPECT_EQ(out[0], 77) << "untouched";
  // The area's searchable zones in table order; with exactly their room no terminator.
  short* got = GetZoneListInArea(100, out, 8);
  ASSERT_EQ(got, out);
  std::vector<short> zones;
  for (int i = 0; i < 8 && out[i] >= 0; ++i) zones.push_back(out[i]);
  ASSERT_FALSE(zones.empty());
  for (short z : zones) EXPECT_TRUE(TzWCaGetAreaType(static_cast<u16>(z)) & 2) << z;
  std::fill(std::begin(out), std::end(out), static_cast<short>(77));
  GetZoneListInArea(100, out, static_cast<int>(zones.size()));
  EXPECT_EQ(out[zones.size()], 77) << "exact room: no -1";
  EXPECT_EQ(std::vector<short>(out, out + zones.size()), zones);
}

// OK on a player row: a comment query only for a player with one, the option menu either way;
// a busy search beeps instead of asking.
TEST(Search, OkOnARowReadsTheCommentAndOpensTheMenu) {
  struct Case {
    const char* what;
    u16 status;
    bool queried;
  };
  for (const Case& c : std::vector<Case>{{"a comment", 0x10, true}, {"no comment", 0, false}}) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Search s;
      TzWCaReplyInfo owner = player("Abc", c.status);
      owner.defs = 0x40;  // its levels and jobs are known: the header names it
      s.answer({owner});
      s.messages();
      s.cursor(1);
      gcCacheReset();
      EXPECT_EQ(s.main_->OnKeyOK(1), 1);
      EXPECT_EQ(gcCacheLastQuery().kind != nullptr, c.queried);
      EXPECT_EQ(IsSearchBusy(), c.queried);
      s.frame();
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kOptionId));
      if (c.queried) {
        // The reply is the owner's; its markup never reaches the store.
        TzWCaReplyUserMessageInfo m{};
        m.id = 7;
        std::memcpy(m.message, "hi\x1E" "there\x7F", 9);
        GcCacheCallbackDesc d{GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_USERMSG, &m};
        UserMessageCallBack(reinterpret_cast<void*>(uintptr_t{7}), &d);
        EXPECT_FALSE(IsSearchBusy());
        const std::vector<std::string> got = s.messages();
        ASSERT_EQ(got.size(), 2u) << "the owner's header, then the comment's one line";
        EXPECT_EQ(got[0].rfind("Abc (Lv", 0), 0u) << got[0];
        EXPECT_EQ(got[1], "hi there");
      }
    });
  }
}

// The option menu on the own row has no message button; a player in another area cannot be
// invited.
TEST(Search, OptionMenuButtons) {
  struct Case {
    const char* what;
    TzWCaReplyInfo who;
    bool message, invite;
  };
  const std::vector<Case> cases = {
      {"another player here", player("Abc", 0, kZone, 7), true, true},
      {"the own row", player("Own", 0, kZone, static_cast<u16>(kOwn)), false, true},
      {"another area", player("Abc", 0, 230, 7), true, false},
      {"an anonymous seeker without the party bit", player("Abc", 0x2000, kZone, 7), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Search s;
      s.answer({c.who});
      s.cursor(1);
      g_DuMenuMng.CreateDrawMenu(kOptionId, 1, 0);
      s.frame();
      CDuMenuCtrlData* m = g_pRoWndSearchMenu->m_pParentMCD;
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->GetButtonStatus(2) != DU_MENUCTRL_DISABLE, c.message);
      EXPECT_EQ(m->GetButtonStatus(3) != DU_MENUCTRL_DISABLE, c.invite);
    });
  }
}

// The main-menu key's travel aid on a row: game masters only, and only a plain name.
TEST(Search, TravelAidIsForGameMastersWithPlainNames) {
  struct Case {
    const char* what;
    int gm;
    const char* name;
    std::string command;
  };
  const std::vector<Case> cases = {
      {"GM level 0", 0, "Abc", ""},
      {"GM, a plain name", 1, "Abc", "//gm goto Abc"},
      {"GM, a name with a space", 1, "Ab c", ""},
      {"GM, a name with 0x1E", 1, "Ab\x1E" "c", ""},
      {"GM, a name with a semicolon", 1, "Ab;c", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      Search s;
      pGlobalNowZone->ConfSys.ConfData.SetGmLevel(static_cast<u8>(c.gm));
      s.answer({player(c.name)});
      s.cursor(1);
      s.commands_.clear();
      s.main_->OnKey(7, 1);
      EXPECT_EQ(std::string(s.commands_.last()), c.command);
    });
  }
}

}  // namespace
}  // namespace search_test
