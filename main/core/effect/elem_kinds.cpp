// The draw kinds of effect elements. docs/effects.md.
#include "main/core/effect/elem_kinds.h"

// Defines a kind's runtime class record: its name, its size and the address of its base's record.
// Only the address is stored, so the order in which records are initialised does not matter.
#define QE_KIND_CLASS(Kind, Base)                                                                \
  const QeRuntimeClass Kind::class##Kind = {#Kind, sizeof(Kind), &Base::class##Base};             \
  const QeRuntimeClass* Kind::GetRuntimeClass() const { return &class##Kind; }

// The second name must be the real C++ base, because class tests climb these links before code
// casts. QeDistMmdElem leads to QeMmdElem, then QeVumElem, then QeElem.
QE_KIND_CLASS(QeNullProgElem, QeElem)
QE_KIND_CLASS(QeAnmElem, QeElem)
QE_KIND_CLASS(QeVuAnmElem, QeAnmElem)
QE_KIND_CLASS(QeVumElem, QeElem)
QE_KIND_CLASS(QeSpecularVumElem, QeVumElem)
QE_KIND_CLASS(QeDistVumElem, QeVumElem)
QE_KIND_CLASS(QeLightMapVumElem, QeVumElem)
QE_KIND_CLASS(QeMmdElem, QeVumElem)
QE_KIND_CLASS(QeDistMmdElem, QeMmdElem)
QE_KIND_CLASS(QeLightMapMmdElem, QeMmdElem)
QE_KIND_CLASS(QeDistProgElem, QeElem)
QE_KIND_CLASS(QeVuDistProgElem, QeDistProgElem)
QE_KIND_CLASS(QeRingProgElem, QeElem)
QE_KIND_CLASS(QeDistRingElem, QeRingProgElem)
QE_KIND_CLASS(QeLfdElem, QeElem)
QE_KIND_CLASS(QeVuLineProgElem, QeElem)
QE_KIND_CLASS(QePointLightProgElem, QeElem)
QE_KIND_CLASS(QeDamValueProgElem, QeElem)
QE_KIND_CLASS(QeDisgregaterProgElem, QeElem)

#undef QE_KIND_CLASS

u32 QeElem::GetRgbInt() const {
  // Packs red in the lowest byte and alpha in the highest. Red 0x10, green 0x20, blue 0x30 and
  // alpha 128 with alpha_clip 0.5 give 0x40302010. The scaled alpha is truncated and masked to its
  // byte, and a clip of exactly 1 skips the float step.
  u32 a = rgb.a;
  if (alpha_clip != 1.0f) a = static_cast<u32>(static_cast<float>(rgb.a) * alpha_clip) & 0xFFu;
  return rgb.r | (static_cast<u32>(rgb.g) << 8) | (static_cast<u32>(rgb.b) << 16) | (a << 24);
}

// ---- Kind hooks ------------------------------------------------------------------------------

namespace {
QeElemKindHooks g_kind_hooks;
}  // namespace

// Replaces the whole table by copy, so a caller changing one hook should start from
// QeGetElemKindHooks().
void QeSetElemKindHooks(const QeElemKindHooks& hooks) { g_kind_hooks = hooks; }
const QeElemKindHooks& QeGetElemKindHooks() { return g_kind_hooks; }

// ---- Kinds (first pass) ----------------------------------------------------------------------

int QeNullProgElem::OnMove() { return NoDrawOnMove(); }
void QeAnmElem::OnDraw() {}
// Four kinds share VuOnMove: this one, QeVuDistProgElem, QeVuLineProgElem and
// QeDisgregaterProgElem. A change to it reaches all of them.
int QeVuAnmElem::OnMove() { return VuOnMove(); }
void QeVuAnmElem::OnDraw() {}
int QeVumElem::OnMove() { return VumOnMove(); }
void QeVumElem::OnDraw() {}
// Uses the length of trans_pos, so the value is only as fresh as the last update of that vector.
float QeVumElem::GetCameraDistance() { return QeLength(trans_pos.data()); }
void QeSpecularVumElem::OnDraw() {}
void QeDistVumElem::OnDraw() {}
void QeLightMapVumElem::OnDraw() {}
void QeMmdElem::OnDraw() {}
void QeDistMmdElem::OnDraw() {}
void QeLightMapMmdElem::OnDraw() {}
void QeDistProgElem::OnDraw() {}
int QeVuDistProgElem::OnMove() { return VuOnMove(); }
void QeVuDistProgElem::OnDraw() {}
void QeRingProgElem::OnDraw() {}
void QeDistRingElem::OnDraw() {}
void QeLfdElem::OnDraw() {}
int QeVuLineProgElem::OnMove() { return VuOnMove(); }
void QeVuLineProgElem::OnDraw() {}

QePointLightProgElem::QePointLightProgElem(QeGenerater* gen, u32 id, u32 /*area_id*/) : QeElem(gen), effect_id(id) {}
QePointLightProgElem::~QePointLightProgElem() = default;
// Uses the same move step as QeNullProgElem, and this kind defines no OnDraw here.
int QePointLightProgElem::OnMove() { return NoDrawOnMove(); }
// The call must stay qualified: without QeElem:: it would call itself without end.
float QePointLightProgElem::GetCameraDistance() { return QeElem::GetCameraDistance(); }

QeDamValueProgElem::QeDamValueProgElem(QeGenerater* gen) : QeElem(gen) {}
void QeDamValueProgElem::OnDraw() {}

QeDisgregaterProgElem::QeDisgregaterProgElem(QeGenerater* gen, VmAttachActor* /*actor*/) : QeElem(gen) {}
QeDisgregaterProgElem::~QeDisgregaterProgElem() = default;
int QeDisgregaterProgElem::OnMove() { return VuOnMove(); }
void QeDisgregaterProgElem::OnDraw() {}
