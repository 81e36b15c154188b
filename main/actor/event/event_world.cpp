// The event machine's bit work, camera, fade, emote, mount and load-wait opcodes: the script
// works on the scene around it. A character that does not resolve or has no buffer makes each
// of them skip its effect and advance.
#include <cmath>
#include <cstdint>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/camera_manager.h"
#include "main/actor/camera_res.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_ops.h"
#include "main/actor/event/event_state.h"
#include "main/actor/skeleton_actor.h"
#include "main/motion/pa_object.h"
#include "main/render/db.h"
#include "main/ui/ob_list_box.h"

const s8 EmotionNumTbl[kEmotionNum] = {
    1,  0,  127, 5,  6,  7,  8,  9,  10, 11,  //
    12, 13, 14,  15, 16, -1, 18, -1, 20, 21,  //
    22, 23, 24,  -1, 26, 27, 28, -1, -1, 31,  //
    -1, -1, 34,  35, 19, 21, 38, 24, 23, 39,  //
    40, 48, 56,
};

namespace {

// Instruction lengths and operand offsets.
constexpr int kBitWorkLen = 9;  // lo at 1, hi at 3, word at 5, value (or destination) at 7
constexpr int kLoAt = 1, kHiAt = 3, kWordAt = 5, kValueAt = 7;
constexpr int kSubStateAt = 1;
constexpr int kDefCameraLen = 2;
constexpr int kDistanceLen = 11;  // destination at 1, actor ids at 3 and 7
constexpr int kDistDestAt = 1, kDistFirstAt = 3, kDistSecondAt = 7;
constexpr int kTransparLen = 9;  // actor id at 1, target alpha at 5, time at 7
constexpr int kTransparIdAt = 1, kTransparAlphaAt = 5, kTransparTimeAt = 7;
constexpr int kEmotLen = 7;  // actor id at 1, emote number at 5
constexpr int kEmotIdAt = 1, kEmotNumAt = 5;
constexpr int kPlooverLen = 6;  // sub-state at 1, actor id at 2
constexpr int kPlooverIdAt = 2;
constexpr int kLoadWaitLen = 5;  // actor id at 1
constexpr int kLoadWaitIdAt = 1;

constexpr int kWordBits = 32;
constexpr double kDistanceScale = 1000.0;
constexpr s8 kExtMotionEmote = 12;  // ExtMotionMode: play the emote file EmotionFileNo
constexpr s32 kPoseComputed = 2;    // skeleton status bit: the first pose has been computed
constexpr u32 kAlphaShift = 24;
constexpr u32 kColorMask = 0x00FFFFFFu;

// Bits lo to hi, both clipped to the word: lo > hi (after clipping) gives an empty mask.
u32 BitMask(s32 lo, s32 hi) {
  const s32 a = lo < 0 ? 0 : lo;
  const s32 b = hi > kWordBits - 1 ? kWordBits - 1 : hi;
  if (a > b) return 0;
  const u32 upTo = b == kWordBits - 1 ? 0xFFFFFFFFu : (1u << (b + 1)) - 1u;
  return upTo & ~((1u << a) - 1u);
}

// v shifted left by s (right for a negative s), 0 once the shift leaves the word.
u32 ShiftBy(u32 v, s32 s) {
  if (s >= kWordBits || s <= -kWordBits) return 0;
  return s >= 0 ? v << s : v >> -s;
}

}  // namespace

void VmEvent::CodeSETBITWORK() {
  if (!eventop::fits(*this, kBitWorkLen)) return;
  const s32 lo = getworkofs(kLoAt), hi = getworkofs(kHiAt);
  const u32 mask = BitMask(lo, hi);
  const u32 w = static_cast<u32>(getworkofs(kWordAt));
  const u32 v = ShiftBy(static_cast<u32>(getworkofs(kValueAt)), lo);
  setworkofs(kWordAt, static_cast<s32>((w & ~mask) | (v & mask)));
  eventop::advance(*this, kBitWorkLen);
}

void VmEvent::CodeGETBITWORK() {
  if (!eventop::fits(*this, kBitWorkLen)) return;
  const s32 lo = getworkofs(kLoAt), hi = getworkofs(kHiAt);
  const u32 src = static_cast<u32>(getworkofs(kWordAt));
  setworkofs(kValueAt, static_cast<s32>(ShiftBy(src & BitMask(lo, hi), -lo)));
  eventop::advance(*this, kBitWorkLen);
}

// 0 gives the camera back to the player at the end of a cut-scene, 1 takes it for the event.
void VmEvent::CodeDEFCAMERA() {
  if (!eventop::fits(*this, kDefCameraLen)) return;
  const u8 state = eventgetbyte(kSubStateAt);
  VmAtelBuff* player = EventPlayerBuff();
  if (player && player->ResFlag) {
    if (state == 0) {
      VmControlActor::IsFirstPersonView(NowView);
      QeCameraTask::KillAll();
      VmActor::EnableUserControlCamera();
      if (qedb.camera_man) {
        qedb.camera_man->SetAt(player->pos);
        const float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (player->actp) qedb.camera_man->SetCameraPos(zero, player->actp);
      }
    } else if (state == 1) {
      VmControlActor::IsFirstPersonView(0);
      VmActor::DisableUserControlCamera();
      if (g_pObMenuBuff) g_pObMenuBuff->DisableDraw();
    }
  }
  eventop::advance(*this, kDefCameraLen);
}

