// The init codes that link an element to keyframe curves, its parent element, child
// generators, its caster and the area's lights, the codes that set its draw kind's
// parameters, and the set-up of turbulence and banking. Each is one step of the init pass
// (ElemGenerate); docs/effects.md.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/elem_sound.h"
#include "main/effect/keyframe.h"
#include "main/render/db.h"
#include "main/zone/zone.h"

using namespace effect_detail;
using elem_code::SetSlotF;
using elem_code::SetSlotU;
using elem_code::SlotF;
using elem_code::SlotU;

namespace {

// Codes of the other lists these steps look up.
constexpr u32 kIdlePosV_W = 2;
// Idle and init codes are numbered separately: 44 is the acceleration in the idle list but a
// colour key in the init list. A number from one group must not be looked up with the other
// group's helper.
constexpr u32 kIdlePosG_W = 3;
constexpr u32 kIdleAccele = 44;
constexpr u32 kIdleTargetDisintegrate = 101;
constexpr u32 kInitBallRange = 6;
constexpr u32 kInitBallRangeDX = 7;
// First of three codes in a row: InitInheritanceTurbulence adds its axis 0, 1 or 2 to reach 62, 63
// or 64, so those numbers must stay adjacent.
constexpr u32 kInitTurbulenceX = 62;
constexpr u32 kInitVertexPos = 78;
constexpr u32 kInitOrderVertexPos = 79;

constexpr float kPi = 3.1415f;  // the effects' π

// ---- Small helpers ---------------------------------------------------------------------------

float* V(VECTOR& v) { return v.data(); }

// Declared without a general body, so using As<> on a kind that has no KIND line below fails at
// link time instead of casting unchecked.
template <class K>
K* As(QeElem* e);

// The kinds' runtime classes under one name for As<>.
#define KIND(T, cls)                                                   \
  template <>                                                          \
  T* As<T>(QeElem * e) {                                               \
    return e && e->IsKindOf(&T::cls) ? static_cast<T*>(e) : nullptr;  \
  }
// Null goes in and null comes out, so a step can test the result alone, as InitRingElemParam does,
// without checking the element first.
KIND(QeVumElem, classQeVumElem)
KIND(QeSpecularVumElem, classQeSpecularVumElem)
KIND(QeDistVumElem, classQeDistVumElem)
KIND(QeLightMapVumElem, classQeLightMapVumElem)
KIND(QeDistMmdElem, classQeDistMmdElem)
KIND(QeLightMapMmdElem, classQeLightMapMmdElem)
KIND(QeDistProgElem, classQeDistProgElem)
KIND(QeVuDistProgElem, classQeVuDistProgElem)
KIND(QeRingProgElem, classQeRingProgElem)
KIND(QeDistRingElem, classQeDistRingElem)
KIND(QeVuLineProgElem, classQeVuLineProgElem)
KIND(QePointLightProgElem, classQePointLightProgElem)
KIND(QeVuAnmElem, classQeVuAnmElem)
KIND(QeDisgregaterProgElem, classQeDisgregaterProgElem)
#undef KIND

// The tag holds `bytes` from its tag word on; a shorter tag does nothing.
bool Has(QeCodeTag* t, u32 bytes) { return HasBytes(t, bytes); }

// The first tag of `code` in the generator's idle (or init) list, or null.
QeCodeTag* FirstIdle(QeGenerater* g, u32 code) { return g ? g->GetCode(static_cast<IdleCode>(code)) : nullptr; }
// A null generator gives null, which lets the inheritance steps pass the parent's document
// unchecked.
QeCodeTag* FirstInit(QeGenerater* g, u32 code) { return g ? g->GetCode(static_cast<InitCode>(code)) : nullptr; }

// Another element's slot of tag t (bounds checked against that element's work area).
u8* SlotOf(QeElem* el, QeCodeTag* t, u32 words, bool idle_tag) {
  // The offset comes from the tag but the memory from el, so a parent's slot is found with the
  // parent's own tag, not with the tag of the element being made.
  if (!el) return nullptr;
  return elem_code::Slot(el->GetWork(), el->work_size, t, words, el->document,
                         idle_tag ? QeIdleCodeTag::GetName(t) : QeInitCodeTag::GetName(t));
}

// The element's own reference block as a matrix and two scales.
void StoreBlockMatrix(u8* block, const float (*m)[4]) {
  // Row i starts at byte 16 * i, so the translation row lies at bytes 48-59 and the matrix ends at
  // 63, just before the scales.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) le::storeF32(block + 16 * i + 4 * j, m[i][j]);
}
// Bytes 64-79 take the position scale and 80-95 the model scale, the same layout SetOwnReference
// writes. A null source counts as 1.0 on its three axes.
void StoreBlockScales(u8* block, const float* pos_scale, const float* model_scale) {
  for (int i = 0; i < 3; ++i) {
    le::storeF32(block + 64 + 4 * i, pos_scale ? pos_scale[i] : 1.0f);
    le::storeF32(block + 80 + 4 * i, model_scale ? model_scale[i] : 1.0f);
  }
  le::storeF32(block + 76, 1.0f);
  le::storeF32(block + 92, 1.0f);
}
// Works on a copy, so callers can invert the result or clear its translation without changing the
// matrix they read it from.
void LoadMatrix(MATRIX& out, const float (*m)[4]) { std::memcpy(out.mat, m, sizeof out.mat); }

// (r, g, b, a) bytes of a colour word.
u8 ColourByte(u32 word, int i) { return static_cast<u8>(word >> (8 * i)); }

// The ALPHA register value of an alpha-mode word: A, B, C, D from bits 0-7, FIX at 32-39.
u64 AlphaRegister(u32 mode) { return static_cast<u64>(mode & 0xFFu) | (static_cast<u64>((mode >> 8) & 0xFFu) << 32); }

// ---- Keyframe bindings -----------------------------------------------------------------------

// Word 2 of a key slot: what the code's idle twin starts from. `write` false: left as is.
struct KeyBase {
  // Tells "start from 0" apart from "no start value": with false, word 2 of the slot is not
  // touched.
  bool write = false;
  u32 bits = 0;
};
// The slot holds raw words, so a float is kept as its bit pattern and not converted to an integer.
KeyBase F(float v) { return {true, std::bit_cast<u32>(v)}; }
KeyBase U(u32 v) { return {true, v}; }

// Reads the element as it stands when the key code runs. Codes that set position, rotation, scale
// or colour therefore have to come earlier in the list for the curve to start from their result.
KeyBase KeyData(QeInitPass& p, QeCodeTag* t) {
  QeElem* e = p.e;
  const u32 c = t->code();
  // Two code ranges lead to the same three axes: 34 and 150 both give index 1, the y position.
  if ((c >= 33 && c <= 35) || (c >= 149 && c <= 151)) return F(V(e->pos)[c >= 149 ? c - 149 : c - 33]);
  // Rotation is handed over as a fraction of kPi: an angle of 1.57075 becomes 0.5.
  if (c >= 36 && c <= 38) return F(V(e->rot)[c - 36] / kPi);
  if (c >= 39 && c <= 41) return F(V(e->scale)[c - 39]);
  if (c >= 42 && c <= 45) {
    const u8 rgba[4] = {e->rgb.r, e->rgb.g, e->rgb.b, e->rgb.a};
    // Colour bytes are brought to the range 0-1: a byte of 51 gives 0.2.
    return F(static_cast<float>(rgba[c - 42]) / 255.0f);
  }
  if (c == 46 || c == 47) {
    // An element of another kind still gets a start value written, namely 0, unlike code 57 below,
    // which leaves the word alone.
    QeVumElem* v = As<QeVumElem>(e);
    return F(v ? (c == 46 ? v->s_ofs : v->t_ofs) : 0.0f);
  }
  if (c >= 51 && c <= 55) return F(0.0f);
  if (c == 56) {
    QeDistProgElem* d = As<QeDistProgElem>(e);
    // The fraction is cut off before the division: a size of 90.7 becomes 90 and then 0.75.
    return F(d ? std::trunc(d->size) / 120.0f : 0.0f);
  }
  if (c == 57) {
    if (QeDistProgElem* d = As<QeDistProgElem>(e)) return F(std::trunc(d->amount));
    if (QeDistVumElem* d = As<QeDistVumElem>(e)) return F(std::trunc(d->amount));
    if (QeDistRingElem* d = As<QeDistRingElem>(e)) return F(std::trunc(d->amount));
    if (QeDistMmdElem* d = As<QeDistMmdElem>(e)) return F(std::trunc(d->amount));
    return {};
  }
  if (c >= 80 && c <= 82) {
    // The start value is the velocity now in the idle code's slot, not an operand. Without that
    // idle tag, or when its slot does not fit the work area, no value is written.
    QeCodeTag* v = FirstIdle(p.gen, kIdlePosV_W);
    const u8* s = v ? elem_code::Slot(p.w, p.work_bytes, v, 3, p.gen, QeIdleCodeTag::GetName(v)) : nullptr;
    return s ? F(SlotF(s, static_cast<int>(c - 80))) : KeyBase{};
  }
  if (c >= 89 && c <= 91) {
    QeSpecularVumElem* s = As<QeSpecularVumElem>(e);
    return F(s ? V(s->light_rot)[c - 89] / kPi : 0.0f);
  }
  if (c >= 92 && c <= 95) {
    QeSpecularVumElem* s = As<QeSpecularVumElem>(e);
    // Index 0-3 picks a byte of the packed colour from the lowest up, so code 92 reads bits 0-7
    // and code 95 bits 24-31.
    return F(s ? static_cast<float>(ColourByte(s->specular_color, static_cast<int>(c - 92))) / 255.0f : 0.0f);
  }
  if (c == 124 || c == 125) {
    QePointLightProgElem* l = As<QePointLightProgElem>(e);
    return F(l ? (c == 124 ? l->power : l->range) : 0.0f);
  }
  if (c == 105 || c == 147) {
    // Here word 2 receives the address of an idle tag, not a number to start from; 0 means that
    // the generator's idle list has no such tag.
    QeCodeTag* k = FirstIdle(p.gen, c == 105 ? kIdleAccele : kIdleTargetDisintegrate);
    return U(k ? ee::addr(k) : 0u);
  }
  if (c == 130) {
    PlayerBonusStatus st;
    // Operand words 4 and 5 exist for code 130 alone, which is why InitCorrectKey asks for a
    // longer tag there.
    st.word = t->u32At(5);
    return F(p.gen->GetPlayerBonus(st, t->floatAt(4)));
  }
  return {};  // the time keys and the rates: the curve gives the value itself
}

// Codes 149-151 are named apart because KeyData and the table both have to treat them as keys,
// whatever range IsInitKeyCode covers.
bool IsKeyCode(u32 c) { return IsInitKeyCode(c) || (c >= 149 && c <= 151); }

// Binds a curve to the three-word slot: words 0 and 1 come from operand words 1 and 3, and word 2
// is the start value chosen by KeyData.
void InitCorrectKey(QeInitPass& p, QeCodeTag* t) {
  const u32 c = t->code();
  // Word 3 ends at byte 16, and word 5, which code 130 reads, at byte 24.
  if (!Has(t, c == 130 ? 24 : 16)) return;
  // A sound element has only the volume key: its slot is bound all the same.
  if (!p.e && !(p.sound && c == 104)) return;
  u8* s = elem_code::Slot(p, t, 3);
  if (!s) return;
  SetSlotU(s, 0, t->u32At(1));
  SetSlotU(s, 1, t->u32At(3));
  // KeyData reads the drawn element, so the sound case has to end here with word 2 as it was.
  if (!p.e) return;
  const KeyBase d = KeyData(p, t);
  if (d.write) SetSlotU(s, 2, d.bits);
}

// ---- Inheritance from the parent element ------------------------------------------------------

// The element follows the parent's place: its generator takes the parent's caster and
// target, and the element the parent's reference matrix (own block) or attachment.
void InheritPlace(QeInitPass& p, bool keep_turn) {
  QeElem* e = p.e;
  QeElem* par = p.parent;
  // Assigning through the base class copies the attachment part and leaves the rest of the
  // generator alone. The change is made to the generator itself, so it outlasts this element.
  if (par->document) static_cast<QeAttachments&>(*p.gen) = static_cast<const QeAttachments&>(*par->document);
  // May be null. Then neither branch below applies and the parent hands on just its position.
  float (*pr)[4] = par->GetRefMatrix();
  if (e->status & elem_status::self_ref_matrix) {
    if (e->ref_mtx && pr) {
      MATRIX m;
      if (keep_turn) {
        LoadMatrix(m, pr);
      } else {
        m.Unit();
        // Row 3 is the translation. With the other rows left as the unit matrix, the element
        // follows the parent's place but not its turn.
        for (int j = 0; j < 4; ++j) m.mat[3][j] = pr[3][j];
      }
      StoreBlockMatrix(e->ref_mtx, m.mat);
      StoreBlockScales(e->ref_mtx, par->GetFitPosScale(), par->GetFitModelScale());
      e->refresh_matrix = 1;
    }
  } else if (!e->GetRefMatrix() && pr) {
    // A parent that itself rides on another generator's matrix passes that generator on; otherwise
    // its own document is used.
    QeGenerater* g = par->attach_document ? par->attach_document : par->document;
    if (g && e->attach_document != g) {
      // Out of an attachment without a matrix first, so that the element is in one list.
      if (QeGenerater* old = e->attach_document) {
        e->attach_document = nullptr;
        old->SubAttachElem(e);
      }
      e->SetAttachDocument(g);
    }
  }
  // Added, not assigned, so the position from InitLife acts as an offset: (0, 1, 0) under a parent
  // at (5, 2, 0) gives (5, 3, 0).
  for (int i = 0; i < 3; ++i) V(e->pos)[i] += V(par->pos)[i];
  // The explode and turbulence codes measure their direction from p.b. If it kept the old value,
  // the parent's position would count as movement; as it is, offsets added after this step give
  // the direction.
  p.b = e->pos;
}

void InitInheritancePos(QeInitPass& p, QeCodeTag*) {
  if (p.e && p.parent) InheritPlace(p, true);
}
void InitInheritancePosNoRot(QeInitPass& p, QeCodeTag*) {
  if (p.e && p.parent) InheritPlace(p, false);
}

// Unlike InheritPlace, this keeps the generator's own attach settings and takes over just the
// caster and target. The parent's position goes out through the parent's matrix and back in
// through the inverse of the element's own.
void InitInheritancePosMyAttach(QeInitPass& p, QeCodeTag*) {
  QeElem* e = p.e;
  QeElem* par = p.parent;
  if (!e || !par) return;
  if (par->document) {
    p.gen->SetCaster(par->document->GetCaster());
    p.gen->SetTarget(par->document->GetTarget());
  }
  // Has to follow the new caster and target and come before the element's matrix is read below, so
  // that the attachment is worked out for them.
  p.gen->AttachCalc();
  VECTOR at = par->pos;
  // With w at 1 the matrix's translation is applied; at 0 the point would merely be turned and
  // scaled.
  at.w = 1.0f;
  if (auto* pr = par->GetRefMatrix()) {
    MATRIX m;
    LoadMatrix(m, pr);
    sceVu0ApplyMatrix(at.data(), m.mat, at.data());
  }
  if (auto* r = e->GetRefMatrix()) {
    MATRIX inv;
    LoadMatrix(inv, r);
    // The copy is inverted in place, so the element's reference matrix stays as it is.
    sceVu0InversMatrix(inv.mat, inv.mat);
    at.w = 1.0f;
    sceVu0ApplyMatrix(at.data(), inv.mat, at.data());
    // Only x is brought back to the unscaled frame; a zero scale divides nothing.
    if (p.gen->fit_pos_scale[0] != 0.0f) at.x /= p.gen->fit_pos_scale[0];
  }
  for (int i = 0; i < 3; ++i) V(e->pos)[i] += V(at)[i];
  p.b = e->pos;
}

// Finds the velocity through the parent's idle tag, multiplies it by operand 1 and overwrites this
// element's slot. With a factor of 0.5, a parent velocity of (2, 0, -4) becomes (1, 0, -2).
void InitInheritancePosV(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !p.parent || !Has(t, 8)) return;
  QeCodeTag* v = FirstIdle(p.parent->document, kIdlePosV_W);
  if (!v) return;
  const u8* from = SlotOf(p.parent, v, 3, true);
  u8* s = elem_code::Slot(p, t, 3);
  if (!from || !s) return;
  const float k = t->floatAt(1);
  for (int i = 0; i < 3; ++i) SetSlotF(s, i, SlotF(from, i) * k);
}

