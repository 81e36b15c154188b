// The action menu on the player's target ("menu    playermo"): a column of icon buttons whose
// set follows the player's game status (idle, riding, engaged) and the kind of target (none or
// a non-player character, a friendly character, an enemy). It is rebuilt every frame and takes
// the layout that fits its number of buttons ("menu    actionm2" to "menu    actionm8").
// Each button issues a text command or opens a window. Behaviour: docs/windows.md, "The action
// menu".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class QeMenuShapeFile;
class VmActor;
using CDuVmActor = VmActor;

inline constexpr char kBattleModeMenuId[] = "menu    playermo";

// The action codes of the buttons (index into battlebuttontbl); 20 ends a row.
enum BattleAction : s16 {
  kBattleActAttack = 1, kBattleActHelp = 2, kBattleActAttackOff = 3, kBattleActChat = 4, kBattleActTell = 5, kBattleActAbility = 6,
  kBattleActMagic = 7, kBattleActItem = 8, kBattleActCheck = 9, kBattleActCheckEnemy = 10, kBattleActLoot = 11, kBattleActFish = 12,
  kBattleActDig = 13, kBattleActDismount = 14, kBattleActInvite = 15, kBattleActSwitch = 16, kBattleActTrade = 17, kBattleActNone = 18,
  kBattleActRideAttack = 19, kBattleActEnd = 20,
};

struct BattleButton {
  u16 shape;   // shape number in its file
  u8 file;     // 0 the shared menu shape file 2, 1 the shared file 1
  u8 help;     // help text on string page 14
  void (*alternate)();  // right key or a long mouse hold; none when null
};
extern const BattleButton battlebuttontbl[20];
inline constexpr int kBattleRows = 7, kBattleRowWidth = 9;
extern const u8 InitialActionTbl[kBattleRows][kBattleRowWidth];
extern const char battleWindow_table[7][32];

// Call for help instead of disengage on the battle row.
extern char g_isYellMode;

class CDuBattleMode : public CDuMenuPrimitive {
 public:
  static constexpr float kDragNeck = 60.0f;

  ~CDuBattleMode() override;
  static void ExYellMode();

  void OnInitialUpdatePrimitive() override;
  void OnActive(unsigned char state) override;
  void OnDestroyPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char active) override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;

  // Rebuilds m_Action from row `row` of InitialActionTbl.
  void SetActionButton(int riding, int row);
  // Whether action *code may be offered now; may change it (check to fish, chat to tell,
  // disengage to call for help).
  char CheckEnableAction(int riding, unsigned char* code);

  static void StepoutCallBack(void* user, char yes);
  static void ChangeCallBack(CDuVmActor* actor, CHAR_ID* id);
  static void InspectCallBack(CDuVmActor* actor, CHAR_ID* id);

  QeMenuShapeFile* m_Shapes[2] = {};
  s16 m_Action[8] = {};
  s16 m_Title = 0;
  char m_Force = 0;
  u8 m_ButtonCnt = 0;
  u8 m_ButtonLast = 0;
  DURECT m_rect{};
  float m_dragNeck = kDragNeck;

 private:
  void press(short button);
  void mouseHold();
};
