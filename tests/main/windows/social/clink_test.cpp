// The chat-group windows over the window manager with test layouts, an inventory of real item
// definitions (tests/main/windows/item/item_fixture.h) and the zone's equipped slot: the rows by
// the item tables, the row menus by kind and equip state, the glyph menus, the requests and
// their questions, the naming window's channels and name, the item handlers, the member list's
// rows and menus by rank, and the removal question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/social/clink.h"
#include "main/windows/social/social_family.h"
#include "main/windows/social/social_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/item/item_fixture.h"
#include "tools/datapack/string_page.h"

namespace clink_test {
namespace {

namespace le = console::le;

constexpr char kList[] = "menu    link5   ", kData[] = "menu    link6   ", kName[] = "menu    link11  ";
constexpr char kLink1[] = "menu    link1   ", kLink2[] = "menu    link2   ", kLink3[] = "menu    link3   ";
constexpr char kLink4[] = "menu    link4   ", kLink13[] = "menu    link13  ", kMembers[] = "menu    link12  ";
constexpr char kLink7[] = "menu    link7   ", kLink8[] = "menu    link8   ", kLink9[] = "menu    link9   ";
constexpr char kLink10[] = "menu    link10  ", kYesno[] = "menu    comyn   ";
constexpr u16 kLinkItem = 513, kPotion = 0x1001;

// The extension bytes of a chat-group item.
void extension(GC_ITEM_DATA& d, u32 group, int flag, const char* name, int r, int g, int b) {
  std::memset(d.Data, 0, sizeof d.Data);
  le::store32(d.Data, group);
  le::store16(d.Data + 6, static_cast<u16>(r | g << 4 | b << 8));
  d.Data[8] = static_cast<u8>(flag);
  if (name) std::memcpy(d.Data + 9, ToCompressStr(name), 15);
}

TzWCaReplyInfo member(const char* name, u8 rank, u16 race = 1, u16 zone = 100) {
  TzWCaReplyInfo r{};
  std::memcpy(r.name, name, std::min(std::strlen(name), sizeof r.name));
  r.comlinkFlag = rank;
  r.race = race;
  r.zone = zone;
  r.id = 9;
  return r;
}

// Every chat-group window over an inventory the test fills; pages 7, 9, 10 and 14 whose texts
// name their numbers.
class Clink {
 public:
  Clink()
      : savedItem_(g_pRoWndClinkItem), savedList_(g_pRoWndClinkList), savedYesno_(g_pRoWndYesno),
        savedNormal_(g_normal), savedHistory_(g_history), savedStatus_(RoStatusGetHooks()),
        savedFamily_(DuSocialFamily()) {
    world_.zone().ZoneNo = 100;
    DuSocialFamilyHooks f = savedFamily_;
    f.inventory_count = [] { return g_pUgItemProperty ? g_pUgItemProperty->Count() : 0; };
    f.inventory_item = [](int row) { return g_pUgItemProperty ? g_pUgItemProperty->ItemGet(row) : nullptr; };
    DuSocialFamilySetHooks(f);
    load(7, {103, 112});
    load(9, {7, 8});
    load(10, {54});
    load(14, {0, 1, 2});
    g_pRoWndClinkItem = nullptr;
    g_pRoWndClinkList = nullptr;
    g_normal = new SearchResult(513);
    g_history = new SearchResult(14);
    yesno_.emplace(kYesno, char{1});
    g_pRoWndYesno = &*yesno_;
    item_.emplace();
    g_pRoWndClinkItem = &*item_;
    list_.emplace();
    g_pRoWndClinkList = &*list_;
    auto menu = [](const char* id, CDuMenuPrimitive** w, int buttons) {
      return uitest::MenuRow{id, DuPrimitiveOf(w), 0x210000, 0x1, 1, 0x81, buttons, std::nullopt, true};
    };
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kList, DuPrimitiveOf(&g_pRoWndClinkItem), 0x30000, 0x1, 1, 0xC, 10, std::nullopt, true},
        {kMembers, DuPrimitiveOf(&g_pRoWndClinkList), 0x30000, 0x1, 1, 0xC, 10, std::nullopt, true},
        {kName, DuPrimitiveOf(&g_pRoWndClinkName), 0x10002, 0x1, 1, 0x10, 6, std::nullopt, true},
        {kData, DuPrimitiveOf(&g_pRoWndClinkData), 0x1, 0x1, 1, 0x10, 1, std::nullopt, true},
        menu(kLink1, &g_pRoWndClinkItemMenu1A, 2), menu(kLink2, &g_pRoWndClinkItemMenu1B, 4),
        menu(kLink3, &g_pRoWndClinkItemMenu2, 4), menu(kLink4, &g_pRoWndClinkItemMenu3, 2),
        menu(kLink13, &g_pRoWndClinkItemMenu4, 2), menu(kLink7, &g_pRoWndClinkListMenu1A, 3),
        menu(kLink8, &g_pRoWndClinkListMenu1B, 3), menu(kLink9, &g_pRoWndClinkListMenu2, 2),
        menu(kLink10, &g_pRoWndClinkListMenu3, 1),
        {kYesno, DuPrimitiveOf(&g_pRoWndYesno), 0x10002, 0x1, 3, 0x0, 2, std::nullopt, true}});
    // After the menu fixture, which installs its own status hooks.
    savedStatus_ = RoStatusGetHooks();
    RoStatusHooks h = savedStatus_;
    h.item_data = [](int cate, int tbl) -> u8* {
      GC_ITEM_DATA* d = gcItemIndex(cate, tbl);
      return d ? d->Data : nullptr;
    };
    h.item_no = [](int tbl) -> u16 {
      GC_ITEM_DATA* d = gcItemIndex(0, tbl);
      return d ? d->Head.ItemNo : 0;
    };
    RoStatusSetHooks(h);
  }
  ~Clink() {
    fixture_.reset();
    list_.reset();
    item_.reset();
    yesno_.reset();
    delete[] kickstr;
    kickstr = nullptr;
    delete g_normal;
    delete g_history;
    g_normal = savedNormal_;
    g_history = savedHistory_;
    g_data = nullptr;
    g_check = 4;
    g_pRoWndClinkItem = savedItem_;
    g_pRoWndClinkList = savedList_;
    g_pRoWndYesno = savedYesno_;
    for (int p : {7, 9, 10, 14}) StringPageDestroy(p);
    DuSocialFamilySetHooks(savedFamily_);
    RoStatusSetHooks(savedStatus_);
  }
  Clink(const Clink&) = delete;
  Clink& operator=(const Clink&) = delete;

  static void load(int page, std::vector<int> texts) {
    std::string src = ".version 2\n.date 1\n";
    for (int n : texts) src += std::to_string(n) + ": T" + std::to_string(n) + "\n";
    std::vector<u8> b;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(src, &b, &error)) << error;
    ASSERT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
  }

  // The sample's inventory: new (3), rank 1 (4), rank 2 (5), broken (6), locked 25 (7), a potion
  // (8), a rank-3 item (9); the tables reported complete.
  void stock(bool complete = true) {
    extension(world_.put(0, 3, kLinkItem), 0, 0, nullptr, 0, 0, 0);
    extension(world_.put(0, 4, kLinkItem), 0x111, 1, "Alpha", 15, 0, 5);
    extension(world_.put(0, 5, kLinkItem), 0x222, 2, "Bravo", 1, 2, 3);
    extension(world_.put(0, 6, kLinkItem), 0x333, 7, "Gone", 4, 4, 4);
    extension(world_.put(0, 7, kLinkItem, 1, 25), 0x444, 1, "Locked", 0, 0, 0);
    world_.put(0, 8, kPotion);
    extension(world_.put(0, 9, kLinkItem), 0x111, 3, "Alpha", 15, 0, 5);
    if (complete) world_.complete();
    world_.step(2);
  }
  void equip(int slot) { world_.zone().GroupSys.ComlinkItemIndex = static_cast<u8>(slot); }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  void open() {
    item_->OpenClinkItem();
    frame();
  }
  // Puts the list's cursor on the row of a slot.
  int select(int slot) {
    for (int r = 0; r < item_->m_max; ++r)
      if (item_->m_user[r].ItemIndex == slot) {
        item_->SetCurPos(0, r + 1);  // every row fits one page
        return r;
      }
    ADD_FAILURE() << "no row for slot " << slot;
    return -1;
  }
  bool shown(const char* id) { return g_DuMenuMng.IsDrawWindow(id); }
  // The open window of a menu (a closing one of the same id may still be listed).
  CDuMenuCtrlData* window(const char* id) {
    const std::pair<const char*, CDuMenuPrimitive*> menus[] = {
        {kLink1, g_pRoWndClinkItemMenu1A},  {kLink2, g_pRoWndClinkItemMenu1B}, {kLink3, g_pRoWndClinkItemMenu2},
        {kLink4, g_pRoWndClinkItemMenu3},   {kLink13, g_pRoWndClinkItemMenu4}, {kLink7, g_pRoWndClinkListMenu1A},
        {kLink8, g_pRoWndClinkListMenu1B}, {kLink9, g_pRoWndClinkListMenu2}, {kLink10, g_pRoWndClinkListMenu3}};
    for (const auto& [menu, w] : menus)
      if (std::strcmp(menu, id) == 0) return w ? w->m_pParentMCD : nullptr;
    return g_DuMenuMng.GetMenuCtrlData(id);
  }
  std::vector<itemworld::World::Sent> sent() { return world_.sent(); }
  // The member list shown with these rows, as the group query would fill it.
  void members(const std::vector<TzWCaReplyInfo>& rows) {
    g_data = g_normal;
    list_->OpenWindow();
    GcCacheCallbackDesc count{GCCACHE_REPLYCOUNT, 0, reinterpret_cast<const void*>(uintptr_t{rows.size()})};
    AddSearchListItem(&*list_, &count);
    for (const TzWCaReplyInfo& r : rows) {
      GcCacheCallbackDesc d{GCCACHE_REPLYSTRUCT, GCCACHE_REPLYSTRUCT_RPLINFO, &r};
      AddSearchListItem(&*list_, &d);
    }
    AddSearchListItem(&*list_, nullptr);
    frame();
  }

  itemworld::World world_;
  std::optional<RoWndClinkItem> item_;
  std::optional<RoWndClinkList> list_;
  std::optional<RoWndYesno> yesno_;

 private:
  RoWndClinkItem* savedItem_;
  RoWndClinkList* savedList_;
  RoWndYesno* savedYesno_;
  SearchResult* savedNormal_;
  SearchResult* savedHistory_;
  RoStatusHooks savedStatus_;
  DuSocialFamilyHooks savedFamily_;
  std::optional<uitest::MenuFixture> fixture_;
};