void VmEvent::CodeGETDISTANCEAA() {
  if (!eventop::fits(*this, kDistanceLen)) return;
  const VmAtelBuff* a = ActorBuff(eventgetlong(kDistFirstAt));
  const VmAtelBuff* b = a ? ActorBuff(eventgetlong(kDistSecondAt)) : nullptr;
  s32 d = 0;
  if (a && b) {
    const float* p = CharacterPosition(a);
    const float* q = CharacterPosition(b);
    const float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    const float sq = dx * dx + dy * dy + dz * dz;
    const double m = std::sqrt(static_cast<double>(sq)) * kDistanceScale;
    // Reported positions are outside input: a distance beyond the word saturates, not a number
    // gives 0.
    d = EventTruncS32(m);
  }
  setworkofs(kDistDestAt, d);
  eventop::advance(*this, kDistanceLen);
}

// Fades the character's alpha to EndAlpha over AlphaTime frame periods: the start computes the
// step and runs the first step at once; the final colour follows when the time has run out.
void VmEvent::CodeTRANSPAR() {
  if (!eventop::fits(*this, kTransparLen)) return;
  VmAtelBuff* b = ActorBuff(eventgetlong(kTransparIdAt));
  if (!b || !b->ResFlag || !b->actp) {
    FadeFlag = 0;
    return eventop::advance(*this, kTransparLen);
  }
  VmActor* actor = b->actp;
  if (FadeFlag == 0) {
    NowColor = actor->GetColor();
    EndAlpha = static_cast<u8>(getworkofs(kTransparAlphaAt));
    AlphaTime = static_cast<s16>(getworkofs(kTransparTimeAt));
    if (AlphaTime == 0) AlphaTime = 1;
    nowAlpha = static_cast<float>(NowColor >> kAlphaShift);
    ofsAlpha = (static_cast<float>(EndAlpha) - nowAlpha) / static_cast<float>(AlphaTime);
    FadeFlag = 1;
    return;
  }
  const int neck = qedb.neck;
  AlphaTime = static_cast<s16>(AlphaTime - neck);
  if (AlphaTime < 0) {
    actor->SetColor((static_cast<u32>(EndAlpha) << kAlphaShift) | (NowColor & kColorMask));
    FadeFlag = 0;
    return eventop::advance(*this, kTransparLen);
  }
  nowAlpha += ofsAlpha * static_cast<float>(neck);
  // An alpha below 0 or above 255 (a negative time fades away from the target) is held in range.
  const float a = nowAlpha < 0.0f ? 0.0f : (nowAlpha > 255.0f ? 255.0f : nowAlpha);
  actor->SetColor((static_cast<u32>(a) << kAlphaShift) | (NowColor & kColorMask));
  eventop::yield(*this);
}

// Emote numbers outside the table and the emote whose file needs a parameter play nothing.
void VmEvent::CodeEMOT() {
  if (!eventop::fits(*this, kEmotLen)) return;
  VmAtelBuff* b = ActorBuff(eventgetlong(kEmotIdAt));
  if (!b || !b->ResFlag) return eventop::advance(*this, kEmotLen);
  if (b->ExtMotionMode != 0) return eventop::yield(*this);
  const s32 e = getworkofs(kEmotNumAt);
  const s8 t = e >= 0 && e < kEmotionNum ? EmotionNumTbl[e] : kEmotionNoFile;
  if (t >= 0 && t != kEmotionByParam) {
    b->EmotionFileNo = t;
    b->ExtMotionMode = kExtMotionEmote;
  }
  eventop::advance(*this, kEmotLen);
}

void VmEvent::CodePLOOVER() {
  if (!eventop::fits(*this, kPlooverLen)) return;
  const u8 state = eventgetbyte(kSubStateAt);
  VmAtelBuff* b = ActorBuff(eventgetlong(kPlooverIdAt));
  if (!b || !b->ResFlag) return eventop::advance(*this, kPlooverLen);
  eventop::yield(*this);
  if (state == 0) b->event_status = G_NOR_IDLE;
  if (state == 1) b->event_status = G_NOR_PLOOVER;
  if (state == 2) {
    const VmActor* mount = b->SubResFlag ? b->actsubp : nullptr;
    const PaObject* obj = mount && mount->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)
                              ? static_cast<const VmSkeletonActor*>(mount)->obj
                              : nullptr;
    if (!obj || !(obj->status & kPoseComputed)) return;  // not shown yet: ask again next frame
  }
  eventop::advance(*this, kPlooverLen);
}

void VmEvent::CodeLOADWAIT() {
  if (!eventop::fits(*this, kLoadWaitLen)) return;
  VmAtelBuff* b = ActorBuff(eventgetlong(kLoadWaitIdAt));
  if (!b || !b->EventFlag) return eventop::advance(*this, kLoadWaitLen);
  if (!b->ResFlag) return eventop::yield(*this);
  VmActor* actor = b->actp;
  if (!actor) return eventop::advance(*this, kLoadWaitLen);
  const bool read = actor->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)
                        ? static_cast<VmSkeletonActor*>(actor)->IsReadCompleteResList() != 0
                        : actor->IsReadComplete() != 0;
  if (!read) return eventop::yield(*this);
  eventop::advance(*this, kLoadWaitLen);
}

void EventFillWorldOps(EventExecFn* fn) {
  fn[64] = eventop::member<&VmEvent::CodeSETBITWORK>;
  fn[65] = eventop::member<&VmEvent::CodeGETBITWORK>;
  fn[70] = eventop::member<&VmEvent::CodeDEFCAMERA>;
  fn[101] = eventop::member<&VmEvent::CodeGETDISTANCEAA>;
  fn[108] = eventop::member<&VmEvent::CodeTRANSPAR>;
  fn[110] = eventop::member<&VmEvent::CodeEMOT>;
  fn[126] = eventop::member<&VmEvent::CodePLOOVER>;
  fn[128] = eventop::member<&VmEvent::CodeLOADWAIT>;
}
