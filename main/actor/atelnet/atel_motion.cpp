// Character motions: the default idle, walk and run sets, the action of each game status, the
// extra motion sets (battle, mount, rest, seat, emotions), idle variations, the mouth while a
// character speaks, turns and the look-at.
#include "main/actor/atelnet/atel_buff.h"

#include "main/actor/atelnet/atel_place.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/diag.h"

namespace {

constexpr u32 kMotDft = AtelMotionId("dft "), kMotDf1 = AtelMotionId("df1 "), kMotArk = AtelMotionId("ark "),
              kMotHsr = AtelMotionId("hsr ");
constexpr u32 kMotSi1 = AtelMotionId("si1 "), kMotIdl = AtelMotionId("idl "), kMotId1 = AtelMotionId("id1 "),
              kMotWlk = AtelMotionId("wlk "), kMotRun = AtelMotionId("run ");

VmSkeletonActor* skeletonOf(VmActor* a) { return AtelSkeletonOf(a); }

}  // namespace

const u32 ModelStatusIDTbl[8] = {AtelMotionId("seq0"), AtelMotionId("seq1"), AtelMotionId("seq2"),
                                 AtelMotionId("seq3"), AtelMotionId("seq4"), AtelMotionId("seq5"),
                                 AtelMotionId("seq6"), AtelMotionId("seq7")};

void VmAtelBuff::MotionSetChg() {
  const u32 st = EventNpcStatMode ? EventNpcStat : NpcStat;
  if (st == 2) {
    DefMotionOrg0 = DefMotion = kMotDft;
    DefMotionOrg1 = kMotDf1;
    WalkMotion = kMotArk;
    RunMotion = kMotHsr;
  } else {
    if (game_status == G_SIT) {
      DefMotionOrg0 = DefMotion = DefMotionOrg1 = kMotSi1;
    } else {
      DefMotionOrg0 = DefMotion = kMotIdl;
      DefMotionOrg1 = kMotId1;
    }
    WalkMotion = kMotWlk;
    RunMotion = kMotRun;
    if (type == 2 && Equip[0] >= 960 && Equip[0] <= 969) DefMotionOrg1 = kMotIdl;
  }
  MotionSetReset();
}

void VmAtelBuff::MotionSetReset() {
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp)) {
    s->mot_def_resid[0] = DefMotion;
    s->mot_def_resid[1] = WalkMotion;
    s->mot_def_resid[2] = RunMotion;
  }
}

void VmAtelBuff::IdleDefMotionReset() {
  IdleWaitCounter = MonsterFlag ? 0 : static_cast<s16>(qe::rand() % 600 + 600);
  DefMotion = DefMotionOrg0;
  if (!ResFlag) return;
  if (VmSkeletonActor* s = skeletonOf(actp))
    if (s->mot_def_resid[0] != DefMotion) s->mot_def_resid[0] = DefMotion;
}

void VmAtelBuff::MouthLength(int length) {
  // Two frame periods a byte, at most 10 seconds.
  const int t = length < 0 ? 0 : (length > 300 ? 600 : 2 * length);
  MouthCounter = static_cast<s16>(t);
}

// ---- Minimal entry points of the per-frame step (until the motions are built) ----------------
void VmAtelBuff::LookAtIdle() {}
int VmAtelBuff::CheckReadMotion(int) { return 1; }
int VmAtelBuff::SetStatusMotion(GAME_STATUS) { return 1; }
void VmAtelBuff::CallInitMotion() {}
