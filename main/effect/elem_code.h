// The element code passes: what the init pass (ElemGenerate) and the idle pass (ElemIdle)
// hand to the step of each code, the per-code dispatch tables the code files fill, and the
// helpers the steps share (work slots, the wrong-kind warning, keyframe evaluation, the
// angle wrap). docs/effects.md.
#pragma once

#include "main/effect/code_tag.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/render/math.h"

class QeElem;
class QeSoundElem;

// ---- The init pass ---------------------------------------------------------------------------

struct QeInitPass {
  QeGenerater* gen = nullptr;    // the generator of the pass (stays the same across a junction)
  QeGenerater* owner = nullptr;  // the generator whose list is walked (another one after a junction)
  QeElem* parent = nullptr;
  QeElem* e = nullptr;      // null until InitLife made the element
  QeSoundElem* sound = nullptr;  // instead of e, for a sound model (only the sound codes act)
  u8* w = nullptr;          // e's work area
  u32 work_bytes = 0;       // its size (InitLife `size`)
  VECTOR b;                 // the birth position
  // Set by InitJunction: the pass goes on at this tag of `jump_owner`'s init list.
  QeCodeTag* jump = nullptr;
  QeGenerater* jump_owner = nullptr;
  bool stop = false;        // the pass ends now (no element could be made)
};
using QeInitStep = void (*)(QeInitPass& p, QeCodeTag* t);

// ---- The idle pass ---------------------------------------------------------------------------

struct QeIdlePass {
  QeGenerater* gen = nullptr;    // the element's document (stays the same across a junction)
  QeGenerater* owner = nullptr;  // the generator whose idle list is walked
  QeElem* e = nullptr;
  QeSoundElem* sound = nullptr;  // instead of e, for a sound element (only the sound codes act)
  u8* w = nullptr;
  u32 work_bytes = 0;
  float n = 0.0f;  // the frame step (QeDB::neck; the catch-up of the range clips changes it)
  float k = 0.0f;  // the key time (IdleKeyFrameCorrect sets it)
  // Set by IdleJunction: the pass goes on at this tag of `jump_owner`'s idle list.
  QeCodeTag* jump = nullptr;
  QeGenerater* jump_owner = nullptr;
  bool stop = false;  // the pass ends now (the freeze of the range clips)
};
using QeIdleStep = void (*)(QeIdlePass& p, QeCodeTag* t);
// The idle pass of a sound element: gen's idle list on s with its work area; only the sound
// code (the time-of-day volume) acts, and junctions are followed.
void QeSoundElemIdle(QeGenerater* gen, QeSoundElem* s, u8* work, u32 work_bytes);

// The dispatch tables: one step per code (null: the code does nothing). Each code file
// fills the entries of the codes it owns; the passes call QeElemCodeTables() once.
struct QeElemCodeTables {
  QeInitStep init[GeneraterInitCodeMax] = {};
  QeIdleStep idle[GeneraterIdleCodeMax] = {};
};
const QeElemCodeTables& QeElemCodes();
// The fillers, one per code file.
void QeFillInitCodes(QeElemCodeTables& t);       // position, velocity, rotation, scale, colour
void QeFillInitLinkCodes(QeElemCodeTables& t);   // keys, inheritance, children, kind parameters
void QeFillIdleCodes(QeElemCodeTables& t);       // integration and keyframe codes
void QeFillIdleRangeCodes(QeElemCodeTables& t);  // range and screen codes
void QeFillIdleLinkCodes(QeElemCodeTables& t);   // link, animation and world codes

// The element kind for a model (its chunk type) and the InitLife status bits, built in a
// block of the kind's size plus QeElemCore::extend_mem_size, which is reset to 0 on every
// path. Null for a Psw model (silently), a sound model (the init pass makes a sound element
// instead) and a failed allocation; null with the no-display-data warning for no model or a
// type without a kind. `parent` names the light of a point-light element.
QeElem* QeMakeElemOfKind(QeGenerater* gen, QeResource* model, u32 status, QeElem* parent);

// ---- Shared helpers --------------------------------------------------------------------------

namespace elem_code {

// The tag's work slot of `words` 32-bit words, or null when it would not lie inside the work
// area (the code then does nothing; warned once per tag).
u8* Slot(u8* w, u32 work_bytes, QeCodeTag* t, u32 words, QeGenerater* gen, const char* code_name);
inline u8* Slot(QeInitPass& p, QeCodeTag* t, u32 words) {
  return Slot(p.w, p.work_bytes, t, words, p.gen, QeInitCodeTag::GetName(t));
}
inline u8* Slot(QeIdlePass& p, QeCodeTag* t, u32 words) {
  return Slot(p.w, p.work_bytes, t, words, p.gen, QeIdleCodeTag::GetName(t));
}
inline float SlotF(const u8* s, int word) { return le::loadF32(s + 4 * word); }
inline void SetSlotF(u8* s, int word, float v) { le::storeF32(s + 4 * word, v); }
inline u32 SlotU(const u8* s, int word) { return le::load32(s + 4 * word); }
inline void SetSlotU(u8* s, int word, u32 v) { le::store32(s + 4 * word, v); }

// The wrong-kind test: true when e is of `kind`; otherwise, unless the tag already warned,
// "Generaterで不正なコマンドを使用(%s)[%s:%s-%s:%s]\n" with the code's name, and error_yet set.
bool KindOrWarn(QeElem* e, const QeRuntimeClass* kind, QeCodeTag* t, QeGenerater* gen, const char* code_name);
inline bool KindOrWarn(QeInitPass& p, QeCodeTag* t, const QeRuntimeClass* kind) {
  return KindOrWarn(p.e, kind, t, p.gen, QeInitCodeTag::GetName(t));
}
inline bool KindOrWarn(QeIdlePass& p, QeCodeTag* t, const QeRuntimeClass* kind) {
  return KindOrWarn(p.e, kind, t, p.gen, QeIdleCodeTag::GetName(t));
}

// The angle wrap: above 3.1415, − 6.283 up to 6.283, else fmodf(a, 3.1415); below −3.1415
// likewise.
float WrapAngle(float a);

// A key slot: word 0 the curve (EE address, 0 none), word 1 KeyStatus, word 2 `data`.
inline QeKeyFrame* SlotKey(const u8* s) {
  const u32 a = le::load32(s);
  return a ? ee::ptr<QeKeyFrame>(a) : nullptr;
}
inline u32 CalcMode(u32 status) { return status & 15u; }
inline bool TimeKeyMode(u32 status) { return (status >> 4) & 1u; }
inline u32 KeyDivide(u32 status) { return (status >> 5) & 0x1FFu; }
// key(t): the curve's value (linear for calc_mode 0, spline otherwise); 0 without a curve.
float Key(const u8* slot, float t);
// key(t; s): the same with the curve's first value replaced by s.
float Key(const u8* slot, float t, float first);
// loop(t): fmodf(t × key_divide, 1.0) when key_divide is not 0, else t.
float Loop(const u8* slot, float t);

}  // namespace elem_code
