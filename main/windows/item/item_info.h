// The item description window ("menu    iteminfo"): the icon, full name, property marks,
// equipment line, help text, an extra line for chat-group items and fish, and a money amount
// of the item an item list has under its cursor (or that an event shows). Seven layouts by the
// number of extra lines, "menu    iteminfo" and "menu    item4inf" to "menu    item9inf".
// Behaviour: docs/windows.md, "The item description".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item.h"

class CDuItemDataMenber;
class CShape;
struct GC_ITEM_DATA;

inline constexpr char kItemInfoMenuId[] = "menu    iteminfo";

class CDuItemInfo : public CDuMenuPrimitive {
 public:
  static constexpr int kLayouts = 7;
  static constexpr int kMaxLines = kLayouts - 1;
  // The layout of `lines` extra lines (0 to 6).
  static const char* LayoutId(int lines);

  // Item 0, slot 0, no definition, the neutral colour, no price, no extra line.
  void Clear();
  // Sets the side and the stack mark; `reset` empties the item; creates and shows the window.
  void Open(char side, char reset, char stack);
  // Sets the side, takes the item (0 empties it; another item or slot than the one shown
  // replaces it) and creates and shows the window.
  void OpenInfo(char side, u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category);
  // Shows an item in the open window; the same item and slot again changes nothing.
  void SetItemInfo(u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category);
  void SetItemInfo(const GC_ITEM_DATA* item, SAVE_ITEM_CATEGORY category);
  // Side 0 follows the message window (property 0x1000, follow slot 0 of the manager).
  void ChaseMessage();
  // The layout of `count` extra lines (at most 6), placed by its side or its follow.
  void SetLines(int count);
  // The extra line and the icon colour from the zone record of the slot.
  void SetupInfo(SAVE_ITEM_CATEGORY category);

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;

  CDuItemDataMenber* m_pIDM = nullptr;
  s32 m_Price = 0;  // shown for the money item
  u16 m_ItemNo = 0;
  u8 m_ItemIdx = 0;
  u8 m_Side = 0;
  u64 m_Color = 0x80808080u;
  char m_Name[28] = {};
  s8 m_Broken = 0;
  SAVE_ITEM_CATEGORY m_cate = SAVE_ITEM_CATEGORY_PROPERTY;
  DURECT m_rect;
  CShape* m_icon[2] = {};  // the marks of property bits 15 and 14
  s32 m_lines = 0;
  s8 m_Stack = 0;

 private:
  void take(u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category);
  void place();
};

// Made by the framework's start-up (DuInit), which also clears it; null before.
extern CDuItemInfo* g_pDuItemInfo;
