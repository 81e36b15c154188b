// Character moves: the sub-steps of a move, the sweep frame of one step, the candidate sources
// (map chips and parts of the 3 x 3 cells around the character in every loaded map, region
// boxes, the room's furniture) and the ground status left for the collision actor.
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/hooks.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/lu_vum.h"

namespace {

LU_CollisionHooks g_hooks;

// A slot still at its default (lu_collision.h) was never installed.
const char* collisionHooksGap() {
  // A freshly built table holds the default answers, so comparing each slot with it finds the ones
  // nobody has set.
  const LU_CollisionHooks start;
  return QeFirstEmptySlot({{"room_furniture", g_hooks.room_furniture != start.room_furniture},
                           {"room_furniture_line", g_hooks.room_furniture_line != start.room_furniture_line},
                           {"control_actor", g_hooks.control_actor != start.control_actor},
                           {"debug_switch", g_hooks.debug_switch != start.debug_switch},
                           {"debug_window_free", g_hooks.debug_window_free != start.debug_window_free},
                           {"room_furniture_draw", g_hooks.room_furniture_draw != start.room_furniture_draw}});
}
// The constant exists for its initializer, which registers the check during static initialization;
// nothing here reads the value.
[[maybe_unused]] const bool g_collisionHooksListed = QeRegisterHookTable("LU_CollisionHooks", collisionHooksGap);

// The placement matrix of the chip being sent.
MATRIX g_chip_world;

// A move longer than this many sub-steps of 0.7 is cut into this many (a far target, or one
// that is not a number, would otherwise keep the loop going for ever).
constexpr int kMaxSubSteps = 1000;

// out = M x W (W first), in the unit's order; the placements and frames are finite.
void mulMatrix(float out[4][4], const float M[4][4], const float W[4][4]) {
  // Each row of W is carried through M, so row 3, W's translation, ends up as the placed origin
  // seen in M's space. The result is written while both inputs are still being read, so out must
  // be neither of them.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) out[i][k] = W[i][0] * M[0][k] + W[i][1] * M[1][k] + W[i][2] * M[2][k] + W[i][3] * M[3][k];
}

// A nonzero coarse answer drops the group before any product is formed. Otherwise C carries mesh
// coordinates straight into the sweep frame, and the stream handed on begins after the group head.
void sendGroup(u8* g, const float W[4][4], const float* A, const float M[4][4], const float* E, float scale,
               int mirrored, int wpv, int extra) {
  if (CollisionDetectGroup(g, W, M, E, scale) != 0) return;
  alignas(16) float C[4][4];
  mulMatrix(C, M, W);
  CollisionDetect(g + kGroupHeadBytes, W, A, C, E, mirrored, wpv, extra);
}

// The kind word sits 48 bytes into the group. A kind of 9 is counted in bad_kinds and then
// skipped, because LU_KindCollides answers 0 above 7.
void sendDrawGroups(LU_Vum* mesh, int dir, const float W[4][4], const float* A, const float M[4][4], const float* E,
                    float scale, int mirrored, int wpv, int extra) {
  for (u32 i = 0, n = mesh->GroupNum(dir); i < n; ++i) {
    u8* g = mesh->GroupBlock(dir, i);
    if (!g) continue;
    const u32 kind = le::load32(g + 48);
    if (kind > 7) ++lu_col_stats.bad_kinds;
    if (!LU_KindCollides(kind)) continue;
    sendGroup(g, W, A, M, E, scale, mirrored, wpv, extra);
  }
}

}  // namespace

void LU_SetCollisionHooks(const LU_CollisionHooks& hooks) { g_hooks = hooks; }

int LU_CollisionCell(float v, s32 grid) {
  // A zero grid makes q infinite or NaN. The negated range test below catches both, since NaN
  // fails every comparison.
  const float q = v / static_cast<float>(grid);
  // Far beyond every map's cells, and far enough from the integer limits that the callers'
  // walks over the cells around it cannot overflow: a coordinate that is no number (a server
  // may send one) or a huge one lands there and meets nothing.
  if (!(q > -kLU_CollisionCellLimit && q < kLU_CollisionCellLimit)) return kLU_CollisionCellLimit;
  // Truncation alone would put -0.5 and 0.5 both in cell 0, so negative quotients step down once:
  // v = -5 on a grid of 10 gives q = -0.5, then 0, then cell -1, while v = 25 gives cell 2.
  int c = console::vu0::ftoi(q, 0);
  if (q < 0.0f) --c;
  return c;
}

