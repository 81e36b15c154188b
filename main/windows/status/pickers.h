// The four spell and ability pickers: small button windows that choose which spell or ability
// list opens. The battle pair ("menu    magselec", "menu    abiselec") opens the lists plainly,
// the main menu's pair ("menu    mgcmenu ", "menu    abimenu ") with their arranging windows;
// the ability pickers also start a ranged attack on a picked target, hiding the menus while
// the target is picked.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"

class VmActor;
using CDuVmActor = VmActor;

inline constexpr char kMagicSelectId[] = "menu    magselec";
inline constexpr char kMagicSelect2Id[] = "menu    mgcmenu ";
inline constexpr char kAbiSelectId[] = "menu    abiselec";
inline constexpr char kAbiSelect2Id[] = "menu    abimenu ";
inline constexpr char kPickerMainMenuId[] = "menu    menuwind";

// The spell kind of a picker button: the button for 1 to 5, else 0.
int PickerMagicKind(short button);

class CDuMagicSelect : public CDuMenuPrimitive {
 public:
  ~CDuMagicSelect() override { ReleaseInstance(); }
  static void Open();
  // OK opens the spell list of the button's kind and closes the picker; left closes it.
  void OnKeyDown(short key, short button) override;
};
class CDuMagicSelect2 : public CDuMenuPrimitive {
 public:
  ~CDuMagicSelect2() override { ReleaseInstance(); }
  // OK opens the spell list of the button's kind for arranging; the picker stays.
  void OnKeyDown(short key, short button) override;
};
class CDuAbiSelect : public CDuMenuPrimitive {
 public:
  ~CDuAbiSelect() override { ReleaseInstance(); }
  void OnKeyDown(short key, short button) override;
  // The ranged attack: target picking, and its end or cancel.
  static void Shoot();
  static void ShootCallBack(CDuVmActor* actor, CHAR_ID* id);
  static void ShootCancelCallBack(unsigned short code, void* param);
};
class CDuAbiSelect2 : public CDuMenuPrimitive {
 public:
  ~CDuAbiSelect2() override { ReleaseInstance(); }
  void OnKeyDown(short key, short button) override;
  // Shows the main menu again.
  void OnDestroyPrimitive() override;
};
