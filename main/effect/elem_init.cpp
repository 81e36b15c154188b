// The init pass of an element: InitLife makes the element, the other init codes place,
// launch, turn, scale and colour it. docs/effects.md.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/core/attach.h"
#include "main/effect/effect_internal.h"
#include "main/effect/elem.h"
#include "main/effect/elem_code.h"
#include "main/effect/elem_kinds.h"
#include "main/effect/elem_sound.h"
#include "main/effect/generater.h"
#include "main/effect/keyframe.h"
#include "main/render/db.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/shape_anm.h"

using namespace effect_detail;

namespace {

// Init codes with a step in this file.
enum : u32 {
  kPosV_W = 2, kPosRV_W = 3, kBallRange = 6, kBallRangeDX = 7, kExplodePosV_W = 8, kRot = 9, kRotR = 10,
  kRotV_W = 11, kRotRV_W = 12, kScale = 15, kScaleR = 16, kScaleRA = 17, kScaleV_W = 18, kScaleRV_W = 19,
  kRgb = 22, kRgbR = 23, kRgbRA = 24, kRgbV_W = 25, kRgbRV_W = 26, kShapeAnimate = 29, kAlphaMode = 30,
  kBallRangeDX2 = 31, kZOffset = 48, kScaleRVA = 49, kCycleRot = 59, kExplodeR = 65, kFitGround = 66,
  kVertexPos = 78, kOrderVertexPos = 79, kReverseMove = 103, kZOffsetFit = 114,
};

// The codes that act on a sound element (the others need a QeElem); 104 binds the key slot of
// the time-of-day volume, which the sound element's idle pass reads.
bool IsSoundCode(u32 c) {
  return c == 76 || c == 104 || c == 107 || c == 113 || c == 138 || c == 146 || c == 158;
}

// Operand layouts (bytes from the tag word).
namespace op {
constexpr u32 kData = 4;         // the vector or scalar operand
constexpr u32 kBallMin = 8;      // InitBallRange*: smallest radius
constexpr u32 kBallScale = 12;   // InitBallRangeDX*: 3 floats
constexpr u32 kBallRot = 24;     // about z, about y
constexpr u32 kMouth = 32;       // InitBallRangeDX2
constexpr u32 kMouth2 = 36;
constexpr u32 kDX2Status = 40;   // bit 0: cam_angle_disable
constexpr u32 kSubDivide = 44;   // s16
constexpr u32 kVtxRes = 4;       // InitVertexPos: reference slot
constexpr u32 kVtxFlags = 12;    // bit 0: on_billboard
constexpr u32 kFitRate = 8;      // InitZOffsetFit
}  // namespace op

constexpr float kPi = 3.1415f;
constexpr float kTwoPi = 6.283f;

float F(const QeCodeTag* t, u32 off) { return le::loadF32(t->bytes() + off); }
bool Has(const QeCodeTag* t, u32 bytes) { return HasBytes(t, bytes); }

// ---- Matrices --------------------------------------------------------------------------------

// Rot(v): about z, then y, then x.
void RotOf(sceVu0FMATRIX out, float x, float y, float z) {
  sceVu0FMATRIX unit;
  sceVu0UnitMatrix(unit);
  const sceVu0FVECTOR v = {x, y, z, 0.0f};
  sceVu0RotMatrix(out, unit, v);
}

// The unit matrix scaled by `scale` on its diagonal, turned about z by rot[0], then about y by
// rot[1].
void ScaledTurn(sceVu0FMATRIX out, const QeCodeTag* t) {
  sceVu0UnitMatrix(out);
  for (int i = 0; i < 3; ++i) out[i][i] = F(t, op::kBallScale + 4 * i);
  sceVu0RotMatrixZ(out, out, F(t, op::kBallRot));
  sceVu0RotMatrixY(out, out, F(t, op::kBallRot + 4));
}

// (C × R′)⁻¹ for the element's reference matrix R (false without one): C the camera's
// rotation, R′ R without its translation.
bool InverseCameraRef(QeElem* e, sceVu0FMATRIX out, sceVu0FMATRIX r_prime) {
  float(*r)[4] = e->GetRefMatrix();
  if (!r) return false;
  std::memcpy(r_prime, r, 64);
  r_prime[3][0] = r_prime[3][1] = r_prime[3][2] = 0.0f;
  r_prime[3][3] = 1.0f;
  sceVu0FMATRIX cr;
  sceVu0MulMatrix(cr, qedb.camera_rot.mat, r_prime);
  sceVu0InversMatrix(out, cr);
  return true;
}

// M × (ρ, 0, 0) added to pos, its x divided by the generator's twin attach scale.
void AddShellPoint(QeInitPass& p, const sceVu0FMATRIX m, float rho) {
  const sceVu0FVECTOR v = {rho, 0.0f, 0.0f, 1.0f};
  sceVu0FVECTOR d;
  sceVu0ApplyMatrix(d, m, v);
  if (p.gen->twin_attach_scale != 0.0f) d[0] /= p.gen->twin_attach_scale;
  p.e->pos.x += d[0];
  p.e->pos.y += d[1];
  p.e->pos.z += d[2];
}

// ---- Slots -------------------------------------------------------------------------------------

// The tag's vector slot (3 words), or null (the code then does nothing).
u8* Vec(QeInitPass& p, QeCodeTag* t) { return elem_code::Slot(p, t, 3); }

void SetVec(u8* s, float x, float y, float z) {
  elem_code::SetSlotF(s, 0, x);
  elem_code::SetSlotF(s, 1, y);
  elem_code::SetSlotF(s, 2, z);
}

// ---- Position and velocity ---------------------------------------------------------------------

void PosV_W(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  u8* s = Vec(p, t);
  if (!s) return;
  if (p.gen->on_vu_particle()) {
    SetVec(s, 0.0f, 0.0f, 0.0f);  // such particles take their velocity from the particle code
  } else {
    SetVec(s, F(t, 4), F(t, 8), F(t, 12));
  }
}

// slot.c += frand(data.c), x then y then z.
void AddRandomVec(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  u8* s = Vec(p, t);
  if (!s) return;
  for (int c = 0; c < 3; ++c) elem_code::SetSlotF(s, c, elem_code::SlotF(s, c) + frand(F(t, 4 + 4 * c)));
}

// The shell draws: the radius, then the angle about y, then the angle about x.
struct ShellDraw {
  float rho, a, a2;
};
ShellDraw DrawShell(const QeCodeTag* t) {
  ShellDraw d;
  d.rho = ufrand(F(t, op::kData)) + F(t, op::kBallMin);
  d.a = frand(kPi);
  d.a2 = frand(kPi);
  return d;
}

void BallRange(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12) || p.gen->on_vu_particle()) return;
  const ShellDraw d = DrawShell(t);
  sceVu0FMATRIX m;
  RotOf(m, d.a2, d.a, 0.0f);
  AddShellPoint(p, m, d.rho);
}