// Each call applies after what R already holds, so the order is scale, turn, move. Moving any
// earlier would scale or turn the box's position as well.
void LU_RectBoxMatrix(const LU_RectData* box, float R[4][4]) {
  sceVu0UnitMatrix(R);
  R[0][0] = 16.0f * box->sx();
  R[1][1] = 16.0f * box->sy();
  R[2][2] = 16.0f * box->sz();
  sceVu0RotMatrixY(R, R, box->ry());
  const sceVu0FVECTOR t = {box->x(), box->y(), box->z(), 0.0f};
  sceVu0TransMatrix(R, R, t);
}

void LU_CollisionRoomLine(const float C[4][4], float len) {
  g_hooks.room_furniture_line(C, len);
}

bool LU_CollisionControlActor(float* pos, float* dir) {
  return g_hooks.control_actor(pos, dir);
}

bool LU_CollisionDebugSwitch(int bit) { return g_hooks.debug_switch(bit); }
bool LU_CollisionDebugWindowFree() { return g_hooks.debug_window_free(); }
void LU_CollisionRoomDraw() {
  g_hooks.room_furniture_draw();
}

// Placement flag 0x80 switches the mesh off, bit 0 mirrors it and bits 1 and 2 choose the source:
// flag 0x03 sends the collision groups mirrored, while sources 2 and 3 send nothing.
void LU_CollideMesh(LU_Vum* mesh, u8 flag, const float W[4][4], const float* A, const float M[4][4], const float* E,
                    float scale) {
  if (!mesh || (flag & 0x80)) return;
  // This 0x80 belongs to the mesh, not to its placement, and selects the layout numbers the stream
  // is read with. drawGroups in the collision view makes the same choice.
  const int wpv = (mesh->flag() & 0x80) ? 7 : 5;
  const int extra = (mesh->flag() & 0x80) ? 2 : 1;
  const int mirrored = flag & 1;
  switch ((flag >> 1) & 3) {
    case 0:
      sendDrawGroups(mesh, LU_Vum::kTransparent, W, A, M, E, scale, mirrored, wpv, extra);
      sendDrawGroups(mesh, LU_Vum::kOpaque, W, A, M, E, scale, mirrored, wpv, extra);
      break;
    case 1:
      // Collision groups bypass the kind filter but still take the coarse test in sendGroup.
      for (u32 i = 0, n = mesh->GroupNum(LU_Vum::kCollision); i < n; ++i)
        if (u8* g = mesh->GroupBlock(LU_Vum::kCollision, i)) sendGroup(g, W, A, M, E, scale, mirrored, wpv, extra);
      break;
    default:
      break;
  }
}

// The layout (5, 1) and the unmirrored placement are fixed here, so CollisionModel has to be
// stored that way. Without a loaded model, boxes yield no candidates.
void LU_CollideBox(const float R[4][4], const float* A, const float M[4][4], const float* E) {
  if (!CollisionModel) return;
  alignas(16) float C[4][4];
  mulMatrix(C, M, R);
  for (u32 i = 0, n = CollisionModel->GroupNum(LU_Vum::kOpaque); i < n; ++i)
    if (u8* g = CollisionModel->GroupBlock(LU_Vum::kOpaque, i)) CollisionDetect(g + kGroupHeadBytes, R, A, C, E, 0, 5, 1);
}

void LU_MapLocation::CheckChips(int x, int z, const float* A, const float M[4][4], const float* E) {
  for (int i = 0, n = GetChipNum(x, z); i < n; ++i) {
    const ChipData* chip = GetChipData(i, x, z);
    LU_Vum* mesh = GetModel(i, x, z);
    if (!chip || !mesh || (chip->flag() & 0x80)) continue;
    // One shared matrix is refilled for each chip, so its contents hold only until the next pass
    // of this loop.
    GetChipMatrix(i, x, z, g_chip_world.mat);
    LU_CollideMesh(mesh, chip->flag(), g_chip_world.mat, A, M, E, 1.0f);
  }
}

