// The delivery box, sending ("menu    delivery": 1 to 8 the outgoing slots, 9 send, 10 leave,
// 11 money): a phase machine stepped once a frame over the game-state client's copy of the two
// boxes (GC_POST_SYS), opened and closed only at the server's bidding. Items and money are put
// into the outgoing box one by one for an addressee, sent together, cancelled or taken back;
// the window closes only after every unsent item is back and the server answered the close.
// Behaviour: docs/windows.md, "Delivery box".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

class GP_GAME;
struct GC_POST_SYS;

inline constexpr char kDeliveryMenuId[] = "menu    delivery";

struct DELIVERYDATA {
  char IsStacking;  // 1 while a pick waits to be put into its slot
  u32 Stat;
  u16 ItemNo;
  u32 Stack;
  u32 Index;  // inventory slot
  char addressName[32];
};

class CDuDelivery : public CDuMenuPrimitive {
 public:
  static constexpr int kSlots = 8;
  static constexpr s32 kTimeLimit = 300;  // frames for a reply
  static constexpr short kButtonSend = 9, kButtonLeave = 10, kButtonMoney = 11;

  CDuDelivery();
  ~CDuDelivery() override;

  char RequestEnterDeliveryMode();
  char IsOpenDelivery() const { return m_DeliveryPhase != 0 ? 1 : 0; }
  int RequestExitDeliveryMode();
  // The messages of a take-back (a COM_GET reply of the outgoing box); true when it was one.
  bool Log_Operation(const GP_GAME* reply);
  bool MoveToDelivery(const GC_ITEM_DATA* item, int count);
  static void DeliMoneyCallBack(int amount, void* user);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;

  DELIVERYDATA m_DeliveryData[kSlots] = {};
  s16 m_DeliveryPhase = 0;
  s16 m_DeliveryPhase_after_setback = 24;
  s16 m_DeliveryPhase_after_GetBack = 24;
  s32 m_RequestFocusSlot = -1;
  s32 m_RequestTimeLimit = -1;
  s16 m_drawStartNo = 0;
  char m_addressName[32] = {};
  const char* m_pHelpStrBase = nullptr;
  const char* m_pHelpStrTemp = nullptr;
  s16 m_lastcur = 0;
  // Take-back GETs queued and not answered yet (phases 22 and 23).
  s32 m_SetbackPending = 0;

 private:
  void On_OK_with_BUTTON_OK();
  void On_OK_with_BUTTON_MONEY();
  void On_OK_with_BUTTON_SLOTS(int slot);
  void On_CANCEL_with_BUTTON_SLOTS();
  void step();
  void phaseAddressSet();
  void phaseSendCancelLoop();
  void PhaseSetbackKick();
  void PhaseSetbackCheck();
  void updateDeliveryWork(int slot);
  void syncFocusPostwork();
  void commonTimeOutCheck();
  void SetSendToName();
  static void checkErrForMessage(int result);
  static void clearTemporaryWork(DELIVERYDATA* d);
  void clearWaiting();
  void setWaiting();
  bool reply(int command, bool clearFirst = false);
  int cursorSlot() const;
  void closeNow();
  class RoWndItemCtrlDelivery* m_ctrl = nullptr;
};

// The inventory beside the delivery box: property bit 0x2000, equipped slots and the equipped
// chat-group item grey; OK asks the quantity.
class RoWndItemCtrlDelivery : public RoWndItemCtrl {
 public:
  char GetSide() override { return 1; }
  char GetPos() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  static void DeliveryCallBack(int count, void* item);
};

extern CDuDelivery* g_pDuDelivery;  // made by DuInit
extern RoWndItemCtrlDelivery* g_pItemCtrlDelivery;

// 3 to 15 ASCII letters, the first made upper case and the rest lower case, into out (32 bytes);
// false for any other text.
bool DuLegalPlayerName(const char* text, char* out);
