// The target window ("menu    targetwi"): the player's target's name, HP bar and marks, and
// the arrows over the target (and over the candidate while a window picks one) in the world.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class CShape;
class VmActor;

// The entries of the zone session's character table (ActerBuffPtr): an actor index at or past
// this names no character and is never looked up.
inline constexpr u32 kDuActorIndexNum = 1793;

// What the window shows of a character buffer.
struct DuTargetCharacter {
  u32 unique_no = 0;
  u8 hp_max = 0;             // the HP value the bar shows (percent)
  char target_name_flag = 0; // the character shows its name only: no HP bar
  u8 head_icon = 0;          // GetHeadIcon(0): 0 for none
};

// What the window answers without the layers above it (a test, a tool): no character buffer,
// every actor off screen, names in the neutral colour.
namespace du_target_default {
inline bool noCharacter(u32, DuTargetCharacter*) { return false; }
inline bool offScreen(VmActor*, s16*, s16*) { return false; }
inline u32 neutralName(VmActor*) { return 0x80808080u; }
}  // namespace du_target_default

// What the window asks of the zone session's characters and the actors, both above this
// component. The slots start at their du_target_default answers and are called without a
// test; start-up installs them (VmInstallHooks), and its check names a slot still at its
// default.
struct DuTargetHooks {
  // The buffer of actor index `index` (below kDuActorIndexNum); false for an empty entry.
  bool (*character)(u32 index, DuTargetCharacter* out) = du_target_default::noCharacter;
  // The actor's target arrow point in screen pixels (VmActor::GetArrowPos); false while it
  // is off screen.
  bool (*arrow_point)(VmActor* actor, s16* x, s16* y) = du_target_default::offScreen;
  // The actor's name colour (name_col: red in bits 16-23, blue in bits 0-7).
  u32 (*name_colour)(VmActor* actor) = du_target_default::neutralName;
};
void DuTargetSetHooks(const DuTargetHooks& hooks);
const DuTargetHooks& DuTargetGetHooks();

// A window rectangle in screen pixels.
struct TKRECT {
  s16 left = 0;
  s16 top = 0;
  s16 right = 0;
  s16 bottom = 0;
};

// The target window. The input control sets the name, opens the window when a target is set
// and destroys it when the target goes; the window destroys itself when no main target is
// left. It takes no keys.
class CDuTarget : public CDuMenuPrimitive {
 public:
  static constexpr int kNameMax = 25;     // bytes of a name kept
  static constexpr int kLockShape = 212;  // in shared shape file 1
  static constexpr int kArrowFile = 6;    // the arrow frames' shared shape file
  static constexpr int kArrowMax = 16;
  static constexpr u32 kNeutral = 0x80808080u;
  static constexpr u32 kPickTint = 0xE04040D0u;  // the candidate's arrow while a window picks

  CDuTarget();
  ~CDuTarget() override = default;

  // Null clears the name; else its first 25 bytes at most.
  void SetName(const char* name);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override {}
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;

  // Collects the arrow frames: shapes 0, 1, 2 ... of shared shape file 6 up to the first one
  // missing, at most 16.
  void MakeTargetShape();

  char m_NameString[kNameMax + 1] = {};
  TKRECT m_Rect;
  CShape* m_lock = nullptr;
  u32 m_target = 0;  // UniqueNo of the character whose HP the bar shows
  u8 m_hp = 0;       // the HP the bar shows; follows the character's value
  char m_helped = 0;
  CShape* m_pAnkShape[kArrowMax] = {};
  char m_Sub = 0;
  u8 m_AnkShapeMax = 0;
  u8 m_AnkNum = 0;
  s8 m_NeckCnt = 0;
  s16 m_AnkX = 0, m_AnkY = 0;  // m_AnkX 0: no arrow
  s16 m_SubAnkX = 0, m_SubAnkY = 0;
  // A screen of its own (the job-change scene) puts the window in manual mode and holds its
  // target there.
  char m_manual = 0;
  char m_manualLock = 0;

 private:
  void readRect();
};
extern CDuTarget* g_pDuTarget;  // made by DuInit