void BallRangeDX(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 32)) return;
  const ShellDraw d = DrawShell(t);
  sceVu0FMATRIX s, r, m;
  ScaledTurn(s, t);
  RotOf(r, d.a2, d.a, 0.0f);
  sceVu0MulMatrix(m, s, r);
  AddShellPoint(p, m, d.rho);
}

void BallRangeDX2(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 48)) return;
  const float rho = ufrand(F(t, op::kData)) + F(t, op::kBallMin);
  const float z = elem_code::WrapAngle(F(t, op::kMouth) + frand(F(t, op::kMouth2)));
  // A negative subdivision has no even spacing (and −1 would divide by zero): a random angle.
  const int sub = std::max<int>(0, le::loadS16(t->bytes() + op::kSubDivide));
  float y;
  if (sub != 0) {
    const int n = sub + 1;
    y = 2.0f * (kPi * static_cast<float>(p.gen->generated_num % n) / static_cast<float>(n)) - kPi;
  } else {
    y = frand(kPi);
  }
  sceVu0FMATRIX s, r, m;
  ScaledTurn(s, t);
  RotOf(r, 0.0f, y, z);
  sceVu0MulMatrix(m, s, r);
  sceVu0FMATRIX inv, r_prime;
  if ((le::load32(t->bytes() + op::kDX2Status) & 1u) && InverseCameraRef(p.e, inv, r_prime))
    sceVu0MulMatrix(m, inv, m);
  AddShellPoint(p, m, rho);
}