struct Row {
  int slot, kind;
  std::string name;
  u32 text, tint;
};
std::vector<Row> rows(const RoWndClinkItem& w) {
  std::vector<Row> out;
  for (int r = 0; r < w.m_max; ++r)
    out.push_back({w.m_user[r].ItemIndex, w.m_user[r].Kind, w.m_user[r].name, static_cast<u32>(w.m_item[r].m_color[1]),
                   static_cast<u32>(w.m_item[r].m_color[0])});
  return out;
}
bool operator==(const Row& a, const Row& b) {
  return a.slot == b.slot && a.kind == b.kind && a.name == b.name && a.text == b.text && a.tint == b.tint;
}
std::ostream& operator<<(std::ostream& o, const Row& r) {
  return o << "{slot " << r.slot << " kind " << r.kind << " '" << r.name << "' text " << std::hex << r.text << " tint "
           << r.tint << std::dec << "}";
}

TEST(ChatGroupCodec, TintAndExtension) {
  EXPECT_EQ(RoComlinkTint(0, 0, 0), 0x80383838u);
  EXPECT_EQ(RoComlinkTint(15, 0, 5), 0x80FB3879u);
  EXPECT_EQ(RoComlinkTint(7, 7, 7), 0x80939393u);
  u8 bytes[24] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0x21, 0xF3, 2};
  NETCOMMON_COMLINK_DATA d;
  ASSERT_TRUE(RoComlinkDecode(bytes, 24, &d));
  EXPECT_EQ(d.GroupID, 0x12345678u);
  EXPECT_EQ(d.GroupKey, 0xABCD);
  EXPECT_EQ((std::vector<int>{d.r, d.g, d.b, d.a}), (std::vector<int>{1, 2, 3, 15}));
  EXPECT_EQ(d.ComlinkFlg, 2);
  EXPECT_FALSE(RoComlinkDecode(bytes, 23, &d)) << "a short record";
  EXPECT_FALSE(RoComlinkDecode(nullptr, 24, &d));
  // The longest name the field takes fits the request's 15 bytes and reads back.
  const char* longest = "Abcdefghijklmnopqrs";
  ASSERT_EQ(std::strlen(longest), 19u);
  char packed[16] = {};
  std::memcpy(packed, ToCompressStr(longest), 15);
  EXPECT_STREQ(FromCompressStr(packed), longest);
}

