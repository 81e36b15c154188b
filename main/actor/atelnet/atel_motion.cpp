// Character motions: the default idle, walk and run sets, the action of each game status, the
// extra motion sets (battle, mount, rest, seat, emotions), idle variations, the mouth while a
// character speaks, turns and the look-at.
#include "main/actor/atelnet/atel_buff.h"

#include "main/actor/atelnet/atel_place.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event.h"
#include "main/actor/lift_actor.h"
#include "main/actor/model_actor.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/ui/input_ctrl.h"
#include "main/zone/date_time.h"

namespace {

constexpr u32 kMotDft = AtelMotionId("dft "), kMotDf1 = AtelMotionId("df1 "), kMotArk = AtelMotionId("ark "),
              kMotHsr = AtelMotionId("hsr ");
constexpr u32 kMotSi1 = AtelMotionId("si1 "), kMotIdl = AtelMotionId("idl "), kMotId1 = AtelMotionId("id1 "),
              kMotWlk = AtelMotionId("wlk "), kMotRun = AtelMotionId("run ");
// Four blanks as the actor's current motion: its default motions play.
constexpr u32 kMotBlank = AtelMotionId("    ");

constexpr u32 kActInit = AtelMotionId("init"), kActInte = AtelMotionId("inte"), kActNtoe = AtelMotionId("ntoe"),
              kActEton = AtelMotionId("eton"), kActNtob = AtelMotionId("ntob"), kActSdep = AtelMotionId("sdep"),
              kActDead = AtelMotionId("dead");
constexpr u32 kActBntg = AtelMotionId("bntg"), kActKlbt = AtelMotionId("klbt"), kActHwat = AtelMotionId("hwat"),
              kActWaot = AtelMotionId("waot"), kActRes0 = AtelMotionId("res0"), kActRes2 = AtelMotionId("res2"),
              kActSit0 = AtelMotionId("sit0"), kActSit2 = AtelMotionId("sit2"), kActCoff = AtelMotionId("coff"),
              kActEmot = AtelMotionId("emot"), kActTurnL = AtelMotionId("@tl0"), kActTurnR = AtelMotionId("@tr0");

// The extra-motion machine's states.
enum : s8 {
  // ExtMotionMode holds these values between calls of CheckReadMotion. The unused numbers 4, 18
  // and 19 fall through to the default branches there.
  kExtIdle = 0,
  // The battle path runs 1, 2, 3. It leaves through 17 and 5 back to 0, or through 6 into the rest
  // states 7 and 8 when the new status is G_CAMP or G_NOR_OBL.
  kExtBattleRead = 1,
  kExtBattleIn = 2,
  kExtBattle = 3,
  kExtBattleOutWait = 5,
  kExtBattleOutToRest = 6,
  kExtRestIn = 7,
  kExtRest = 8,
  // Two emotion paths share one end: 9, 10, 11 play the fixed emotion action, and 12, 13, 11 play
  // a schedule chosen by number.
  kExtEmotionRead = 9,
  kExtEmotionPlay = 10,
  kExtEmotionEnd = 11,
  kExtEmotionSchRead = 12,
  kExtEmotionSchPlay = 13,
  kExtMount = 14,
  kExtMountOff = 15,
  kExtMountOffWait = 16,
  kExtBattleOut = 17,
  kExtSitIn = 20,
  kExtSit = 21,
};

VmSkeletonActor* skeletonOf(VmActor* a) { return AtelSkeletonOf(a); }

// The class test comes before the cast, so a null pointer or an actor of another class gives null.
// The door, lift and model look-ups below follow the same pattern.
VmControlActor* controlOf(VmActor* a) {
  return a && a->IsKindOf(&VmControlActor::classVmControlActor) ? static_cast<VmControlActor*>(a) : nullptr;
}
VmDoorActor* doorOf(VmActor* a) {
  return a && a->IsKindOf(&VmDoorActor::classVmDoorActor) ? static_cast<VmDoorActor*>(a) : nullptr;
}
VmLiftActor* liftOf(VmActor* a) {
  return a && a->IsKindOf(&VmLiftActor::classVmLiftActor) ? static_cast<VmLiftActor*>(a) : nullptr;
}
VmModelActor* modelOf(VmActor* a) {
  return a && a->IsKindOf(&VmModelActor::classVmModelActor) ? static_cast<VmModelActor*>(a) : nullptr;
}

// The entries are matched to the fields of AtelMotionActorOps by position, so their order must
// follow that structure. Each one looks up the class it needs and does nothing, or answers 0, when
// the look-up yields no actor.
const AtelMotionActorOps kDefaults = {
    [](VmActor* a) -> char {
      // A skeleton is asked about its whole resource list, any other actor about its own loading.
      // No actor at all counts as not loaded.
      if (VmSkeletonActor* s = skeletonOf(a)) return s->IsReadCompleteResList();
      return a && a->IsReadComplete() ? 1 : 0;
    },
    [](VmActor* a) -> char {
      VmSkeletonActor* s = skeletonOf(a);
      // Without a skeleton the answer is "not idle", so a caller that waits for idle keeps
      // waiting.
      return s ? s->IsIdleMotion() : 0;
    },
    [](VmActor* a) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->ReadStdMotionRes();
    },
    [](VmActor* a) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->ReadAtkMotionRes();
    },
    [](VmActor* a) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->ReadAtkMotionRes_2Sword();
    },
    [](VmActor* a, int file) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->ReadEMotionRes(file);
    },
    [](VmActor* a, int category) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->DeleteResp(static_cast<PaResfList::CATEGORY>(category));
    },
    [](VmActor* a) -> u32 {
      VmSkeletonActor* s = skeletonOf(a);
      return s ? s->GetBattleInSchResId() : 0u;
    },
    [](VmActor* a) -> u32 {
      VmSkeletonActor* s = skeletonOf(a);
      return s ? s->GetBattleOutSchResId() : 0u;
    },
    [](VmActor* a, int n) -> u32 {
      VmSkeletonActor* s = skeletonOf(a);
      return s ? s->GetEmotionSchResId(n) : 0u;
    },
    [](VmActor* a) {
      if (VmSkeletonActor* s = skeletonOf(a)) s->SpeakStop();
    },
    [](VmActor* a, char on) {
      if (VmControlActor* c = controlOf(a)) c->IsAutoRunning(on);
    },
    [](VmActor* a, char mode) {
      if (VmDoorActor* d = doorOf(a)) d->OpenDoor(mode);
    },
    [](VmActor* a) {
      if (VmDoorActor* d = doorOf(a)) d->CloseDoor();
    },
    [](VmActor* a, int n, VmDateTime t) {
      if (VmLiftActor* l = liftOf(a)) l->SetLiftSchedule(n, t);
    },
    [](VmActor* a, u32 start, u32 now, u32 id) {
      if (VmModelActor* m = modelOf(a)) m->SetShipAction(start, now, id);
    },
};