// The unit vector from the birth position to pos; false at the birth position (no direction).
bool ExplodeDirection(QeInitPass& p, float n[3]) {
  const float d[3] = {p.e->pos.x - p.b.x, p.e->pos.y - p.b.y, p.e->pos.z - p.b.z};
  const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (len == 0.0f) return false;
  for (int c = 0; c < 3; ++c) n[c] = d[c] / len;
  return true;
}

void AddAlong(u8* s, const float n[3], float k) {
  for (int c = 0; c < 3; ++c) elem_code::SetSlotF(s, c, elem_code::SlotF(s, c) + n[c] * k);
}

void ExplodePosV_W(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8) || p.gen->on_vu_particle()) return;
  u8* s = Vec(p, t);
  float n[3];
  if (s && ExplodeDirection(p, n)) AddAlong(s, n, F(t, op::kData));
}

void ExplodeR(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  u8* s = Vec(p, t);
  if (!s) return;
  const float k = frand(F(t, op::kData));  // drawn even when there is no direction
  float n[3];
  if (ExplodeDirection(p, n)) AddAlong(s, n, k);
}

// The vertices a vertex-list reference names: a vertex-list resource, or the list of a
// disintegrating actor (a plain heap block) that the disintegration codes put there.
bool VertexList(u32 addr, QeVtxList* out) {
  if (!addr) return false;
  void* b = ee::ptr<u8>(addr);
  if (QePtr2Mcb(b)->class_tag == kMcbTagObject) {
    auto* r = static_cast<QeResource*>(static_cast<QeObject*>(b));
    if (!r->IsKindOf(&QeVtxRes::classQeVtxRes)) return false;
    *out = static_cast<QeVtxRes*>(r)->GetVtxList();
    return true;
  }
  *out = static_cast<DisintegrateVtxList*>(b)->GetVtxList();
  return true;
}

VuParticleInfo* ParticleInfo(QeElem* e) {
  if (e->IsKindOf(&QeVuAnmElem::classQeVuAnmElem)) return &static_cast<QeVuAnmElem*>(e)->info;
  if (e->IsKindOf(&QeVuDistProgElem::classQeVuDistProgElem)) return &static_cast<QeVuDistProgElem*>(e)->info;
  if (e->IsKindOf(&QeVuLineProgElem::classQeVuLineProgElem)) return &static_cast<QeVuLineProgElem*>(e)->info;
  return nullptr;
}

void VertexPosOf(QeInitPass& p, QeCodeTag* t, bool ordered) {
  if (!Has(t, 16)) return;
  const u32 res = le::load32(t->bytes() + op::kVtxRes);
  if (!res) return;
  if (p.gen->on_vu_particle()) {
    if (VuParticleInfo* info = ParticleInfo(p.e)) info->generated_num = ordered ? p.gen->generated_num : -1;
    return;
  }
  QeVtxList list(nullptr, 0);
  if (!VertexList(res, &list)) return;
  const int n = list.GetVtxNum();
  int i;
  if (ordered) {
    if (n <= 0) return;  // no vertex to take in turn
    i = p.gen->generated_num % n;
  } else {
    i = uirand(n);
  }
  VECTOR v = list[i];
  sceVu0FMATRIX inv, r_prime;
  if ((le::load32(t->bytes() + op::kVtxFlags) & 1u) && InverseCameraRef(p.e, inv, r_prime)) {
    v.w = 1.0f;
    sceVu0ApplyMatrix(v.data(), r_prime, v.data());
    sceVu0ApplyMatrix(v.data(), inv, v.data());
  }
  p.e->pos.x += v.x;
  p.e->pos.y += v.y;
  p.e->pos.z += v.z;
}

