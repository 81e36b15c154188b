// The draw kinds of effect elements: each hands the element's matrices, colour word, alpha
// mode, status and depth offset to one drawing path of the renderer. The point light, the
// damage number and the disintegration also keep state of their own. docs/effects.md.
#include "main/effect/elem_kinds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/effect/elem_code.h"
#include "main/effect/scheduler.h"
#include "main/core/mcb.h"
#include "main/render/db.h"
#include "main/render/lens_flare.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_vum.h"
#include "main/render/name_plate.h"
#include "main/render/ring.h"
#include "main/render/shape_anm.h"

// Base must be the direct parent, because the record links to it by address and that link is the
// parent entry for class tests such as IsKindOf. QE_KIND_CLASS(QeVuAnmElem, QeAnmElem) yields
// {"QeVuAnmElem", its size, &QeAnmElem::classQeAnmElem}. Taking an address needs no finished
// object, so the order of the uses below is free.
#define QE_KIND_CLASS(Kind, Base)                                                    \
  const QeRuntimeClass Kind::class##Kind = {#Kind, sizeof(Kind), &Base::class##Base}; \
  const QeRuntimeClass* Kind::GetRuntimeClass() const { return &class##Kind; }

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
  // Red sits in the low byte and alpha in the top one. With alpha 128 and alpha_clip 0.5 the
  // product is 64, so the word begins with 0x40; the colour channels are not scaled. The mask
  // keeps the scaled alpha inside one byte before the shift.
  u32 a = rgb.a;
  if (alpha_clip != 1.0f) a = static_cast<u32>(static_cast<float>(rgb.a) * alpha_clip) & 0xFFu;
  return rgb.r | (static_cast<u32>(rgb.g) << 8) | (static_cast<u32>(rgb.b) << 16) | (a << 24);
}

// ---- Hooks -------------------------------------------------------------------------------------

namespace {
QeElemKindHooks g_kind_hooks;
}  // namespace

// The table is copied, so the caller's own may go out of scope afterwards. References handed out
// by the getter refer to the stored copy and see a later replacement.
void QeSetElemKindHooks(const QeElemKindHooks& hooks) { g_kind_hooks = hooks; }
const QeElemKindHooks& QeGetElemKindHooks() { return g_kind_hooks; }

// The hook is called without a test, so the table must be installed before the first skeleton
// element is made.
QeElem* QeMakeSkeletonElem(QeGenerater* gen) {
  return g_kind_hooks.make_skeleton_elem(gen);
}

float QeElemWrapAngle(float a) { return elem_code::WrapAngle(a); }

// ---- Shared pieces of the draws -------------------------------------------------------------

namespace {

// The element's screen matrix (local to view).
struct ScreenMatrix {
  // The sceVu0 routines move whole 16-byte quadwords, hence the alignment of this and the other
  // matrices here.
  alignas(16) float m[4][4];
  explicit ScreenMatrix(QeElem* e) { e->GetScreenMatrix(m); }
};

// screen × m: local to screen before the division by w.
struct ProjectedMatrix {
  alignas(16) float m[4][4];
  explicit ProjectedMatrix(QeElem* e) {
    // Multiplication order matters: the screen matrix stands on the left, so a point goes through
    // the element's local-to-view matrix first and the projection second.
    ScreenMatrix s(e);
    sceVu0MulMatrix(m, qedb.screen.mat, s.m);
  }
};

// The particle clouds are computed from the element's age (16-bit, as the vector unit takes it).
void SetParticleAge(QeElem* e, VuParticleInfo& info) { info.t = static_cast<s16>(e->org_life - e->life); }

// The model as an opened sprite animation, or null.
QeResource* AnmModel(QeResource* m) {
  // The class test follows the type tag because callers wrap the result in QeAnmShape without
  // looking again. The null test comes first so that an element with no model falls through to
  // null.
  return m && m->GetType() == QeResource::Anm && m->IsKindOf(&QeAnmRes::classQeAnmRes) ? m : nullptr;
}

// The mesh of a mesh kind: the model's master resource's, null when that is no opened mesh.
LU_Vum* VumOf(QeResource* model) { return model ? LU_MeshOf(model) : nullptr; }

// The morph mesh of a morph kind: the model's own.
LU_Mmd* MmdOf(QeResource* model) {
  // The class must be confirmed before the static_cast below, which checks nothing itself.
  if (!model || model->GetType() != QeResource::Mmd || !model->IsKindOf(&QeMmdRes::classQeMmdRes)) return nullptr;
  LU_Mmd* m = static_cast<QeMmdRes*>(model)->Mmd();
  // A morph mesh whose memory is not mapped counts as absent, so the draws need just one null
  // test.
  return m->mem_mapping() ? m : nullptr;
}

}  // namespace