AtelMotionActorOps& ops() { return AtelMotionOps(); }

// Relies on G_LIFT0 to G_LIFT7 being consecutive, as does the floor index that CheckReadMotion
// derives from them.
bool isLiftStatus(s32 s) { return s >= G_LIFT0 && s <= G_LIFT7; }
// The action GameStatusIDTbl gives a status, 0 (none) outside the table.
u32 statusAction(GAME_STATUS s) {
  // The limit of 48 is the length of GameStatusIDTbl, so the two must change together.
  const s32 i = static_cast<s32>(s);
  return i >= 0 && i < 48 ? GameStatusIDTbl[i] : 0u;
}

void blankMotion(VmActor* a) {
  if (VmSkeletonActor* s = skeletonOf(a)) s->mot_resid = kMotBlank;
}

}  // namespace

// Indexed by the status value, so a row may not move without the enumeration. Status 6 gives the
// first fishing action and 38 to 43 the six that follow it; 2 and 3 share one death action.
const u32 GameStatusIDTbl[48] = {
    AtelMotionId("noid"), AtelMotionId("btid"), AtelMotionId("dead"), AtelMotionId("dead"),  // 0-3
    AtelMotionId("noid"), AtelMotionId("idle"), AtelMotionId("fsh0"), AtelMotionId("noid"),  // 4-7
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 8-11
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 12-15
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 16-19
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 20-23
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 24-27
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 28-31
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 32-35
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("fsh1"), AtelMotionId("fsh2"),  // 36-39
    AtelMotionId("fsh3"), AtelMotionId("fsh4"), AtelMotionId("fsh5"), AtelMotionId("fsh6"),  // 40-43
    AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"), AtelMotionId("noid"),  // 44-47
};

