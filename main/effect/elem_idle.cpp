// The idle pass of an element: the frame step, the key time, integration and keyframe codes.
// docs/effects.md.
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/zone/date_time.h"

using namespace elem_code;
using effect_detail::HasBytes;

namespace {

// Idle codes this file names (the others are steps of the range and link files).
enum : u32 {
  kIdlePosV_W = 2,
  kIdleAccele = 44,
  kIdleCorrectKeyTimeVolume = 67,
  kIdleJunction = 81,
  kIdleTargetDisintegrate = 101,
};

// Slot layouts, in words.
constexpr u32 kVectorWords = 3;   // x, y, z (a fourth word is carried but not read)
constexpr u32 kStepWords = 2;     // four signed 16-bit colour steps
constexpr u32 kKeyWords = 2;      // curve, KeyStatus
constexpr u32 kKeyDataWords = 3;  // curve, KeyStatus, data
constexpr u32 kTurbulenceWords = 4;
constexpr int kKeyData = 2;       // word of `data` in a key slot (the target tag with a target)

float* Axis(VECTOR& v, int c) { return v.data() + c; }

// 255 × value as the low 8 bits of its conversion to an unsigned integer. Values far out of
// range (and NaN) cannot be converted; they give 0.
u8 ChannelByte(float v) {
  const float x = 255.0f * v;
  if (!(std::fabs(x) < 9.0e18f)) return 0;
  return static_cast<u8>(static_cast<u64>(static_cast<s64>(x)));
}

// The whole frame step: the catch-up can make it large; the integer part counts periods.
s64 Periods(const QeIdlePass& p) { return p.n > 0.0f ? static_cast<s64>(std::fmin(p.n, 1.0e18f)) : 0; }

float TimeOfDay() { return VmDateTime::current_time_t; }

// ---- Integration codes --------------------------------------------------------------------

// d: operands 1-3.
bool Operands3(QeCodeTag* t, float* d) {
  if (!HasBytes(t, 16)) return false;
  for (int i = 0; i < 3; ++i) d[i] = t->floatAt(1 + i);
  return true;
}

enum class Target { Pos, Rot, Scale };

void Touch(QeIdlePass& p, Target what) {
  if (what == Target::Pos) return;
  if (what == Target::Rot) {
    for (int c = 0; c < 3; ++c) *Axis(p.e->rot, c) = WrapAngle(*Axis(p.e->rot, c));
  }
  p.e->refresh_matrix = 1;
}

VECTOR& Field(QeElem* e, Target what) {
  return what == Target::Pos ? e->pos : what == Target::Rot ? e->rot : e->scale;
}

// V: the property += operands × n.
template <Target What>
void IdleV(QeIdlePass& p, QeCodeTag* t) {
  float d[3];
  if (!p.e || !Operands3(t, d)) return;
  VECTOR& v = Field(p.e, What);
  for (int c = 0; c < 3; ++c) *Axis(v, c) += d[c] * p.n;
  Touch(p, What);
}

// V_W: the property += the slot's rate × n.
template <Target What>
void IdleV_W(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kVectorWords);
  if (!w) return;
  VECTOR& v = Field(p.e, What);
  for (int c = 0; c < 3; ++c) *Axis(v, c) += SlotF(w, c) * p.n;
  Touch(p, What);
}

// G_W: the slot's rate += operands × n.
template <Target What>
void IdleG_W(QeIdlePass& p, QeCodeTag* t) {
  float d[3];
  if (!p.e || !Operands3(t, d)) return;
  if (What == Target::Pos && p.gen->on_vu_particle()) return;  // the vector unit moves them
  u8* w = Slot(p, t, kVectorWords);
  if (!w) return;
  for (int c = 0; c < 3; ++c) SetSlotF(w, c, SlotF(w, c) + d[c] * p.n);
  if (What != Target::Pos) p.e->refresh_matrix = 1;
}

void LoadSteps(const u8* b, s16* step) {
  for (int i = 0; i < 4; ++i) step[i] = le::loadS16(b + 2 * i);
}

void IdleRgbV(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, 12)) return;
  s16 step[4];
  LoadSteps(t->operand(1), step);
  p.e->rgb.AddNeck(step);
}