// ---- Sprites ---------------------------------------------------------------------------------

int QeNullProgElem::OnMove() { return NoDrawOnMove(); }

void QeAnmElem::OnDraw() {
  QeResource* res = AnmModel(model);
  if (!res) return;
  ProjectedMatrix pm(this);
  // Draw takes no matrix argument; the matrix is set through ShapeAnm beforehand, so this call has
  // to come first.
  ShapeAnm::SetMatrix(pm.m);
  QeAnmShape(res).Draw(shape_index, GetRgbInt(), alpha_mode, GetZOffset());
}

int QeVuAnmElem::OnMove() { return VuOnMove(); }

void QeVuAnmElem::OnDraw() {
  // Particles hold no stepped state here: their age is derived anew at each draw. With org_life 60
  // and life 45 the cloud is drawn at age 15.
  SetParticleAge(this, info);
  QeResource* res = AnmModel(model);
  if (!res) return;
  // Unlike the single sprite, the cloud receives the local and reference matrices separately
  // instead of one projected matrix.
  QeAnmShape(res).DrawVuParticle(status, local_mtx.mat, GetRefMatrix(), info, shape_index, GetRgbInt(), alpha_mode,
                                 GetZOffset());
}

// ---- Meshes ----------------------------------------------------------------------------------

int QeVumElem::OnMove() { return VumOnMove(); }

void QeVumElem::OnDraw() {
  LU_Vum* vum = VumOf(model);
  if (!vum) return;
  // Mesh draws take the local-to-view matrix, without the projection that the sprite and ring
  // draws multiply in.
  ScreenMatrix s(this);
  vum->EffectDraw(s.m, GetRgbInt(), s_ofs, t_ofs, alpha_mode, GetZOffset(), status, animate_tex, local_mtx.mat,
                  area_id, point_light_id);
}

// Position distance plus the model's size turned and scaled as the element is; no test for an
// element behind the camera (a large mesh may reach in front of it).
float QeVumElem::GetCameraDistance() {
  LU_Vum* vum = VumOf(model);
  const float size = vum ? vum->GetModelSize() : 0.0f;
  // w is 0, so the matrix turns and scales the vector but adds no translation. Size 2 under a
  // scale of 3 gives length 6; with the position 10 away the result is 16. The size is laid along
  // x, so scaling of the other local axes does not enter. Without a mesh the size is 0 and the
  // position distance alone remains.
  sceVu0FVECTOR v = {size, 0.0f, 0.0f, 0.0f};
  sceVu0ApplyMatrix(v, local_mtx.mat, v);
  return QeLength(trans_pos.data()) + QeLength(v);
}

void QeSpecularVumElem::OnDraw() {
  LU_Vum* vum = VumOf(model);
  if (!vum) return;
  // The ordinary mesh goes down first, and the highlight is a second pass over the same mesh.
  QeVumElem::OnDraw();
  sceVu0FVECTOR dir = {1.0f, 0.0f, 0.0f, 1.0f};
  // Stays null unless the element has a light rotation of its own, and the null is passed on to
  // SpecularDraw. Otherwise it points at dir, a local that outlives the call.
  const float* light = nullptr;
  if (on_light_rot) {
    alignas(16) float unit[4][4], r[4][4];
    sceVu0UnitMatrix(unit);
    sceVu0RotMatrix(r, unit, light_rot.data());
    // The camera rotation stands on the left, so it turns the light direction after light_rot has.
    // With light_rot all zero and no camera rotation the direction stays (1, 0, 0).
    if (on_camera_rot) sceVu0MulMatrix(r, qedb.camera_rot.mat, r);
    sceVu0ApplyMatrix(dir, r, dir);
    light = dir;
  }
  vum->SpecularDraw(specular_texture, specular_color, light, on_clip, 0.0f, 0.0f);
}