// A part brings its own matrix and scale. The matrix does the placing; the scale goes only to the
// bounding sphere of the coarse test. A null table ends the loop at once.
void LU_MapLocation::CheckParts(int x, int z, const float* A, const float M[4][4], const float* E) {
  PartsData* parts = GetPartsData(x, z);
  for (int i = 0, n = GetPartsNum(x, z); parts && i < n; ++i) {
    PartsData* part = parts + i;
    LU_Vum* mesh = GetModelFromNo(part->no());
    if (!mesh || (part->flag() & 0x80)) continue;
    LU_CollideMesh(mesh, part->flag(), part->GetMatrixPtr(), A, M, E, part->scale());
  }
}

void LU_Rid::CollisionDetect(const float* A, const float M[4][4], const float* E) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    const LU_RectData* box = Box(i);
    // 0x5F is the character '_', held in the low byte of the id; bit 0 of the flag must be set as
    // well.
    if (!box || (box->id() & 0xFF) != 0x5F || !(box->flag() & 1)) continue;
    sceVu0FMATRIX R;
    LU_RectBoxMatrix(box, R);
    LU_CollideBox(R, A, M, E);
  }
}

void LU_RectCollision(const float* A, const float M[4][4], const float* E) {
  for (int i = 0; i < DataNum && i < kRidMax; ++i)
    if (DataTbl[i]) DataTbl[i]->CollisionDetect(A, M, E);
}

// A is the wanted feet position, B the present one. LU_StartSpCorrect has to run before the first
// source is sent, and every source has to be sent before LU_ExecSpCorrect uses the candidates.
int _LU_CharaCollision(float* A, float* B) {
  IsFail = 0;
  Vu0LoadMicroCode();
  // The sphere's centre rides 0.5 above the feet, which is towards negative y.
  alignas(16) sceVu0FVECTOR a = {A[0], A[1] - 0.5f, A[2], A[3]};
  alignas(16) sceVu0FVECTOR b = {B[0], B[1] - 0.5f, B[2], B[3]};
  // Keeps the sweep from having no length and so no direction: standing still becomes a sweep of
  // 0.001 downwards.
  if (a[1] == b[1]) a[1] += 0.001f;
  alignas(16) sceVu0FVECTOR up = {0.0f, -1.0f, 0.0f, 0.0f};
  // A vertical move is parallel to the usual up vector, which would leave the camera matrix
  // without a sideways axis, so z serves as up instead.
  if (a[0] == b[0] && a[2] == b[2]) up[1] = 0.0f, up[2] = 1.0f;
  alignas(16) sceVu0FVECTOR zd;
  sceVu0SubVector(zd, a, b);
  sceVu0FMATRIX M;
  sceVu0CameraMatrix(M, b, zd, up);
  sceVu0InversMatrix(_inv_mat.mat, M);
  IsTouch = 0;
  const float len = LU_Sqrt(_GetLength(a, b));
  // The box is centred on the start point and reaches the move's length plus the radius along z: a
  // move of 0.7 gives 1.2. Across the move, 0.7 leaves 0.2 beyond the radius.
  const float E[4] = {0.7f, 0.7f, 0.5f + len, 0.0f};
  LU_StartSpCorrect();

  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    LU_MapLocation* m = MapManager.map[i];
    if (!m || m->ship_flag() == 1 || m->xgrid() <= 0 || m->zgrid() <= 0) continue;
    // Pass 0 reads the main location and pass e entry e - 1 of the 4-byte table at env_location,
    // hence the inclusive bound.
    for (int e = 0; e <= m->env_num(); ++e) {
      m->setLocation(e == 0 ? m->main_location() : le::load32(ee::ptr<u8>(m->env_location() + 4u * static_cast<u32>(e - 1), 4)));
      const int gx = LU_CollisionCell(b[0], m->xgrid()), gz = LU_CollisionCell(b[2], m->zgrid());
      for (int x = gx - 1; x <= gx + 1; ++x)
        for (int z = gz - 1; z <= gz + 1; ++z) {
          if (!m->AreaCheck(x, z)) continue;
          m->CheckChips(x, z, a, M, E);
          m->CheckParts(x, z, a, M, E);
        }
    }
    // setLocation stays in force on the map, so the main location is put back for whoever reads it
    // next.
    m->setLocation(m->main_location());
  }
  LU_RectCollision(a, M, E);
  g_hooks.room_furniture(a, M, E);

  const float sweep[4] = {0.5f, 0.5f, len, 0.0f};
  if (LU_ExecSpCorrect(a, sweep)) {
    // From the sphere's centre back down to the feet.
    a[1] += 0.5f;
    std::memcpy(B, a, sizeof a);
  } else {
    IsFail = 1;
  }
  return IsTouch;
}