// The rows by the item tables: nothing before the tables are reported, slot 0, lock 25 and other
// kinds never; kinds, names and colours by the extension and the equipped slot.
TEST(ChatGroupList, RowsFollowTheItemTables) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock(false);
    c.open();
    EXPECT_TRUE(c.shown(kList));
    EXPECT_TRUE(c.shown(kData));
    EXPECT_EQ(c.item_->m_max, 0) << "before the tables are complete";
    ASSERT_NE(c.item_->m_defstr, nullptr);
    EXPECT_STREQ(c.item_->m_defstr, "T103");

    c.world_.complete();
    c.world_.put(0, 0, kLinkItem);  // slot 0 never shows
    c.world_.step(2);
    c.frame();
    const u32 grey = 0x80505050u, plain = 0x80808080u, green = 0x80509050u;
    struct Case {
      const char* what;
      int equipped;
      std::vector<Row> rows;
    } cases[] = {
        {"none equipped", 0,
         {{3, 0, "", plain, plain},
          {4, 1, "Alpha", plain, 0x80FB3879u},
          {5, 2, "Bravo", plain, RoComlinkTint(1, 2, 3)},
          {6, 4, "Broken", grey, RoComlinkTint(4, 4, 4)},
          {9, 3, "Alpha", plain, 0x80FB3879u}}},
        {"rank 1 equipped", 4,
         {{3, 0, "", grey, plain},
          {4, 1, "Alpha", green, 0x80FB3879u},
          {5, 2, "Bravo", plain, RoComlinkTint(1, 2, 3)},
          {6, 4, "Broken", grey, RoComlinkTint(4, 4, 4)},
          {9, 3, "Alpha", plain, 0x80FB3879u}}},
    };
    for (const Case& k : cases) {
      c.equip(k.equipped);
      c.frame();
      std::vector<Row> got = rows(*c.item_);
      std::sort(got.begin(), got.end(), [](const Row& a, const Row& b) { return a.slot < b.slot; });
      EXPECT_EQ(got, k.rows) << k.what;
    }
    c.item_->CloseClinkItem();
    EXPECT_FALSE(c.shown(kList));
    EXPECT_EQ(c.item_->m_item, nullptr);
  });
}