// Indexed by the distance from G_MODEL0, which needs the eight model statuses to be consecutive.
const u32 ModelStatusIDTbl[8] = {AtelMotionId("seq0"), AtelMotionId("seq1"), AtelMotionId("seq2"),
                                 AtelMotionId("seq3"), AtelMotionId("seq4"), AtelMotionId("seq5"),
                                 AtelMotionId("seq6"), AtelMotionId("seq7")};

const u32 MonStatIDTbl[4] = {AtelMotionId("init"), AtelMotionId("ini1"), AtelMotionId("ini2"), AtelMotionId("ini3")};

const AtelMotionActorOps& AtelMotionActorDefaults() { return kDefaults; }

// The table in use starts as a copy of the defaults, made on the first call. It is returned by
// reference, so an entry replaced through it counts for every later call here, while
// AtelMotionActorDefaults still gives the original entries.
AtelMotionActorOps& AtelMotionOps() {
  static AtelMotionActorOps in_use = kDefaults;
  return in_use;
}

// ---- Default motion sets ----------------------------------------------------------------------

void VmAtelBuff::MotionSetChg() {
  // An event's setting goes before the character's own for as long as EventNpcStatMode is set.
  const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
  if (st == 2) {
    DefMotionOrg0 = DefMotion = kMotDft;
    DefMotionOrg1 = kMotDf1;
    WalkMotion = kMotArk;
    RunMotion = kMotHsr;
  } else {
    if (game_status == G_SIT) {
      // Both idle choices are the same while sitting, so no variation can make the character stand
      // up.
      DefMotionOrg0 = DefMotion = DefMotionOrg1 = kMotSi1;
    } else {
      DefMotionOrg0 = DefMotion = kMotIdl;
      DefMotionOrg1 = kMotId1;
    }
    WalkMotion = kMotWlk;
    RunMotion = kMotRun;
    // With these Equip[0] values the second idle equals the first, which switches the variation
    // off. IdleDefMotion leaves early for the same range, so keep the two tests alike.
    if (type == 2 && Equip[0] >= 960 && Equip[0] <= 969) DefMotionOrg1 = kMotIdl;
  }
  MotionSetReset();
}

// Copies the chosen idle, walk and run motions into the skeleton's three default slots, in that
// order. Before ResFlag is set only the buffer's fields hold the choice, and a later call has to
// bring it to the actor.
void VmAtelBuff::MotionSetReset() {
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp)) {
    s->mot_def_resid[0] = DefMotion;
    s->mot_def_resid[1] = WalkMotion;
    s->mot_def_resid[2] = RunMotion;
  }
}

// Goes back to the first idle motion and restarts the wait with 600 to 1199; a monster gets 0, as
// IdleDefMotion never counts for it.
void VmAtelBuff::IdleDefMotionReset() {
  IdleWaitCounter = MonsterFlag ? 0 : static_cast<s16>(qe::rand() % 600 + 600);
  DefMotion = DefMotionOrg0;
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp))
    if (s->mot_def_resid[0] != DefMotion) s->mot_def_resid[0] = DefMotion;
}

// Counts down while the character stands idle outside an event and then draws one of the two idle
// motions. Monsters, ids with a zero top byte and types 3 to 5 keep the default they have.
void VmAtelBuff::IdleDefMotion() {
  if (MonsterFlag || (id.UniqueNo >> 24) == 0) return;
  if (type == 2 && Equip[0] >= 960 && Equip[0] <= 969) return;
  if (EventFlag || game_status != G_NOR_IDLE || (type >= 3 && type <= 5)) return;
  // The result is cut to a whole number. With a step of 1, a wait of 600 reaches 0 after 600
  // calls, and the next call makes it -1 and triggers the draw.
  IdleWaitCounter = static_cast<s16>(static_cast<float>(IdleWaitCounter) - GetNeck());
  if (IdleWaitCounter < 0) {
    IdleWaitCounter = static_cast<s16>(qe::rand() % 600 + 600);
    // An even draw that may pick the motion already playing, so not every expiry shows a change.
    DefMotion = qe::rand() % 2 == 0 ? DefMotionOrg0 : DefMotionOrg1;
  }
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp)) s->mot_def_resid[0] = DefMotion;
}

