// The collision view: the geometry the sphere collision reads around the camera, drawn as
// wireframe triangles (and, in the second mode, their normals), switched by the second pad's
// button while the developers' debug switch 0x80 is on.
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/pad.h"
#include "main/render/debug_prims.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_stream.h"
#include "main/render/lu_vum.h"
#include "main/render/world.h"

s32 CollisionDbgDrawMode = 0;

namespace {

constexpr u64 kModeButton = 0x100;
constexpr u32 kColourShort = 0x606060FFu, kColourFive = 0x6060FF60u, kColourLong = 0x60FF6060u;

// M x (the decoded position), x, y and z (M carries the 1/4096 of the fixed point).
void decode(const u8* pos, const float M[4][4], float out[4]) {
  // A position is three signed 16-bit values; callers step 8 bytes from one vertex to the next.
  const float x = static_cast<float>(le::loadS16(pos)), y = static_cast<float>(le::loadS16(pos + 2)),
              z = static_cast<float>(le::loadS16(pos + 4));
  for (int k = 0; k < 3; ++k) out[k] = x * M[0][k] + y * M[1][k] + z * M[2][k] + M[3][k];
  out[3] = 1.0f;
}

// Swapping the first and last corner reverses the winding, which turns the normal to the other
// side.
void normal(float* a, float* b, float* c, bool reversed, u32 colour) {
  if (reversed)
    _DrawNormalVector(c, b, a, colour);
  else
    _DrawNormalVector(a, b, c, colour);
}

// Takes the same decisions from the flags as LU_CollideMesh and has to be kept in step with it, or
// the view would show geometry the sphere does not meet. There is no coarse test, so whole meshes
// appear, including groups a sweep would reject.
void drawGroups(LU_Vum* mesh, u8 flag, const float W[4][4]) {
  if (!mesh || (flag & 0x80)) return;
  const int wpv = (mesh->flag() & 0x80) ? 7 : 5, extra = (mesh->flag() & 0x80) ? 2 : 1;
  const int mirrored = flag & 1;
  auto draw = [&](int dir, bool filter) {
    for (u32 i = 0, n = mesh->GroupNum(dir); i < n; ++i) {
      u8* g = mesh->GroupBlock(dir, i);
      if (!g || (filter && !LU_KindCollides(le::load32(g + 48)))) continue;
      dbg_draw(g + kGroupHeadBytes, W, mirrored, wpv, extra);
    }
  };
  switch ((flag >> 1) & 3) {
    case 0:
      draw(LU_Vum::kTransparent, true);
      draw(LU_Vum::kOpaque, true);
      break;
    case 1:
      draw(LU_Vum::kCollision, false);
      break;
    default:
      break;
  }
}


}  // namespace

// Positions follow n 8-byte entries and 12 further bytes: for n = 4 they start at byte 44.
void DbgDrawStrip(const u8* D, u32 n, const float M[4][4], int mirrored) {
  const u8* pos = D + 8 * n + 12;
  // The colour tells strips apart by length: 4 vertices, 5 and 6 each get a different one. Lists
  // share the colour of the short strips.
  const u32 colour = n < 5 ? kColourShort : n == 5 ? kColourFive : kColourLong;
  // n vertices make n - 2 triangles. Writing the bound as k + 2 < n keeps it right for n below 2,
  // where the unsigned n - 2 would wrap.
  for (u32 k = 0; k + 2 < n; ++k) {
    alignas(16) float p0[4], p1[4], p2[4];
    decode(pos + 8 * k, M, p0);
    decode(pos + 8 * (k + 1), M, p1);
    decode(pos + 8 * (k + 2), M, p2);
    _DrawWireframe(p0, p1, p2, colour);
    // Winding alternates along a strip, so odd triangles are reversed, and mirroring reverses them
    // all. The two cancel: in a mirrored strip the even triangles are the ones turned.
    if (CollisionDbgDrawMode >= 2) normal(p0, p1, p2, ((k & 1) != 0) != (mirrored != 0), colour);
  }
}

