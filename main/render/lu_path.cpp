/*
 * Validates path and water bodies when their resources open, then turns the file offsets in the
 * head into EE addresses by adding the body's own address, in place. The path accessors follow
 * those addresses, so distance queries and debug drawing depend on the open step having run first.
 * A refused body that is at least as long as its head gets zeroed table words instead, which the
 * path accessors read as zero entries. A four-slot position history and the installer that hooks
 * resource classes and map calls into the zone complete the code.
 */
#include "main/render/lu_path.h"

#include <cmath>

#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/gs_state.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vum.h"
#include "main/render/texture.h"
#include "main/zone/zone.h"

u8 RailPathDrawEnable = 0;
u8 SoundPathDrawEnable = 0;
u8 RailPathZBufferEnable = 1;
u8 SoundPathZBufferEnable = 1;

namespace {

u8* at(u32 a) { return ee::ptr<u8>(a); }

// Subtracts rather than adding off and bytes, so a huge bytes value cannot wrap the sum. With size
// 100 and off 96, 16 bytes fail because only 4 remain; off equal to size passes only for 0 bytes.
bool inside(u32 size, u64 off, u64 bytes) { return off <= size && bytes <= size - off; }

}  // namespace

// ---- Paths -----------------------------------------------------------------------------------

u32 LU_Path::NodeNum() const { return node_ptr() ? le::load32(at(node_ptr())) : 0; }
// A zero table address counts as an empty table, which keeps loops over a refused path from
// running at all.
u32 LU_Path::RailNum() const { return rail_ptr() ? le::load32(at(rail_ptr())) : 0; }

const NodeData* LU_Path::Node(u32 i) const {
  // The count sits in the first word of a 16-byte table head, and the records follow that head.
  return i < NodeNum() ? reinterpret_cast<const NodeData*>(at(node_ptr()) + 16 + NodeData::kBytes * i) : nullptr;
}

const RailData* LU_Path::Rail(u32 i) const {
  return i < RailNum() ? reinterpret_cast<const RailData*>(at(rail_ptr()) + 16 + RailData::kBytes * i) : nullptr;
}