// One body serves rotation and scale, chosen by the member pointer. Adding changes x, y and z and
// leaves w, while copying takes w along.
template <bool kAdd, VECTOR QeElem::*kField>
void InitInheritanceVector(QeInitPass& p, QeCodeTag*) {
  if (!p.e || !p.parent) return;
  VECTOR& to = p.e->*kField;
  const VECTOR& from = p.parent->*kField;
  if (kAdd) {
    to.x += from.x;
    to.y += from.y;
    to.z += from.z;
  } else {
    to = from;
  }
  p.e->refresh_matrix = 1;
}

void InitInheritanceRgb(QeInitPass& p, QeCodeTag*) {
  // Copies the whole colour, the 16-bit channels as well as the bytes, so later random colour
  // steps go on from the parent's values.
  if (p.e && p.parent) p.e->rgb = p.parent->rgb;
}

void InitInheritanceZOffset(QeInitPass& p, QeCodeTag*) {
  if (!p.e || !p.parent) return;
  p.e->alpha_clip_depth = p.parent->alpha_clip_depth;
  p.e->z_offset = p.parent->z_offset;
}

// The parent's current life becomes both life and org_life, even if the parent has no turbulence
// tag for this axis. A parent with life 0 changes nothing.
template <int kAxis>
void InitInheritanceTurbulence(QeInitPass& p, QeCodeTag* t) {
  QeElem* par = p.parent;
  if (!p.e || !par || par->life == 0) return;
  p.e->life = par->life;
  p.e->org_life = par->life;
  QeCodeTag* pt = FirstInit(par->document, kInitTurbulenceX + kAxis);
  if (!pt) return;
  const u8* from = SlotOf(par, pt, 4, false);
  u8* s = elem_code::Slot(p, t, 4);
  if (!from || !s) return;
  // The axis word and the heading in word 3 are copied as raw bits. The other axes are left to
  // their own codes, which is why this is registered once per axis.
  SetSlotU(s, kAxis, SlotU(from, kAxis));
  SetSlotU(s, 3, SlotU(from, 3));
}