void VertexPos(QeInitPass& p, QeCodeTag* t) { VertexPosOf(p, t, false); }
void OrderVertexPos(QeInitPass& p, QeCodeTag* t) { VertexPosOf(p, t, true); }

void ReverseMove(QeInitPass& p, QeCodeTag* t) {
  u8* s = Vec(p, t);
  if (!s) return;
  const float life = static_cast<float>(p.e->life);
  p.e->pos.x += life * elem_code::SlotF(s, 0);
  p.e->pos.y += life * elem_code::SlotF(s, 1);
  p.e->pos.z += life * elem_code::SlotF(s, 2);
  SetVec(s, -elem_code::SlotF(s, 0), -elem_code::SlotF(s, 1), -elem_code::SlotF(s, 2));
}

void FitGround(QeInitPass& p, QeCodeTag*) {
  QeElem* e = p.e;
  float(*r)[4] = e->GetRefMatrix();
  sceVu0FVECTOR w = {e->pos.x, e->pos.y, e->pos.z, 1.0f};
  if (r) sceVu0ApplyMatrix(w, r, w);
  if (MapManager.map_num == 0) return;  // no map: nothing to stand on
  const float from[4] = {w[0], w[1] - 1.0f, w[2], 1.0f};
  const float to[4] = {w[0], w[1] + 6.0f, w[2], 1.0f};
  if (!LU_LineCollision(from, to, 1, 0, 0)) return;
  alignas(16) float q[4], far_q[4];
  LU_GetCrossedPosition(q, far_q);
  q[3] = 1.0f;
  if (r) {
    // The affine inverse: a Gauss-Jordan pass without pivoting fails on a frame turned a
    // quarter about an axis (a zero first pivot).
    sceVu0FMATRIX inv;
    sceVu0InversMatrix(inv, r);
    sceVu0ApplyMatrix(q, inv, q);
  }
  e->pos.x = q[0];
  e->pos.y = q[1];
  e->pos.z = q[2];
}

void ZOffset(QeInitPass& p, QeCodeTag* t) {
  if (Has(t, 8)) p.e->z_offset = F(t, op::kData);
}

void ZOffsetFit(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12)) return;
  QeGenerater* g = p.e->attach_document ? p.e->attach_document : p.e->document;
  VmAttachActor* a = g ? g->GetTarget() : nullptr;
  const float data = F(t, op::kData);
  if (!a) {
    p.e->z_offset = data;
    return;
  }
  const float rate = F(t, op::kFitRate);
  const float k = rate != 0.0f ? rate : 1.5f;
  p.e->z_offset = data * (1.0f + k * (a->GetDepthScale() - 1.0f));
}

// ---- Rotation and scale ----------------------------------------------------------------------

void Rot(QeInitPass& p, QeCodeTag* t) {
  if (Has(t, 16)) p.e->rot = {F(t, 4), F(t, 8), F(t, 12), 1.0f};
}

void RotR(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  float* r = p.e->rot.data();
  for (int c = 0; c < 3; ++c) r[c] += frand(F(t, 4 + 4 * c));
  for (int c = 0; c < 3; ++c) r[c] = elem_code::WrapAngle(r[c]);
}

// slot = data.
void SetVecSlot(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  if (u8* s = Vec(p, t)) SetVec(s, F(t, 4), F(t, 8), F(t, 12));
}

void CycleRot(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  const float k = static_cast<float>(p.gen->generated_num);
  float* r = p.e->rot.data();
  for (int c = 0; c < 3; ++c) r[c] = std::fmod(r[c] + F(t, 4 + 4 * c) * k, kTwoPi) - kPi;
}