// ---- The first action and the status actions ---------------------------------------------------

void VmAtelBuff::CallInitMotion() {
  // The first action starts once per buffer state: each early return below that leaves
  // InitCallFlag at 0 lets a later call try again.
  if (InitCallFlag) return;
  // These types get no first action, so they are marked as done without waiting for resources.
  if (type >= 3 && type <= 5) {
    InitCallFlag = 1;
    return;
  }
  if (!ResFlag || !actp || !ops().IsReadCompleteResList(actp)) return;
  if (game_status == G_EFF0) {
    // The pair starts the character already in the G_EFF0 state. SetStatusMotion kills kActInte
    // when that state is left.
    actp->SetAction(kActInit, actp, nullptr);
    actp->SetAction(kActInte, actp, nullptr);
    blankMotion(actp);
  } else if (game_status == G_NOR_FISHING) {
    // The rod's own motions must be in before the cast starts on both.
    if (!actsubp || !ops().IsReadCompleteResList(actsubp)) return;
    // The current status is passed as the old one too, so leftover fishing actions are killed
    // before the cast starts. InitCallFlag is still 0 here, which keeps SetStatusMotion from
    // waiting for the idle motion and putting the status back.
    SetStatusMotion(game_status);
  } else {
    actp->SetAction(kActInit, actp, nullptr);
    blankMotion(actp);
  }
  InitCallFlag = 1;
}

// Starts the action for a status change: game_status already holds the new status and oldstatus
// the one being left. It answers 1 on every path, also without an actor or when the fishing case
// puts the status back, so a caller learns of that only from game_status.
int VmAtelBuff::SetStatusMotion(GAME_STATUS oldstatus) {
  if (!ResFlag || !actp) return 1;
  const bool character = type <= 2;
  // All seven are killed because the status may have left any phase. This also runs between two
  // phases, so the old one ends before the next starts below.
  if (IsFishingStatus(oldstatus) && !(type >= 3 && type <= 5)) {
    static constexpr u32 kFishing[7] = {AtelMotionId("fsh0"), AtelMotionId("fsh1"), AtelMotionId("fsh2"),
                                        AtelMotionId("fsh3"), AtelMotionId("fsh4"), AtelMotionId("fsh5"),
                                        AtelMotionId("fsh6")};
    for (u32 f : kFishing) actp->KillAction(f, actp);
  }
  const GAME_STATUS now = game_status;
  switch (now) {
    case G_NOR_IDLE:
    case G_NOR_EVT:
    case G_NOR_PLOOVER:
    case G_NOR_OBL:
    case G_CAMP:
      // Only a return from G_EFF0 needs an action. The enter actions are killed first so that they
      // do not run beside the leaving one.
      if (oldstatus == G_EFF0) {
        actp->KillAction(kActInte, actp);
        actp->KillAction(kActNtoe, actp);
        actp->SetAction(kActEton, actp, nullptr);
        blankMotion(actp);
      }
      break;
    case G_BTL_IDLE:
      if (type == 2) actp->SetAction(kActNtob, actp, nullptr);
      break;
    case G_NOR_DEAD:
    case G_BTL_DEAD:
      if (character) {
        // PetKillFlag chooses the other death action. The blank motion then lets the default
        // motions play behind it.
        actp->SetAction(PetKillFlag ? kActSdep : kActDead, actp, nullptr);
        blankMotion(actp);
      }
      break;
    case G_NOR_FISHING:
    case G_NOR_FISHING1:
    case G_NOR_FISHING2:
    case G_NOR_FISHING3:
    case G_NOR_FISHING4:
    case G_NOR_FISHING5:
    case G_NOR_FISHING6:
      if (character) {
        // The cast waits until the character stands idle; the step tries the change again.
        if (now == G_NOR_FISHING && InitCallFlag && !ops().IsIdleMotion(actp)) {
          // Putting the old status back makes the change look as if it had not happened. Only the
          // first fishing status waits like this; the later phases start at once.
          game_status = oldstatus;
          break;
        }
        const u32 act = statusAction(now);
        actp->SetAction(act, actp, nullptr);
        blankMotion(actp);
        // The second actor runs the same action with the character as its target, which keeps the
        // two in step.
        if (actsubp) {
          actsubp->SetAction(act, actp, nullptr);
          blankMotion(actsubp);
        }
      }
      break;
    case G_DOOROPEN:
    case G_EVSP0:
    case G_EVSP3:
      if (type == 3) ops().OpenDoor(actp, 0);
      break;
    case G_DOOROPEN2:
      if (type == 3) ops().OpenDoor(actp, 1);
      break;
    case G_DOORCLOSE:
    case G_EVSP1:
    case G_EVSP4:
    case G_DOORCLOSE2:
      if (type == 3) ops().CloseDoor(actp);
      break;
    case G_MODEL0:
    case G_MODEL1:
    case G_MODEL2:
    case G_MODEL3:
    case G_MODEL4:
    case G_MODEL5:
    case G_MODEL6:
    case G_MODEL7:
      if (type == 5) {
        const u32 t = ntGameTimeGet();
        // In a ready event the sequence starts now, with no time elapsed. Otherwise it starts at
        // ModelStartTime, so a model that appears late joins part-way: start 100 and now 103 are
        // passed as 6000 and 6180, 180 units in.
        const u32 start = EventFlag && EventRdyFlag ? t : ModelStartTime;
        ops().SetShipAction(actp, start * 60u, t * 60u, ModelStatusIDTbl[now - G_MODEL0]);
      }
      break;
    case G_EFF0:
      // The enter action plays only from G_NOR_IDLE. It first kills a leaving action that may
      // still run, the mirror of the return from G_EFF0 above.
      if (oldstatus == G_NOR_IDLE) {
        actp->KillAction(kActInte, actp);
        actp->KillAction(kActEton, actp);
        actp->SetAction(kActNtoe, actp, nullptr);
        blankMotion(actp);
      }
      break;
    case G_REQLOGOUT:
    case G_EFF1:
    case G_EFF2:
    case G_EFF3:
    case G_SIT:
      if (character) {
        actp->SetAction(statusAction(now), actp, nullptr);
        blankMotion(actp);
      }
      break;
    default:  // the lifts, G_EVSP2, G_EVSP5, G_NOR_ITEMMAKE and anything outside the table
      break;
  }
  return 1;
}

