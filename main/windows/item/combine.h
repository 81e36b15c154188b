// Synthesis: a crystal and up to eight units of ingredients make a new item on the server. The
// synthesis window ("menu    tskill1 ": buttons 1 to 8 the ingredient slots, 9 synthesize, 10
// quit) runs the inventory window with the synthesis controller, through which the player picks
// the ingredients and their quantities; in Japanese the skill window ("menu    tskill2 ") shows
// the nine synthesis skills beside it. The server's answer reports a failure at once or goes to
// the invisible result window ("menu    trddummy"), which writes the result into the log and
// shows the made item (docs/windows.md, "Synthesis").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

class CShape;

inline constexpr char kCombineMenuId[] = "menu    tskill1 ";
inline constexpr char kCombineSkillMenuId[] = "menu    tskill2 ";
inline constexpr char kCombineResultMenuId[] = "menu    trddummy";
inline constexpr char kAreaListMenuId[] = "menu    arealist";  // the zone search menu

class RoWndCombine : public CDuMenuPrimitive {
 public:
  static constexpr int kSlots = 10;  // slot k belongs to button k + 1
  static constexpr short kButtonSynthesize = 9, kButtonQuit = 10;
  static constexpr u16 kFirstCrystal = 4096;  // crystals 4096 to 4103 show their element's mark

  // Makes the skill window, the result window and the synthesis controller.
  RoWndCombine();
  ~RoWndCombine() override;

  // Opens the synthesis of the crystal in an inventory slot: 0 with error 139 when the inventory
  // has no free slot (nothing else changes); else the inventory window on the synthesis
  // controller (its controller before kept), the skill window in Japanese and this window; 1.
  int Open(u8 crystalIdx, u16 crystalNo);
  void Close(char back);
  // Puts an inventory slot into the ingredient slot of the cursor's button: the same item from
  // the same inventory slot leaves every other ingredient slot; chosen again for the slot that
  // holds it, it leaves that one too.
  void SetItem(u8 idx, u16 itemNo, u8 num);
  bool IsSelected(u8 idx) const;
  // Asks the server: 0 with error 80 while resting, 99 while a synthesis runs or the request
  // could not be queued, 98 without an ingredient, message 15 for more than eight units; 1 when
  // it was sent (the windows close).
  int Send();
  // The server's answer (the game-state client's callback).
  static int Recv(const GP_COMBINE_ANS* ans);

  void OnInitialUpdatePrimitive() override;
  // The skill window goes; the inventory window gets its controller back (quit) or closes.
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // The description shows the ingredient of the cursor's slot.
  void OnDrawCalc(char isActive) override;

  u8 m_cidx = 0;
  char m_back = 0;
  u8 m_idx[kSlots] = {};
  u16 m_citem = 0;
  u16 m_item[kSlots] = {};
  u8 m_num[kSlots] = {};
  RoWndItemCtrl* m_backctrl = nullptr;
  CShape* m_pow[8] = {};

 private:
  void clear();
  class RoWndCombineSkill* m_skill = nullptr;
  class RoWndCombineResult* m_result = nullptr;
  class RoWndCombineCtrl* m_ctrl = nullptr;
};

// The nine synthesis skills' levels (Japanese only): six in a column, three in a second.
class RoWndCombineSkill : public CDuMenuPrimitive {
 public:
  ~RoWndCombineSkill() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  s16 m_x[2] = {};
  s16 m_top = 0;
  CShape* m_kind[9] = {};
};

// The result, written into the log (one lost ingredient a frame), with the made item in the
// description; invisible, it closes after 300 frame steps and its messages.
class RoWndCombineResult : public CDuMenuPrimitive {
 public:
  static constexpr s16 kFrames = 300;

  ~RoWndCombineResult() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;

  s16 m_time = 0;
  s16 m_done = 0;  // 0 at opening, the next lost-item entry while listing, -1 when done
  GP_COMBINE_ANS m_ans{};
  char m_opened = 0;  // this window opened the description
};

// The inventory window while synthesising: the crystal, equipped and chat-group items grey, the
// ingredients chosen marked; OK asks the quantity, cancel goes back to the synthesis window.
class RoWndCombineCtrl : public RoWndItemCtrl {
 public:
  char GetPos() override { return 1; }
  const char* GetHelp() override;
  void OnCreate(CDuMenuCtrlData* window) override { (void)window; m_cidx = 0; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  // The quantity chosen for an item record (-1 cancelled).
  static void CmbSetItemCB(int quantity, void* item);

  u8 m_cidx = 0;
};

extern RoWndCombine* g_pRoWndCombine;  // made by RoInit
extern RoWndCombineSkill* g_pRoWndCombineSkill;
extern RoWndCombineResult* g_pRoWndCombineResult;
extern RoWndCombineCtrl* g_pCombineCtrl;
// The element marks' shapes of shared menu shape file 2 by crystal (4096 + i), and the skill
// labels' by skill.
extern const s16 rocmbpowidx[8];
extern const s16 rocmbkindidx[9];