// Rebuilt every frame, the list keeps the element heap's blocks after the first build.
TEST(ChatGroupList, RebuildAllocatesNothing) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    c.equip(4);
    c.open();
    c.frame(3);
    ASSERT_EQ(c.item_->m_max, 5);
    const int blocks = QeCheckHeap(QeElemMcb::head);
    c.frame(10);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
  });
}

// OK on a row opens the menu its kind and the equip state call for, with its glyph.
TEST(ChatGroupList, RowMenusByKindAndEquipState) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    struct Case {
      int equipped, slot;
      const char* menu;  // null: refused
      int kind;          // the menu's glyph: 0 unequip, 1 equip
    } cases[] = {
        {0, 3, kLink1, -1},   {4, 3, nullptr, -1}, {4, 4, kLink2, 0},   {5, 5, kLink3, 0},
        {9, 9, kLink4, 0},    {4, 5, kLink13, 1},  {4, 6, kLink13, 1},  {0, 4, kLink13, 1},
        {6, 6, nullptr, -1},
    };
    for (const Case& k : cases) {
      c.equip(k.equipped);
      c.open();
      const int row = c.select(k.slot);
      c.frame();
      const char ok = c.item_->OnKeyOK(static_cast<short>(row));
      c.frame();
      const std::string what = "equipped " + std::to_string(k.equipped) + ", slot " + std::to_string(k.slot);
      EXPECT_EQ(ok, k.menu ? 1 : 0) << what;
      for (const char* id : {kLink1, kLink2, kLink3, kLink4, kLink13})
        EXPECT_EQ(c.shown(id), k.menu && std::strcmp(id, k.menu) == 0) << what << ": " << id;
      if (k.menu && k.kind >= 0) {
        auto* m = static_cast<RoWndClinkItemMenuEq*>(c.window(k.menu)->m_pMP);
        EXPECT_EQ(m->m_kind, k.kind) << what;
        EXPECT_EQ(m->m_canuse, k.slot == 6 ? 0 : 1) << what;
        EXPECT_EQ(m->m_pParentMCD->GetButtonStatus(m->m_idx) == DU_MENUCTRL_DISABLE, k.slot == 6) << what;
      }
      c.item_->CloseClinkItem();
      c.frame();
    }
  });
}

