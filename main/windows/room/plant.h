// The gardening menus of a pot by its growth step ("menu    plnt1   " to "menu    plnt6   "):
// check, plant, add a crystal, stop, discard, harvest, each asked first in the shared
// question. Behaviour: docs/room-services.md, "Gardening".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

struct GC_ITEM_DATA;

// The shared part: active locks the target, a lost target closes the menu, cancel goes back to
// the pot list.
class RoWndPlant : public CDuMenuPrimitive {
 public:
  ~RoWndPlant() override { ReleaseInstance(); }
  void OnActive(unsigned char active) override;
  void OnTargetLost() override;
  void OnDestroyPrimitive() override {}
  void OnKeyDown(short key, short button) override;

 protected:
  // The action of OK on a button (Check leaves the menu open: true).
  virtual bool ok(short button) = 0;
};
// An empty pot: check, plant, back.
class RoWndPlant1 : public RoWndPlant {
  bool ok(short button) override;
};
// Growing: check, stop, discard, back.
class RoWndPlant2 : public RoWndPlant {
  bool ok(short button) override;
};
// Steps 4 and 7: check, crystal, stop, discard, back.
class RoWndPlant3 : public RoWndPlant {
  bool ok(short button) override;
};
// Step 10: check, harvest, stop, discard, back.
class RoWndPlant4 : public RoWndPlant {
  bool ok(short button) override;
};
// Unused id of the window table.
class RoWndPlant5 : public CDuMenuPrimitive {};
// Step 1, step 11 and stopped pots: check, discard, back.
class RoWndPlant6 : public RoWndPlant {
  bool ok(short button) override;
};

// The menu id for a pot (a stopped pot always plnt6); null for a step of 12 or more.
const char* RoPlantMenuId(const GC_ITEM_DATA* pot);
// Opens the inventory window on the pot list, its cursor where it was left.
void RoPlantBackToPots();
// The Check action and the answers of the discard, harvest and stop questions.
void LuPlantCheck();
void LuCancelYesnoCB(void* user, char yes);
void LuCropYesnoCB(void* user, char yes);
void LuStopYesnoCB(void* user, char yes);
// Destroys every gardening menu (a pot's step changed while one is open).
void RoPlantCloseMenus();

// Made by RoInit.
extern RoWndPlant1* g_pRoMenuPlant1;
extern RoWndPlant2* g_pRoMenuPlant2;
extern RoWndPlant3* g_pRoMenuPlant3;
extern RoWndPlant4* g_pRoMenuPlant4;
extern RoWndPlant5* g_pRoMenuPlant5;
extern RoWndPlant6* g_pRoMenuPlant6;