void QeDistVumElem::OnDraw() {
  LU_Vum* vum = VumOf(model);
  if (!vum) return;
  ScreenMatrix s(this);
  // Takes the distortion strength where the plain draw takes texture animation, the local matrix
  // and the light ids.
  vum->DistortionDraw(s.m, GetRgbInt(), s_ofs, t_ofs, alpha_mode, GetZOffset(), status, amount);
}

void QeLightMapVumElem::OnDraw() {
  LU_Vum* vum = VumOf(model);
  if (!vum) return;
  ScreenMatrix s(this);
  vum->LightMapDraw(s.m, GetRgbInt(), s_ofs, t_ofs, alpha_mode, GetZOffset(), status, dest_alpha);
}

namespace {
// The morph draws' first vector: texture scroll, depth offset, the fifth weight.
struct MmdParams {
  alignas(16) float v[4];
  // The morph draws have no depth argument; the offset travels in the third slot. blend is also
  // passed whole, and index 4 means it must hold at least five weights.
  MmdParams(QeMmdElem* e) : v{e->s_ofs, e->t_ofs, e->GetZOffset(), e->blend[4]} {}
};
}  // namespace

void QeMmdElem::OnDraw() {
  LU_Mmd* mmd = MmdOf(model);
  if (!mmd) return;
  ScreenMatrix s(this);
  MmdParams p(this);
  mmd->EffectDraw(s.m, p.v, blend, GetRgbInt(), alpha_mode, status, area_id, point_light_id);
}

void QeDistMmdElem::OnDraw() {
  LU_Mmd* mmd = MmdOf(model);
  if (!mmd) return;
  ScreenMatrix s(this);
  MmdParams p(this);
  mmd->DistortionDraw(s.m, p.v, blend, GetRgbInt(), alpha_mode, status, amount);
}

void QeLightMapMmdElem::OnDraw() {
  LU_Mmd* mmd = MmdOf(model);
  if (!mmd) return;
  ScreenMatrix s(this);
  MmdParams p(this);
  mmd->LightMapDraw(s.m, p.v, blend, GetRgbInt(), alpha_mode, status, dest_alpha);
}

// ---- Distortion sprites, rings, flares, lines ---------------------------------------------------

void QeDistProgElem::OnDraw() {
  ProjectedMatrix pm(this);
  // No model is involved, so there is nothing to look up and no early exit.
  LU_DrawDistParticle(pm.m, GetRgbInt(), amount, GetZOffset());
}

int QeVuDistProgElem::OnMove() { return VuOnMove(); }

void QeVuDistProgElem::OnDraw() {
  SetParticleAge(this, info);
  LU_DrawVuDistortionParticle(status, local_mtx.mat, GetRefMatrix(), info, GetRgbInt(), amount, GetZOffset());
}

void QeRingProgElem::OnDraw() {
  ProjectedMatrix pm(this);
  // The ring's colours are handed over as plain ints with the same bits, while the element's
  // colour word goes separately.
  LU_DrawRing(pm.m, div_num, divr_num, r, reinterpret_cast<int*>(col), GetRgbInt(), alpha_mode, GetZOffset());
}

void QeDistRingElem::OnDraw() {
  ProjectedMatrix pm(this);
  LU_DrawDistortionRing(pm.m, div_num, divr_num, r, reinterpret_cast<int*>(col), GetRgbInt(), alpha_mode,
                        GetZOffset(), amount);
}

