// The treasure pool: the pool window ("menu    loot    ", buttons 1 to 10 the rows) lists the
// game-state client's pool oldest entry first, each row coloured by the player's own decision,
// and the small menu beside a row ("menu    lootope ", 1 roll, 2 pass) decides. The rows are
// rebuilt every frame; the pool is the only truth. Behaviour: docs/windows.md, "Treasure pool".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

inline constexpr char kLootMenuId[] = "menu    loot    ";
inline constexpr char kLootMenuMenuId[] = "menu    lootope ";

struct _DU_LOOTDATA {
  u16 itemNo;
  u8 itemNum;
  s16 point;  // 0 none yet, -1 passed, else rolled
  u16 slotNo;  // the pool index
  u32 insTime;
};

class CDuLoot : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 10;
  static constexpr u16 kNone = 0xFFFF;
  static constexpr u32 kPassed = 0x80505050u, kRolled = 0x80204080u, kUndecided = 0x80808080u;

  void OpenLoot();
  void CloseLoot();
  static bool HaveData();
  u16 GetCurLootSlotNo() const;
  // The rows of the pool as they stand (oldest first; equal times in pool order).
  void RebuildRows();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;

  DURECT m_rect;
  _DU_LOOTDATA m_data[kRows] = {};
  u16 m_max = 0;
  u16 m_cur = kNone;
  u8 m_lastcur = 0;
};

class CDuLootMenu : public CDuMenuPrimitive {
 public:
  static constexpr short kButtonRoll = 1, kButtonPass = 2;
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;

  tagPOINT m_pos{};
  _DU_LOOTDATA m_data{};
};

extern CDuLoot* g_pDuLoot;
extern CDuLootMenu* g_pDuLootMenu;
