// The in-game windows the framework's start-up (DuInit) makes once and its end (DuEnd) deletes.
// Minimal until their subsystems are built: each is a window object with the base part only
// (plus the one call start-up makes on it), so the window table can name its global and the
// manager can link it; nothing is drawn.
#pragma once

#include "main/core/mouse.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_primitive.h"

class CDuEquip : public CDuMenuPrimitive {};         // "menu    equip   "
class CDuInspect : public CDuMenuPrimitive {};       // "menu    inspect "
class CDuBattleMode : public CDuMenuPrimitive {};    // "menu    playermo"
// The main menu ("menu    menuwind"). Minimal until the status and action menus are built: the
// window table keeps it open on cancel (property 0x2), so it closes itself on the cancel key;
// its commands open nothing yet.
class CDuMenuWind : public CDuMenuPrimitive {
 public:
  void OnKeyDown(short onKey, short buttonNo) override;
};
class CDuPersona : public CDuMenuPrimitive {};       // "menu    persona "
class CDuMoney : public CDuMenuPrimitive {};         // "menu    money   "
class CDuTrade : public CDuMenuPrimitive {};         // "menu    trade   "
class CDuSocial : public CDuMenuPrimitive {};        // "menu    socialme"
class CDuMyRoom : public CDuMenuPrimitive {};        // "menu    myroom  "
class CDuItemCtrl : public CDuMenuPrimitive {};      // "menu    itemctrl"
class CDuMoneyCtrl : public CDuMenuPrimitive {};     // "menu    moneyctr"
class CDuLoot : public CDuMenuPrimitive {};          // "menu    loot    "
class CDuLootMenu : public CDuMenuPrimitive {};      // "menu    lootope "
class CDuHandOver : public CDuMenuPrimitive {};      // "menu    handover"
class CDuMagicSelect : public CDuMenuPrimitive {};   // "menu    magselec"
class CDuMagicSelect2 : public CDuMenuPrimitive {};  // "menu    mgcmenu "
class CDuAbiSelect : public CDuMenuPrimitive {};     // "menu    abiselec"
class CDuAbiSelect2 : public CDuMenuPrimitive {};    // "menu    abimenu "
class CDuGuageWindow : public CDuMenuPrimitive {};   // "menu    gaugewin"
class CDuCastTime : public CDuMenuPrimitive {};      // "menu    casttime"
// The sub window ("menu    subwindo"). Minimal until the status menus are built: it draws
// nothing and its chat mode is always 0; it keeps one icon shape per chat mode (null: no icon),
// drawn by the log window, and the values the chat-mode window writes: the chat mode it shows
// and the values it redraws, cleared.
class CDuSubWindow : public CDuMenuPrimitive {
 public:
  static constexpr int kChatModes = 5;
  int GetChatMode() const { return 0; }
  CShape* m_pChatModeShape[kChatModes] = {};
  s32 m_chat = 0;  // chat mode shown: 1 say, 2 shout, 3 yell, 4 tell, 5 party, 6 chat group
  s32 m_mp = 0;
  s32 m_sec = 0;
  s32 m_mode = 0;
  u8 m_hp = 0;
  u32 m_target = 0;
};
class CDuPostCtrl : public CDuMenuPrimitive {};      // "menu    post2   "

// The gift window ("menu    gift    "). Minimal: its member list is only marked made.
class CDuGift : public CDuMenuPrimitive {
 public:
  // Makes the list of the gift's members (start-up calls it once after construction).
  void CreateGiftMenber() { m_MenberMade = 1; }
  char m_MenberMade = 0;
};

extern CDuEquip* g_pDuEquip;
extern CDuInspect* g_pDuInspect;
extern CDuBattleMode* g_pDuBattleMode;
extern CDuMenuWind* g_pDuMenuWind;
extern CDuPersona* g_pDuPersona;
extern CDuMoney* g_pDuMoney;
extern CDuTrade* g_pDuTrade;
extern CDuGift* g_pDuGift;
extern CDuSocial* g_pDuSocial;
extern CDuMyRoom* g_pDuMyRoom;
extern CDuItemCtrl* g_pDuItemCtrl;
extern CDuMoneyCtrl* g_pDuMoneyCtrl;
extern CDuLoot* g_pDuLoot;
extern CDuLootMenu* g_pDuLootMenu;
extern CDuHandOver* g_pDuHandOver;
extern CDuMagicSelect* g_pDuMagicSelect;
extern CDuMagicSelect2* g_pDuMagicSelect2;
extern CDuAbiSelect* g_pDuAbiSelect;
extern CDuAbiSelect2* g_pDuAbiSelect2;
extern CDuGuageWindow* g_pDuGuageWindow;
extern CDuCastTime* g_pDuCastTime;
extern CDuSubWindow* g_pDuSubWindow;
extern CDuPostCtrl* g_pDuPostCtrl;

// The status and private-room sub-windows: made by their parent windows as those are built;
// null until then.
extern CDuMenuPrimitive* g_pDuPersonaMain;
extern CDuMenuPrimitive* g_pDuPersonaLevel;
extern CDuMenuPrimitive* g_pDuPersonaProf;
extern CDuMenuPrimitive* g_pDuPersonaBattle;
extern CDuMenuPrimitive* g_pDuPersonaMagic;
extern CDuMenuPrimitive* g_pDuPersonaCombine;
extern CDuMenuPrimitive* g_pDuMyroomPost;
extern CDuMenuPrimitive* g_pDuMyRoom2;
extern CDuMenuPrimitive* g_pDuMyroomJobMain;
extern CDuMenuPrimitive* g_pDuMyroomJobKind;