void IdleRgbV_W(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kStepWords);
  if (!w) return;
  s16 step[4];
  LoadSteps(w, step);
  p.e->rgb.AddNeck(step);
}

void IdleRgbG_W(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, 12)) return;
  u8* w = Slot(p, t, kStepWords);
  if (!w) return;
  const s64 n = Periods(p);
  for (int i = 0; i < 4; ++i) {
    const s64 sum = le::loadS16(w + 2 * i) + le::loadS16(t->operand(1) + 2 * i) * n;
    le::store16(w + 2 * i, static_cast<u16>(static_cast<u64>(sum)));
  }
}

// a^n by n multiplications from 1.0; a factor that has stopped changing ends the loop early
// (the catch-up of a long freeze can make n large).
float Power(float a, s64 n) {
  if (a == 1.0f) return 1.0f;
  if (a == -1.0f) return (n & 1) ? -1.0f : 1.0f;
  float f = 1.0f;
  for (s64 i = 0; i < n; ++i) {
    f *= a;
    if (f == 0.0f || std::isinf(f) || std::isnan(f)) break;
  }
  return f;
}

void IdleAccele(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, 8)) return;
  u8* w = Slot(p, t, kVectorWords);
  if (!w) return;
  const float f = Power(t->floatAt(1), Periods(p));
  for (int c = 0; c < 3; ++c) SetSlotF(w, c, SlotF(w, c) * f);
}

// The slot's speed along the element's local x axis (rotation about z, then y, then x).
void IdleMoveAhead(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* w = Slot(p, t, kVectorWords);
  if (!w) return;
  const float x = SlotF(w, 0), y = SlotF(w, 1), z = SlotF(w, 2);
  sceVu0FMATRIX unit, m;
  sceVu0UnitMatrix(unit);
  sceVu0FVECTOR rot = {p.e->rot.x, p.e->rot.y, p.e->rot.z, 0.0f};
  sceVu0RotMatrix(m, unit, rot);
  sceVu0FVECTOR v = {std::sqrt(x * x + y * y + z * z), 0.0f, 0.0f, 0.0f};
  sceVu0ApplyMatrix(v, m, v);
  for (int c = 0; c < 3; ++c) SetSlotF(w, c, v[c]);
}

// The slot's vector turned about z by operand 1, then y by operand 2, then x by operand 3.
void IdleTurn(QeIdlePass& p, QeCodeTag* t) {
  float a[3];
  if (!p.e || !Operands3(t, a)) return;
  u8* w = Slot(p, t, kVectorWords);
  if (!w) return;
  sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrixZ(m, m, a[0]);
  sceVu0RotMatrixY(m, m, a[1]);
  sceVu0RotMatrixX(m, m, a[2]);
  sceVu0FVECTOR v = {SlotF(w, 0), SlotF(w, 1), SlotF(w, 2), 0.0f};
  sceVu0ApplyMatrix(v, m, v);
  for (int c = 0; c < 3; ++c) SetSlotF(w, c, v[c]);
}

// Slot: amplitudes x, y, z and the direction angle; operands: speed (radians a second), phase.
template <int C>
void IdleTurbulence(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !HasBytes(t, 12)) return;
  const u8* w = Slot(p, t, kTurbulenceWords);
  if (!w) return;
  const float age = static_cast<float>(p.e->org_life - p.e->life) / 60.0f;
  const float s = std::sin(std::fmod(age * t->floatAt(1) + t->floatAt(2), 6.283f));
  const float th = SlotF(w, 3);
  VECTOR& pos = p.e->pos;
  if (C == 0) {
    const float a = s * p.n * SlotF(w, 0);
    pos.x += a * std::cos(th);
    pos.z += a * std::sin(th);
  } else if (C == 1) {
    pos.y += s * p.n * SlotF(w, 1);
  } else {
    const float a = s * p.n * SlotF(w, 2);
    pos.z += a * std::cos(th);
    pos.x += a * std::sin(th);
  }
}

// ---- Keyframe codes -----------------------------------------------------------------------

void IdleKeyFrameCorrect(QeIdlePass& p, QeCodeTag*) {
  if (!p.e) return;
  const s32 org = p.e->org_life;
  p.k = org != 0 ? static_cast<float>(org - p.e->life) / static_cast<float>(org) : 0.0f;
}

