// The skeleton actor on screen: its three boxes (standing; battle, riding and fishing; lying
// dead) from the skeleton resource, the size factors, view-volume and occlusion clipping, the
// targeting rectangle, the mouse hit test on its bones and the points of its name and target
// arrow. Model space: x front to back, y top to bottom (down), z left to right.
// docs/actors.md "Skeleton actor".
#include <cmath>

#include "console/vu0/vu0.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/skeleton_actor.h"
#include "main/render/db.h"
#include "main/render/lu_occlusion.h"
#include "main/render/name_plate.h"
#include "main/render/view_clip.h"

namespace {

// The size of the standard figure the factors are measured against.
constexpr float kStdWidth = 1.7f, kStdHeight = 1.9f, kStdDepth = 1.7f;

// The box in force for a game status: 0 standing, 1 battle/riding/fishing, 2 lying dead.
int boxIndex(s32 status) {
  if (status == G_BTL_IDLE || status == G_NOR_PLOOVER || IsFishingStatus(status)) return 1;
  if (status == G_NOR_DEAD || status == G_BTL_DEAD) return 2;
  return 0;
}

// Minimum corner (back, top, right) and maximum corner (front, bottom, left) of a box.
void boxCorners(const PaBoundingBox& b, float* min, float* max) {
  min[0] = b.back, min[1] = b.top, min[2] = b.right, min[3] = 1.0f;
  max[0] = b.front, max[1] = b.bottom, max[2] = b.left, max[3] = 1.0f;
}

// The eight corners of the box (min, max).
void corners(const float* min, const float* max, float out[8][4]) {
  for (int i = 0; i < 8; ++i) {
    out[i][0] = (i & 1) ? max[0] : min[0];
    out[i][1] = (i & 4) ? max[1] : min[1];
    out[i][2] = (i & 2) ? max[2] : min[2];
    out[i][3] = 1.0f;
  }
}

// screen x camera (the camera applied first).
void screenCamera(float m[4][4]) { sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat); }

// p under m, then x, y and z divided by w (w kept).
void project(float out[4], const float m[4][4], const float p[4]) {
  alignas(16) float v[4] = {p[0], p[1], p[2], 1.0f};
  alignas(16) float q[4];
  sceVu0ApplyMatrix(q, m, v);
  const float w = q[3];
  out[0] = q[0] / w, out[1] = q[1] / w, out[2] = q[2] / w, out[3] = w;
}

float dist2(const float* cursor, const float* p) {
  const float dx = cursor[0] - p[0], dy = cursor[1] - p[1];
  return dx * dx + dy * dy;
}

}  // namespace

void TransBBX(float* wmin, float* wmax, float* min, float* max, float mat[4][4]) {
  alignas(16) float c[8][4];
  corners(min, max, c);
  for (int i = 0; i < 8; ++i) {
    alignas(16) float q[4];
    sceVu0ApplyMatrix(q, mat, c[i]);
    for (int k = 0; k < 3; ++k) {
      if (i == 0 || q[k] < wmin[k]) wmin[k] = q[k];
      if (i == 0 || q[k] > wmax[k]) wmax[k] = q[k];
    }
  }
  wmin[3] = wmax[3] = 1.0f;
}

// ---- Boxes and sizes -------------------------------------------------------------------------

// The box of table entry `i`; the box of zeros without a skeleton. Each caller keeps its own
// copy, which the next call of the same kind overwrites.
static PaBoundingBox* boxOf(PaObject* obj, int i, PaBoundingBox& store) {
  PaSKD* skd = obj ? obj->GetSkdp() : nullptr;
  store = skd ? skd->GetBoundingBoxTab(i) : PaBoundingBox{};
  return &store;
}

float* VmSkeletonActor::GetBoundingBox() {
  static PaBoundingBox current;
  return &boxOf(obj, boxIndex(GetGameStatus()), current)->top;
}

