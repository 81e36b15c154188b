// A character's movement between the server's reports: turn actions, the smoothing of pos
// toward spos, platforms, the linked pair of models, and the copies into the actor.
#include <cmath>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/collision_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/net/engine_net/en_acv.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "console/vu0/vu0.h"

namespace {

constexpr float kPi = 3.1415f;     // as the turn rules use it
constexpr float kTurn = 6.283f;
constexpr u32 kTurnUnits = 4096;
constexpr float kSnapSq = 144.0f;  // a report farther than 12 is not smoothed
constexpr u16 kBossModel = 776, kBossFollower = 777;

// A heading quantised to 4096 units a turn.
u32 q(float a) { return static_cast<u32>(static_cast<s64>(enDirCli(a) * kTurnUnits / kTurn)) & 0xFFFu; }

bool isFigure(const VmAtelBuff& b) { return b.type <= 2; }

void copy4(float* dst, const float* src) { std::memcpy(dst, src, 4 * sizeof(float)); }

}  // namespace

// The position members of the actor's levels take p (VmActor's with w 1).
void AtelPutPosition(VmActor* a, const float* p) {
  alignas(16) float at[4] = {p[0], p[1], p[2], p[3]};
  copy4(a->VmActor::pos, at);
  a->VmActor::pos[3] = 1.0f;
  if (a->IsKindOf(&VmAtelActor::classVmAtelActor)) copy4(static_cast<VmAtelActor*>(a)->VmAtelActor::pos, at);
  if (a->IsKindOf(&VmCollisionActor::classVmCollisionActor))
    copy4(static_cast<VmCollisionActor*>(a)->VmCollisionActor::pos, at);
  if (a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
    copy4(static_cast<VmSkeletonActor*>(a)->VmSkeletonActor::pos, at);
  if (a->IsKindOf(&VmControlActor::classVmControlActor)) static_cast<VmControlActor*>(a)->SetPos(at);
}

// The direction members: VmActor's wrapped, the skeleton's unless locked, the control actor's.
void AtelPutDirection(VmActor* a, const float* d) {
  for (int i = 0; i < 3; ++i) a->VmActor::dir[i] = AtelDirWrap(d[i]);
  a->VmActor::dir[3] = d[3];
  if (a->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) {
    auto* s = static_cast<VmSkeletonActor*>(a);
    if (!s->IsDirectionLock()) copy4(s->VmSkeletonActor::dir, d);
  }
  if (a->IsKindOf(&VmControlActor::classVmControlActor)) copy4(static_cast<VmControlActor*>(a)->VmControlActor::dir, d);
}

float AtelDirWrap(float d) {
  if (d > kPi) d = d <= kTurn ? d - kTurn : std::fmod(d, kPi);
  if (d < -kPi) d = d >= -kTurn ? d + kTurn : std::fmod(d, -kPi);
  return d;
}

void VmAtelBuff::CopyAllPos() {
  if (!ResFlag || !actp || !isFigure(*this)) return;
  AtelPutPosition(actp, pos);
  AtelPutDirection(actp, dir);
}

void VmAtelBuff::CalcMove() {
  NowEventTurn = 0;
  const bool during = EventFlag && EventRdyFlag;
  // Turn check.
  if (ResFlag && actp) {
    const float h = during && evep ? evep->Eventdir[1] : dir[1];
    const bool server = (id.UniqueNo >> 24) != 0;
    if ((server && isFigure(*this)) || (type == 0 && during)) {
      if (during) {
        const u32 m = (q(h) - q(actp->GetDir()[1])) & 0xFFFu;
        const u32 shorter = m < 0x800 ? m : (kTurnUnits - m) & 0xFFFu;
        NowEventTurn = shorter >= 17 ? 1 : 0;
      }
      if (LocalMoveCount <= 0 && OldDirction != h) {
        const u32 suppress = during ? EventTurnOnFlag : TurnOnFlag;
        if (!suppress && !CliMoveMode) {
          const u32 m = (q(OldDirction) - q(h)) & 0xFFFu;
          if (m < 0x800) {
            if (m > 0x200) actp->SetAction(AtelMotionId("@tl0"), actp, nullptr);
          } else if (((q(h) - q(OldDirction)) & 0xFFFu) > 0x200) {
            actp->SetAction(AtelMotionId("@tr0"), actp, nullptr);
          }
        }
        OldDirction = h;
      }
    } else if (type == 0) {
      OldDirction = dir[1];
    }
  }
  // Debug marker: a wire ball half a unit above every other character's reported position.
  if (DebugPosFlag && id.UniqueNo != 0) {
    const CHAR_ID* own = gcZoneCharID();
    if (!own || own->UniqueNo != id.UniqueNo) {
      alignas(16) float view[4][4], at[4][4], m[4][4];
      sceVu0MulMatrix(view, qedb.screen.mat, qedb.camera.mat);
      sceVu0UnitMatrix(at);
      alignas(16) const float t[4] = {spos[0], spos[1] - 0.5f, spos[2], 0.0f};
      sceVu0TransMatrix(at, at, t);
      sceVu0MulMatrix(m, view, at);
      LU_DrawShpere(m, 0.5f, 8, 6);
    }
  }
  if (!EventFlag) eventgroundflag = 0;
  if (EventFlag) {
    if (ResFlag && actp && evep) copy4(evep->Eventpos, actp->GetPos());
    return;
  }
  // The own character: the actor leads. Its position is the one the player's move writes
  // (VmActor's, as the zone session's position follow reads it); the class's own copy lags a
  // frame behind while it walks.
  if ((ActorInfo & kActorInfoOwn) && ResFlag && actp && !CharmFlag) {
    copy4(spos, actp->VmActor::pos);
    copy4(sdir, actp->GetDir());
    if (VmActor::can_control) VmActor::control_actor = actp;
  }
  const float step = GetNeck();
  const s32 whole = static_cast<s32>(step);
  float c[4];
  if (DebugMoveMode == 0) {
    if (ResFlag && actp) {
      copy4(c, actp->VmActor::pos);
      copy4(pos, c);
    } else {
      copy4(c, pos);
    }
    if (SevRecFlag) {
      LocalMoveCount = MoveMainTime;
      SevRecFlag = 0;
    }
    if (LocalMoveCount > 0) {
      if (whole < LocalMoveCount) {
        for (int i = 0; i < 3; ++i) {
          posofs[i] = (spos[i] - c[i]) / static_cast<float>(LocalMoveCount);
          pos[i] += posofs[i] * step;
        }
      } else {
        copy4(pos, spos);
      }
      LocalMoveCount = static_cast<s16>(LocalMoveCount - whole);
      copy4(dir, sdir);
    } else {
      copy4(dir, sdir);
      copy4(pos, spos);
      LocalMoveCount = 0;
      LocalMoveFlag = 0;
    }
  } else {
    if (SevRecFlag) {
      LocalMoveCount = MoveMainTime;
      SevRecFlag = 0;
    }
    if (LocalMoveCount > 0) {
      for (int i = 0; i < 3; ++i) {
        posofs[i] = (spos[i] - pos[i]) / static_cast<float>(LocalMoveCount);
        dirofs[i] = (sdir[i] - dir[i]) / 16.0f;
        pos[i] += posofs[i] * step;
        dir[i] += dirofs[i] * step;
      }
      LocalMoveCount = static_cast<s16>(LocalMoveCount - whole);
    } else {
      LocalMoveCount = 0;
      LocalMoveFlag = 0;
    }
  }
  eventgroundflag = 0;
  const float* platform = game_status == G_EVSP2 ? StatusOffset1 : game_status == G_EVSP5 ? StatusOffset3 : nullptr;
  if (platform) {
    for (int i = 0; i < 3; ++i) pos[i] += platform[i];
    eventgroundflag = 1;
    CopyAllPos();
    copy4(spos, pos);
  } else if (DebugMoveMode == 0) {
    if (ResFlag && actp && isFigure(*this) && actp->IsOnLift()) return;
    const float dx = spos[0] - c[0], dy = spos[1] - c[1], dz = spos[2] - c[2];
    if (dx * dx + dy * dy + dz * dz > kSnapSq) CopyAllSPos();
  }
  // The linked pair: the follower takes the leader's place when the leader came first.
  if (type != 2) return;
  if (Equip[0] == kBossModel) {
    copy4(SpBossPos, pos);
    copy4(SpBossDir, dir);
    SpBossCopyFlag = 1;
  } else if (Equip[0] == kBossFollower && SpBossCopyFlag) {
    copy4(pos, SpBossPos);
    if (ResFlag && actp) AtelPutPosition(actp, pos);
    copy4(spos, pos);
    copy4(sdir, SpBossDir);
    SpBossCopyFlag = 0;
  }
}