// The glyph, create and dispose buttons: the request each sends, the questions before equipping
// over another item and before disposing, and the request bits.
TEST(ChatGroupMenus, RequestsAndQuestions) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    c.sent();
    auto press = [&](int equipped, int slot, const char* menu, int button) {
      c.equip(equipped);
      c.open();
      c.item_->OnKeyOK(static_cast<short>(c.select(slot)));
      c.frame();
      c.window(menu)->m_pMP->OnKeyDown(5, static_cast<short>(button));
      c.frame();
      EXPECT_FALSE(c.shown(menu)) << "a menu closes after OK";
    };
    // Unequip: at once, "dummy" for the name.
    press(4, 4, kLink2, 2);
    std::vector<itemworld::World::Sent> s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_GROUP_COMLINK_ACTIVE);
    EXPECT_EQ(s[0].bytes[6], 4) << "slot";
    EXPECT_EQ(s[0].bytes[7], 0) << "unequip";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[0].bytes[8]), 5), "dummy");
    EXPECT_EQ(c.item_->m_exec & RoWndClinkItem::kExecEquip, RoWndClinkItem::kExecEquip);
    RecvItemAttrChange(nullptr, nullptr, nullptr);
    EXPECT_EQ(c.item_->m_exec & RoWndClinkItem::kExecEquip, 0) << "the attributes arrived";

    // Equip over another item: asked first (page 9 text 7), sent on yes only.
    press(4, 5, kLink13, 1);
    EXPECT_TRUE(c.yesno_->IsOpen());
    EXPECT_STREQ(c.yesno_->Text(), "T7");
    EXPECT_TRUE(c.sent().empty());
    c.yesno_->Close(1);
    s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].bytes[6], 5);
    EXPECT_EQ(s[0].bytes[7], 1);

    // Equip with nothing equipped: at once.
    press(0, 5, kLink13, 1);
    EXPECT_FALSE(c.yesno_->IsOpen());
    ASSERT_EQ(c.sent().size(), 1u);

    // Dispose: asked (text 8); no sends nothing, yes the dump of one.
    press(4, 5, kLink13, 2);
    EXPECT_STREQ(c.yesno_->Text(), "T8");
    c.yesno_->Close(0);
    EXPECT_TRUE(c.sent().empty());
    press(0, 3, kLink1, 2);
    c.yesno_->Close(1);
    s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_ITEM_DUMP);

    // Create: only with an item equipped; the bit waits for the next build.
    press(4, 4, kLink2, 3);
    s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_GROUP_COMLINK_MAKE);
    c.frame();
    EXPECT_EQ(c.item_->m_exec & RoWndClinkItem::kExecMake, 0) << "cleared by the next build";
  });
}