// ---- The extra-motion machine -------------------------------------------------------------------

int VmAtelBuff::CheckReadMotion(int sw) {
  // Advances the extra motions by at most one state per call. 0 means a change is under way or
  // cannot start yet, so call again; 1 means the present state is settled and the caller may go on
  // to the next status.
  if (!ResFlag || !actp) return 0;
  // A caller that passes a nonzero sw goes on even while the actor is locked.
  if (sw == 0 && actp->IsLockedStatus()) return 0;
  AtelMotionActorOps& o = ops();
  if (type == 4 && ExtMotionMode == kExtIdle) {
    if (!isLiftStatus(game_status)) return 1;
    // The lift already shows what the server wants, so there is nothing to schedule.
    if (game_status == server_statsu) return 1;
    // Holds the change back until the game time reaches the start the server gave.
    if (ntGameTimeGet() < ModelStartTime) return 0;
    // A server status that is no floor names no schedule.
    if (isLiftStatus(server_statsu)) {
      VmDateTime t;
      t.SetTickRealFrame(ModelTime * 60u);
      o.SetLiftSchedule(actp, server_statsu - G_LIFT0, t);
    }
    return 1;
  }
  // Sampled once, before any read that this call starts. A state that asks for motions therefore
  // hands over to another state, which tests the load on a later call.
  const bool loaded = o.IsReadCompleteResList(actp) != 0;
  const bool own = id.GuideNo == static_cast<u32>(LoginActIndex);
  const bool character = type <= 2;
  VmSkeletonActor* skel = skeletonOf(actp);
  // Shared by both ways out of battle. IsConstrain(0, 0) undoes the IsConstrain(1, 0) of
  // kExtBattleIn, so each path that leaves kExtBattle has to come through here.
  auto battleOut = [&] {
    actp->SetAction(kActKlbt, nullptr, nullptr);
    actp->SetAction(o.GetBattleOutSchResId(actp), nullptr, nullptr);
    actp->SetAction(kActHwat, actp, nullptr);
    blankMotion(actp);
    actp->IsConstrain(0, 0);
  };
  auto sitIn = [&] {
    if (!loaded) return 0;
    // The sitting idle must be the default before the sit-down action starts, since it is what
    // plays when that action ends.
    MotionSetChg();
    actp->SetAction(kActSit0, actp, nullptr);
    ExtMotionMode = kExtSit;
    return 0;
  };
  // Settled while the status stays G_SIT. After that the stand-up action starts and MotionSetChg,
  // which reads the new status, restores the standing idle, walk and run.
  auto sit = [&] {
    if (game_status == G_SIT) return 1;
    actp->SetAction(kActSit2, actp, nullptr);
    ExtMotionMode = kExtIdle;
    MotionSetChg();
    return 0;
  };

  // Characters whose id has a zero top byte, and those with NpcPetFlag, have the full set of
  // battle, mount, rest and seat states. Their emotions match no case here and go on to the second
  // machine.
  if (((id.UniqueNo >> 24) == 0 && character) || NpcPetFlag) {
    switch (ExtMotionMode) {
      case kExtIdle:
        if (game_status == G_NOR_PLOOVER) {
          ExtMotionMode = kExtMount;
          return 0;
        }
        if (game_status == G_BTL_IDLE) {
          // A character with two swords needs another battle set, so the choice is made before
          // loading begins.
          if (skel && skel->is_2sword)
            o.ReadAtkMotionRes_2Sword(actp);
          else
            o.ReadAtkMotionRes(actp);
          // Held while the battle motions load and given back by SubRef in kExtBattleIn. Any new
          // way out of the two states between must give it back too, or the count stays one too
          // high.
          actp->AddRef();
          ExtMotionMode = kExtBattleRead;
          return 0;
        }
        if (game_status == G_SIT) {
          ExtMotionMode = kExtSitIn;
          return 0;
        }
        if (game_status == G_CAMP || game_status == G_NOR_OBL) {
          ExtMotionMode = kExtRestIn;
          return 0;
        }
        return 1;
      case kExtBattleRead:
        if (loaded) {
          actp->SetAction(o.GetBattleInSchResId(actp), nullptr, nullptr);
          blankMotion(actp);
          ExtMotionMode = kExtBattleIn;
        }
        return 0;
      case kExtBattleIn:
        actp->IsConstrain(1, 0);
        actp->SubRef();
        ExtMotionMode = kExtBattle;
        return 0;
      case kExtBattle:
        // Death in battle keeps the battle motions; any other status begins the way out.
        if (game_status == G_BTL_IDLE || game_status == G_BTL_DEAD) return 1;
        if (own && g_pDuInputCtrl) g_pDuInputCtrl->FreeNotice();
        actp->SetAction(kActBntg, nullptr, nullptr);
        // The standard motions are asked for now, and the next state waits for them before it
        // plays the battle-out actions.
        o.ReadStdMotionRes(actp);
        ExtMotionMode = game_status == G_CAMP || game_status == G_NOR_OBL ? kExtBattleOutToRest : kExtBattleOut;
        return 0;
      case kExtBattleOut:
        // Settled already while the battle-out motions load: the status may move on.
        if (loaded) {
          battleOut();
          ExtMotionMode = kExtBattleOutWait;
        }
        return 1;
      case kExtBattleOutWait:
        // The battle set may go only after this action has ended, as the action could still be
        // using its motions.
        if (loaded && !actp->IsMovingAction(kActWaot, nullptr)) {
          ExtMotionMode = kExtIdle;
          o.DeleteResp(actp, PaResfList::RFL_BATTLE);
        }
        return 0;
      case kExtBattleOutToRest:
        if (loaded) {
          battleOut();
          ExtMotionMode = kExtRestIn;
        }
        return 0;
      case kExtRestIn:
        // Reached from idle as well as from battle. After a battle the rest begins only when the
        // battle-out action is over; from idle there is normally nothing to wait for but the load.
        if (loaded && !actp->IsMovingAction(kActWaot, actp)) {
          o.DeleteResp(actp, PaResfList::RFL_BATTLE);
          actp->SetAction(kActRes0, actp, nullptr);
          ExtMotionMode = kExtRest;
        }
        return 0;
      case kExtRest:
        if (game_status == G_CAMP || game_status == G_NOR_OBL) return 1;
        actp->SetAction(kActRes2, actp, nullptr);
        ExtMotionMode = kExtIdle;
        return 0;
      case kExtMount:
        // The server's status decides, or that of a ready event, and not game_status: a local
        // change alone does not end the ride.
        if (server_statsu == G_NOR_PLOOVER || (EventFlag && EventRdyFlag && event_status == G_NOR_PLOOVER)) return 1;
        // Automatic running would otherwise carry on after the dismount.
        if (own && character) o.IsAutoRunning(actp, 0);
        ExtMotionMode = kExtMountOff;
        return 0;
      case kExtMountOff:
        // The own character first comes to a stop; others dismount at once.
        if (own && actsubp && !o.IsIdleMotion(actp)) return 0;
        if (character) {
          actp->SetAction(kActCoff, actp, nullptr);
          if (actsubp) actsubp->SetAction(kActCoff, actsubp, nullptr);
          blankMotion(actp);
          blankMotion(actsubp);
          // The links are cut on both sides, so neither actor keeps a pointer to the other when
          // the mount goes away.
          if (skel) skel->link_actor = nullptr;
          if (VmSkeletonActor* sub = skeletonOf(actsubp)) sub->link_actor = nullptr;
          MotionSetChg();
          if (skel) {
            skel->mot_def_resid[0] = DefMotion;
            skel->mot_def_resid[1] = WalkMotion;
            skel->mot_def_resid[2] = RunMotion;
          }
        }
        ExtMotionMode = kExtMountOffWait;
        return 0;
      case kExtMountOffWait:
        // The mount's motions stay until its own dismount action is over.
        if (actsubp && actsubp->IsMovingAction(kActCoff, actsubp)) return 0;
        o.DeleteResp(actp, PaResfList::RFL_PLOOVER);
        // While game_status still names the mount, the state stays here and answers 1, so the
        // caller can move the status on. Going to idle now would start the mount path again.
        if (game_status != G_NOR_PLOOVER) ExtMotionMode = kExtIdle;
        return 1;
      case kExtSitIn:
        return sitIn();
      case kExtSit:
        return sit();
      default:
        break;  // the emotions: the machine below
    }
  }

  // These types have no extra motions: whatever their state, they count as settled.
  if (type >= 3 && type <= 5) return 1;
  switch (ExtMotionMode) {
    // The shorter machine for the other characters: only G_CAMP and G_SIT lead anywhere, so a
    // battle status is settled at once, and G_NOR_OBL does not start a rest as it does above.
    case kExtIdle:
      if (game_status == G_CAMP) {
        ExtMotionMode = kExtRestIn;
        return 0;
      }
      if (game_status == G_SIT) {
        ExtMotionMode = kExtSitIn;
        return 0;
      }
      return 1;
    case kExtRestIn:
      if (loaded) {
        actp->SetAction(kActRes0, actp, nullptr);
        ExtMotionMode = kExtRest;
      }
      return 0;
    case kExtRest:
      if (game_status == G_CAMP) return 1;
      actp->SetAction(kActRes2, actp, nullptr);
      ExtMotionMode = kExtIdle;
      return 0;
    case kExtSitIn:
      return sitIn();
    case kExtSit:
      return sit();
    case kExtEmotionRead:
      if (loaded) {
        // Stays set from the request until kExtEmotionEnd has dropped the emotion's resources.
        EmotReadFlag = 1;
        o.ReadEMotionRes(actp, static_cast<int>(EmotionFileNo));
        ExtMotionMode = kExtEmotionPlay;
      }
      return 0;
    case kExtEmotionPlay:
      if (loaded) {
        VmControlActor* c = controlOf(actp);
        // A character that has begun to move skips the emotion but still passes through the end
        // state, so the loaded file is dropped either way.
        if (!c || !c->is_moving) actp->SetAction(kActEmot, actp, nullptr);
        ExtMotionMode = kExtEmotionEnd;
      }
      return 0;
    case kExtEmotionEnd:
      o.DeleteResp(actp, PaResfList::RFL_EMOTION0);
      EmotReadFlag = 0;
      // A seated character goes straight back to the seated state without sitting down again.
      ExtMotionMode = game_status == G_SIT ? kExtSit : kExtIdle;
      return 1;
    case kExtEmotionSchRead:
      if (loaded) {
        EmotReadFlag = 1;
        // EmotionFileNo holds two numbers here: the file above the low three bits and the schedule
        // within them. 43 means file 5 and, in the next state, schedule 3.
        o.ReadEMotionRes(actp, static_cast<int>(EmotionFileNo >> 3));
        ExtMotionMode = kExtEmotionSchPlay;
      }
      return 0;
    case kExtEmotionSchPlay:
      if (loaded) {
        VmControlActor* c = controlOf(actp);
        if (!c || !c->is_moving)
          actp->SetAction(o.GetEmotionSchResId(actp, static_cast<int>(EmotionFileNo & 7)), actp, nullptr);
        ExtMotionMode = kExtEmotionEnd;
      }
      return 0;
    default:
      return 1;
  }
}