// Treats the rail as a tube whose radius varies linearly between its nodes. vec receives the step
// from pos to the tube, and the result is its length, 0 inside. Example: nodes (0,0,0) radius 1
// and (10,0,0) radius 3 with pos (5,6,0) give s = -5, t = 0.5, r = 2; the axis is 6 away, so the
// result is 4 and vec is (0,-4,0).
float RailData::GetDirection(const NodeData* first, const NodeData* second, float* vec, const float* pos) const {
  const float A[3] = {first->pos(0), first->pos(1), first->pos(2)};
  const float B[3] = {second->pos(0), second->pos(1), second->pos(2)};
  float e[3] = {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
  const float L = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
  // e points from second to first, so s is 0 at first and -L at second; the clamps below keep the
  // nearest point between the nodes. For coinciding nodes s stays 0 and the nearest point is
  // first.
  float s = 0.0f;
  if (L > 0.0f) {
    for (float& c : e) c /= L;
    s = e[0] * (pos[0] - A[0]) + e[1] * (pos[1] - A[1]) + e[2] * (pos[2] - A[2]);
    if (s > 0.0f) s = 0.0f;
    if (s < -L) s = -L;
  }
  for (int k = 0; k < 3; ++k) vec[k] = A[k] + e[k] * s - pos[k];
  float d = std::sqrt(vec[0] * vec[0] + vec[1] * vec[1] + vec[2] * vec[2]);
  if (L > 0.0f) {
    const float t = -s / L;
    const float r = first->pos(3) * (1.0f - t) + second->pos(3) * t;
    // On the axis d is 0 and vec is already zero, so the division is skipped.
    if (d > 0.0f)
      for (int k = 0; k < 3; ++k) vec[k] /= d;
    // Inside the tube the distance becomes 0, which also scales vec to zero.
    d = d - r > 0.0f ? d - r : 0.0f;
    for (int k = 0; k < 3; ++k) vec[k] *= d;
  }
  return d;
}

// Keeps the nearest rail's vector. The comparison is strict, so the earliest rail wins a tie,
// including when pos lies inside several tubes. Without a usable rail the result is kFar and only
// vec[3] is written.
float LU_Path::GetDirection(float* vec, const float* pos) const {
  float best = kFar;
  for (u32 i = 0, n = RailNum(); i < n; ++i) {
    const RailData* r = Rail(i);
    const NodeData* a = Node(r->node0());
    const NodeData* b = Node(r->node1());
    if (!a || !b) continue;  // a rail naming a node past the table is skipped
    float v[4];
    const float d = r->GetDirection(a, b, v, pos);
    if (d < best) {
      best = d;
      vec[0] = v[0];
      vec[1] = v[1];
      vec[2] = v[2];
    }
  }
  vec[3] = 1.0f;
  return best;
}

// Outlines the rail with two lines, offset horizontally to either side by the radius at each end.
// A rail from (0,0,0) to (0,0,10) has side (-1,0,0), so its edges run at x = -radius and x =
// +radius. A vertical rail has no horizontal direction: side stays zero and both lines fall on the
// axis.
void RailData::Draw(const NodeData* first, const NodeData* second, float (*mat)[4], u32 col) const {
  const float A[3] = {first->pos(0), first->pos(1), first->pos(2)};
  const float B[3] = {second->pos(0), second->pos(1), second->pos(2)};
  const float d[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  // up x d with up = (0, -1, 0)
  float side[3] = {-d[2], 0.0f, d[0]};
  const float len = std::sqrt(side[0] * side[0] + side[2] * side[2]);
  if (len > 0.0f) {
    side[0] /= len;
    side[2] /= len;
  }
  const float r0 = first->pos(3), r1 = second->pos(3);
  for (float sign : {1.0f, -1.0f}) {
    float a[4] = {A[0] + sign * side[0] * r0, A[1], A[2] + sign * side[2] * r0, 1.0f};
    float b[4] = {B[0] + sign * side[0] * r1, B[1], B[2] + sign * side[2] * r1, 1.0f};
    LU_DrawLine(mat, a, b, col);
  }
}

void LU_Path::Draw(u32 col) const {
  alignas(16) float m[4][4];
  // Shared by nodes and rails; each node multiplies in its own matrix, which scales the circle by
  // the radius and moves it to the node.
  sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat);
  for (u32 i = 0, n = NodeNum(); i < n; ++i) {
    const NodeData* node = Node(i);
    alignas(16) float local[4][4], c[4][4];
    sceVu0UnitMatrix(local);
    local[0][0] = local[1][1] = local[2][2] = node->pos(3);
    alignas(16) const float t[4] = {node->pos(0), node->pos(1), node->pos(2), 0.0f};
    sceVu0TransMatrix(local, local, t);
    sceVu0MulMatrix(c, m, local);
    LU_DrawCircle(c, col);
  }
  for (u32 i = 0, n = RailNum(); i < n; ++i) {
    const RailData* r = Rail(i);
    const NodeData* a = Node(r->node0());
    const NodeData* b = Node(r->node1());
    if (a && b) r->Draw(a, b, m, col);
  }
}

// Expects offsets relative to the body, so it has to run before openPath adds the base.
const char* LU_PathCheck(const u8* body, u32 size) {
  if (!body || size < LU_Path::kHeadBytes) return "head cut short";
  const u32 nodes = le::load32(body + 16), rails = le::load32(body + 20);
  // The first test must pass before the count is read from the table head. Sums and products are
  // 64-bit: a count of 0x08000000 times 32 bytes would wrap to 0 in 32 bits and pass.
  if (!inside(size, nodes, 16) || !inside(size, nodes + 16ull, NodeData::kBytes * u64{le::load32(body + nodes)}))
    return "node table past the end";
  if (!inside(size, rails, 16) || !inside(size, rails + 16ull, RailData::kBytes * u64{le::load32(body + rails)}))
    return "rail table past the end";
  if (le::load32(body + 24) > size || le::load32(body + 28) > size) return "group table past the end";
  return nullptr;
}

namespace {

void openPath(QeResource* r, const char* kind) {
  auto* body = static_cast<u8*>(r->GetData());
  if (const char* why = LU_PathCheck(body, r->GetDataSize())) {
    ErrPrintf("%s [%s]: refused: %s\n", kind, r->GetNameStr(), why);
    // The words are cleared only when the head fits, since a shorter body has no room for them.
    if (r->GetDataSize() >= LU_Path::kHeadBytes)
      for (u32 off = 16; off < 32; off += 4) le::store32(body + off, 0);  // no nodes, no rails
    return;
  }
  // Adding the base in place means this step must happen once per loaded body.
  const u32 base = ee::addr(body);
  for (u32 off = 16; off < 32; off += 4) le::store32(body + off, le::load32(body + off) + base);
}

// Draws with the depth test chosen by `zbuffer`, then puts the usual test back.
template <class Fn>
void withDepthTest(u8 zbuffer, Fn&& draw) {
  SetGsReg(zbuffer ? 0x50000 : 0x40000, lu_reg::TEST_1);
  draw();
  SetGsReg(0x50000, lu_reg::TEST_1);
}

}  // namespace

// Checks both the type and the runtime class before treating the data as a path. A refused
// resource with a cleared head still yields a path, one with no nodes or rails.
LU_Path* LU_PathOf(QeResource* r) {
  if (!r || (r->GetType() != QeResource::Rab && r->GetType() != QeResource::Sph)) return nullptr;
  if (!r->IsKindOf(&QeRabRes::classQeRabRes) && !r->IsKindOf(&QeSphRes::classQeSphRes)) return nullptr;
  return static_cast<LU_Path*>(r->GetData());
}

const QeRuntimeClass QeRabRes::classQeRabRes = {"QeRabRes", sizeof(QeRabRes), &QeResource::classQeResource};
const QeRuntimeClass* QeRabRes::GetRuntimeClass() const { return &classQeRabRes; }
const QeRuntimeClass QeSphRes::classQeSphRes = {"QeSphRes", sizeof(QeSphRes), &QeResource::classQeResource};
const QeRuntimeClass* QeSphRes::GetRuntimeClass() const { return &classQeSphRes; }
void QeRabRes::Open() { openPath(this, "QeRabRes"); }
void QeSphRes::Open() { openPath(this, "QeSphRes"); }

void LU_DrawRailPath() {
  if (RailPathDrawEnable) {
    withDepthTest(RailPathZBufferEnable, [] {
      // Only the first Rab resource found is drawn, whereas the sound paths walk the whole Sph
      // chain.
      if (LU_Path* p = LU_PathOf(FindResource(QeResource::Rab, 0))) p->Draw(0xff80ff80u);
    });
  }
  // Runs whatever the rail switch says; the sound paths have their own.
  LU_DrawSoundPath();
}

void LU_DrawSoundPath() {
  if (!SoundPathDrawEnable) return;
  withDepthTest(SoundPathZBufferEnable, [] {
    for (QeResource* r = FindResource(QeResource::Sph, 0); r; r = FindResourceNext(r, QeResource::Sph, 0))
      if (LU_Path* p = LU_PathOf(r)) p->Draw(0xffff8080u);
  });
}

// ---- Water -----------------------------------------------------------------------------------

const char* LU_WaterCheck(const u8* body, u32 size) {
  if (!body || size < LU_Water::kBytes) return "head cut short";
  const s32 w = le::loadS16(body), h = le::loadS16(body + 2), gens = le::loadS16(body + 14);
  // Signs are checked before the unsigned product, where -2 by -3 would look like 6 valid cells.
  if (w < 0 || h < 0 || gens < 0) return "negative size";
  const u64 cells = static_cast<u64>(w) * static_cast<u64>(h);
  if (!inside(size, le::load32(body + 20), LU_Water::kGeneratorBytes * static_cast<u64>(gens))) return "generators past the end";
  // Heights and velocities take 2 bytes a cell, the mask 1.
  if (!inside(size, le::load32(body + 24), 2 * cells)) return "height buffer past the end";
  if (!inside(size, le::load32(body + 28), 2 * cells)) return "velocity buffer past the end";
  if (!inside(size, le::load32(body + 32), cells)) return "mask past the end";
  return nullptr;
}

const QeRuntimeClass QePswRes::classQePswRes = {"QePswRes", sizeof(QePswRes), &QeResource::classQeResource};
const QeRuntimeClass* QePswRes::GetRuntimeClass() const { return &classQePswRes; }

void QePswRes::Open() {
  auto* body = static_cast<u8*>(GetData());
  if (const char* why = LU_WaterCheck(body, GetDataSize())) {
    ErrPrintf("QePswRes [%s]: refused: %s\n", GetNameStr(), why);
    if (GetDataSize() >= LU_Water::kBytes)
      for (u32 off = 20; off < 36; off += 4) le::store32(body + off, 0);
    return;
  }
  const u32 base = ee::addr(body);
  for (u32 off = 20; off < 36; off += 4) le::store32(body + off, le::load32(body + off) + base);
  // Read after the offsets became addresses, because v_buff is used as an EE address. The
  // velocities start at zero while the heights stay as loaded.
  const LU_Water* w = Water();
  u8* v = at(w->v_buff());
  for (s32 i = 0, n = w->Width() * w->Height(); i < n; ++i) le::store16(v + 2 * i, 0);
}

// ---- Position history ------------------------------------------------------------------------

void ActorPosHistory::Add(const float* npos, int) {
  const float dx = npos[0] - pos[0][0], dy = npos[1] - pos[0][1], dz = npos[2] - pos[0][2];
  // Moves shorter than 0.1 from the newest entry are dropped, so the slots record distance
  // travelled rather than elapsed calls.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.1f) return;
  // Shifts from the oldest slot down, so each entry is copied before it is overwritten.
  for (int i = 3; i > 0; --i)
    for (int k = 0; k < 4; ++k) pos[i][k] = pos[i - 1][k];
  for (int k = 0; k < 4; ++k) pos[0][k] = npos[k];
  if (num < 4) ++num;
}

// Reads the last slot whatever num says, so it gives the initial zeros until four positions have
// been accepted.
void ActorPosHistory::GetOldestPos(float* npos) const {
  for (int k = 0; k < 4; ++k) npos[k] = pos[3][k];
}

// ---- The maker -------------------------------------------------------------------------------

void LU_WorldInstall() {
  QeRegisterResClass(QeResource::Vum, QeResMaker<QeVumRes, true>);
  QeRegisterResClass(QeResource::Bmd, QeResMaker<QeBmdRes>);
  QeRegisterResClass(QeResource::Mmd, QeResMaker<QeMmdRes>);
  QeRegisterResClass(QeResource::Mld, QeResMaker<QeMldRes>);
  QeRegisterResClass(QeResource::Rid, QeResMaker<QeRidRes>);
  QeRegisterResClass(QeResource::Rab, QeResMaker<QeRabRes>);
  QeRegisterResClass(QeResource::Sph, QeResMaker<QeSphRes>);
  QeRegisterResClass(QeResource::Psw, QeResMaker<QePswRes>);
  QeSefInstall();
  VmZoneMapHooks z;
  z.init_area = [](QeResource* r, QeResourceFile* file) {
    // The class check guards the cast: null or a resource of another class is ignored.
    if (r && r->IsKindOf(&QeMldRes::classQeMldRes)) static_cast<QeMldRes*>(r)->InitArea(file);
  };
  z.send_texture = QeSendAllTexture;
  z.has_indoor_pos = [](int n) {
    float pos[4];
    return GetIndoorPos(pos, n) != 0;
  };
  z.hide_indoor_parts = [](int n) { MapManager.HideIndoorParts(n); };
  z.clear_ent_task = LU_ClearEntTask;
  // Works on the master of the given resource, not the resource itself, and does nothing unless
  // that master is a QeVumRes.
  z.refind_texture = [](QeResource* r, QeResourceFile* dir) {
    QeResource* m = r ? r->GetMaster() : nullptr;
    if (m && m->IsKindOf(&QeVumRes::classQeVumRes)) static_cast<QeVumRes*>(m)->ReFindTexture(dir);
  };
  VmSetZoneMapHooks(z);
}
