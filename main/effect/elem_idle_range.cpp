// The idle codes of ranges, clipping and the screen: distance fades with the freeze and
// catch-up of never-ending effects, the morph blend by distance, occlusion, depth scale and
// roll, the screen flash and the pad vibration with the camera shake. docs/effects.md.
#include <cmath>
#include <cstring>

#include "main/effect/effect.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/core/kernel_config.h"
#include "main/core/pad.h"
#include "main/render/db.h"
#include "main/render/lu_occlusion.h"
#include "main/render/view_clip.h"

using namespace effect_detail;

namespace {

// Tag sizes in bytes, the tag word included.
constexpr u32 kRangeAlphaClipBytes = 16;   // near, far, status
constexpr u32 kRangeAlphaClip2Bytes = 24;  // near_end, near_start, far_start, far_end, status
constexpr u32 kRangeMorphBytes = 20;       // near_end, near_start, far_start, far_end (padding word after)
constexpr u32 kOcclusionClipBytes = 12;    // size, view_alpha_rate
constexpr u32 kDepthScaleBytes = 24;       // data x, y, z, near, rate
constexpr u32 kDepthRollBytes = 12;        // roll, data (range after, not used)
constexpr u32 kScreenFlashBytes = 28;      // near_range, far_range, center_near, center_far, penalty_rate, stat
constexpr u32 kVibratePadBytes = 12;       // near_range, far_range
constexpr u32 kVibrateShakeWords = 4;      // the long form carries shake_ratio

constexpr u32 kClipThenDie = 1u;  // bit 0 of a range clip's status word
constexpr u32 kKeyWords = 3;      // curve, KeyStatus, data

// 1 − (d − a) / (b − a): 1 at a, 0 at b. An empty fade (b == a) keeps full strength at its
// edge rather than dividing by zero.
float Fade(float d, float a, float b) { return b == a ? 1.0f : 1.0f - (d - a) / (b - a); }

void Clip(QeElem* e, u32 status) {
  e->alpha_clip = 0.0f;
  if (status & kClipThenDie) e->life = 1;
}

// After a range clip of a never-ending generator's element: a clipped element records when
// it left and ends the pass; one that is back runs the rest of the pass with the frames it
// missed (modulo its life) as the frame step.
void FreezeOrCatchUp(QeIdlePass& p) {
  if (!p.gen || !p.gen->IsNever()) return;
  QeElem* e = p.e;
  const u64 now = static_cast<u64>(when);
  if (e->alpha_clip == 0.0f) {
    if (e->when_cliped == 0) e->when_cliped = now;
    p.stop = true;
    return;
  }
  if (e->when_cliped == 0) return;
  u64 missed = now > e->when_cliped ? now - e->when_cliped : 0;
  if (e->org_life > 0 && static_cast<u64>(e->org_life) < missed) missed %= static_cast<u64>(e->org_life);
  p.n = static_cast<float>(missed);
  e->when_cliped = 0;
}

void IdleRangeAlphaClip(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kRangeAlphaClipBytes)) return;
  QeElem* e = p.e;
  const float nr = t->floatAt(1), fr = t->floatAt(2);
  const u32 status = t->u32At(3);
  const float d = e->GetCameraDistance();
  if (d == 0.0f) {
    e->alpha_clip = 0.0f;  // behind the camera: hidden, never ended
  } else if (d < 0.0f) {
    Clip(e, status);
  } else if (d < nr) {
  } else if (d <= fr) {
    e->alpha_clip *= Fade(d, nr, fr);
  } else {
    Clip(e, status);
  }
  FreezeOrCatchUp(p);
}

void IdleRangeAlphaClip2(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kRangeAlphaClip2Bytes)) return;
  QeElem* e = p.e;
  const float near_end = t->floatAt(1), near_start = t->floatAt(2);
  const float far_start = t->floatAt(3), far_end = t->floatAt(4);
  const u32 status = t->u32At(5);
  const float d = e->GetCameraDistance();
  if (d == 0.0f) {
    e->alpha_clip = 0.0f;
  } else if (d < near_end) {
    Clip(e, status);
  } else if (d < near_start) {
    e->alpha_clip *= Fade(d, near_start, near_end);
  } else if (d < far_start) {
  } else if (d < far_end) {
    e->alpha_clip *= Fade(d, far_start, far_end);
  } else {
    Clip(e, status);
  }
  FreezeOrCatchUp(p);
}

void IdleRangeMorph(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kRangeMorphBytes)) return;
  if (!elem_code::KindOrWarn(p, t, &QeMmdElem::classQeMmdElem)) return;
  QeMmdElem* m = static_cast<QeMmdElem*>(p.e);
  const float near_end = t->floatAt(1), near_start = t->floatAt(2);
  const float far_start = t->floatAt(3), far_end = t->floatAt(4);
  const float d = m->GetCameraDistance();
  if (d == 0.0f) return;
  float w = 0.0f;
  if (d < near_end) {
    w = 0.0f;
  } else if (d < near_start) {
    w = Fade(d, near_start, near_end);
  } else if (d < far_start) {
    w = 1.0f;
  } else if (d < far_end) {
    w = Fade(d, far_start, far_end);
  }
  m->blend[0] = w;
  m->blend[1] = 1.0f - w;
}