void InitInheritanceVertexPos(QeInitPass& p, QeCodeTag*) {
  if (!p.e || !p.parent) return;
  QeCodeTag* mine = FirstInit(p.gen, kInitVertexPos);
  QeCodeTag* theirs = FirstInit(p.parent->document, kInitVertexPos);
  // Rewrites the operand in this generator's own tag, so it stays for later elements too. To
  // affect the element being made, this code must stand before the vertex code in the list.
  if (mine && theirs && Has(mine, 8) && Has(theirs, 8)) mine->setU32At(1, theirs->u32At(1));
}

void InitInheritanceUV(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !p.parent || !elem_code::KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  // A parent of another kind is passed over without a message; KindOrWarn concerns the new element
  // alone.
  QeVumElem* from = As<QeVumElem>(p.parent);
  if (!from) return;
  auto* e = static_cast<QeVumElem*>(p.e);
  e->s_ofs = from->s_ofs;
  e->t_ofs = from->t_ofs;
}

// kRange selects the range and otherwise the power, so the two codes can be used separately.
template <bool kRange>
void InitInheritanceLight(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !p.parent || !elem_code::KindOrWarn(p, t, &QePointLightProgElem::classQePointLightProgElem)) return;
  QePointLightProgElem* from = As<QePointLightProgElem>(p.parent);
  if (!from) return;
  auto* e = static_cast<QePointLightProgElem*>(p.e);
  if (kRange) {
    e->range = from->range;
  } else {
    e->power = from->power;
  }
}

