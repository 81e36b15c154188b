// The hand-over to a server character ("menu    handover"): up to eight inventory items and an
// amount of money put on the window's places and handed over in one request (client command
// 54); the server answers with its own messages and item records. Buttons 1 to 8 the places,
// 9 hand over, 10 quit, 11 money. Behaviour: docs/windows.md, "Hand-over".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

inline constexpr char kHandOverMenuId[] = "menu    handover";

class CDuHandOver : public CDuMenuPrimitive {
 public:
  static constexpr int kEntries = 10;  // 0 the money, 1 to 8 the places, 9 never filled
  static constexpr short kButtonHand = 9, kButtonQuit = 10, kButtonMoney = 11;
  struct Entry {
    u16 itemNo;
    u8 index;  // inventory slot
    u8 count;
  };

  // Makes the hand-over controller when none exists.
  CDuHandOver();
  ~CDuHandOver() override;

  void HandOverStart(const CHAR_ID& id);
  void HandOverCancel();
  // Builds and queues the request; true when queued.
  bool SendTheseHandOver();
  void SetItem(u8 inventoryIndex, u16 itemNo, int count);
  u8 IsItemSelected(u8 inventoryIndex) const;
  static void HoMoneyCallBack(int amount, void* user);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;
  void OnZoneChange(char isExit, char isLogin) override;
  void OnRecvRequest(unsigned int req) override;

  Entry m_item[kEntries] = {};
  s32 m_money = 0;
  u8 m_cur = 0;
  s16 m_lastcur = 0;
  CHAR_ID m_id;

 private:
  void followCursorShape();
  class RoWndItemCtrlHandover* m_ctrl = nullptr;
};

// The inventory window while handing over: the chat-group items 513 to 515 and equipped slots
// grey, offered slots marked; OK asks the quantity.
class RoWndItemCtrlHandover : public RoWndItemCtrl {
 public:
  char GetSide() override { return 1; }
  char GetPos() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  static void HandoverCallBack(int count, void* item);
};

extern CDuHandOver* g_pDuHandOver;
extern RoWndItemCtrlHandover* g_pItemCtrlHandover;