// ---- Mouth, look-at, last action, turns ----------------------------------------------------------

void VmAtelBuff::MouthLength(const unsigned char* buff) {
  // Turns the length of a text into a mouth time. A byte with its top bit set and the byte after
  // it count as one character, so double-byte text is not counted twice.
  int count = 0;
  if (buff) {
    // A lead byte with the terminator right behind it counts once and ends the text.
    for (const unsigned char* p = buff; *p; ++p) {
      ++count;
      // The test of p[1] keeps the loop from stepping over the terminator when the text ends in a
      // lone lead byte.
      if ((*p & 0x80) && p[1]) ++p;
    }
  }
  // Never less than 1: a null or empty text and one of 19 characters give 1, one of 20 gives 2.
  MouthCounter = static_cast<s16>((count + 20) / 20);
  MouthWaitCounter = 0;
}

// The counters are cleared even without a loaded actor, so an old text cannot move the mouth
// later.
void VmAtelBuff::StopMouth() {
  if (ResFlag && skeletonOf(actp)) ops().SpeakStop(actp);
  MouthCounter = MouthWaitCounter = 0;
}

// Copies the target's position into the skeleton on each call, so the look follows a moving
// target.
void VmAtelBuff::LookAtIdle() {
  if (!ResFlag) return;
  VmSkeletonActor* self = skeletonOf(actp);
  if (!self) return;
  if (LookAtMode) {
    VmAtelBuff* t = AtelBuffAt(LookIndex);
    VmSkeletonActor* ts = t && t->ResFlag ? skeletonOf(t->actp) : nullptr;
    // A target that has gone, or has no loaded skeleton, ends the look-at mode.
    if (!ts) {
      LookAtEid = 0;
      LookAtMode = 0;
      return;
    }
    alignas(16) float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Smaller y is higher up. At scale 1 the point rises by 1.2, and by 2.4 in all when the target
    // is hidden.
    if (!ts->GetElem(LookAtEid, v)) {
      // A clipped target answers its base position: look at about its head instead.
      v[1] -= 1.2f * ts->scale;
      if (t->hideflag || t->hideflag2 || t->eventhideflag) v[1] -= 1.2f;
    }
    for (int i = 0; i < 4; ++i) self->lookat_pos[i] = v[i];
    self->is_lookat = 1;
  }
  // With the mode off, -1 asks for the head to be released. It is reset to 0 here, so the release
  // happens once.
  if (!LookAtMode && LookAtEid == -1) {
    self->is_lookat = 0;
    LookAtEid = 0;
    LookAtMode = 0;
  }
}

// The remembered pair is forgotten even when nothing could be killed, so a stale target pointer is
// not used by a later call.
void VmAtelBuff::KillLastAction() {
  if (LastAction && LastTarget && ResFlag && actp) actp->KillAction(LastAction, LastTarget);
  LastAction = 0;
  LastTarget = nullptr;
}

// Kills both directions, because the buffer does not record here which turn is running; the
// actor's other actions go on.
void VmAtelBuff::TurnCancel() {
  if (!ResFlag || !actp) return;
  actp->KillAction(kActTurnL, actp);
  actp->KillAction(kActTurnR, actp);
}

// Only the low two bits count: 6 is stored as 2, the value that selects the other motion set. The
// motions themselves change at the next MotionSetChg.
void VmAtelBuff::SetEventNpcStat(u8 n) {
  EventNpcStat = n & 3;
  EventNpcStatMode = 1;
}

// EventNpcStat keeps its value but is ignored from now on; the next MotionSetChg reads NpcStat
// again.
void VmAtelBuff::EndEventNpcStat() { EventNpcStatMode = 0; }