void Scale(QeInitPass& p, QeCodeTag* t) {
  if (Has(t, 16)) p.e->scale = {F(t, 4), F(t, 8), F(t, 12), 1.0f};
}

void ScaleR(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 16)) return;
  float* s = p.e->scale.data();
  for (int c = 0; c < 3; ++c) s[c] += ufrand(F(t, 4 + 4 * c));
}

void ScaleRA(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  const float s = ufrand(F(t, op::kData));
  p.e->scale.x += s;
  p.e->scale.y += s;
  p.e->scale.z += s;
}

void ScaleRVA(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  u8* slot = Vec(p, t);
  if (!slot) return;
  const float s = frand(F(t, op::kData));
  SetVec(slot, s, s, s);
}

// ---- Colour and blending -----------------------------------------------------------------------

void Rgb(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  const u8* b = t->bytes() + 4;
  QeLargeRGB& c = p.e->rgb;
  c.r = b[0];
  c.g = b[1];
  c.b = b[2];
  c.a = b[3];
  c.lr = static_cast<u16>(b[0] * 256);
  c.lg = static_cast<u16>(b[1] * 256);
  c.lb = static_cast<u16>(b[2] * 256);
  c.la = static_cast<u16>(b[3] * 256);
}

// channel + d clamped to 0-65535, the byte its high byte. d is the draw × 256 taken as a
// signed 16-bit value: a draw of 128 or more lowers the channel.
void AddToChannel(u16& channel, u8& byte, int draw) {
  const int d = static_cast<s16>(static_cast<u16>(draw * 256));
  const int v = std::clamp(static_cast<int>(channel) + d, 0, 65535);
  channel = static_cast<u16>(v);
  byte = static_cast<u8>(v >> 8);
}

void RgbR(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  const u8* b = t->bytes() + 4;
  QeLargeRGB& c = p.e->rgb;
  AddToChannel(c.lr, c.r, uirand(b[0]));
  AddToChannel(c.lg, c.g, uirand(b[1]));
  AddToChannel(c.lb, c.b, uirand(b[2]));
}

void RgbRA(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  const int draw = uirand(t->bytes()[4]);
  QeLargeRGB& c = p.e->rgb;
  AddToChannel(c.lr, c.r, draw);
  AddToChannel(c.lg, c.g, draw);
  AddToChannel(c.lb, c.b, draw);
}

// The colour-step slot: four signed 16-bit steps r, g, b, a in words 0-1.
void RgbV_W(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12)) return;
  u8* s = elem_code::Slot(p, t, 2);
  if (!s) return;
  std::memcpy(s, t->bytes() + 4, 8);
}

void RgbRV_W(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 12)) return;
  u8* s = elem_code::Slot(p, t, 2);
  if (!s) return;
  for (int c = 0; c < 3; ++c) {
    const int step = le::loadS16(s + 2 * c) + irand(le::loadS16(t->bytes() + 4 + 2 * c));
    le::store16(s + 2 * c, static_cast<u16>(step));
  }
}

void AlphaMode(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8)) return;
  const u32 w = t->u32At(1);
  p.e->alpha_mode = (w & 0xFFu) | (static_cast<u64>((w >> 8) & 0xFFu) << 32);
}

// For sprite elements only (another kind is left as it is, without a message).
void ShapeAnimate(QeInitPass& p, QeCodeTag* t) {
  if (!Has(t, 8) || !p.e->IsKindOf(&QeAnmElem::classQeAnmElem) || !p.e->model) return;
  auto* e = static_cast<QeAnmElem*>(p.e);
  const int shapes = QeAnmShape(e->model).ShapeNum();
  if (shapes <= 0) return;  // no shape to run through
  float time = static_cast<float>(e->life) / static_cast<float>(shapes);
  const int data = le::loadS16(t->bytes() + 4);
  if (data != 0 && data != -1) time /= static_cast<float>(data + 1);
  e->interval_time = time;
  e->interval_wait = time;
}