void InitInheritancePointLight(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !p.parent || !elem_code::KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  if (QeVumElem* from = As<QeVumElem>(p.parent)) static_cast<QeVumElem*>(p.e)->point_light_id = from->point_light_id;
}

// ---- Child generators ----------------------------------------------------------------------------

// Child runs made from inside child runs: a generator that names itself (or a ring of them)
// as its child would nest them without end, so the nesting is cut off at this depth.
constexpr int kMaxChildNesting = 16;
int g_child_nesting = 0;  // child runs under way; 0 outside the init pass

// Whether one more child run may start; the cut is reported once per tag.
bool MayNestChild(QeInitPass& p, QeCodeTag* t) {
  // Depths 0-15 may start a run, which allows 16 runs inside one another; the seventeenth is
  // refused.
  if (g_child_nesting < kMaxChildNesting) return true;
  if (!t->error_yet()) {
    t->set_error_yet(true);
    WarningPrintf("Generater[%s]: child generators nest more than %d deep; %s not run\n", p.gen->GetNameStr(),
                  kMaxChildNesting, QeInitCodeTag::GetName(t) ? QeInitCodeTag::GetName(t) : "");
  }
  return false;
}

// Runs the child generator once from the element, one level deeper.
void RunChild(QeGenerater* g, QeElem* e) {
  // The depth is a global because ElemGenerate makes a new QeInitPass for each pass, so a counter
  // kept there would start over in a nested run.
  ++g_child_nesting;
  g->Idle(e);
  --g_child_nesting;
}

// Word 1 holds the generator's address, 0 meaning none. The tag must reach 12 bytes because word 2
// belongs to the same operand; InitJunction uses it as the id to look up.
QeGenerater* SlotGenerater(QeCodeTag* t) {
  if (!Has(t, 12)) return nullptr;
  const u32 a = t->u32At(1);
  return a ? ee::ptr<QeGenerater>(a) : nullptr;
}

// Runs the named generator itself, not a clone, and keeps no link to it. InitMoveSync is the
// variant that gives the element a child of its own.
void InitBornSync(QeInitPass& p, QeCodeTag* t) {
  QeGenerater* g = SlotGenerater(t);
  if (!p.e || !g || !MayNestChild(p, t)) return;
  g->interval_wait = 0;
  RunChild(g, p.e);
}

// Lets go of the element's child as its end would.
void ReleaseChild(QeElem* e) {
  QeGenerater* c = e->child;
  if (!c) return;
  // Both links are cut before the reference is dropped, so neither side still points at the other
  // if the generator goes away.
  e->child = nullptr;
  c->parent_elem = nullptr;
  if (c->IsNever()) {
    // A never-ending generator would not finish by itself, so its elements are ended here. The
    // result of SubRef then decides: true ends the function, false lets the second SubRef below
    // follow.
    c->KillAll(nullptr);
    if (c->SubRef()) return;
  }
  c->SubRef();
}

// kNone gives the child no frame from here, kShaft builds one from the element's rotation, scale
// and place, and kBillboard also turns that frame by the camera's inverse rotation.
enum class Shaft { kNone, kShaft, kBillboard };