// pos.c = data + key(loop(t); 0), t the key time or the time of day.
template <int C, bool Time>
void IdleCorrectKeyPos(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w) return;
  *Axis(p.e->pos, C) = SlotF(w, kKeyData) + Key(w, Loop(w, Time ? TimeOfDay() : p.k), 0.0f);
}

// Component c of the first IdlePosV_W's velocity = key(k; data).
template <int C>
void IdleCorrectKeyPosV(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  QeCodeTag* vt = p.owner->GetCode(static_cast<IdleCode>(kIdlePosV_W));
  if (!vt) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w) return;
  u8* v = Slot(p, vt, kVectorWords);
  if (!v) return;
  SetSlotF(v, C, Key(w, p.k, SlotF(w, kKeyData)));
}

void SetRot(QeIdlePass& p, int c, float v, bool add, bool wrap) {
  float& r = *Axis(p.e->rot, c);
  r = add ? r + v * p.n : v;
  if (wrap) r = WrapAngle(r);
  p.e->refresh_matrix = 1;
}

template <int C>
void IdleCorrectKeyRot(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (w) SetRot(p, C, QeReadWorkKeyRot(w).GetFrameValue(p.k), false, false);
}

template <int C>
void IdleCorrectKeyRotV(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) SetRot(p, C, WorkDirectKeyRot{SlotU(w, 0), SlotU(w, 1)}.GetFrameValue(p.k), true, true);
}

// The time-of-day rotation: set (Add false) or turned by value × n (Add true).
template <int C, bool Add>
void IdleCorrectKeyTimeRot(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) SetRot(p, C, WorkKeyTimeRot{SlotU(w, 0), SlotU(w, 1)}.GetFrameValue(TimeOfDay()), Add, true);
}

template <int C>
void IdleCorrectKeyScale(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w) return;
  *Axis(p.e->scale, C) = Key(w, p.k, SlotF(w, kKeyData));
  p.e->refresh_matrix = 1;
}

template <int C>
void IdleCorrectKeyTimeScale(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (!w) return;
  *Axis(p.e->scale, C) = Key(w, TimeOfDay());
  p.e->refresh_matrix = 1;
}

u8* RgbByte(QeRGB& c, int i) { return i == 0 ? &c.r : i == 1 ? &c.g : i == 2 ? &c.b : &c.a; }

template <int C>
void IdleCorrectKeyRgb(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (w) *RgbByte(p.e->rgb, C) = ChannelByte(Key(w, p.k, SlotF(w, kKeyData)));
}

template <int C>
void IdleCorrectKeyTimeRgb(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) *RgbByte(p.e->rgb, C) = ChannelByte(Key(w, TimeOfDay()));
}

void IdleCorrectKeyTimeRgbA(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) p.e->alpha_clip *= Key(w, Loop(w, TimeOfDay()));
}

// The keyed texture scroll (wraps below 2.0): set from key(k; data), or stepped by key(k) × n.
template <bool T, bool Step>
void IdleCorrectKeyScroll(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  const u8* w = Slot(p, t, Step ? kKeyWords : kKeyDataWords);
  if (!w) return;
  auto* v = static_cast<QeVumElem*>(p.e);
  float& ofs = T ? v->t_ofs : v->s_ofs;
  ofs = Step ? std::fmod(ofs + Key(w, p.k) * p.n, 2.0f) : std::fmod(Key(w, p.k, SlotF(w, kKeyData)), 2.0f);
}

template <int I>
void IdleCorrectKeyMorphBlend(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !KindOrWarn(p, t, &QeMmdElem::classQeMmdElem)) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w) return;
  const float at = TimeKeyMode(SlotU(w, 1)) ? TimeOfDay() : Loop(w, p.k);
  static_cast<QeMmdElem*>(p.e)->blend[I] = Key(w, at, SlotF(w, kKeyData));
}

void IdleCorrectKeyDistSize(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !KindOrWarn(p, t, &QeDistProgElem::classQeDistProgElem)) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (w) static_cast<QeDistProgElem*>(p.e)->size = 120.0f * Key(w, p.k, SlotF(w, kKeyData));
}