// ---- InitLife --------------------------------------------------------------------------------

// The tag's life plus its random part (one draw when that is not 0).
s32 LifeOf(const QeCodeTag* t) {
  s32 life = le::loadS16(t->bytes() + init_life::kLife);
  if (const s16 r = le::loadS16(t->bytes() + init_life::kLifeR)) life += uirand(r);
  return life;
}

// The tag's position, given in camera space with on_attach_screen.
VECTOR BirthPosition(const QeCodeTag* t, u32 status) {
  VECTOR pos = {F(t, init_life::kPos), F(t, init_life::kPos + 4), F(t, init_life::kPos + 8), 1.0f};
  if (status & elem_status::on_attach_screen) sceVu0ApplyMatrix(pos.data(), qedb.camera_inv.mat, pos.data());
  return pos;
}

// Makes the sound element of a sound model (the init pass's sound side), with InitLife's
// work area, position and life; null when none can be made.
QeSoundElem* MakeSoundElement(QeInitPass& p, QeCodeTag* t, QeResource* model, u32 status, u32 work) {
  if (!model->IsKindOf(&QeSepRes::classQeSepRes)) return nullptr;
  const s32 frames = LifeOf(t);
  const VECTOR pos = BirthPosition(t, status);
  QeSoundElem* s = QeMakeSoundElem(p.gen, static_cast<QeSepRes*>(model), work, pos.data(), frames);
  if (!s) return nullptr;
  p.w = QeSoundElemWork(s);
  p.work_bytes = work;
  p.b = pos;
  ++p.gen->generated_num;
  return s;
}

// The element's own reference block in its block's last 96 bytes: the generator's reference
// matrix, else (with a parent) the unit matrix, and the generator's fit scales. Neither: no
// block.
void SetOwnReference(QeInitPass& p) {
  QeElem* e = p.e;
  QeGenerater* g = p.gen;
  if (!g->ref_mtx && !p.parent) return;
  u8* block = reinterpret_cast<u8*>(e) + e->GetSize() - QeElem::kRefBlockBytes;
  sceVu0FMATRIX m;
  if (g->ref_mtx) {
    std::memcpy(m, g->ref_mtx, sizeof m);
  } else {
    sceVu0UnitMatrix(m);
  }
  std::memcpy(block, m, sizeof m);
  const float pos_scale[4] = {g->fit_pos_scale[0], g->fit_pos_scale[1], g->fit_pos_scale[2], 1.0f};
  const float model_scale[4] = {g->fit_model_scale[0], g->fit_model_scale[1], g->fit_model_scale[2], 1.0f};
  std::memcpy(block + 64, pos_scale, 16);
  std::memcpy(block + 80, model_scale, 16);
  e->ref_mtx = block;
}

void Life(QeInitPass& p, QeCodeTag* t) {
  QeGenerater* g = p.gen;
  if (!Has(t, init_life::kTagBytes)) {
    p.stop = true;
    return;
  }
  if (g->IsNever() && g->is_active()) g->Unlink();  // a never-ending generator makes its element and rests
  const u32 st = t->u32At(init_life::kStatus / 4);
  const bool own_ref = st & elem_status::self_ref_matrix;
  const u32 work = t->bytes()[init_life::kSize];
  QeElemCore::extend_mem_size = work + (own_ref ? QeElem::kRefBlockBytes : 0);
  QeResource* model = g->GetModel();
  if (model && model->GetType() == QeResource::Sep) {
    QeElemCore::extend_mem_size = 0;  // the sound element sizes its own block
    p.sound = MakeSoundElement(p, t, model, st, work);
    if (!p.sound) p.stop = true;
    return;
  }
  QeElem* e = QeMakeElemOfKind(g, model, st, p.parent);  // resets the extension
  if (!e) {
    p.stop = true;
    return;
  }
  p.e = e;
  e->work_size = work;
  p.w = e->GetWork();
  p.work_bytes = work;
  // The work slots start cleared: a slot read before a code wrote it holds 0, not old heap.
  std::memset(p.w, 0, work);
  if (own_ref) SetOwnReference(p);
  e->status = st;
  if ((st & elem_status::cam_trans_disable) && (st & elem_status::cam_rot_disable)) {
    e->QeSortElem::Unlink();  // it lives in screen space
    e->Link2();
  }
  e->life = LifeOf(t);
  e->org_life = e->life;
  e->model = model;
  e->pos = BirthPosition(t, st);
  p.b = e->pos;
  ++g->generated_num;
}