void QeLfdElem::OnDraw() {
  if (!model || model->GetType() != QeResource::Lfd || !model->IsKindOf(&QeLfdRes::classQeLfdRes)) return;
  sceVu0FVECTOR p;
  // Work on a copy: the transform below writes in place, and applied to pos itself it would
  // accumulate from draw to draw. Without a reference matrix the position is used as it stands.
  std::memcpy(p, pos.data(), sizeof p);
  float (*r)[4] = GetRefMatrix();
  if (r) sceVu0ApplyMatrix(p, r, p);
  // The screen tint fades with the clip factor: a rate of 0.8 at alpha_clip 0.5 gives 0.4. A tint
  // colour of 0 means unset and becomes neutral grey.
  static_cast<QeLfdRes*>(model)->Flare().Draw3D(p, size, screen_coloring_rate * alpha_clip, GetRgbInt(),
                                                sc_rgb ? sc_rgb : 0x80808080u);
}

int QeVuLineProgElem::OnMove() { return VuOnMove(); }

void QeVuLineProgElem::OnDraw() {
  SetParticleAge(this, info);
  LU_DrawVuLineParticle(status, local_mtx.mat, GetRefMatrix(), info, col0, col1, alpha_mode, GetZOffset(),
                        line_length, GetRgbInt());
}

// ---- Point light ----------------------------------------------------------------------------

namespace {

// The registered maps, as the renderer's light look-ups walk them.
template <class F>
void ForEachMap(F f) {
  // The count is capped at the table's capacity so the walk cannot run past the array; empty slots
  // are skipped.
  const int n = MapManager.map_num < LU_MapManager::kMaxRegistered ? MapManager.map_num : LU_MapManager::kMaxRegistered;
  for (int i = 0; i < n; ++i)
    if (MapManager.map[i]) f(MapManager.map[i]);
}

}  // namespace

QePointLightProgElem::QePointLightProgElem(QeGenerater* gen, u32 id, u32 /*area_id*/)
    : QeElem(gen), effect_id(id) {
  // The id is text packed with its first character in the low byte, so 'c' reads as 0x63. The
  // second test masks off the fourth character: 0x316C6762 still matches and sets bit 2. The two
  // tests exclude each other, since one id cannot begin with both letters.
  const char c0 = static_cast<char>(id & 0xFF);
  if (c0 == 'c' || c0 == 'C') flag |= 1;
  if ((id & 0xFFFFFFu) == 0x6C6762u) flag |= 2;  // "bgl"
  light.flag = static_cast<u32>(flag);
  // Id 0 names no light (and would read as "clear" to the maps' slot writer).
  if (effect_id != 0) {
    const u32 self = ee::addr(&light);
    // The maps receive the address of a member, so the element must stay where it is in memory
    // until its destructor withdraws it.
    ForEachMap([&](LU_MapLocation* m) { m->SetLightPtr(effect_id, self); });
  }
}

QePointLightProgElem::~QePointLightProgElem() {
  // Clearing goes by address, with id 0 as the "clear" value. Without it the maps would keep
  // pointing into a destroyed element.
  const u32 self = ee::addr(&light);
  ForEachMap([&](LU_MapLocation* m) { m->SetLightPtr(0, self); });
}

int QePointLightProgElem::OnMove() {
  // When the tag step reports nonzero, the move ends here and the published light keeps its
  // previous values.
  if (ExecTag()) return 1;
  // Clipping dims the light as it fades other elements: power 2, ratio 0.5 and alpha_clip 0.5 give
  // 0.5.
  cliped_power = power * power_ratio * alpha_clip;
  CalcTrans();
  // What the map renderer reads through the registered slot.
  GetWorldPos(light.pos);
  light.rgb[0] = rgb.r, light.rgb[1] = rgb.g, light.rgb[2] = rgb.b;
  light.range = range;
  light.range_ratio = range_ratio;
  light.cliped_power = cliped_power;
  light.flag = static_cast<u32>(flag);
  return 0;
}

// A plain length with no regard to direction, so a light behind the camera gets a distance like
// one in front.
float QePointLightProgElem::GetCameraDistance() { return QeLength(trans_pos.data()); }

// ---- Damage number -------------------------------------------------------------------------

namespace {
constexpr u32 kMissScheduleId = 0x7673696Du;  // "misv"
constexpr u32 kNeutralColor = 0x80808080u;
}  // namespace