PaBoundingBox* VmSkeletonActor::GetNormalBoundingBox() {
  static PaBoundingBox normal;
  return boxOf(obj, 0, normal);
}

float VmSkeletonActor::GetWidthScale() {
  if (!obj || !obj->GetSkdp()) return 1.0f;
  const PaBoundingBox* b = GetNormalBoundingBox();
  return (b->left - b->right) * scale / kStdWidth;
}

float VmSkeletonActor::GetHeightScale() {
  if (!obj || !obj->GetSkdp()) return 1.0f;
  const PaBoundingBox* b = GetNormalBoundingBox();
  return (b->bottom - b->top) * scale / kStdHeight;
}

float VmSkeletonActor::GetDepthScale() {
  if (!obj || !obj->GetSkdp()) return 1.0f;
  const PaBoundingBox* b = GetNormalBoundingBox();
  return (b->front - b->back) * scale / kStdDepth;
}

// ---- Clipping --------------------------------------------------------------------------------

int VmSkeletonActor::ViewVolumeClip(float*) {
  if (!obj || !obj->GetSkdp()) return 0;
  if (atel_work && atel_work->NoClip) return 0;
  alignas(16) float min[4], max[4];
  boxCorners(*reinterpret_cast<PaBoundingBox*>(GetBoundingBox()), min, max);
  alignas(16) float world[4][4];
  obj->GetWorldMatrix(world);
  alignas(16) float wmin[4], wmax[4];
  TransBBX(wmin, wmax, min, max, world);
  if (!LU_ClipBBox(qedb.clip.mat, wmin, wmax)) return 1;
  if (atel_work && atel_work->OcclusionoffFlag) return 0;
  alignas(16) float sc[4][4], m[4][4];
  screenCamera(sc);
  sceVu0MulMatrix(m, sc, world);
  return LU_OcclusionCulling(m, min, max) ? 1 : 0;
}

void VmSkeletonActor::OcclusionClip() {
  if (!obj || !obj->GetSkdp() || clip_flag.is_hide()) return;
  alignas(16) float min[4], max[4];
  boxCorners(*reinterpret_cast<PaBoundingBox*>(GetBoundingBox()), min, max);
  alignas(16) float t[4][4];
  sceVu0UnitMatrix(t);
  t[3][0] = pos[0], t[3][1] = pos[1], t[3][2] = pos[2];
  alignas(16) float sc[4][4], m[4][4];
  screenCamera(sc);
  sceVu0MulMatrix(m, sc, t);
  if (LU_OcclusionCulling(m, min, max)) {
    clip_flag.set_is_clip(true);
    prev_hide_status = 1;
  }
}

// ---- Targeting and picking -------------------------------------------------------------------

int VmSkeletonActor::GetTargetableBBX(float* min, float* max, float mat[4][4]) {
  alignas(16) float bmin[4], bmax[4];
  boxCorners(*reinterpret_cast<PaBoundingBox*>(GetBoundingBox()), bmin, bmax);
  for (int k = 0; k < 3; ++k) bmin[k] *= 0.8f, bmax[k] *= 0.8f;
  alignas(16) float world[4][4], m[4][4];
  if (obj) {
    obj->GetWorldMatrix(world);
  } else {
    sceVu0UnitMatrix(world);
    world[3][0] = pos[0], world[3][1] = pos[1], world[3][2] = pos[2];
  }
  sceVu0MulMatrix(m, mat, world);
  alignas(16) float c[8][4];
  corners(bmin, bmax, c);
  for (int i = 0; i < 8; ++i) {
    alignas(16) float q[4];
    project(q, m, c[i]);
    for (int k = 0; k < 4; ++k) {
      if (i == 0 || q[k] < min[k]) min[k] = q[k];
      if (i == 0 || q[k] > max[k]) max[k] = q[k];
    }
  }
  return 1;
}