// The distortion amount of whichever distortion kind the element is; other kinds: nothing.
float* DistAmount(QeElem* e) {
  if (e->IsKindOf(&QeDistProgElem::classQeDistProgElem)) return &static_cast<QeDistProgElem*>(e)->amount;
  if (e->IsKindOf(&QeDistVumElem::classQeDistVumElem)) return &static_cast<QeDistVumElem*>(e)->amount;
  if (e->IsKindOf(&QeDistRingElem::classQeDistRingElem)) return &static_cast<QeDistRingElem*>(e)->amount;
  if (e->IsKindOf(&QeDistMmdElem::classQeDistMmdElem)) return &static_cast<QeDistMmdElem*>(e)->amount;
  return nullptr;
}

void IdleCorrectKeyDistAmount(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e) return;
  float* amount = DistAmount(p.e);
  if (!amount) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (w) *amount = Key(w, p.k, SlotF(w, kKeyData));
}

// The specular and point-light codes make no kind test: other kinds stay as they are.
QeSpecularVumElem* Specular(QeElem* e) {
  return e && e->IsKindOf(&QeSpecularVumElem::classQeSpecularVumElem) ? static_cast<QeSpecularVumElem*>(e) : nullptr;
}
QePointLightProgElem* PointLight(QeElem* e) {
  return e && e->IsKindOf(&QePointLightProgElem::classQePointLightProgElem) ? static_cast<QePointLightProgElem*>(e)
                                                                             : nullptr;
}

template <int C>
void IdleCorrectKeySpeLightRot(QeIdlePass& p, QeCodeTag* t) {
  QeSpecularVumElem* s = Specular(p.e);
  if (!s) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (w) *Axis(s->light_rot, C) = QeReadWorkKeyRot(w).GetFrameValue(p.k);
}

template <int C, bool Time>
void IdleCorrectKeySpeLightRgb(QeIdlePass& p, QeCodeTag* t) {
  QeSpecularVumElem* s = Specular(p.e);
  if (!s) return;
  const u8* w = Slot(p, t, Time ? kKeyWords : kKeyDataWords);
  if (w) s->specular_rgb()[C] = ChannelByte(Time ? Key(w, TimeOfDay()) : Key(w, p.k, SlotF(w, kKeyData)));
}

template <bool Range>
void IdleCorrectKeyLight(QeIdlePass& p, QeCodeTag* t) {
  if (!p.e || !KindOrWarn(p, t, &QePointLightProgElem::classQePointLightProgElem)) return;
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w) return;
  auto* l = static_cast<QePointLightProgElem*>(p.e);
  (Range ? l->range : l->power) = Key(w, p.k, SlotF(w, kKeyData));
}

void IdleCorrectKeyTimeLightPower(QeIdlePass& p, QeCodeTag* t) {
  QePointLightProgElem* l = PointLight(p.e);
  if (!l) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) l->power = Key(w, TimeOfDay());
}

template <bool Range>
void IdleCorrectKeyLightRatio(QeIdlePass& p, QeCodeTag* t) {
  QePointLightProgElem* l = PointLight(p.e);
  if (!l) return;
  const u8* w = Slot(p, t, kKeyWords);
  if (w) (Range ? l->range_ratio : l->power_ratio) = Key(w, p.k);
}

// The sound's volume from the time of day; the only code that acts on a sound element.
void IdleCorrectKeyTimeVolume(QeIdlePass& p, QeCodeTag* t) {
  if (!p.sound) {
    if (p.e) KindOrWarn(p, t, &QeSoundElem::classQeSoundElem);
    return;
  }
  const u8* w = Slot(p, t, kKeyWords);
  if (!w) return;
  const float v = 127.0f * Key(w, TimeOfDay());
  p.sound->vol = std::fabs(v) < 32768.0f ? static_cast<s16>(v) : static_cast<s16>(v < 0.0f ? -32768 : 32767);
}

