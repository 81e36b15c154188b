// Targeting and battle commands: choose or clear the main target, target the nearest
// character, lock on, attack and stop, assist, shoot, call for help, dismount, dig, fish,
// inspect a character's equipment, follow a character and run automatically. Most of them end
// in one action request (command 26) to the zone server (docs/commands.md, "Targeting and
// battle").
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_tokens.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/lu_vect_collision.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/status/status_windows.h"

using namespace cmdcommon;

namespace {

// Action kinds.
constexpr u16 kActAttack = 2, kActStop = 4, kActHelp = 5, kActAssist = 12, kActFish = 14, kActChange = 15,
              kActShoot = 16, kActDig = 17, kActDismount = 18;
constexpr int kNotEnemy = 148;       // error text
constexpr int kCannotFollow = 164;   // error text
constexpr int kNoFishHere = 7;       // error message
constexpr int kNoDigHere = 8;        // error message
// Status gates of CheckGameStatus.
constexpr int kGateItemMake = 4, kGateFish = 53;

bool inBattleStance() { return IsGameStatus(kGStatBtlIdle) != 0; }

// Makes an id with an actor index the main target (a model or an unknown index is not taken).
void becomeTarget(const CHAR_ID* id) {
  if (g_pDuInputCtrl && id && id->GuideNo) g_pDuInputCtrl->SetTarget(*id, 0);
}

// An action on the character, which then becomes the main target.
void actOn(const CHAR_ID* id, u16 kind) {
  if (action(id, kind)) becomeTarget(id);
}

// An action of the own character (stop, help, fish, dig, dismount); false without its id.
bool selfAction(u16 kind) {
  CHAR_ID* own = ownId();
  if (!own) return false;
  action(own, kind);
  return true;
}

void engage(int fallbackWord) {
  CHAR_ID* id = mainTargetId();
  if (!id) id = SeekIdByString(word(fallbackWord), 1);
  if (id) actOn(id, kActAttack);
}

}  // namespace

int cmdf_COM_ATTACK_toggle(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateItemMake)) return cmdnum;
  VmActor* me = VmActor::control_actor;
  VmAtelBuff* own = me ? me->atel_work : nullptr;
  if (!own) return -cmdnum;
  const bool fighting = own->game_status == G_BTL_IDLE;
  switch (CheckOnOff(word(1))) {
    case 1: engage(2); break;
    case 2: selfAction(kActStop); break;
    default:
      if (argc == 2) {
        CHAR_ID* id = SeekIdByString(word(1), 1);
        if (!id) break;
        if (!IsEnemy(AtelBuffAt(id->GuideNo))) {
          err(kNotEnemy);
          break;
        }
        actOn(id, fighting ? kActChange : kActAttack);
      } else if (fighting) {
        selfAction(kActStop);
      } else {
        engage(1);
      }
      break;
  }
  return cmdnum;
}

int cmdf_COM_TARGET(char*, char*, int cmdnum) {
  if (inBattleStance() || !g_pDuInputCtrl) return cmdnum;
  CHAR_ID* id = SeekIdByString(word(1), 1);
  if (!id)
    g_pDuInputCtrl->ClearTarget();
  else if (id->GuideNo)
    g_pDuInputCtrl->SetTarget(*id, 1);
  return cmdnum;
}

namespace {
int targetNearest(int cmdnum, VmActor* (*nearest)(u32)) {
  if (inBattleStance() || !g_pDuInputCtrl) return cmdnum;
  if (VmActor* a = nearest(0xFFFFFFFFu)) g_pDuInputCtrl->SetTarget(a, 1);
  return cmdnum;
}
}  // namespace

int cmdf_COM_TARGETPC(char*, char*, int cmdnum) { return targetNearest(cmdnum, VmActor::GetTargetNearestPC); }
int cmdf_COM_TARGETNPC(char*, char*, int cmdnum) { return targetNearest(cmdnum, VmActor::GetTargetNearestNPC); }

