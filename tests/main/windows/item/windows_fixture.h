// The item windows over the window manager: the item world (tests/main/windows/item/
// item_fixture.h) with the window table's rows of the inventory, the description (and its six
// other layouts), the money windows, the quantity selector, the main menu, the use sub-menu,
// the sort window, the shared questions, the cast bar and the synthesis windows, layouts of the
// sample's shapes, the windows' objects in their globals, the item family's hooks answering as
// the test sets them, its system messages recorded and the menu sounds recorded (c cursor, k
// click, x cancel, b beep).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_menu_yn.h"
#include "main/ui/ro_debug.h"
#include "main/ui/yesno.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/post.h"
#include "main/ui/string_dlg.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_use_menu.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/item_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/item/item_fixture.h"

namespace itemwindows {

// A frame with `buttons` buttons of w x h in a column from (4, 4).
inline datapack::MenuLayout layout(const std::string& id, int x, int y, int fw, int fh, int buttons, int w = 220,
                                   int h = 18) {
  datapack::MenuLayout l;
  l.id = id;
  // The int arguments are narrowed to 16 bits without a check, so callers keep positions and sizes
  // between -32768 and 32767.
  l.frame.x = static_cast<std::int16_t>(x);
  l.frame.y = static_cast<std::int16_t>(y);
  l.frame.w = static_cast<std::int16_t>(fw);
  l.frame.h = static_cast<std::int16_t>(fh);
  l.buttons = datapack::buttonColumn(buttons, 4, 4, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w),
                                     static_cast<std::int16_t>(h));
  return l;
}

// The window objects of one test, held by value so that they are made and destroyed together. The
// global pointers are aimed at these members, so the struct must stay at one address for as long
// as the globals point into it; World keeps it on the heap for that.
struct Windows {
  RoWndItem inventory;
  CDuItemInfo info;
  CDuMenuWind menu;
  CDuMoney money;
  CDuMoneyCtrl moneyCtrl;
  CDuItemCtrl itemCtrl;
  CDuTrade trade;
  CDuHandOver handOver;
  CDuGift gift;
  CDuLoot loot;
  CDuLootMenu lootMenu;
  CDuDelivery delivery;
  CDuPost post;
  CDuPostCtrl postCtrl;
  CDuStringDlg stringDlg;
  CDuHelp help;
  CDuTitle title;
  ObMenuYesNo yesNo;
  // The id is padded with spaces to 16 characters and must match, space for space, the id of the
  // row that stands for this window in the table below.
  RoWndYesno common{"menu    comyn   ", 1};
  CDuCastTime castTime;
  RoWndCombine combine;  // with the skill and result windows and the synthesis controller
};

// Swaps the globals and hook tables for test ones in the constructor and puts them back in the
// destructor. The hooks reach the world through one shared pointer, so only one World may live at
// a time: a second would take over the recording, and its end would leave the pointer null for the
// first.
class World {
 public:
  std::unique_ptr<itemworld::World> items;
  std::unique_ptr<Windows> w;
  std::unique_ptr<uitest::MenuFixture> menus;
  // One letter is added for each sound, in call order, so a cursor move followed by a click reads
  // "ck".
  std::string sounds;
  // What the item family's hooks answer and record.
  int equippedSlot = -1;
  std::string opened;  // the family's windows opened, in order: status, equip, party, ...
  std::vector<SYSMES> sysmes;  // the system messages the windows put out

  // The hooks are lambdas without captures and have no other way to the world. The pointer is
  // returned by reference so that the constructor and destructor can assign it.
  static World*& current() {
    static World* w = nullptr;
    return w;
  }