void DbgDrawTList(const u8* D, u32 n, const float M[4][4], int mirrored) {
  const u8* pos = D + 8 * n + 12;
  // An incomplete last triangle is left out: 7 vertices draw two triangles.
  for (u32 i = 0; i + 2 < n; i += 3) {
    alignas(16) float p0[4], p1[4], p2[4];
    decode(pos + 8 * i, M, p0);
    decode(pos + 8 * (i + 1), M, p1);
    decode(pos + 8 * (i + 2), M, p2);
    _DrawWireframe(p0, p1, p2, kColourShort);
    if (CollisionDbgDrawMode >= 2) normal(p0, p1, p2, mirrored != 0, kColourShort);
  }
}

void dbg_draw(u8* stream, const float M[4][4], int mirrored, int wpv, int extra) {
  float m[4][4];
  // Only the three axis rows take the fixed-point factor, so a stored 4096 becomes 1.0 mesh unit;
  // the translation in row 3 is already in world units and must not shrink.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) m[r][k] = r < 3 ? M[r][k] * (1.0f / 4096.0f) : M[r][k];
  LU_WalkStream(stream, 0xFFFFFFF0u, LU_StreamLayout{wpv, extra}, [&](const LU_StreamBlock& b) {
    if (b.type == 3) DbgDrawTList(b.d, b.n, m, mirrored);
    else if (b.type == 4) DbgDrawStrip(b.d, b.n, m, mirrored);
  });
}

// A missing model needs no test here because drawGroups returns on null.
void LU_MapLocation::DrawChips_Collision(int x, int z) {
  for (int i = 0, n = GetChipNum(x, z); i < n; ++i) {
    const ChipData* chip = GetChipData(i, x, z);
    if (!chip) continue;
    alignas(16) float W[4][4];
    GetChipMatrix(i, x, z, W);
    drawGroups(GetModel(i, x, z), chip->flag(), W);
  }
}

void LU_MapLocation::DrawParts_Collision(int x, int z) {
  PartsData* parts = GetPartsData(x, z);
  // The part's scale is not passed on, since it serves only the coarse test that the view leaves
  // out.
  for (int i = 0, n = GetPartsNum(x, z); parts && i < n; ++i)
    drawGroups(GetModelFromNo(parts[i].no()), parts[i].flag(), parts[i].GetMatrixPtr());
}

void LU_CollisionModelDraw(const float* pos) {
  // Leaving here keeps the mode, so switching the debug bit on again resumes the view as it was.
  if (!LU_CollisionDebugSwitch(0x80)) return;
  if ((pad.pad[1].just & kModeButton) && LU_CollisionDebugWindowFree()) {
    // The mode runs 0, 1, 2 and back to 0, one step per press.
    if (++CollisionDbgDrawMode >= 3) CollisionDbgDrawMode = 0;
  }
  if (CollisionDbgDrawMode == 0) return;
  // The same maps, locations and 3 x 3 cells as in _LU_CharaCollision, but centred on pos. A
  // change to that walk has to be repeated here for the view to stay true.
  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    LU_MapLocation* m = MapManager.map[i];
    if (!m || m->ship_flag() == 1 || m->xgrid() <= 0 || m->zgrid() <= 0) continue;
    for (int e = 0; e <= m->env_num(); ++e) {
      m->setLocation(e == 0 ? m->main_location()
                            : le::load32(ee::ptr<u8>(m->env_location() + 4u * static_cast<u32>(e - 1), 4)));
      const int gx = LU_CollisionCell(pos[0], m->xgrid()), gz = LU_CollisionCell(pos[2], m->zgrid());
      for (int x = gx - 1; x <= gx + 1; ++x)
        for (int z = gz - 1; z <= gz + 1; ++z) {
          if (!m->AreaCheck(x, z)) continue;
          m->DrawChips_Collision(x, z);
          m->DrawParts_Collision(x, z);
        }
    }
    // Undoes the switching of locations above, so that drawing the view does not change what later
    // readers of the map see.
    m->setLocation(m->main_location());
  }
  LU_CollisionRoomDraw();
}