int VmSkeletonActor::CollisionMouseCursor(float* cursor, float& depth) {
  PaSKD* skd = obj ? obj->GetSkdp() : nullptr;
  if (!skd || alpha_base < 0.01f) return 0;
  alignas(16) float m[4][4];
  screenCamera(m);
  const int nbelem = skd->GetNbElem();
  if (nbelem < 3) {
    // Too few bones to aim at: a hit at the depth of the model's position, so the caller's
    // nearest-hit comparison sees a real depth.
    alignas(16) float p[4];
    project(p, m, obj->pos);
    depth = p[3];
    return 1;
  }
  depth = 1000000000.0f;
  int hit = 0;
  for (int e = nbelem - 1; e >= 2; --e) {
    if (!obj->elemActiveFlg || !(obj->elemActiveFlg[e] & 1)) continue;
    const int parent = skd->GetParentNo(e);
    if (parent < 0) continue;
    alignas(16) float pt[3][4];
    obj->GetTargetableElemPos(e, pt[0], m);
    obj->GetTargetableElemPos(parent, pt[1], m);
    const float dx = pt[0][0] - pt[1][0], dy = pt[0][1] - pt[1][1];
    const float r = 0.4f * std::sqrt(dx * dx + dy * dy);
    if (r < 0.01f) continue;
    for (int k = 0; k < 3; ++k) pt[2][k] = (pt[0][k] + pt[1][k]) * 0.5f;
    pt[2][3] = pt[0][3] + pt[1][3];
    for (const auto& p : pt) {
      if (dist2(cursor, p) < r * r && p[3] < depth) {
        depth = p[3];
        hit = 1;
      }
    }
  }
  if (hit) return 1;

  alignas(16) float dn[4] = {}, de[4] = {};
  GetElemLocal(EID_DAM_N, dn);
  GetElemLocal(EID_DAM_E, de);
  const float r0 = std::sqrt(dn[0] * dn[0] + dn[2] * dn[2]);
  const float r1 = std::sqrt(de[0] * de[0] + de[2] * de[2]);
  const float radius = 0.75f * std::fmin(r0, r1) + 0.25f * std::fmax(r0, r1);
  for (int eid : {static_cast<int>(EID_WAIST), static_cast<int>(EID_NECK)}) {
    alignas(16) float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GetElem(eid, p);
    p[3] = 1.0f;
    alignas(16) float c[4];
    sceVu0ApplyMatrix(c, qedb.camera.mat, p);
    c[0] += radius;
    c[3] = 1.0f;
    alignas(16) float sp[4], sc[4];
    project(sp, m, p);
    project(sc, qedb.screen.mat, c);
    const float sr = sc[0] - sp[0];
    if (dist2(cursor, sp) < sr * sr && sp[3] < depth) {
      depth = sp[3];
      hit = 1;
    }
  }
  return hit;
}

// ---- Name and arrow --------------------------------------------------------------------------

int VmSkeletonActor::GetNamePos(int* iv, float& scale_out, u32& col) {
  alignas(16) float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GetElem(EID_NAME, p);
  return NameCalc(p, iv, scale_out, col);
}

void VmSkeletonActor::OnDrawName() {
  if (GetTargetName() || IsPloover()) return;
  alignas(16) int iv[4] = {};
  float s = 1.0f;
  u32 col = 0;
  if (GetNamePos(iv, s, col))
    DrawName2(iv[0], iv[1], GetEnglishName(), s, iv[2], iv[3], col, 0x44, name_icon_col);
}

int VmSkeletonActor::GetArrowPos(float* fv, float& scale_out, u32& col) {
  alignas(16) float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  GetElem(EID_NAME, p);
  alignas(16) int iv[4] = {};
  const int r = NameCalc(p, iv, scale_out, col);
  qedb.Translate3Dto2D(fv[2], fv[3], iv[0] / 16, iv[1] / 16);
  col = 0x80808080u;
  return r;
}