// The tag whose address a key-with-target slot holds, when it is a tag of the walked list (or
// of the element's own generator's list) of that code and long enough; otherwise null.
QeCodeTag* TargetTag(QeIdlePass& p, u32 addr, u32 code, u32 bytes) {
  if (!addr) return nullptr;
  for (QeGenerater* g : {p.owner, p.gen}) {
    for (QeCodeTag* it = g->idle_tag(); it; it = g->NextTag(2, it)) {
      if (ee::addr(it) != addr) continue;
      return it->code() == code && HasBytes(it, bytes) ? it : nullptr;
    }
    if (p.owner == p.gen) break;
  }
  return nullptr;
}

// Codes 68 and 106: key(k) into an operand of another tag of the list.
template <u32 Code, int Operand>
void IdleCorrectKeyTarget(QeIdlePass& p, QeCodeTag* t) {
  const u8* w = Slot(p, t, kKeyDataWords);
  if (!w || !SlotKey(w)) return;
  QeCodeTag* target = TargetTag(p, SlotU(w, 2), Code, 4 * (Operand + 1));
  if (target) target->setFloatAt(Operand, Key(w, p.k));
}

// ---- The walk -----------------------------------------------------------------------------

// Runs the idle list of p.owner from its first tag, following junctions; for a sound element
// only the sound code and the junction run.
void Walk(QeIdlePass& p, bool sound) {
  const QeElemCodeTables& tables = QeElemCodes();
  QeGenerater* owner = p.owner;
  QeCodeTag* t = owner && owner->IsUsable() ? owner->idle_tag() : nullptr;
  int hops = 0;
  while (t) {
    const u32 c = t->code();
    if (c < GeneraterIdleCodeMax && (!sound || c == kIdleCorrectKeyTimeVolume || c == kIdleJunction)) {
      if (const QeIdleStep step = tables.idle[c]) step(p, t);
      if (p.stop) return;
      if (p.jump) {
        QeCodeTag* to = p.jump;
        QeGenerater* g = p.jump_owner;
        p.jump = nullptr;
        p.jump_owner = nullptr;
        // A chain of junctions can close on itself: it ends after so many hops.
        if (!g || !g->IsUsable() || ++hops > QeGenerater::kMaxJunctionHops) return;
        owner = p.owner = g;
        t = to;
        continue;
      }
    }
    t = owner->NextTag(2, t);
  }
}

}  // namespace