// Clones the named generator so that the element owns a child, linked both ways through child and
// parent_elem. The clone takes the caster and target of this generator, with both attach points
// set to 0.
template <Shaft kShaft>
void InitMoveSync(QeInitPass& p, QeCodeTag* t) {
  QeElem* e = p.e;
  QeGenerater* g = SlotGenerater(t);
  if (!e || !g || !MayNestChild(p, t)) return;
  QeResource* r = g->Clone();
  if (!r) return;
  auto* k = static_cast<QeGenerater*>(r);
  if (p.gen->IsKindOf(&QeGeneraterClone::classQeGeneraterClone)) k->builder = p.gen->builder;
  k->SetCaster(p.gen->GetCaster());
  k->SetTarget(p.gen->GetTarget());
  k->attach_data.set_attach_point(0);
  k->attach_data.set_sub_attach_point(0);
  // This is the reference held through e->child; ReleaseChild gives it back.
  k->AddRef();
  // A second child code in the list replaces the first child, which is let go.
  ReleaseChild(e);
  e->child = k;
  k->parent_elem = e;
  // The clone starts with no wait and a count of zero, whatever the generator it was made from had
  // reached.
  k->interval_wait = 0;
  k->cnt = 0;
  if (kShaft != Shaft::kNone) {
    if (auto* km = k->MakeRefMatrix()) {
      MATRIX m, unit;
      unit.Unit();
      sceVu0RotMatrix(m.mat, unit.mat, e->rot.data());
      // The element's scale goes into the child's position scale and not into the matrix, which is
      // built from the rotation alone.
      for (int i = 0; i < 3; ++i) k->fit_pos_scale[i] = V(e->scale)[i];
      if (const float* fm = e->GetFitModelScale()) {
        float s[3] = {fm[0], fm[1], fm[2]};  // the source may be k's own fields' neighbour
        std::memcpy(k->fit_model_scale, s, sizeof s);
      }
      if (auto* r = e->GetRefMatrix()) {
        MATRIX rr;
        LoadMatrix(rr, r);
        // The reference matrix gives its turn but not its translation, because the world position
        // written below already includes the element's place.
        rr.mat[3][0] = rr.mat[3][1] = rr.mat[3][2] = 0.0f;
        rr.mat[3][3] = 1.0f;
        sceVu0MulMatrix(m.mat, rr.mat, m.mat);
      }
      // Multiplied on the left, so the camera turn is applied after the element's own rotation.
      if (kShaft == Shaft::kBillboard) sceVu0MulMatrix(m.mat, qedb.camera_inv_rot.mat, m.mat);
      VECTOR w;
      e->GetWorldPos(w.data());
      // Written after the multiplications, which would otherwise have turned the translation as
      // well.
      m.mat[3][0] = w.x;
      m.mat[3][1] = w.y;
      m.mat[3][2] = w.z;
      m.mat[3][3] = 1.0f;
      std::memcpy(km, m.mat, sizeof m.mat);
    }
  }
  // Comes last because the run can create elements at once, and they need the links, counters and
  // frame set above.
  RunChild(k, e);
}

// Sends the pass on into another generator's list. ElemGenerate picks up p.jump after this step
// returns and does not come back, so the tags after this one are not run.
void InitJunction(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12)) return;
  QeGenerater* owner = p.owner ? p.owner : p.gen;
  // Word 1 serves as a cache: 0 means not found yet, and a successful lookup by the id in word 2
  // stores the address in the tag for later passes. A failed lookup is tried again next time.
  if (t->u32At(1) == 0 && owner) {
    QeResource* r = owner->FindResource(QeResource::Generater, t->u32At(2));
    if (r && r->IsKindOf(&QeGenerater::classQeGenerater)) t->setU32At(1, ee::addr(r));
  }
  QeGenerater* g = SlotGenerater(t);
  if (!g || !g->IsUsable()) return;
  QeCodeTag* first = g->init_tag();
  // The jump goes to the second tag, skipping the target list's first one. A list with no second
  // tag causes no jump, and the current list goes on.
  QeCodeTag* second = first ? g->NextTag(1, first) : nullptr;
  if (!second) return;
  p.jump = second;
  // ElemGenerate ends the pass on a jump without an owner, and it uses the owner to step through
  // the tags that follow.
  p.jump_owner = g;
}

// ---- Draw-kind parameters ---------------------------------------------------------------------------

void InitPointLightElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 20) || !elem_code::KindOrWarn(p, t, &QePointLightProgElem::classQePointLightProgElem)) return;
  auto* e = static_cast<QePointLightProgElem*>(p.e);
  e->range = t->floatAt(1);
  e->power = t->floatAt(2);
  // The ratios are given as a change from 1: an operand of 0 gives 1.0 and -0.1 gives 0.9.
  e->range_ratio = 1.0f + t->floatAt(3);
  e->power_ratio = 1.0f + t->floatAt(4);
}

void InitSpecifyPointLight(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 8) || !elem_code::KindOrWarn(p, t, &QeVumElem::classQeVumElem)) return;
  static_cast<QeVumElem*>(p.e)->point_light_id = t->u32At(1);
}

void InitSpecularElemParam(QeInitPass& p, QeCodeTag* t) {
  // Words 1-9 are read, hence 40 bytes. KeyData takes the start values of codes 89-95 from
  // light_rot and specular_color, so this code must come before those keys.
  if (!p.e || !Has(t, 40) || !elem_code::KindOrWarn(p, t, &QeSpecularVumElem::classQeSpecularVumElem)) return;
  auto* e = static_cast<QeSpecularVumElem*>(p.e);
  const u32 tex = t->u32At(5);
  e->specular_texture = tex ? reinterpret_cast<QeTexInfoRes*>(ee::ptr<u8>(tex)) : nullptr;
  e->specular_color = t->u32At(8);
  const u32 flags = t->u32At(9);
  // One bit per switch: a word of 5 turns on on_light_rot and on_clip and leaves on_camera_rot
  // off.
  e->on_light_rot = flags & 1u;
  e->on_camera_rot = (flags >> 1) & 1u;
  e->on_clip = (flags >> 2) & 1u;
  e->light_rot = VECTOR(t->floatAt(1), t->floatAt(2), t->floatAt(3), 1.0f);
  e->near_ = t->floatAt(6);
  e->far_ = t->floatAt(7);
}

void InitVuLineElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 16) || !elem_code::KindOrWarn(p, t, &QeVuLineProgElem::classQeVuLineProgElem)) return;
  auto* e = static_cast<QeVuLineProgElem*>(p.e);
  e->col0 = t->u32At(2);
  e->col1 = t->u32At(3);
  e->line_length = t->floatAt(1);
}