// The naming window: channels from 7 clamped to 0-15, cancel restoring, the typed name kept, an
// empty name refused, and the founding request with the packed name and the channels.
TEST(ChatGroupName, ChannelsNameAndRequest) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    c.sent();
    c.open();
    c.item_->OnKeyOK(static_cast<short>(c.select(3)));
    c.frame();
    c.window(kLink1)->m_pMP->OnKeyDown(5, 1);
    c.frame();
    ASSERT_TRUE(c.shown(kName));
    EXPECT_FALSE(c.shown(kData)) << "the panel makes way";
    auto& w = *static_cast<RoWndClinkName*>(g_pRoWndClinkName);
    EXPECT_EQ((std::vector<int>{w.m_color[0], w.m_color[1], w.m_color[2]}), (std::vector<int>{7, 7, 7}));

    struct Step {
      int button, steps, key;  // steps right (+) or left (-), then OK (5) or cancel (6)
      int expect;
    } steps[] = {{2, 20, 5, 15}, {3, -20, 5, 0}, {4, 3, 6, 7}, {4, -2, 5, 5}, {2, -3, 6, 15}};
    for (const Step& s : steps) {
      w.OnKeyDown(5, static_cast<short>(s.button));
      EXPECT_EQ(w.m_mode, s.button);
      for (int i = 0; i < (s.steps < 0 ? -s.steps : s.steps); ++i) w.StepChannel(s.steps < 0 ? -1 : 1);
      w.OnKeyDown(static_cast<short>(s.key), static_cast<short>(s.button));
      EXPECT_EQ(w.m_mode, 0);
      EXPECT_EQ(w.m_color[s.button - 2], s.expect) << "button " << s.button;
    }

    // An empty name: beep, the window stays, nothing sent.
    w.OnKeyDown(5, 5);
    c.frame();
    EXPECT_TRUE(c.shown(kName));
    EXPECT_TRUE(c.sent().empty());

    // Typing: the field's text is kept when the typing ends.
    w.OnKeyDown(5, 1);
    ASSERT_EQ(w.m_mode, 1);
    ASSERT_NE(w.m_edit, nullptr);
    w.m_edit->setString("Abcdefghijklmnopqrs");
    RoWndClinkName::NameEditCallBack(NU_TEXTINPUT{}, nullptr, &w);
    EXPECT_EQ(w.m_mode, 0);
    EXPECT_EQ(w.m_edit, nullptr);
    EXPECT_STREQ(w.m_name, "Abcdefghijklmnopqrs");

    w.OnKeyDown(5, 5);
    c.frame();
    EXPECT_FALSE(c.shown(kName));
    EXPECT_TRUE(c.shown(kData));
    std::vector<itemworld::World::Sent> s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_GROUP_COMLINK_ACTIVE);
    EXPECT_EQ(s[0].bytes[4], 15 | 0 << 4) << "r and g";
    EXPECT_EQ(s[0].bytes[5] & 0xF, 5) << "b";
    EXPECT_EQ(s[0].bytes[6], 3);
    EXPECT_EQ(s[0].bytes[7], 1);
    EXPECT_EQ(std::memcmp(&s[0].bytes[8], ToCompressStr("Abcdefghijklmnopqrs"), 15), 0);
  });
}

// Cancel returns to the list unchanged; the cancel button reopens it from the start.
TEST(ChatGroupName, CancelPaths) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    for (int how : {6, 5}) {
      c.open();
      c.item_->SetCurPos(0, 3);
      g_DuMenuMng.CreateDrawMenu(kName, 1, 0);
      g_DuMenuMng.DestroyDrawMenu(kData);
      c.frame();
      auto& w = *static_cast<RoWndClinkName*>(g_pRoWndClinkName);
      w.OnKeyDown(static_cast<short>(how), 6);
      c.frame();
      EXPECT_FALSE(c.shown(kName)) << how;
      EXPECT_TRUE(c.shown(kData)) << how;
      EXPECT_TRUE(c.shown(kList)) << how;
      EXPECT_EQ(c.item_->GetCurPos(), how == 6 ? 2 : 0) << "the button reopens the list from the start";
    }
  });
}

// The item handlers mark an open list for its rebuild.
TEST(ChatGroupList, ItemHandlersMarkTheList) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    RecvItemChange(nullptr, nullptr, nullptr);
    c.open();
    EXPECT_EQ(c.item_->m_loaded, 1);
    RecvItemChange(nullptr, nullptr, nullptr);
    EXPECT_EQ(c.item_->m_loaded, 0);
    c.frame();
    EXPECT_EQ(c.item_->m_loaded, 1);
  });
}

// The member menus by the own rank and the member's, the remove button's rule, the rank
// requests, and the removal question that closes the list whatever its answer.
TEST(ChatGroupMembers, MenusByRank) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    struct Case {
      int equipped;  // slot: 4 rank 1, 5 rank 2, 9 rank 3, 0 none
      u8 rank;       // the member's
      const char* menu;
      int remove;  // the remove button, 0 none
      bool disabled;
    } cases[] = {
        {4, 3, kLink7, 3, false}, {4, 2, kLink8, 3, false},  {4, 1, kLink10, 0, false}, {5, 3, kLink9, 2, false},
        {5, 2, kLink9, 2, true},  {5, 1, kLink9, 2, true},   {9, 2, kLink10, 0, false}, {0, 3, nullptr, 0, false},
    };
    for (const Case& k : cases) {
      c.equip(k.equipped);
      c.members({member("Carol", k.rank)});
      ASSERT_TRUE(c.shown(kMembers));
      EXPECT_FALSE(c.shown(kList)) << "the member list takes the item list's place";
      c.list_->SetCurPos(0, 0);
      const std::string what = "slot " + std::to_string(k.equipped) + ", member rank " + std::to_string(k.rank);
      EXPECT_EQ(c.list_->OnKeyOK(0), k.menu ? 1 : 0) << what;
      c.frame();
      for (const char* id : {kLink7, kLink8, kLink9, kLink10})
        EXPECT_EQ(c.shown(id), k.menu && std::strcmp(id, k.menu) == 0) << what << ": " << id;
      if (k.remove) {
        EXPECT_EQ(c.window(k.menu)->GetButtonStatus(k.remove) == DU_MENUCTRL_DISABLE, k.disabled) << what;
      }
      g_DuMenuMng.DestroyDrawMenu(kMembers);
      c.frame();
      EXPECT_TRUE(c.shown(kList)) << "closing brings the item list back: " << what;
      g_check = 4;
    }
  });
}