  // `extra`: more windows of the table (another family's windows over the item windows).
  explicit World(bool english = true, const std::vector<uitest::MenuRow>& extra = {}) {
    // Set before any hook is installed, because the hooks use it without a null check.
    current() = this;
    items = std::make_unique<itemworld::World>(english);
    // The order here is a contract with the destructor, which takes each pointer back by its index
    // and casts it to its type: the inventory is 0, the trade window 6, the string dialog 20. A
    // new global goes at the end, with a matching line there. The values are read before the
    // windows are made, so nothing their constructors do can end up in the saved set.
    saved_ = {g_pRoWndItem, g_pDuItemInfo, g_pDuMenuWind, g_pDuMoney, g_pDuMoneyCtrl, g_pDuItemCtrl, g_pDuTrade,
              g_pDuHandOver, g_pDuHelp, g_pDuTitle, g_pObMenuMenuYN, g_pRoWndYesno, g_pDuCastTime, g_pRoWndCombine,
              g_pDuGift, g_pDuLoot, g_pDuLootMenu, g_pDuDelivery, g_pDuPost, g_pDuPostCtrl, g_pDuStringDlg};
    w = std::make_unique<Windows>();
    // From here the globals point into the Windows object owned by this world; they must be put
    // back before that object is freed.
    g_pRoWndItem = &w->inventory;
    g_pDuItemInfo = &w->info;
    g_pDuMenuWind = &w->menu;
    g_pDuMoney = &w->money;
    g_pDuMoneyCtrl = &w->moneyCtrl;
    g_pDuItemCtrl = &w->itemCtrl;
    g_pDuTrade = &w->trade;
    g_pDuHandOver = &w->handOver;
    g_pDuHelp = &w->help;
    g_pDuTitle = &w->title;
    g_pObMenuMenuYN = &w->yesNo;
    g_pRoWndYesno = &w->common;
    g_pDuCastTime = &w->castTime;
    g_pRoWndCombine = &w->combine;
    g_pDuGift = &w->gift;
    g_pDuLoot = &w->loot;
    g_pDuLootMenu = &w->lootMenu;
    g_pDuDelivery = &w->delivery;
    g_pDuPost = &w->post;
    g_pDuPostCtrl = &w->postCtrl;
    g_pDuStringDlg = &w->stringDlg;
    DuItemSetSysMesSink([](SYSMES* m) -> char {
      // The message is copied, so the record stays valid whatever the sender does with its own
      // afterwards.
      current()->sysmes.push_back(*m);
      return 1;
    });
    // Read before the test's sounds are set; the other way round, the destructor would restore the
    // test's own lambdas.
    savedSounds_ = DuGetMenuSounds();
    DuMenuSounds s;
    s.cursor = [] { current()->sounds += "c"; return 1; };
    s.click = [] { current()->sounds += "k"; return 1; };
    s.cancel = [] { current()->sounds += "x"; return 1; };
    s.beep = [] { current()->sounds += "b"; return 1; };
    DuSetMenuSounds(s);
    savedFamily_ = DuItemFamily();
    DuItemFamilyHooks h;
    // The slot is a u8 and compares as 0 to 255, so the default of -1 matches no slot and nothing
    // counts as equipped until a test sets equippedSlot.
    h.is_equipment = [](u8 slot) -> char { return slot == current()->equippedSlot ? 1 : 0; };
    h.open_status = [] { current()->opened += "status "; };
    h.open_equipment = [] { current()->opened += "equip "; };
    h.open_party = [] { current()->opened += "party "; };
    h.reset_search = [] { current()->opened += "search-reset "; };
    h.open_chat_groups = [] { current()->opened += "chat "; };
    h.open_region_map = [](u32 zone) {
      // Each entry ends in a space, so opening the region map of zone 5 and then the status window
      // records "region5 status ".
      current()->opened += "region" + std::to_string(zone) + " ";
      return true;
    };
    h.open_area_map = [](int mode) { current()->opened += "map" + std::to_string(mode) + " "; };
    DuItemFamilySetHooks(h);
    // Targeting with no character to pick.
    savedInput_ = DuInputCtrlGetHooks();
    DuInputCtrlHooks t;
    t.actor_buff = [](VmActor*) -> VmAtelBuff* { return nullptr; };
    t.actor_id = [](VmActor*) -> u32 { return 0; };
    t.actor_disp_off = [](VmActor*) -> char { return 0; };
    // An empty string and not null, so a caller can read the name without a check.
    t.actor_name = [](VmActor*) -> const char* { return ""; };
    t.set_name_blinking = [](VmActor*, char) {};
    t.check_distance = [](VmActor*, VmActor*, float) { return 0; };
    t.control_actor = []() -> VmActor* { return nullptr; };
    t.set_user_control_target = [](VmActor*) {};
    t.target_auto = [](u32) -> VmActor* { return nullptr; };
    t.target_nearest_npc = [](u32) -> VmActor* { return nullptr; };
    t.target_nearest_pc = [](u32) -> VmActor* { return nullptr; };
    t.target_left = [](VmActor*, u32) -> VmActor* { return nullptr; };
    t.target_right = [](VmActor*, u32) -> VmActor* { return nullptr; };
    t.target_screen = [](float*, u32) -> VmActor* { return nullptr; };
    // The one hook of this table that answers yes; the others report no actor, no event, no room
    // and no party.
    t.is_game_ok = []() -> char { return 1; };
    t.is_event = []() -> char { return 0; };
    t.event_uc_flag = []() -> char { return 0; };
    t.in_own_room = []() -> char { return 0; };
    t.party_actor = [](int) -> VmActor* { return nullptr; };
    t.party_is_member = [](u32, char) -> char { return 0; };
    t.party_check_actor = [](VmAtelBuff*) {};
    t.party_active_ctrl = [] {};
    t.party_cursor_actor = []() -> VmActor* { return nullptr; };
    t.status_window = []() -> CDuMenuPrimitive* { return nullptr; };
    DuInputCtrlSetHooks(t);
    // Taken before the menu fixture is made, because that installs status hooks of its own; these
    // are the ones from before both.
    savedStatus_ = RoStatusGetHooks();
    savedDebug_ = rodbmode;
    rodbmode = 0;
    savedEvent_ = EventExecFlag;
    // Cleared so that a value left by an earlier test does not carry over into this one; the old
    // value comes back in the destructor.
    EventExecFlag = 0;

    std::vector<uitest::MenuRow> rows;
    auto row = [&](const char* id, DuPrimitiveRef ref, u32 property, datapack::MenuLayout l) {
      // Bit 0x8 is added to the property of every row built here, so 0x30002 goes in as 0x3000A
      // and 0x3 as 0xB. Rows passed in `extra` do not come through here and must carry the bit
      // themselves if they need it.
      rows.push_back({id, ref, property | 0x8, 0x01, 1, 0, 0, std::move(l), true});
    };
    row(kInventoryMenuId, DuPrimitiveOf(&g_pRoWndItem), 0x30002, layout(kInventoryMenuId, 16, 48, 240, 190, 10));
    row(kItemInfoMenuId, DuPrimitiveOf(&g_pDuItemInfo), 0x400003, layout(kItemInfoMenuId, 16, 240, 368, 56, 0));
    row(kMainMenuId, DuPrimitiveOf(&g_pDuMenuWind), 0x2, layout(kMainMenuId, 392, 48, 104, 320, 15, 88, 18));
    row(kMoneyMenuId, DuPrimitiveOf(&g_pDuMoney), 0x3, layout(kMoneyMenuId, 300, 300, 120, 40, 0));
    row(kMoneyCtrlMenuId, DuPrimitiveOf(&g_pDuMoneyCtrl), 0x2, layout(kMoneyCtrlMenuId, 200, 200, 200, 60, 5, 20, 16));
    row(kItemCtrlMenuId, DuPrimitiveOf(&g_pDuItemCtrl), 0x80002, layout(kItemCtrlMenuId, 200, 200, 100, 60, 5, 20, 16));
    // An empty reference: the row gives the manager a layout for this id, but no window object of
    // this fixture stands behind it.
    row(kSocialMenuId, DuPrimitiveRef{}, 0x2, layout(kSocialMenuId, 280, 48, 104, 320, 15, 88, 18));
    row("menu    trade   ", DuPrimitiveOf(&g_pDuTrade), 0x30002, layout("menu    trade   ", 20, 20, 200, 120, 11, 20, 8));
    row("menu    handover", DuPrimitiveOf(&g_pDuHandOver), 0x10202, layout("menu    handover", 20, 20, 200, 120, 11, 20, 8));
    row(kGiftMenuId, DuPrimitiveOf(&g_pDuGift), 0x2, layout(kGiftMenuId, 240, 20, 200, 120, 11, 20, 8));
    row(kDeliveryMenuId, DuPrimitiveOf(&g_pDuDelivery), 0x2, layout(kDeliveryMenuId, 240, 20, 200, 200, 11, 20, 8));
    row(kDuStringDlgMenuId, DuPrimitiveOf(&g_pDuStringDlg), 0x2, layout(kDuStringDlgMenuId, 16, 144, 200, 60, 3, 60, 16));
    row(kPostMenuId, DuPrimitiveOf(&g_pDuPost), 0x2, layout(kPostMenuId, 240, 20, 200, 200, 9, 20, 8));
    row(kPostCtrlMenuId, DuPrimitiveOf(&g_pDuPostCtrl), 0x2, layout(kPostCtrlMenuId, 240, 240, 200, 60, 3, 60, 16));
    row(kLootMenuId, DuPrimitiveOf(&g_pDuLoot), 0x2, layout(kLootMenuId, 20, 160, 200, 200, 10, 180, 16));
    row(kLootMenuMenuId, DuPrimitiveOf(&g_pDuLootMenu), 0x2, layout(kLootMenuMenuId, 0, 0, 60, 40, 2, 50, 16));
    // DuPrimitiveOf gets the address of the global and not its value. This global and the sort
    // window's are not among those the constructor assigns.
    row(kItemUseMenuId, DuPrimitiveOf(&g_pRoWndItemUse), 0x210002, layout(kItemUseMenuId, 228, 96, 96, 44, 2, 80, 16));
    row(kItemSortMenuId, DuPrimitiveOf(&g_pRoWndItemSort), 0x80002, layout(kItemSortMenuId, 228, 48, 96, 44, 2, 80, 16));
    row(kObMenuYesNoMenuId, DuPrimitiveOf(&g_pObMenuMenuYN), 0x200002, layout(kObMenuYesNoMenuId, 160, 176, 192, 72, 2, 64));
    row("menu    comyn   ", DuPrimitiveOf(&g_pRoWndYesno), 0x31002, layout("menu    comyn   ", 160, 176, 192, 72, 2, 64));
    row(kCastTimeMenuId, DuPrimitiveOf(&g_pDuCastTime), 0x3, layout(kCastTimeMenuId, 16, 47, 132, 26, 1, 124));
    row(kGaugeMenuId, DuPrimitiveRef{}, 0x3, layout(kGaugeMenuId, 16, 47, 200, 44, 0));
    row(kCombineMenuId, DuPrimitiveOf(&g_pRoWndCombine), 0x30002, layout(kCombineMenuId, 16, 48, 176, 102, 10, 32, 8));
    row(kCombineSkillMenuId, DuPrimitiveOf(&g_pRoWndCombineSkill), 0x1, layout(kCombineSkillMenuId, 16, 156, 176, 100, 0));
    row(kCombineResultMenuId, DuPrimitiveOf(&g_pRoWndCombineResult), 0x2, layout(kCombineResultMenuId, 0, 0, 16, 16, 0));
    // The objects behind the extra rows belong to the caller, and their globals are neither saved
    // nor restored here.
    rows.insert(rows.end(), extra.begin(), extra.end());
    // Made once the globals, hooks and rows are all in place, since the manager works from them.
    menus = std::make_unique<uitest::MenuFixture>(rows);
    // The game-status checks read the zone's flag word (no character: nothing refused); after
    // the manager's fixture, whose status hooks have no zone.
    RoStatusHooks st = RoStatusGetHooks();
    // Starts from the hooks just installed and changes this one alone, so the rest of the
    // fixture's answers stay.
    st.zone_flag = gcZoneFlg;
    RoStatusSetHooks(st);
    for (int lines = 1; lines <= CDuItemInfo::kMaxLines; ++lines)
      menus->addLayout(layout(CDuItemInfo::LayoutId(lines), 16, 240, 368, 56 + 16 * lines, 0));
    // Sounds made during the set-up are dropped, so a test can compare the whole string with what
    // it caused itself.
    sounds.clear();
  }
  ~World() {
    // The manager goes first, while the windows, their globals and the test's hooks are still
    // there for whatever closing calls.
    menus.reset();
    // The sink is not saved by the constructor, so it is cleared and not restored.
    DuItemSetSysMesSink(nullptr);
    rodbmode = savedDebug_;
    EventExecFlag = savedEvent_;
    DuItemFamilySetHooks(savedFamily_);
    DuInputCtrlSetHooks(savedInput_);
    // Has to follow the end of the menu fixture, so that these hooks are the last ones set.
    RoStatusSetHooks(savedStatus_);
    DuSetMenuSounds(savedSounds_);
    // The indices follow the list in the constructor. A void pointer keeps no type, so a swapped
    // index would compile and put a window of the wrong class into the global.
    g_pRoWndItem = static_cast<RoWndItem*>(saved_[0]);
    g_pDuItemInfo = static_cast<CDuItemInfo*>(saved_[1]);
    g_pDuMenuWind = static_cast<CDuMenuWind*>(saved_[2]);
    g_pDuMoney = static_cast<CDuMoney*>(saved_[3]);
    g_pDuMoneyCtrl = static_cast<CDuMoneyCtrl*>(saved_[4]);
    g_pDuItemCtrl = static_cast<CDuItemCtrl*>(saved_[5]);
    g_pDuTrade = static_cast<CDuTrade*>(saved_[6]);
    g_pDuHandOver = static_cast<CDuHandOver*>(saved_[7]);
    g_pDuHelp = static_cast<CDuHelp*>(saved_[8]);
    g_pDuTitle = static_cast<CDuTitle*>(saved_[9]);
    g_pObMenuMenuYN = static_cast<ObMenuYesNo*>(saved_[10]);
    g_pRoWndYesno = static_cast<RoWndYesno*>(saved_[11]);
    g_pDuCastTime = static_cast<CDuCastTime*>(saved_[12]);
    g_pRoWndCombine = static_cast<RoWndCombine*>(saved_[13]);
    g_pDuGift = static_cast<CDuGift*>(saved_[14]);
    g_pDuLoot = static_cast<CDuLoot*>(saved_[15]);
    g_pDuLootMenu = static_cast<CDuLootMenu*>(saved_[16]);
    g_pDuDelivery = static_cast<CDuDelivery*>(saved_[17]);
    g_pDuPost = static_cast<CDuPost*>(saved_[18]);
    g_pDuPostCtrl = static_cast<CDuPostCtrl*>(saved_[19]);
    g_pDuStringDlg = static_cast<CDuStringDlg*>(saved_[20]);
    // The windows are freed only now that no global points to them, and before the item world they
    // were used over. The shared pointer is cleared last.
    w.reset();
    items.reset();
    current() = nullptr;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The item world steps before the menus, so a change it makes is there for the windows in the
  // same frame.
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      items->step();
      menus->frame();
    }
  }
  // Frames until the window of `id` is current and takes keys; its instance.
  CDuMenuCtrlData* active(const char* id) {
    // An id without an instance gives null and runs no frames. Otherwise the state is tested
    // before each frame, so a window that is ready at once costs none, and the wait ends after 40
    // frames. Null also comes back if another window is still the current one then, so tests
    // should check the result.
    CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(id);
    for (int i = 0; i < 40 && m && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) frame();
    return m && g_DuMenuMng.m_pCurMCD == m ? m : nullptr;
  }
  bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }

 private:
  // Untyped because the globals differ in class; the position alone tells which is which.
  std::vector<void*> saved_;
  DuMenuSounds savedSounds_;
  DuItemFamilyHooks savedFamily_;
  DuInputCtrlHooks savedInput_;
  RoStatusHooks savedStatus_;
  u32 savedDebug_ = 0;
  u8 savedEvent_ = 0;
};