// The amount is operand 2 for all four kinds; operand 1, the size, is used for QeDistProgElem
// alone. Other kinds are left unchanged without a message.
void InitDistElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 12)) return;
  const float amount = t->floatAt(2);
  if (QeDistProgElem* d = As<QeDistProgElem>(p.e)) {
    d->size = t->floatAt(1);
    d->amount = amount;
  } else if (QeDistVumElem* v = As<QeDistVumElem>(p.e)) {
    v->amount = amount;
  } else if (QeDistRingElem* r = As<QeDistRingElem>(p.e)) {
    r->amount = amount;
  } else if (QeDistMmdElem* m = As<QeDistMmdElem>(p.e)) {
    m->amount = amount;
  }
}

void InitLfdElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 16) || !elem_code::KindOrWarn(p, t, &QeLfdElem::classQeLfdElem)) return;
  auto* e = static_cast<QeLfdElem*>(p.e);
  e->size = t->floatAt(1);
  e->screen_coloring_rate = t->floatAt(2);
  e->sc_rgb = t->u32At(3);
}

void InitRingElemParam(QeInitPass& p, QeCodeTag* t) {
  // Meant for the ring kinds only; any other element is left as it is.
  QeRingProgElem* e = As<QeRingProgElem>(p.e);
  if (!e || !Has(t, 40)) return;
  e->div_num = static_cast<s8>(t->bytes()[36]);
  // Stored as two less than the count used: an operand of 0 gives 2.
  e->divr_num = static_cast<s8>(t->bytes()[37]) + 2;
  // Words 1-4 hold the four r values and words 5-8 their colours, paired by index.
  for (int i = 0; i < 4; ++i) {
    e->r[i] = t->floatAt(1 + i);
    e->col[i] = t->u32At(5 + i);
  }
}

void InitLightMapElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 8)) return;
  // A word of 0x8044 gives 0x8000000044: the low byte stays in place and the second byte moves up
  // to bits 32-39.
  const u64 a = AlphaRegister(t->u32At(1));
  if (QeLightMapVumElem* v = As<QeLightMapVumElem>(p.e)) {
    v->dest_alpha = a;
  } else if (QeLightMapMmdElem* m = As<QeLightMapMmdElem>(p.e)) {
    m->dest_alpha = a;
  }
}

// The sound codes act on the pass's sound element; a drawn element is the wrong kind.
QeSoundElem* SoundOrWarn(QeInitPass& p, QeCodeTag* t) {
  if (p.sound) return p.sound;
  // Called for its message; null is returned whatever it answers.
  if (p.e) elem_code::KindOrWarn(p, t, &QeSoundElem::classQeSoundElem);
  return nullptr;
}

void InitSoundElemParam(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  QeSoundElem* s = SoundOrWarn(p, t);
  if (!s) return;
  // The sound's counterpart of what Life does for never-ending generators: it leaves the active
  // list once its element is made. The is_active test keeps it from being unlinked twice.
  if (s->IsNever() && p.gen->is_active()) p.gen->Unlink();
  // InitSoundFlag writes the same field, so whichever code comes later in the list decides its
  // value.
  if (p.gen->attach_data.attach_point() == 0 && p.gen->attach_data.sub_attach_point() == 0) s->is_normal_height = 1;
  // The operands are stored far first: word 1 is far and word 2 is near.
  s->near = t->floatAt(2);
  s->far = t->floatAt(1);
  s->width = 0.0f;
  s->pan = 64;
  s->vol = 127;
}

void InitPathSound(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12)) return;
  if (QeSoundElem* s = SoundOrWarn(p, t)) {
    const u32 a = t->u32At(2);
    s->sph = a ? reinterpret_cast<QeSphRes*>(ee::ptr<u8>(a)) : nullptr;
  }
}

// 0 sets is_dont_die, while 1 and 2 are themselves the value stored in is_normal_height.
template <int kField>
void InitSoundFlag(QeInitPass& p, QeCodeTag* t) {
  QeSoundElem* s = SoundOrWarn(p, t);
  if (!s) return;
  if (kField == 0) {
    s->is_dont_die = 1;
  } else {
    s->is_normal_height = static_cast<u8>(kField);
  }
}

// Gathers what the particle code needs from the generator's tags, because steps such as PosV_W,
// BallRange and ExplodePosV_W do not apply their operands to these elements. One element stands
// for the whole batch, hence the count in howmany.
void InitVuParticleElemCorrect(QeInitPass& p, QeCodeTag*) {
  VuParticleInfo* info = nullptr;
  if (QeVuAnmElem* a = As<QeVuAnmElem>(p.e)) info = &a->info;
  else if (QeVuDistProgElem* d = As<QeVuDistProgElem>(p.e)) info = &d->info;
  else if (QeVuLineProgElem* l = As<QeVuLineProgElem>(p.e)) info = &l->info;
  else if (QeDisgregaterProgElem* g = As<QeDisgregaterProgElem>(p.e)) info = &g->info;
  if (!info) return;
  QeGenerater* g = p.gen;
  info->howmany = static_cast<s16>(g->generate_num());
  QeCodeTag* x = FirstInit(g, InitExplodePosV_W);
  info->explode = x && Has(x, 8) ? x->floatAt(1) : 0.0f;
  QeCodeTag* br = FirstInit(g, kInitBallRange);
  info->range = br && Has(br, 8) ? br->floatAt(1) : 0.0f;
  QeCodeTag* dx = FirstInit(g, kInitBallRangeDX);
  // Takes precedence over the plain ball range read above. Words 1 and 3-5 are used, so 24 bytes
  // are enough here, although the step for ordinary elements needs 32.
  if (dx && Has(dx, 24)) {
    info->range = dx->floatAt(1);
    for (int i = 0; i < 3; ++i) info->range_scale[i] = dx->floatAt(3 + i);
    info->range_scale[3] = 1.0f;
  } else {
    info->range_scale[0] = info->range_scale[1] = info->range_scale[2] = 1.0f;
  }
  // The third scale component alone stretches the radius: a range of 10 with fs[2] at 1.5 becomes
  // 15.
  if (const float* fs = p.e->GetFitPosScale()) info->range *= fs[2];
  // Three floats from operand 1 of the tag, w 1.0; zero without the tag.
  auto vec3 = [](QeCodeTag* tag, float* out) {
    const bool has = tag && Has(tag, 16);
    for (int i = 0; i < 3; ++i) out[i] = has ? tag->floatAt(1 + i) : 0.0f;
    out[3] = has ? 1.0f : 0.0f;
  };
  vec3(FirstInit(g, InitPosV_W), info->velocity);
  QeCodeTag* vt = FirstInit(g, kInitVertexPos);
  // The ordered code is consulted when the list has no random one. VertexPosOf tells the two apart
  // for these elements through generated_num.
  if (!vt) vt = FirstInit(g, kInitOrderVertexPos);
  const u32 vr = vt && Has(vt, 8) ? vt->u32At(1) : 0u;
  info->vtx_res = vr ? ee::ptr<QeResource>(vr) : nullptr;
  vec3(FirstIdle(g, kIdlePosG_W), info->gravity);
  QeCodeTag* ac = FirstIdle(g, kIdleAccele);
  // Without the tag this is 1.0, whereas gravity and velocity fall back to zero.
  info->accele = ac && Has(ac, 8) ? ac->floatAt(1) : 1.0f;
  // Keeps the low 27 bits, so the seed lies between 0 and 134217727; its bits are copied
  // unconverted into the field.
  const u32 seed = static_cast<u32>(qe::rand()) & 0x7FFFFFFu;
  std::memcpy(&info->rand_seed, &seed, sizeof seed);
}