TEST(ChatGroupMembers, RankChangeAndRemoval) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    c.equip(4);
    c.sent();
    auto menuFor = [&](u8 rank) {
      c.members({member("Carol", rank, 7)});
      c.list_->SetCurPos(0, 0);
      c.list_->OnKeyOK(0);
      g_check = 4;
      c.frame();
    };
    menuFor(3);
    c.window(kLink7)->m_pMP->OnKeyDown(5, 2);
    c.frame();
    std::vector<itemworld::World::Sent> s = c.sent();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].command, GP_CLI_COMMAND_GROUP_CHANGE2);
    EXPECT_NE(std::string(s[0].bytes.begin(), s[0].bytes.end()).find("Carol"), std::string::npos);
    EXPECT_FALSE(c.shown(kMembers));
    EXPECT_TRUE(c.shown(kList));

    // Removal: the question first, the list open meanwhile; no still closes it.
    for (char answer : {char{0}, char{1}}) {
      menuFor(2);
      c.window(kLink8)->m_pMP->OnKeyDown(5, 3);
      c.frame();
      ASSERT_TRUE(c.yesno_->IsOpen());
      ASSERT_NE(kickstr, nullptr);
      EXPECT_STREQ(c.yesno_->Text(), kickstr);
      EXPECT_TRUE(c.shown(kMembers));
      c.yesno_->Close(answer);
      c.frame();
      EXPECT_EQ(kickstr, nullptr);
      EXPECT_FALSE(c.shown(kMembers));
      EXPECT_TRUE(c.shown(kList));
      s = c.sent();
      EXPECT_EQ(s.size(), answer ? 1u : 0u);
    }

    // A question already showing: the removal's is not shown and its text stays for the next.
    menuFor(3);
    ASSERT_TRUE(c.yesno_->Open([](void*, char) {}, nullptr, "other", 0, nullptr, 1));
    c.window(kLink7)->m_pMP->OnKeyDown(5, 3);
    EXPECT_STREQ(c.yesno_->Text(), "other");
    EXPECT_NE(kickstr, nullptr) << "kept as allocated";
    c.yesno_->Close(0);
  });
}

// Member rows: the rank icon, the comment icon only with a comment, the zone name only for
// another zone.
TEST(ChatGroupMembers, Rows) {
  uitest::onElementHeap([] {
    Clink c;
    c.stock();
    c.equip(4);
    TzWCaReplyInfo withComment = member("Dave", 2);
    withComment.status = 0x10;
    withComment.msgType = 0x4;
    c.members({member("Carol", 3), withComment, member("Erin", 1, 1, 101)});
    ASSERT_EQ(g_data->m_idx, 3);
    const RoWndListItem* r = g_data->m_item;
    EXPECT_EQ(r[0].m_data[0], 515u);
    EXPECT_EQ(r[1].m_data[0], 514u);
    EXPECT_EQ(r[2].m_data[0], 513u);
    EXPECT_EQ(r[0].m_type[2], 0) << "no comment, no icon";
    EXPECT_EQ(r[1].m_type[2], 10);
    EXPECT_EQ(r[1].m_data[2], reinterpret_cast<uintptr_t>(c.list_->m_icon[1]));
    EXPECT_EQ(r[0].m_type[4], 0) << "the player's own zone";
    EXPECT_EQ(r[2].m_type[4], 20) << "another zone";
  });
}

}  // namespace
}  // namespace clink_test