int LU_CharaCollision(const float* target, float* pos) {
  const float len = LU_Sqrt(_GetLength(target, pos));
  const float q = len / 0.7f;
  // The range is tested before the cast because an oversized float has no defined integer value. A
  // move of 2.0 gives q = 2.86 and 3 steps of about 0.67; beyond 700 units the count stays at 1000
  // and the steps grow longer than 0.7.
  int steps = (q == q && q < static_cast<float>(kMaxSubSteps)) ? static_cast<int>(q) + 1 : kMaxSubSteps;
  // With NaN the distance test in the loop fails too, so the single step ends the move.
  if (!(q == q)) steps = 1;
  alignas(16) float start[4] = {pos[0], pos[1], pos[2], pos[3]};
  alignas(16) float cur[4] = {pos[0], pos[1], pos[2], pos[3]};
  for (int s = 0; s < steps; ++s) {
    const float t = static_cast<float>(s + 1) / static_cast<float>(steps);
    alignas(16) float sub[4];
    // Interpolated from the original start, not from cur, so a small correction in one step does
    // not shift the later targets.
    for (int k = 0; k < 3; ++k) sub[k] = start[k] * (1.0f - t) + target[k] * t;
    sub[3] = 1.0f;
    _LU_CharaCollision(sub, cur);
    // Landing within 0.01 counts as unhindered, and snapping to sub keeps that error from adding
    // up. Anything else ends the move: a deflected step leaves its corrected position in cur, a
    // failed one the position before it.
    if (LU_Sqrt(_GetLength(sub, cur)) <= 0.01f && !IsFail) {
      std::memcpy(cur, sub, sizeof cur);
      continue;
    }
    break;
  }
  std::memcpy(pos, cur, 3 * sizeof(float));
  pos[3] = cur[3];
  return IsTouch;
}

int LU_CharaCollisionFast(const float* pos, float* out, char backclip) {
  IsBackClipCheck = backclip;
  // The distance limits below are this offset plus 0.4. With the feet at y = 10 and no backclip
  // the query starts at 9.5: ground at 10.3 is 0.8 away and keeps its material, ground at 10.5 is
  // 1.0 away and loses it.
  const float start = backclip ? pos[1] - 2.0f : pos[1] - 0.5f;
  float h = 0.0f;
  IsTouch = VCalibrate2(pos[0], start, pos[2], 40.0f, &h);
  // Copied before out is written, so out may be the same array as pos. On a miss out is simply
  // pos, and GroundHeight keeps its earlier value.
  const float p[4] = {pos[0], pos[1], pos[2], pos[3]};
  std::memcpy(out, p, sizeof p);
  if (IsTouch) {
    // The ground lying more than 0.4 below the feet gives no contact material.
    if (std::fabs(h - start) > (backclip ? 2.4f : 0.9f)) GroundMaterial = 0;
    out[1] = h;
    GroundHeight = h;
  }
  IsBackClipCheck = 0;
  return IsTouch;
}

float GetCurrentGroundHeight() { return GroundHeight; }

void LU_GetGroundStatus(int* material, float* normal) {
  *material = static_cast<int>(GroundMaterial & 15);
  // Written into the global itself, so the 16 bytes copied next carry it; normal needs room for
  // four floats.
  GroundNormal.w = 1.0f;
  std::memcpy(normal, &GroundNormal.x, 16);
}