void IdleOcclusionClip(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kOcclusionClipBytes)) return;
  QeElem* e = p.e;
  const float size = t->floatAt(1), rate = t->floatAt(2);
  // The unit cube scaled by size and placed at the element.
  alignas(16) float box[4][4] = {{size, 0, 0, 0}, {0, size, 0, 0}, {0, 0, size, 0}, {0, 0, 0, 1}};
  float w[4];
  e->GetWorldPos(w);
  box[3][0] = w[0];
  box[3][1] = w[1];
  box[3][2] = w[2];
  alignas(16) float corners[8][4];
  std::memcpy(corners, qe_default_box, sizeof corners);
  if (rate != 0.0f) {
    e->alpha_clip *= LU_CalcInvisibleRatio(box, corners) * rate;
  } else if (!LU_ViewClipping(box, corners, 1)) {
    e->alpha_clip = 0.0f;
  }
}

void IdleDepthScale(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kDepthScaleBytes)) return;
  QeElem* e = p.e;
  const float over = e->depth - t->floatAt(4);
  const float rate = t->floatAt(5);
  float* s = &e->scale.x;
  for (int i = 0; i < 3; ++i) s[i] = over <= 0.0f ? t->floatAt(1 + i) : t->floatAt(1 + i) + over * rate;
  e->refresh_matrix = 1;
}

void IdleDepthRoll(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kDepthRollBytes)) return;
  QeElem* e = p.e;
  e->rot.z = std::fmod(t->floatAt(2) + t->floatAt(1) * e->depth, 6.283f) - 3.1415f;
  e->refresh_matrix = 1;
}

float Distance3(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A byte scaled by f, kept within 0-255.
u8 ScaleByte(u32 b, float f) {
  const float v = static_cast<float>(b) * f;
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<u8>(v);
}

void IdleScreenFlash(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kScreenFlashBytes)) return;
  QeElem* e = p.e;
  const float near_range = t->floatAt(1), far_range = t->floatAt(2);
  const float center_near = t->floatAt(3), center_far = t->floatAt(4);
  const float penalty_rate = t->floatAt(5);
  PlayerBonusStatus stat;
  stat.word = t->u32At(6);
  if (!(e->depth >= 0.0f && e->depth <= far_range) || e->alpha_clip == 0.0f || e->trans_pos.z < 0.0f) return;
  const float z = e->trans_pos.z < 1.0f ? 1.0f : e->trans_pos.z;
  const float u = e->trans_pos.x * qedb.scrz / z;
  const float v = e->trans_pos.y * qedb.scrz / z;
  // The centre limits are compared with the squared offset, not the offset itself.
  const float q = u * u + v * v;
  float f = 1.0f;
  if (q < center_near) {
  } else if (q <= center_far) {
    f = Fade(q, center_near, center_far);
  } else {
    return;
  }
  float w[4], eye[4];
  e->GetWorldPos(w);
  CameraEye(eye);
  const float dist = Distance3(w, eye);
  if (dist < near_range) {
  } else if (dist <= far_range) {
    f *= Fade(dist, near_range, far_range);
  } else {
    return;
  }
  if (f == 0.0f) return;
  if (p.gen) f *= p.gen->GetPlayerBonus(stat, penalty_rate);
  const u32 c = e->GetRgbInt();
  const unsigned char add[4] = {ScaleByte(c & 0xFFu, f), ScaleByte(c >> 8 & 0xFFu, f), ScaleByte(c >> 16 & 0xFFu, f),
                                ScaleByte(c >> 24, f)};
  qedb.AddFlareCol(add);
}

// A float truncated toward zero into the s32 range (NaN gives 0).
s32 TruncS32(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483520.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<s32>(0x80000000u);
  return static_cast<s32>(v);
}

void IdleCorrectKeyVibratePad(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, kVibratePadBytes)) return;
  u8* s = elem_code::Slot(p, t, kKeyWords);
  if (!s) return;
  QeElem* e = p.e;
  const float near_range = t->floatAt(1), far_range = t->floatAt(2);
  if (std::fabs(e->depth) > far_range) return;
  float w[4], eye[4];
  e->GetWorldPos(w);
  CameraEye(eye);
  if (e->status & elem_status::cam_trans_disable) {
    for (int i = 0; i < 3; ++i) w[i] += eye[i];
  }
  const float dist = Distance3(w, eye);
  float f = 0.0f;
  if (dist < near_range) {
    f = 1.0f;
  } else if (dist <= far_range) {
    f = Fade(dist, near_range, far_range);
  }
  if (f == 0.0f) return;
  // A falling curve may give a negative level: it lowers the motor, which stays within 0-255.
  const s32 level = TruncS32(f * elem_code::SlotF(s, 2) * 255.0f * elem_code::Key(s, p.k));
  const s64 motor = static_cast<s64>(pad.pad[0].big_act) + level;
  pad.pad[0].big_act = static_cast<u8>(motor < 0 ? 0 : motor > 255 ? 255 : motor);
  if (t->size() >= kVibrateShakeWords) {
    const float ratio = t->floatAt(3);
    if (ratio != 0.0f) {
      QeGetEffectActorHooks().camera_shake(static_cast<float>(level) * ratio, 0);
    }
  }
}

}  // namespace

void QeFillIdleRangeCodes(QeElemCodeTables& t) {
  t.idle[46] = IdleRangeAlphaClip;
  t.idle[72] = IdleRangeAlphaClip2;
  t.idle[83] = IdleOcclusionClip;
  t.idle[89] = IdleDepthRoll;
  t.idle[90] = IdleDepthScale;
  t.idle[95] = IdleCorrectKeyVibratePad;
  t.idle[96] = IdleScreenFlash;
  t.idle[110] = IdleRangeMorph;
}
