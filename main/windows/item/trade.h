// The player trade: asking, answering and ending (CDuTrade over the server's trade records), the
// trade window with the player's own offer ("menu    trade   "), the partner's offer window
// ("menu    gift    ", CDuGift) and the inventory controller through which items go into the
// offer. The offers themselves are the game-state client's (GC_ITEM_TRADE). Behaviour:
// docs/windows.md, "Player trade".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

struct GC_ZONE;

inline constexpr char kTradeMenuId[] = "menu    trade   ";
inline constexpr char kGiftMenuId[] = "menu    gift    ";

enum DUTRADESTATUS : s32 {
  TRADESTATUS_NONE = 0,
  TRADESTATUS_SETUP = 1,  // a request has arrived
  TRADESTATUS_START = 2,
  TRADESTATUS_SET = 3,    // trading, the offer may change
  TRADESTATUS_WAIT = 4,   // the offer is confirmed
  TRADESTATUS_QUIT = 5,
  TRADESTATUS_END = 6,
};

// System messages of the trade (both unique numbers name the character).
enum DUTradeMessageNo : u16 {
  DUTRADEMSG_REQUEST = 0,
  DUTRADEMSG_NOTHERE = 9,
  DUTRADEMSG_RECVREQ = 24,
  DUTRADEMSG_SENDREQ = 25,
  DUTRADEMSG_CANCEL = 26,
  DUTRADEMSG_ERROR = 27,
  DUTRADEMSG_TARGETERR = 28,
  DUTRADEMSG_NOTARGET = 29,
  DUTRADEMSG_SUCCESS = 30,
};

class CDuTrade : public CDuMenuPrimitive {
 public:
  static constexpr int kSlots = 10;  // offer entry 0 the money, 1 to 9 items
  static constexpr short kButtonConfirm = 9, kButtonCancel = 10, kButtonMoney = 11;
  static constexpr u32 kNearSeconds = 1, kDialogSeconds = 3, kAfterDialogSeconds = 5, kOpenSeconds = 60;

  // Makes the trade controller when none exists.
  CDuTrade();
  ~CDuTrade() override;

  // Registers the window's handlers of the trade records 0x21 to 0x23; 0 when one failed.
  static char CallBackInit();

  // The main menu's trade choice on a target (accepts a waiting request whatever the target).
  char TradeMenuSelected(const CHAR_ID& target);
  // Message 28 naming the target.
  void ShowInvalidTargetMessage(const CHAR_ID& target);
  // 1 when the own character and the target both have a buffer and an actor and stand at most
  // 6 units apart (strict: the target may also be targeted, target_flag not 2); otherwise
  // system message 9 names the target and 0. The trade, the hand-over and the item use ask it.
  static char CheckTargetDist(const CHAR_ID& target, char strict);
  // The cancel step; 1 when a cancel was queued.
  char TradeCancel(u32 unused);
  char RequestEnterTradeMode();
  // Closes the trade windows, the inventory and the money and quantity dialogs; 1.
  char RequestExitTradeMode();
  void ClearAllStatus();

  // Puts an item (or money: index 0, item 0xFFFF) into the offer slot under the cursor; 1.
  char SetTrade(u16 itemIndex, u16 itemNo, int count);
  // The count offered from an inventory slot; 0 when it is not offered.
  u32 IsSelectedItem(u8 itemIndex) const;
  static void TradeMoneyCallBack(int amount, void* user);
  static void _TradeCancelCB(void* user, char yes);

  static char DuRecvItemTradeReq(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* recv);
  static char DuRecvItemTradeRes(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* recv);
  static char DuRecvItemTradeList(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* recv);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;
  void OnZoneChange(char isExit, char isLogin) override;
  void OnTargetLost() override;
  void OnRecvRequest(unsigned int req) override;

  // The offer slot of a trade window button (255: none).
  static u8 ButtonSlot(int button);
  bool Trading() const { return m_LocalStatus != TRADESTATUS_NONE && m_LocalStatus != TRADESTATUS_SETUP; }

  DURECT m_WindowRect;
  u32 m_LastSendTime = 0;
  u32 m_CancelTime = 0;
  u32 m_CanceledTime = 0;
  char m_DialogMsg[64] = {};
  CHAR_ID m_TargetId;
  CHAR_ID m_RequestId;
  char m_TraderName[32] = {};
  char m_RequestName[32] = {};
  s16 m_lastcur = 0;
  DUTRADESTATUS m_LocalStatus = TRADESTATUS_NONE;
  DUTRADESTATUS m_RemoteStatus = TRADESTATUS_NONE;

 private:
  void recvTradeRequest(u32 uniqueNo, u16 actIndex, const char* name);
  void recvTradeStartInfo(u32 uniqueNo, u16 actIndex);
  void recvTradeStatusChange(s32 kind, u32 uniqueNo, u16 actIndex);
  // The four fields back to none and the trade windows closed.
  void closeTrade();
  void followCursorShape();
  void closeCancelDialog();
  class RoWndItemCtrlTrade* m_ctrl = nullptr;
};

// The inventory window while trading: equipped, unsellable (property bit 0x4000) and the
// equipped chat-group item grey, offered slots marked; OK asks the quantity.
class RoWndItemCtrlTrade : public RoWndItemCtrl {
 public:
  char GetSide() override { return 1; }
  char GetPos() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
  static void TradeCallBack(int count, void* item);
};

// The partner's offer ("menu    gift    "): buttons 1 to 8 the item slots, 11 the money.
class CDuGift : public CDuMenuPrimitive {
 public:
  static constexpr short kButtonMoney = 11;
  // Start-up calls it once after construction; 1.
  char CreateGiftMenber() { return 1; }
  static u8 ButtonSlot(int button);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override {}
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;

  DURECT m_WindowRect;
};

extern CDuTrade* g_pDuTrade;
extern CDuGift* g_pDuGift;
extern RoWndItemCtrlTrade* g_pItemCtrlTrade;

// An other player's name as the windows keep it: at most `size` - 1 bytes of `name` (not read
// past `limit` bytes), control pairs and bytes outside the chat set scrubbed.
void DuCopyPlayerName(char* out, int size, const char* name, int limit);
// `format` with its first "%s" replaced by `name` (no other conversion is interpreted).
void DuFormatName(char* out, int size, const char* format, const char* name);