// A character of the zone in ActerBuffPtr[index] with an actor at x on the first axis (the
// distance rules' fixture); the test deletes it.
inline VmAtelBuff* putCharacter(u16 index, u32 unique, float x) {
  auto* b = new VmAtelBuff;
  // The index comes first, then the unique number, the same order in which the tests fill a
  // CHAR_ID.
  b->id = {index, unique};
  b->actp = new VmActor;
  // Buffer and actor point to each other, so code that starts from either one finds the other.
  b->actp->atel_work = b;
  // Only the first axis is set. With one character at 0 and another at 6.1, the two are 6.1 apart
  // along it, just past the limit of 6 for a hand-over.
  b->actp->pos[0] = x;
  // Entered in the table last, when the character is complete. The old entry is overwritten
  // without being looked at, so the slot should be empty; deleting the buffer takes its actor
  // along, and the test then sets the slot back to null.
  ActerBuffPtr[index] = b;
  return b;
}

// Runs a test body with a fresh world. A failed ASSERT inside the body returns from the body
// alone, so the world's destructor still puts the globals back.
inline void withWindows(const std::function<void(World&)>& body, bool english = true) {
  uitest::onElementHeapLogged([&] {
    // Made inside the lambda, so the world is built and destroyed while the element heap of the
    // surrounding call is in place.
    World w(english);
    body(w);
  });
}

}  // namespace itemwindows