void Finish(QeInitPass& p) {
  QeElem* e = p.e;
  if (QeElem* parent = p.parent) {
    e->depth = parent->depth;
    e->alpha_clip = parent->alpha_clip;
    e->QeSortElem::Unlink();
    parent->Link(e);  // drawn next to its parent
    e->CalcMatrix();
  } else if ((e->status & elem_status::cam_trans_disable) && (e->status & elem_status::cam_rot_disable)) {
    e->CalcMatrix();
    e->CalcTrans();
    e->SortOnScreen();
  } else {
    e->CalcMatrix();
  }
}

}  // namespace

QeElem* QeGenerater::ElemGenerate(QeElem* parent) {
  QeInitPass p;
  p.gen = this;
  p.owner = this;
  p.parent = parent;
  const QeElemCodeTables& codes = QeElemCodes();
  int hops = 0;
  QeCodeTag* t = init_tag();
  while (t) {
    const u32 c = t->code();
    if (c == InitLife) {
      if (!p.e && !p.sound) Life(p, t);  // one element a pass
    } else if (c < GeneraterInitCodeMax && codes.init[c] && (p.e || (p.sound && IsSoundCode(c)))) {
      codes.init[c](p, t);  // codes before InitLife have no element to work on
    }
    if (p.stop) break;
    if (p.jump) {
      QeCodeTag* to = p.jump;
      QeGenerater* owner = p.jump_owner;
      p.jump = nullptr;
      p.jump_owner = nullptr;
      // A junction chain in the data can be a cycle: the pass ends after so many hops.
      if (!owner || ++hops > kMaxJunctionHops) break;
      p.owner = owner;
      t = to;
      continue;
    }
    t = p.owner->NextTag(1, t);
  }
  if (!p.e) return nullptr;
  Finish(p);
  return p.e;
}

void QeFillInitCodes(QeElemCodeTables& t) {
  QeInitStep* s = t.init;
  s[kPosV_W] = PosV_W;
  s[kPosRV_W] = AddRandomVec;
  s[kBallRange] = BallRange;
  s[kBallRangeDX] = BallRangeDX;
  s[kBallRangeDX2] = BallRangeDX2;
  s[kExplodePosV_W] = ExplodePosV_W;
  s[kExplodeR] = ExplodeR;
  s[kVertexPos] = VertexPos;
  s[kOrderVertexPos] = OrderVertexPos;
  s[kReverseMove] = ReverseMove;
  s[kFitGround] = FitGround;
  s[kZOffset] = ZOffset;
  s[kZOffsetFit] = ZOffsetFit;
  s[kRot] = Rot;
  s[kRotR] = RotR;
  s[kRotV_W] = SetVecSlot;
  s[kRotRV_W] = AddRandomVec;
  s[kCycleRot] = CycleRot;
  s[kScale] = Scale;
  s[kScaleR] = ScaleR;
  s[kScaleRA] = ScaleRA;
  s[kScaleV_W] = SetVecSlot;
  s[kScaleRV_W] = AddRandomVec;
  s[kScaleRVA] = ScaleRVA;
  s[kRgb] = Rgb;
  s[kRgbR] = RgbR;
  s[kRgbRA] = RgbRA;
  s[kRgbV_W] = RgbV_W;
  s[kRgbRV_W] = RgbRV_W;
  s[kAlphaMode] = AlphaMode;
  s[kShapeAnimate] = ShapeAnimate;
}
