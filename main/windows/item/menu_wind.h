// The main menu ("menu    menuwind"): a column of fifteen buttons the main-menu key opens when
// no other window holds the input. Each opens a window (of this family, of another through the
// item family's hooks, or by its id) or starts a trade; left and right go over to the social
// menu at the same row. Behaviour: docs/windows.md, "The main menu".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"

class CShape;
class VmActor;
class VmAtelBuff;
using CDuVmActor = VmActor;

inline constexpr char kSocialMenuId[] = "menu    socialme";

class CDuMenuWind : public CDuMenuPrimitive {
 public:
  // The buttons of the layout.
  static constexpr short kButtonStatus = 1, kButtonEquipment = 2, kButtonMagic = 3, kButtonItems = 4,
                         kButtonAbilities = 5, kButtonParty = 6, kButtonTrade = 7, kButtonSearch = 8,
                         kButtonChatGroup = 9, kButtonFriends = 10, kButtonRegionMap = 11, kButtonMap = 12,
                         kButtonLast = 15;
  // Shapes 23 (the area map) and 44 (the residence) of "menu    windowps" for button 12.
  static constexpr int kMapIcon = 23, kResidenceIcon = 44;

  // Finds the two icons of button 12 (null when the shape file is not loaded).
  CDuMenuWind();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override {}
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char state) override;
  void OnDrawCalc(char isActive) override;

  // A trade with the current target, or target picking first; 0 when neither could start.
  char OpenTrade();
  // A trade or hand-over with a picked character (null: the own character).
  char DoTrade(VmAtelBuff* target);
  static void TradeCallBack(CDuVmActor* actor, CHAR_ID* id);
  static void TradeCancelCallBack(unsigned short code, void* param);

  int m_idx = 0;  // button 12's icon: 0 the area map, 1 the residence
  CShape* m_button[2] = {};
  char m_helped = 0;
  char m_canuse = 1;  // button 12 can be used

 private:
  void toSocialMenu(short button);
  void pressed(short button);
};

extern CDuMenuWind* g_pDuMenuWind;  // made by DuInit