void QeFillIdleCodes(QeElemCodeTables& tb) {
  QeIdleStep* s = tb.idle;
  s[1] = IdleV<Target::Pos>;
  s[2] = IdleV_W<Target::Pos>;
  s[3] = IdleG_W<Target::Pos>;
  s[4] = IdleV<Target::Rot>;
  s[5] = IdleV_W<Target::Rot>;
  s[6] = IdleG_W<Target::Rot>;
  s[7] = IdleV<Target::Scale>;
  s[8] = IdleV_W<Target::Scale>;
  s[9] = IdleG_W<Target::Scale>;
  s[10] = IdleRgbV;
  s[11] = IdleRgbV_W;
  s[12] = IdleRgbG_W;
  s[14] = IdleKeyFrameCorrect;
  s[15] = IdleCorrectKeyPos<0, false>;
  s[16] = IdleCorrectKeyPos<1, false>;
  s[17] = IdleCorrectKeyPos<2, false>;
  s[18] = IdleCorrectKeyRot<0>;
  s[19] = IdleCorrectKeyRot<1>;
  s[20] = IdleCorrectKeyRot<2>;
  s[21] = IdleCorrectKeyScale<0>;
  s[22] = IdleCorrectKeyScale<1>;
  s[23] = IdleCorrectKeyScale<2>;
  s[24] = IdleCorrectKeyRgb<0>;
  s[25] = IdleCorrectKeyRgb<1>;
  s[26] = IdleCorrectKeyRgb<2>;
  s[27] = IdleCorrectKeyRgb<3>;
  s[28] = IdleCorrectKeyScroll<false, false>;
  s[29] = IdleCorrectKeyScroll<true, false>;
  s[30] = IdleCorrectKeyMorphBlend<0>;
  s[31] = IdleCorrectKeyMorphBlend<1>;
  s[32] = IdleCorrectKeyMorphBlend<2>;
  s[33] = IdleCorrectKeyMorphBlend<3>;
  s[34] = IdleCorrectKeyMorphBlend<4>;
  s[35] = IdleCorrectKeyDistSize;
  s[36] = IdleCorrectKeyDistAmount;
  s[38] = IdleTurn;
  s[41] = IdleTurbulence<0>;
  s[42] = IdleTurbulence<1>;
  s[43] = IdleTurbulence<2>;
  s[kIdleAccele] = IdleAccele;
  s[47] = IdleMoveAhead;
  s[48] = IdleCorrectKeyPosV<0>;
  s[49] = IdleCorrectKeyPosV<1>;
  s[50] = IdleCorrectKeyPosV<2>;
  s[53] = IdleCorrectKeySpeLightRot<0>;
  s[54] = IdleCorrectKeySpeLightRot<1>;
  s[55] = IdleCorrectKeySpeLightRot<2>;
  s[56] = IdleCorrectKeySpeLightRgb<0, false>;
  s[57] = IdleCorrectKeySpeLightRgb<1, false>;
  s[58] = IdleCorrectKeySpeLightRgb<2, false>;
  s[59] = IdleCorrectKeySpeLightRgb<3, false>;
  s[60] = IdleCorrectKeyTimeRgb<0>;
  s[61] = IdleCorrectKeyTimeRgb<1>;
  s[62] = IdleCorrectKeyTimeRgb<2>;
  s[63] = IdleCorrectKeyTimeRgbA;
  s[64] = IdleCorrectKeyTimeScale<0>;
  s[65] = IdleCorrectKeyTimeScale<1>;
  s[66] = IdleCorrectKeyTimeScale<2>;
  s[kIdleCorrectKeyTimeVolume] = IdleCorrectKeyTimeVolume;
  s[68] = IdleCorrectKeyTarget<kIdleAccele, 1>;
  s[73] = IdleCorrectKeyTimeLightPower;
  s[74] = IdleCorrectKeySpeLightRgb<0, true>;
  s[75] = IdleCorrectKeySpeLightRgb<1, true>;
  s[76] = IdleCorrectKeySpeLightRgb<2, true>;
  s[77] = IdleCorrectKeySpeLightRgb<3, true>;
  s[84] = IdleCorrectKeyScroll<false, true>;
  s[85] = IdleCorrectKeyScroll<true, true>;
  s[86] = IdleCorrectKeyRotV<0>;
  s[87] = IdleCorrectKeyRotV<1>;
  s[88] = IdleCorrectKeyRotV<2>;
  s[91] = IdleCorrectKeyLight<false>;
  s[92] = IdleCorrectKeyLight<true>;
  s[93] = IdleCorrectKeyLightRatio<false>;
  s[94] = IdleCorrectKeyLightRatio<true>;
  s[97] = IdleCorrectKeyTimeRot<0, true>;
  s[98] = IdleCorrectKeyTimeRot<1, true>;
  s[99] = IdleCorrectKeyTimeRot<2, true>;
  s[102] = IdleCorrectKeyTimeRot<0, false>;
  s[103] = IdleCorrectKeyTimeRot<1, false>;
  s[104] = IdleCorrectKeyTimeRot<2, false>;
  s[106] = IdleCorrectKeyTarget<kIdleTargetDisintegrate, 3>;
  s[107] = IdleCorrectKeyPos<0, true>;
  s[108] = IdleCorrectKeyPos<1, true>;
  s[109] = IdleCorrectKeyPos<2, true>;
  // 0 ends the list; 45 (the view clip) and 82 (no operation) do nothing here.
}

void QeGenerater::ElemIdle(QeElem* e) {
  if (!e) return;
  QeIdlePass p;
  p.gen = p.owner = this;
  p.e = e;
  p.w = e->GetWork();
  p.work_bytes = e->work_size;
  p.n = static_cast<float>(qedb.neck);
  p.k = 0.0f;
  Walk(p, false);
}

void QeSoundElemIdle(QeGenerater* gen, QeSoundElem* s, u8* work, u32 work_bytes) {
  if (!gen || !s) return;
  QeIdlePass p;
  p.gen = p.owner = gen;
  p.sound = s;
  p.w = work;
  p.work_bytes = work_bytes;
  p.n = static_cast<float>(qedb.neck);
  Walk(p, true);
}