// ---- Caster, footprint and lights ------------------------------------------------------------------

void InitFootMark(QeInitPass& p, QeCodeTag*) {
  QeElem* e = p.e;
  VmAttachActor* a = e ? p.gen->GetCaster() : nullptr;
  if (!a) return;
  MATRIX foot;
  foot.Unit();
  if (!a->GetFootMarkMatrixIf(foot.mat)) return;  // only a skeleton actor leaves footprints
  // local_mtx has to be built first, because the footprint matrix is multiplied onto it in the
  // next step.
  e->CalcMatrix();
  sceVu0MulMatrix(e->local_mtx.mat, foot.mat, e->local_mtx.mat);
  if (const float* floor = a->GetTouchFloorPos()) {
    for (int i = 0; i < 3; ++i) V(e->pos)[i] = floor[i];
  }
  // Cleared now that local_mtx has been set by hand; the inheritance steps that change rotation or
  // scale set this flag to 1.
  e->refresh_matrix = 0;
}

// The element's colour lit by the area's character light: main (or, when longer, sub) plus
// ambient; each byte keeps the low 8 bits of its product.
void LightByArea(QeElem* e, const VmArea* area) {
  // Changes the r, g and b bytes but neither alpha nor the 16-bit channels. AddToChannel rebuilds
  // a byte from its 16-bit channel, so a random colour step placed after this one replaces the lit
  // value.
  const float* main = area->GetCharaMainLightCol();
  const float* amb = area->GetCharaAmbientCol();
  float c[3], sub[3];
  for (int i = 0; i < 3; ++i) c[i] = main[i] + amb[i];
  if (area->HasSubLight()) {
    const float* s = area->GetCharaSubLightCol();
    for (int i = 0; i < 3; ++i) sub[i] = s[i] + amb[i];
    // Squared lengths are enough for a comparison. (0.5, 0.5, 0.5) gives 0.75 and (0.9, 0.1, 0.1)
    // gives 0.83, so the second would win; on a tie the main light stays.
    const float lc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const float ls = sub[0] * sub[0] + sub[1] * sub[1] + sub[2] * sub[2];
    if (ls > lc) std::memcpy(c, sub, sizeof c);
  }
  u8* rgb[3] = {&e->rgb.r, &e->rgb.g, &e->rgb.b};
  for (int i = 0; i < 3; ++i) {
    // Negative or overlarge products have no defined conversion; they are taken as 0.
    const float v = static_cast<float>(*rgb[i]) * c[i];
    // The limit is 2 to the power 32, and NaN fails the test too. A byte of 200 times 1.5 is 300,
    // which the mask below turns into 44.
    const u32 u = v >= 0.0f && v < 4294967296.0f ? static_cast<u32>(v) : 0u;
    *rgb[i] = static_cast<u8>(u & 0xFFu);
  }
}

void InitCasterAmbient(QeInitPass& p, QeCodeTag*) {
  VmAttachActor* a = p.e ? p.gen->GetCaster() : nullptr;
  if (!a || !VmArea::GetHead()) return;
  const s32 id = a->GetCurrentAreaId();
  if (id < 0) return;  // an actor that keeps no area
  // An id with no matching area leaves the colour as it was.
  if (const VmArea* area = VmArea::Find(static_cast<u32>(id))) LightByArea(p.e, area);
}

void InitAreaAmbient(QeInitPass& p, QeCodeTag*) {
  if (!p.e) return;
  // Uses the head of the area list and needs no caster, unlike InitCasterAmbient.
  if (const VmArea* z = VmArea::GetHead()) LightByArea(p.e, z);
}

void InitAreaAmbient2(QeInitPass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* s = elem_code::Slot(p, t, 1);
  if (!s) return;
  // Saves the colour as it is now without lighting it; colour codes later in the list are not
  // included in the copy.
  const u8 b[4] = {p.e->rgb.r, p.e->rgb.g, p.e->rgb.b, p.e->rgb.a};
  std::memcpy(s, b, 4);
}

// ---- Turbulence, banking, paths ------------------------------------------------------------------

template <int kAxis>
void InitTurbulenceAxis(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 12)) return;
  // Asks for four words although one is written: the three axis codes and the heading in word 3
  // form one layout, and a slot too short for it is refused.
  u8* s = elem_code::Slot(p, t, 4);
  if (s) SetSlotF(s, kAxis, t->floatAt(1) + frand(t->floatAt(2)));
}

void InitTurbulence(QeInitPass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* s = elem_code::Slot(p, t, 4);
  if (!s) return;
  const float dx = p.e->pos.x - p.b.x;
  const float dz = p.e->pos.z - p.b.z;
  // The heading in the xz plane from the birth position to the current one, negated: a move of (0,
  // 1) in x and z gives about -1.571. Without any move it is 0, so the codes that shift the
  // position must run first.
  SetSlotF(s, 3, -std::atan2(dz, dx));
}

