// The social menu ("menu    socialme"): the main menu's second column of twelve entries (key
// items, missions, quests, storage, the bazaar, macros, settings, the help desk, play time,
// clock, the platform and log-out). Most issue a text command; the two that leave the game ask
// first. Left, right and the main-menu key go back to the main menu at the same row; cancel
// closes both so that the next main menu opens on this row.
#pragma once

#include "main/ui/du_primitive.h"

inline constexpr char kDuSocialMenuId[] = "menu    socialme";

class CDuSocial : public CDuMenuPrimitive {
 public:
  static constexpr short kButtonObl = 11, kButtonLogout = 12, kButtonLast = 15;

  ~CDuSocial() override { ReleaseInstance(); }

  void OnInitialUpdatePrimitive() override;
  // Bit 0 of the input control's target lock while it is the current window.
  void OnActive(unsigned char state) override;
  void OnKeyDown(short key, short button) override;

  // The questions' answers: a yes issues "/obl" or "/logout".
  static void OBLCallBack(void* user, char yes);
  static void LogoutCallBack(void* user, char yes);

 private:
  void toMainMenu();
  void pressed(short button);
};

extern CDuSocial* g_pDuSocial;  // made by DuInit
