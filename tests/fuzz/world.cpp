/*
 * Opens a payload as a resource chunk and calls the renderer's decoders and look-ups on world
 * resources, dispatching on the resource type. Results are discarded and nothing is compared, so a
 * bad input shows itself through the memory the calls touch. Mesh and map loops take their counts
 * from the resource, and the map loops are also capped to bound the time per input. Box and map
 * look-ups go through globals, so the entry point resets the map state after each run.
 */
#include "tests/fuzz/world.h"

#include <algorithm>

#include "main/core/core.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_path.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vum.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

namespace fuzz {

namespace {

void useMesh(QeResource* r) {
  LU_Vum* v = LU_MeshOf(r);
  if (!v) return;
  const bool morph = r->GetType() == QeResource::Bmd;
  const bool mmd = r->GetType() == QeResource::Mmd;
  // The layout must agree with the unpackers chosen below, since both derive from the same
  // resource type.
  const LU_StreamLayout l = mmd ? kLayoutMmd : morph ? kLayoutMorph : kLayoutPlain;
  const float unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const float w[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  // Key-shape meshes never walk their collision groups (nor are those checked).
  for (int dir = 0; dir < (mmd ? 2 : 3); ++dir) {
    for (u32 g = 0, n = v->GroupNum(dir); g < n; ++g) {
      LU_WalkStream(v->GroupBlock(dir, g) + kGroupHeadBytes, 0xFFFFFFF0u, l, [&](const LU_StreamBlock& b) {
        if (b.type != 3 && b.type != 4) return;
        LU_BlockTriangles(b.type, b.n, [&](u32 i0, u32, u32) {
          float st[3][4], col[3][4], raw[4], out[4];
          UnpackST(b.d + 4 + 4 * i0, st);
          // The colours follow the n four-byte ST entries and another four bytes: with n = 6 and
          // i0 = 2, ST is read at 4 + 8 = 12 and colour at 8 + 24 + 8 = 40.
          UnpackColor(b.d + 8 + 4 * b.n + 4 * i0, col);
          if (mmd) {
            UnpackVertexMMD(b.d + LU_MmdArrays::Position(b.n, 0) + 8 * i0, LU_MmdArrays::Stride(b.n), w, unit, raw, out);
          } else if (morph) {
            UnpackVertexMIME(b.d + LU_MorphArrays::PositionA(b.n) + 8 * i0, b.d + LU_MorphArrays::PositionB(b.n) + 8 * i0,
                             w, unit, raw, out);
          } else {
            float nrm[3][4];
            UnpackVertex(b.d + LU_PlainArrays::Position(b.n) + 8 * i0, unit, raw, out);
            UnpackNormal(b.d + LU_PlainArrays::Normal(b.n) + 4 * i0, nrm);
          }
        });
      });
    }
  }
  float mn[4], mx[4];
  // Group 0 exists only when the count is not zero, so each box is asked for behind its own count.
  if (v->GroupNum(LU_Vum::kOpaque)) v->GetBoundBox(0, mn, mx);
  if (v->GroupNum(LU_Vum::kTransparent)) v->GetBoundBoxTp(0, mn, mx);
  (void)v->GetModelSize();
  if (mmd) {
    static_cast<LU_Mmd*>(v)->SetTexture(0);
  } else if (!morph) {
    v->SetFlag(0, 1, 1);
    v->ResetTexture(1, 0);
    // The chunk type does not prove the object's class, so the class is checked before the
    // unchecked cast.
    if (r->IsKindOf(&QeVumRes::classQeVumRes)) static_cast<QeVumRes*>(r)->ReFindTexture(r->GetParent());
  }
}

void useMap(LU_MapLocation* m) {
  const int xs = m->xsize(), zs = m->zsize();
  const float lod[2] = {10, 20};
  // Every cell and a ring outside the grid, at most 64 cells either way of the centre.
  for (int x = std::max(-(xs >> 1) - 1, -64); x <= xs - (xs >> 1) && x < 64; ++x) {
    // With zs = 5, z runs from -3 to 3, which is the five cells -2 to 2 and one beyond each side;
    // with zs = 200 it is cut to -64 to 63.
    for (int z = std::max(-(zs >> 1) - 1, -64); z <= zs - (zs >> 1) && z < 64; ++z) {
      const int chips = m->GetChipNum(x, z), parts = m->GetPartsNum(x, z);
      (void)m->GetGridBBX(x, z);
      for (int c = 0; c < chips && c < 16; ++c) {
        float mat[4][4];
        m->GetChipMatrix(c, x, z, mat);
        (void)m->GetModel(c, x, z);
        (void)m->GetModelLOD(c, x, z, 0, 0);
        (void)m->GetModelFromNo(m->GetChipData(c, x, z)->no(), lod, 15.0f, 0.0f);
      }
      if (PartsData* p = m->GetPartsData(x, z))
        for (int i = 0; i < parts && i < 16; ++i) (void)p[i].GetMatrixPtr();
    }
  }
  for (int g = 0; g < m->group_num() && g < 64; ++g) (void)m->ClipGroup(g);
  (void)m->FindLightPtr(1);
  MapManager.HideIndoorParts(1);
  MapManager.HideIndoorParts(0);
  (void)MapManager.GetDoor(0);
  (void)MapManager.LookForClipID();
}

}  // namespace

void setUpWorld() { LU_WorldInstall(); }

void exerciseWorld(QeResource* r) {
  switch (r->GetType()) {
    case QeResource::Vum:
    case QeResource::Bmd:
    case QeResource::Mmd: useMesh(r->GetMaster()); break;
    case QeResource::Mld:
      // Order matters: class before cast, then validity before the map is taken.
      if (r->IsKindOf(&QeMldRes::classQeMldRes) && static_cast<QeMldRes*>(r)->IsValid()) useMap(static_cast<QeMldRes*>(r)->Map());
      break;
    case QeResource::Rid: {
      const float a[4] = {0, 0, 0, 1}, b[4] = {10, 10, 10, 1};
      (void)ZoneRectHitCk(a, b);
      (void)ZoneRectHitCk2(a, b);
      (void)MapRectHitCk2(a, b);
      (void)TextureRectHitCk2(a, b);
      (void)LiftRectHitCk(a, b);
      (void)SoundRectHitCk2(a, b);
      (void)FindRectData(0);
      float pos[4];
      (void)GetIndoorPos(pos, 1);
      break;
    }
    case QeResource::Rab:
    case QeResource::Sph:
      if (LU_Path* p = LU_PathOf(r)) {
        const float at[4] = {1, 2, 3, 1};
        float v[4] = {};
        (void)p->GetDirection(v, at);
      }
      break;
    default: break;
  }
}

void fuzzWorldChunk(std::uint32_t type, std::span<const std::uint8_t> payload) {
  runOnEe([&] {
    setUpResources();
    setUpWorld();
    exerciseImage(wrapChunks(type, {payload}));
    // The fuzzer runs many inputs in one process, so map state left here would make a result
    // depend on earlier inputs.
    MapManager = LU_MapManager{};
    DataNum = 0;
  });
}

}  // namespace fuzz