void InitBunkRoll(QeInitPass& p, QeCodeTag* t) {
  if (!p.e) return;
  u8* s = elem_code::Slot(p, t, 6);
  if (!s) return;
  for (int i = 0; i < 3; ++i) {
    // Words 0-2 record the position at this moment and words 3-5 start at zero; shifts made by
    // later codes are not in the record.
    SetSlotF(s, i, V(p.e->pos)[i]);
    SetSlotF(s, 3 + i, 0.0f);
  }
}

void InitPathLineMove(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 24)) return;
  u8* s = elem_code::Slot(p, t, 9);
  if (!s) return;
  const u32 vtx = t->u32At(4);
  if (vtx) {
    SetSlotU(s, 8, vtx);
    SetSlotU(s, 1, t->u32At(3));
    SetSlotU(s, 0, t->u32At(1));
    QeVtxList l = ee::ptr<QeVtxRes>(vtx)->GetVtxList();
    // Counts this element as a user of the spline.
    l.SetSplineRefCnt(l.GetSplineRefCnt() + 1);
    // Words 4-6 hold the path point already added to the position. Starting them at zero makes the
    // first step below add the whole point.
    for (int i = 4; i <= 6; ++i) SetSlotF(s, i, 0.0f);
  } else {
    SetSlotU(s, 8, 0);  // no path: the element does not follow one
  }
  const u32 path = SlotU(s, 8);
  if (!path) return;
  float at[4] = {};
  ee::ptr<QeVtxRes>(path)->GetVtxList().GetSplinePos(at, 0.0f);
  for (int i = 0; i < 3; ++i) {
    // Adds the difference from the last path point, so offsets from other codes survive. With the
    // start of the path at (3, 0, 1) and zeros stored, the element moves by (3, 0, 1) and that
    // point is then remembered.
    V(p.e->pos)[i] += at[i] - SlotF(s, 4 + i);
    SetSlotF(s, 4 + i, at[i]);
  }
}

void InitDisintegrateVertexPos(QeInitPass& p, QeCodeTag* t) {
  if (!p.e || !Has(t, 8)) return;
  u8* s = elem_code::Slot(p, t, 1);
  if (!s) return;
  const u32 res = t->u32At(1);
  DisintegrateVtxList* l = DisintegrateVtxList::At(res);  // null for 0 or an address outside memory
  // Stores 0 for an address that names no list, so the slot never keeps an unusable reference; the
  // user count is raised below just for a valid one.
  SetSlotU(s, 0, l ? res : 0u);
  if (!l) return;
  l->set_ref_cnt(l->ref_cnt() + 1);
  // The element is born on a vertex of the disintegrating actor.
  QeGenerater* owner = p.owner ? p.owner : p.gen;
  // Searches forward from this tag, so the vertex code must come after it in the same list. The
  // first one found gets the address as its operand, before the pass reaches it.
  for (QeCodeTag* n = owner->NextTag(1, t); n && n->code() != InitEnd; n = owner->NextTag(1, n)) {
    if (n->code() == kInitVertexPos || n->code() == kInitOrderVertexPos) {
      if (Has(n, 8)) n->setU32At(1, res);
      break;
    }
  }
}

}  // namespace

void QeFillInitLinkCodes(QeElemCodeTables& tables) {
  QeInitStep* s = tables.init;
  // The key codes share one step, which tells them apart by the tag's code. The loop runs first,
  // so a number assigned by name below would override it.
  for (u32 c = 0; c < GeneraterInitCodeMax; ++c)
    if (IsKeyCode(c)) s[c] = InitCorrectKey;
  s[69] = InitInheritancePos;
  s[134] = InitInheritancePosNoRot;
  s[155] = InitInheritancePosMyAttach;
  s[70] = InitInheritancePosV;
  // The false variants copy the parent's vector and the true ones add it to the element's own.
  s[71] = InitInheritanceVector<false, &QeElem::rot>;
  s[73] = InitInheritanceVector<false, &QeElem::scale>;
  s[121] = InitInheritanceVector<true, &QeElem::rot>;
  s[122] = InitInheritanceVector<true, &QeElem::scale>;
  s[72] = InitInheritanceRgb;
  s[157] = InitInheritanceZOffset;
  s[152] = InitInheritanceTurbulence<0>;
  s[153] = InitInheritanceTurbulence<1>;
  s[154] = InitInheritanceTurbulence<2>;
  s[148] = InitInheritanceVertexPos;
  s[74] = InitInheritanceUV;
  s[126] = InitInheritanceLight<false>;
  s[127] = InitInheritanceLight<true>;
  s[156] = InitInheritancePointLight;
  s[60] = InitBornSync;
  s[68] = InitMoveSync<Shaft::kNone>;
  s[83] = InitMoveSync<Shaft::kShaft>;
  s[106] = InitMoveSync<Shaft::kBillboard>;
  s[113] = InitJunction;
  s[88] = InitPointLightElemParam;
  s[136] = InitSpecifyPointLight;
  s[85] = InitSpecularElemParam;
  s[87] = InitVuLineElemParam;
  s[50] = InitDistElemParam;
  s[75] = InitLfdElemParam;
  s[58] = InitRingElemParam;
  s[67] = InitLightMapElemParam;
  s[76] = InitSoundElemParam;
  s[107] = InitPathSound;
  s[138] = InitSoundFlag<0>;
  s[146] = InitSoundFlag<1>;
  s[158] = InitSoundFlag<2>;
  s[86] = InitVuParticleElemCorrect;
  s[142] = InitFootMark;
  s[143] = InitCasterAmbient;
  s[144] = InitAreaAmbient;
  s[145] = InitAreaAmbient2;
  // The template argument is both the axis and the slot word written, so 62, 63 and 64 fill words
  // 0, 1 and 2, and code 61 below fills word 3.
  s[62] = InitTurbulenceAxis<0>;
  s[63] = InitTurbulenceAxis<1>;
  s[64] = InitTurbulenceAxis<2>;
  s[61] = InitTurbulence;
  s[135] = InitBunkRoll;
  s[84] = InitPathLineMove;
  s[137] = InitDisintegrateVertexPos;
}
