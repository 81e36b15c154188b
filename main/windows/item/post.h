// The delivery box, receiving ("menu    post1   ": 1 to 8 the incoming slots, 9 where the money
// sum stands) with its control window ("menu    post2   ": 1 receive, 2 throw away, 3 send
// back): a phase machine stepped once a frame over the game-state client's copy of the boxes,
// opened and closed only at the server's bidding. Behaviour: docs/windows.md, "Delivery box".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_window.h"

class GP_GAME;

inline constexpr char kPostMenuId[] = "menu    post1   ";
inline constexpr char kPostCtrlMenuId[] = "menu    post2   ";

class CDuPost : public CDuMenuPrimitive {
 public:
  static constexpr int kSlots = 8;
  static constexpr s32 kTimeLimit = 300;
  static constexpr short kButtonMoney = 9;

  CDuPost();
  ~CDuPost() override;

  char RequestEnterPostMode();
  char IsOpenPost() const { return m_PostPhase != 0 ? 1 : 0; }
  int RequestExitPostMode();
  // The messages of a receive, throw-away or send-back; true when the reply was one.
  bool Log_Operation(const GP_GAME* reply);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;

  s16 m_drawStartNo = 0;
  s16 m_PostPhase = 0;
  s32 m_RequestFocusSlot = -1;
  s32 m_RequestTimeLimit = -1;
  s16 m_lastcur = 0;
  u32 m_slotStatinCursor = 0;

 private:
  void step();
  void selectWay();
  void phaseEnd();
  void syncFocusPostwork();
  void commonTimeOutCheck();
  static void checkErrOnGet(int result);
  bool reply(int command);
  int cursorSlot() const;
  // Sends a request on the slot under the cursor; waits for it or gives up.
  void slotRequest(signed char (*send)(int box, int pwork), s16 next);
  class RoWndItemCtrlPost* m_ctrl = nullptr;
};

class CDuPostCtrl : public CDuMenuPrimitive {
 public:
  // With a name the caption becomes page 9 text 51, else it empties; then the name.
  void SetSenderName(const char* name);
  void SetCaption(const char* text);
  void SetName(const char* name);
  static void confirmResultCallback(void* user, char yes);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;

  DURECT m_captionDrawPointRect;
  DURECT m_nameDrawPointRect;
  char m_captionString[32] = {};
  char m_nameString[16] = {};
  DURECT m_windowRect;
  u16 m_ans = 5;  // 1 receive, 2 throw away, 3 send back, 4 cancelled, 5 none yet
  void* m_func = nullptr;
};

// The inventory beside the post, for reference: OK only clicks, cancel goes back to the post.
class RoWndItemCtrlPost : public RoWndItemCtrl {
 public:
  char GetSide() override { return 1; }
  char GetPos() override { return 1; }
  u32 DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) override;
  void OnKey(short key, short button, u8 row, GC_ITEM_DATA* item) override;
};

// A money delivery of incoming slot button - 1 into the log (messages 170 and 171).
void LogReceivedGil(int button);

// The framework's start-up (DuInit) makes them; null before.
extern CDuPost* g_pDuPost;
extern CDuPostCtrl* g_pDuPostCtrl;
extern RoWndItemCtrlPost* g_pItemCtrlPost;
