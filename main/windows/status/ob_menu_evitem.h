// The key items: "menu    evitem  " lists the key items the player owns, marking those not
// looked at yet; OK on one shows its text, asking first ("menu    evitem01") for one not looked
// at, whose look is then kept and reported to the server. The texts are the language's key-item
// block (docs/formats.md "Menu text blocks"), which also gives the event messages their names
// (ObMenuEvitemGetName2, main/ui/ob_data.h).
#pragma once

#include "console/ee/types.h"
#include "main/ui/ob_list_box.h"
#include "main/ui/ob_menu_yn.h"
#include "main/ui/ob_quest_data.h"

inline constexpr char kObMenuEvitemId[] = "menu    evitem  ";
inline constexpr char kObMenuEvitemSubId[] = "menu    evitem01";

class ObMenuEvitem : public ObListBox {
 public:
  static constexpr int kPage = 8;
  static constexpr int kMaxRows = 1024;

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void LBoxOnInitialUpdatePrimitive() override { Create(); }
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnDrawCalc(char c) override;
  // Waits for the scenario record (m_sts 0), or one row per owned key item in block order.
  void Create();
  int RowEntry(int r) const { return r >= 0 && r < m_listCnt && r < kMaxRows ? m_rows[r] : -1; }

  // Entry i of the key-item block: owned; looked at already (the zone session keeps the items
  // not looked at yet, so a clear bit there is a look taken).
  static int CheckHaveItem(int i);
  static int CheckOpenItem(int i);
  // Keeps entry i as looked at and reports the looks to the server.
  static void OpenItem(int i);
  // The row drawer: bullet, the mark of a key item not looked at, the name.
  static void DrawEvitemList(ObListBox* box, void* arg, int x, int y, int index, u32 colour);
  // The question's answer: 1 looks at the cursor's key item, 0 keeps the list.
  static void YNCallBack(int answer);

  s32 m_sts = 0;  // 0 waiting, 1 the list, 2 the cursor's key item
  s16 m_rows[kMaxRows] = {};
};

class ObMenuEvitemSub : public ObMenuYN {
 public:
  // Asks whether to look at the key item of `entry` (string page 9 text 93 with its name).
  void Create(int entry);

  char m_captionBuf[256] = {};
};

extern ObMenuEvitem* g_pObMenuEventItem;
extern ObMenuEvitemSub* g_pObMenuEventItemSub;
// Makes both windows (fresh at each call) and prepares the language's key-item block, handing
// it to the name look-up (ObMenuEvitemSetBlock).
void ObMenuEvitemInit();