int cmdf_COM_LOCKON(char*, char*, int cmdnum) {
  if (CDuInputCtrl* in = g_pDuInputCtrl) in->m_IsNotice ? in->FreeNotice() : in->SetNotice();
  return cmdnum;
}

int cmdf_COM_SHOOT(char*, char*, int cmdnum) {
  CHAR_ID* id = SeekIdByString(word(1), 0);
  if (!id) return -cmdnum;
  actOn(id, kActShoot);
  return cmdnum;
}

int cmdf_COM_ATTACKOFF(char*, char*, int cmdnum) { return selfAction(kActStop) ? cmdnum : -cmdnum; }

int cmdf_COM_ATTACKCHANGE(char*, char*, int cmdnum) {
  actOn(SeekIdByString(word(1), 1), kActChange);
  return cmdnum;
}

int cmdf_COM_ASSIST(char*, char*, int cmdnum) {
  if (inBattleStance()) return cmdnum;
  action(SeekIdByString(word(1), 1), kActAssist);
  return cmdnum;
}

int cmdf_COM_HELP(char*, char*, int cmdnum) { return selfAction(kActHelp) ? cmdnum : -cmdnum; }
int cmdf_COM_DISMOUNT(char*, char*, int cmdnum) { return selfAction(kActDismount) ? cmdnum : -cmdnum; }

int cmdf_COM_DIG(char*, char*, int cmdnum) {
  if (!DiggingTest()) {
    errMsg(kNoDigHere);
    return cmdnum;
  }
  return selfAction(kActDig) ? cmdnum : -cmdnum;
}

int cmdf_COM_FISH(char*, char*, int cmdnum) {
  if (inBattleStance() || !CheckGameStatus(kGateFish)) return cmdnum;
  if (!FishingTest() || !pGlobalNowZone || !IsFishArea(pGlobalNowZone->ZoneNo)) {
    errMsg(kNoFishHere);
    return cmdnum;
  }
  CHAR_ID* own = ownId();
  if (!own) return -cmdnum;
  if (CliEventUcFlag2) return cmdnum;  // a fishing request waits for its event
  if (!action(own, kActFish)) return cmdnum;
  CliEventUcFlag2 = 1;
  VmActor* me = VmActor::control_actor;
  if (VmAtelBuff* b = RoGetOwn(); b && me) {
    std::memcpy(b->pos, me->pos, sizeof b->pos);
    std::memcpy(b->dir, me->dir, sizeof b->dir);
    b->CopyAllPos();
  }
  if (g_pDuInputCtrl) g_pDuInputCtrl->ClearTarget();
  return cmdnum;
}

int cmdf_COM_CHECK(char*, char*, int cmdnum) {
  CHAR_ID* id = targetOrMain(1);
  if (!id) return -cmdnum;
  CDuInspect::BeginInspect(id->UniqueNo, 1);
  return cmdnum;
}

int cmdf_COM_AUTOMOVE(char*, char*, int cmdnum) {
  VmActor* me = VmActor::control_actor;
  if (me && me->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(me)->IsAutoRunning(1);
  return cmdnum;
}

int cmdf_COM_FOLLOW(char*, char*, int cmdnum) {
  VmActor* me = VmActor::control_actor;
  if (!me || !me->IsKindOf(&VmControlActor::classVmControlActor)) return cmdnum;
  CHAR_ID* id = targetOrMain(1);
  VmAtelBuff* b = id && CObTarget::CheckValidChar(id) ? AtelBuffAt(id->GuideNo) : nullptr;
  VmActor* a = b ? b->actp : nullptr;
  if (!a || a == me || !a->atel_work) return -cmdnum;
  if (a->atel_work->IsCompassAct()) {
    VmControlActor::follow_actor = a;
    static_cast<VmControlActor*>(me)->IsAutoRunning(1);
  } else {
    err(kCannotFollow);
  }
  return cmdnum;
}