QeDamValueProgElem::QeDamValueProgElem(QeGenerater* gen) : QeElem(gen) {
  // Stays empty when the builder is not a scheduler task and the sample below does not apply.
  str[0] = '\0';
  QeObject* b = gen ? gen->builder : nullptr;
  if (b && b->IsKindOf(&QeSchedulerTask::classQeSchedulerTask)) {
    // The class test above makes this downcast valid. Text and colour are taken once, here, so
    // later changes to the task do not reach this element.
    auto* task = static_cast<QeSchedulerTask*>(static_cast<QeTask*>(b));
    if (task->document && task->document->GetId() == kMissScheduleId) {
      std::snprintf(str, sizeof str, "miss!");
    } else {
      std::snprintf(str, sizeof str, "%d", task->dam_value);
    }
    str_color = task->dam_value_color;
  }
  // Off line the number is a fixed sample.
  if (!(is_playing && is_netconnected)) {
    // Comes after the task was read, so it replaces a number, a miss text and their colour alike.
    std::snprintf(str, sizeof str, "68");
    str_color = kNeutralColor;
  }
}

u32 QeDamValueProgElem::DrawColor() const {
  const u32 c = GetRgbInt();
  // Alpha is left out of the comparison so that a fading number keeps its colour. An element word
  // of 0x40808080 with str_color 0x800000FF gives 0x400000FF; any other element colour wins
  // unchanged over str_color.
  if ((c & 0xFFFFFFu) != (kNeutralColor & 0xFFFFFFu)) return c;
  return (c & 0xFF000000u) | (str_color & 0xFFFFFFu);
}

void QeDamValueProgElem::OnDraw() {
  VmAttachActor* target = document ? document->GetTarget() : nullptr;
  if (!target) return;
  sceVu0FVECTOR w;
  GetWorldPos(w);
  int scr[4] = {};
  float scale = 0.0f;
  u32 name_col = 0;
  // The target works out screen position and scale; when it reports false, nothing is drawn.
  if (!target->NameCalc(w, scr, scale, name_col)) return;
  // The offset is added as a float and the sum then truncated: depth 1000 with offset -2.5 becomes
  // 997.
  const int dz = static_cast<int>(static_cast<float>(scr[2]) + GetZOffset());
  DrawName3(local_mtx, scr[0], scr[1], str, scale, dz, DrawColor(), static_cast<int>(static_cast<u32>(alpha_mode)));
}

// ---- Disintegration --------------------------------------------------------------------------

QeDisgregaterProgElem::QeDisgregaterProgElem(QeGenerater* gen, VmAttachActor* actor) : QeElem(gen) {
  // The element owns the list from here on and frees it in its destructor. Without an actor
  // tri_list is not assigned here.
  if (actor) tri_list = actor->GetDisintegratedTriList();
}

QeDisgregaterProgElem::~QeDisgregaterProgElem() {
  if (tri_list) QeFreeMem(tri_list);
  tri_list = nullptr;
}

int QeDisgregaterProgElem::OnMove() { return VuOnMove(); }

void QeDisgregaterProgElem::OnDraw() {
  SetParticleAge(this, info);
  const u32 c = GetRgbInt();
  const float z = GetZOffset();
  if (tri_list) {
    // Only the actors know the list's layout.
    LU_TriParticleList tris;
    // The hook fills tris from the raw list, and the draw depends on its success. It is called
    // untested, so the hooks must be installed before this point.
    if (QeGetElemKindHooks().tri_particles(tri_list, &tris))
      LU_DrawVuTriParticle(status, local_mtx.mat, GetRefMatrix(), info, c, &tris, alpha_mode, z);
    // Leaves even when the hook declined: the sprite cloud below stands in for a missing list, not
    // for one that could not be read.
    return;
  }
  QeResource* res = AnmModel(FindResource(QeResource::Anm, kFallbackAnmId));
  if (!res) return;
  QeAnmShape(res).DrawVuParticle(status, local_mtx.mat, GetRefMatrix(), info, 0, c, alpha_mode, z);
}
