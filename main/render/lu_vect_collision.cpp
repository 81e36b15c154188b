/*
 * Finds where a line segment meets the map by queueing collision meshes for vector unit 1 and
 * reading back the nearest and farthest hit. LU_LineCollision builds a matrix that lays the
 * segment along +z from the origin, walks the grid cells around its start, and queues the meshes
 * of chips, parts, region boxes and the room as jobs in chain_top. It then sends the chain, waits,
 * fetches the result and turns it back to world space. Source details travel through globals into
 * each job and return with the hit, so the result globals hold only until the next query. The
 * vertical and gameplay tests are built on that one query.
 */
#include "main/render/lu_vect_collision.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_collision.h"
#include "main/render/lu_rid.h"
#include "main/render/lu_vum.h"

char isCross = 0;
VECTOR min_pos, max_pos;
s32 last_found_clip_id = -1;
const u8* last_hit_chip_name = nullptr;
LU_MapLocation* last_hit_mld_ptr = nullptr;
s32 last_hit_place = 0;
s32 last_hit_area_id = 0;
float last_hit_water_height = 0.0f;
u32 last_hit_pl[4] = {};
char IsCameraCheck = 0;
// Applies to a single query: LU_LineCollision clears it on the way out, so it has to be set again
// before each call that wants it.
char IsBackClipCheck = 0;
char spec_flag = 0;
MATRIX cam_inv_mat;
// Word 0 packs four light numbers, word 1 is the map's index and word 2 is 1 when word 0 is valid;
// copied into each job and back into last_hit_pl on a hit.
u32 current_pl[4] = {};
u32 lu_line_dropped_jobs = 0;

namespace {

// The result area of the segment test in vector unit 1's data memory.
constexpr u32 kResultQw = 1000;
constexpr float kFarZ = 99999.9f;

// The source being queued.
struct Source {
  s32 clip_id = 0;
  u32 name = 0;  // EE address of the mesh's selfID
  u32 map = 0;   // EE address of the map
  s32 place = 0;
  s32 area_id = 0;
  float water_height = 0.0f;
} g_src;

u8* resultArea() { return console::vu0::dataQword(1, kResultQw); }

// Combines so that W is applied first and M second. out is written while the inputs are still
// being read, so it must be neither of them.
void mulMatrix(float out[4][4], const float M[4][4], const float W[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) out[i][k] = W[i][0] * M[0][k] + W[i][1] * M[1][k] + W[i][2] * M[2][k] + W[i][3] * M[3][k];
}

void setVec(VECTOR& v, float x, float y, float z, float w) { v = VECTOR(x, y, z, w); }


// Must run before the mesh is queued, because the jobs copy g_src and current_pl. The map address
// and area id are not set here; LU_LineCollision fills them per map and location.
void sourceFrom(const LU_MapLocation* map, LU_Vum* mesh, s16 clip_id, u8 place, float water, u8 flag,
                const u8* light_no) {
  (void)map;
  g_src.clip_id = clip_id;
  g_src.name = ee::addr(mesh->selfID());
  g_src.place = place;
  g_src.water_height = water;
  if (flag & 0x40) {
    current_pl[2] = 1;
    // First light in the lowest byte: numbers 1, 2, 3, 4 give 0x04030201.
    current_pl[0] = u32{light_no[0]} | u32{light_no[1]} << 8 | u32{light_no[2]} << 16 | u32{light_no[3]} << 24;
  } else {
    current_pl[0] = current_pl[2] = 0;
  }
}

const float kLineE[4] = {0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

// ---- Result area ------------------------------------------------------------------------------

void LU_VColInitVuMemory() {
  u8* r = resultArea();
  if (!r) return;
  std::memset(r, 0, 128);
  // Nearest starts far out and farthest at the segment's start, so that a first hit can replace
  // either.
  const float nearest[4] = {0.0f, 0.0f, kFarZ, 1.0f}, farthest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) le::storeF32(r + 16 + 4 * k, nearest[k]), le::storeF32(r + 32 + 4 * k, farthest[k]);
}

void LU_VColGetResult() {
  const u8* r = resultArea();
  if (!r) return;
  isCross = static_cast<char>(console::vu0::ftoi(le::loadF32(r + 12), 0));
  // On a miss the other globals keep the values LU_LineCollision reset them to, and GroundNormal
  // and GroundMaterial stay from an earlier hit.
  if (!isCross) return;
  setVec(min_pos, le::loadF32(r + 16), le::loadF32(r + 20), le::loadF32(r + 24), le::loadF32(r + 28));
  setVec(max_pos, le::loadF32(r + 32), le::loadF32(r + 36), le::loadF32(r + 40), le::loadF32(r + 44));
  // Same layout as the info array built in CollisionDetectLineByVu; change the two together.
  const u8* info = r + 48;
  last_found_clip_id = le::loadS32(info);
  last_hit_chip_name = ee::ptr<const u8>(le::load32(info + 4), 16);
  last_hit_mld_ptr = ee::ptr<LU_MapLocation>(le::load32(info + 8));
  last_hit_place = le::loadS32(info + 12);
  last_hit_area_id = le::loadS32(info + 16);
  last_hit_water_height = le::loadF32(info + 20);
  const u32 extra = le::load32(info + 24);
  for (int k = 0; k < 4; ++k) last_hit_pl[k] = le::load32(info + 32 + 4 * k);
  setVec(GroundNormal, le::loadF32(r + 96), le::loadF32(r + 100), le::loadF32(r + 104), le::loadF32(r + 108));
  if (extra != 0) {
    // A region box: its material and place code.
    GroundMaterial = extra & 0xFF;
    last_hit_place = static_cast<s32>(((extra >> 16) & 0xFF) ^ 1);
  } else {
    GroundMaterial = le::load32(r + 112 + 12);
  }
}

// ---- Queueing ---------------------------------------------------------------------------------

int CollisionBBX(const float* bmin, const float* bmax, const float C[4][4], float len) {
  // Bounds the eight transformed corners in line space, where the segment is x = y = 0 with z from
  // 0 to len. The bounds can be larger than the turned box, so a 1 means only that the contents
  // are worth testing.
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: i = 5 takes maximum x, minimum y, maximum z.
    const float p[3] = {(i & 1) ? bmax[0] : bmin[0], (i & 2) ? bmax[1] : bmin[1], (i & 4) ? bmax[2] : bmin[2]};
    for (int k = 0; k < 3; ++k) {
      const float v = p[0] * C[0][k] + p[1] * C[1][k] + p[2] * C[2][k] + C[3][k];
      if (i == 0 || v < lo[k]) lo[k] = v;
      if (i == 0 || v > hi[k]) hi[k] = v;
    }
  }
  // Half-open in x and y: a box whose upper bound is exactly 0 is rejected, and so is one with no
  // extent across the line.
  return lo[0] <= 0.0f && 0.0f < hi[0] && lo[1] <= 0.0f && 0.0f < hi[1] && lo[2] <= len && hi[2] > 0.0f ? 1 : 0;
}

int CollisionDetectLineWithBsp(const u8* group, const float W[4][4], const float C[4][4], const float* E, float s) {
  return CollisionDetectGroup(group, W, C, E, s);
}

void CollisionDetectLineByVu(u8* stream, const float CW[4][4], float len, int mirrored, int morph, u32 extra) {
  auto* job = static_cast<LU_CollisionTag*>(chain_top.GetDmaBuff(sizeof(LU_CollisionTag)));
  if (!job) {
    ++lu_line_dropped_jobs;  // the chain has warned
    return;
  }
  // Two independent bits: a morph mesh during a back-clip check gives mode 3.
  const int mode = (IsBackClipCheck ? 2 : 0) + (morph ? 1 : 0);
  job->SetModelData(stream, mode);
  const float value[4] = {0.0001f, 0.0001f, len, mirrored ? -1.0f : 1.0f};
  int info[3][4] = {};
  info[0][0] = g_src.clip_id;
  info[0][1] = static_cast<int>(g_src.name);
  info[0][2] = static_cast<int>(g_src.map);
  info[0][3] = g_src.place;
  info[1][0] = g_src.area_id;
  // The float's bits are carried unchanged through the integer array and read back with loadF32.
  std::memcpy(&info[1][1], &g_src.water_height, 4);
  info[1][2] = static_cast<int>(extra);
  info[1][3] = IsCameraCheck && spec_flag ? 1 : 0;
  for (int k = 0; k < 4; ++k) info[2][k] = static_cast<int>(current_pl[k]);
  job->SetData(CW, value, info);
  // AddTag's refusal shows only as an unchanged count, so it is compared to count the lost job.
  const int before = chain_top.no;
  chain_top.AddTag(job);
  if (chain_top.no == before) ++lu_line_dropped_jobs;
}

void LU_QueueMeshLine(LU_Vum* mesh, u8 flag, const float W[4][4], const float C[4][4], float len, float scale,
                      bool collision_source_only) {
  if (!mesh) return;
  const int mirrored = flag & 1, morph = (mesh->flag() & 0x80) ? 1 : 0;
  const float E[4] = {0.0f, 0.0f, len, 1.0f};
  alignas(16) float CW[4][4];
  // Mesh space to world by W, then to line space by C, in one matrix for the jobs.
  mulMatrix(CW, C, W);
  auto queue = [&](int dir, bool filter) {
    for (u32 i = 0, n = mesh->GroupNum(dir); i < n; ++i) {
      u8* g = mesh->GroupBlock(dir, i);
      if (!g) continue;
      const u32 kind = le::load32(g + 48);
      // Drawn groups are filtered by kind, whereas dedicated collision groups are queued whatever
      // their kind.
      if (filter && !LU_KindCollides(kind)) continue;
      spec_flag = dir == LU_Vum::kTransparent && kind == 3 ? 1 : 0;
      // A nonzero answer means the group needs no job of its own.
      if (CollisionDetectLineWithBsp(g, W, C, E, scale) != 0) continue;
      CollisionDetectLineByVu(g + kGroupHeadBytes, CW, len, mirrored, morph, 0);
    }
  };
  if (collision_source_only) {
    queue(LU_Vum::kCollision, false);
    return;
  }
  queue(LU_Vum::kOpaque, true);
  queue(LU_Vum::kTransparent, true);
}

void LU_MapLocation::CheckChips_LineByVu(int x, int z, float len, const float C[4][4]) {
  for (int i = 0, n = GetChipNum(x, z); i < n; ++i) {
    const ChipData* chip = GetChipData(i, x, z);
    LU_Vum* mesh = chip ? GetModelFromNo(chip->no()) : nullptr;
    if (!mesh || (chip->flag() & 0x80)) continue;
    u8 lights[4];
    for (int k = 0; k < 4; ++k) lights[k] = chip->light_no(k);
    sourceFrom(this, mesh, chip->clip_id(), chip->place_code(), chip->water_height(), chip->flag(), lights);
    // Bits 1-2 choose the geometry: 0 tests the drawn groups, 1 the collision groups, 2 and 3
    // nothing. A flag of 0x02 gives 1; 0x04 gives 2 and the chip is skipped.
    const int source = (chip->flag() >> 1) & 3;
    if (source > 1) continue;
    alignas(16) float W[4][4];
    GetChipMatrix(i, x, z, W);
    LU_QueueMeshLine(mesh, chip->flag(), W, C, len, 1.0f, source == 1);
  }
}

void LU_MapLocation::CheckParts_LineByVu(int x, int z, float len, const float C[4][4]) {
  PartsData* parts = GetPartsData(x, z);
  for (int i = 0, n = GetPartsNum(x, z); parts && i < n; ++i) {
    PartsData* part = parts + i;
    LU_Vum* mesh = GetModelFromNo(part->no());
    if (!mesh || (part->flag() & 0x80)) continue;
    u8 lights[4];
    for (int k = 0; k < 4; ++k) lights[k] = part->light_no(k);
    sourceFrom(this, mesh, part->clip_id(), part->place_code(), part->water_height(), part->flag(), lights);
    const int source = (part->flag() >> 1) & 3;
    if (source > 1) continue;
    // Unlike chips, parts store their matrix and carry a scale, which is handed on to the group
    // test.
    LU_QueueMeshLine(mesh, part->flag(), part->GetMatrixPtr(), C, len, part->scale(), source == 1);
  }
}

void LU_Rid::CollisionDetectLineVu(const float C[4][4], float len) const {
  // Region boxes belong to no map chip, so the light words and map index of the last mesh must not
  // travel with their jobs.
  std::memset(current_pl, 0, sizeof current_pl);
  if (!CollisionModel) return;
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    const LU_RectData* box = Box(i);
    if (!box || (box->id() & 0xFF) != 0x5F || !(box->flag() & 1)) continue;
    if (IsCameraCheck && (box->arrow_flag() & 0x100)) continue;  // the camera sees through it
    sceVu0FMATRIX R;
    LU_RectBoxMatrix(box, R);
    // Material in the low byte, place code from bit 16. An arrow_flag of 0x10030 gives 0x20003,
    // which LU_VColGetResult reads as material 3 and place 2 ^ 1 = 3.
    const u32 extra = ((box->arrow_flag() >> 4) & 15) + 65536u * ((box->arrow_flag() >> 15) & 63);
    alignas(16) float CR[4][4];
    mulMatrix(CR, C, R);
    for (u32 g = 0, gn = CollisionModel->GroupNum(LU_Vum::kOpaque); g < gn; ++g)
      if (u8* b = CollisionModel->GroupBlock(LU_Vum::kOpaque, g)) CollisionDetectLineByVu(b + kGroupHeadBytes, CR, len, 0, 0, extra);
  }
}

void LU_RectCollisionLineVu(const float C[4][4], float len) {
  for (int i = 0; i < DataNum && i < kRidMax; ++i)
    if (DataTbl[i]) DataTbl[i]->CollisionDetectLineVu(C, len);
}

// ---- The query --------------------------------------------------------------------------------

int LU_LineCollision(const float* from, const float* to, int range, int calibration, int noRegionBoxes) {
  // The result area is about to be overwritten directly, so earlier work on the path has to be
  // finished.
  LU_WaitPath("lu_vect_collision", __LINE__);
  // Calibration 0 marks a camera check and widens the search by one cell: range 1 then covers 5 x
  // 5 cells instead of 3 x 3.
  if (calibration == 0) {
    IsCameraCheck = 1;
    range += 1;
  } else {
    IsCameraCheck = 0;
  }
  range = range < 0 ? 0 : range > 8 ? 8 : range;
  last_found_clip_id = -1;
  last_hit_chip_name = nullptr;
  last_hit_mld_ptr = nullptr;
  last_hit_place = last_hit_area_id = 0;
  std::memset(last_hit_pl, 0, sizeof last_hit_pl);
  last_hit_water_height = 0.0f;
  std::memset(current_pl, 0, sizeof current_pl);
  isCross = 0;
  setVec(min_pos, 0.0f, 0.0f, kFarZ, 1.0f);
  setVec(max_pos, 0.0f, 0.0f, 0.0f, 1.0f);

  alignas(16) sceVu0FVECTOR f = {from[0], from[1], from[2], 1.0f};
  alignas(16) sceVu0FVECTOR zd = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
  alignas(16) sceVu0FVECTOR up = {0.0f, -1.0f, 0.0f, 0.0f};
  // A vertical segment is parallel to the usual up vector and would leave the camera matrix
  // without a side axis, so z serves as up instead.
  if (from[0] == to[0] && from[2] == to[2]) up[1] = 0.0f, up[2] = 1.0f;
  sceVu0FMATRIX C;
  sceVu0CameraMatrix(C, f, zd, up);
  sceVu0InversMatrix(cam_inv_mat.mat, C);
  const float len = LU_Sqrt(zd[0] * zd[0] + zd[1] * zd[1] + zd[2] * zd[2]);

  LU_VColInitVuMemory();
  chain_top.Clear();
  // The microcode load has to precede the jobs in the chain that run on it.
  if (auto* mcd = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag)))) {
    mcd->SetMicroCode(2);
    chain_top.AddTag(mcd);
  }

  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    LU_MapLocation* m = MapManager.map[i];
    if (!m || m->ship_flag() == 1 || m->xgrid() <= 0 || m->zgrid() <= 0) continue;
    current_pl[1] = static_cast<u32>(i);
    g_src.map = ee::addr(m);
    // Pass 0 is the main location, pass e the environment location e - 1. setLocation changes the
    // map object itself, which is why the main location is put back after the loop.
    for (int e = 0; e <= m->env_num(); ++e) {
      if (e == 0) {
        g_src.area_id = 0;
        m->setLocation(m->main_location());
      } else {
        g_src.area_id = static_cast<s32>(m->EnvAreaId(e - 1));
        m->setLocation(le::load32(ee::ptr<u8>(m->env_location() + 4u * static_cast<u32>(e - 1), 4)));
      }
      const int gx = LU_CollisionCell(from[0], m->xgrid()), gz = LU_CollisionCell(from[2], m->zgrid());
      for (int x = gx - range; x <= gx + range; ++x)
        for (int z = gz - range; z <= gz + range; ++z) {
          if (!m->AreaCheck(x, z)) continue;
          const float* box = m->GetGridBBX(x, z);
          if (!box || !CollisionBBX(box, box + 4, C, len)) continue;
          m->CheckChips_LineByVu(x, z, len, C);
          m->CheckParts_LineByVu(x, z, len, C);
        }
    }
    m->setLocation(m->main_location());
  }
  if (!noRegionBoxes) LU_RectCollisionLineVu(C, len);
  LU_CollisionRoomLine(C, len);

  chain_top.Send(dmaVif1 ? dmaVif1 : sceDmaGetChan(SCE_DMA_VIF1));
  // Transfer first, then the path: only after both waits can the result area be read.
  if (sceDmaChan* ch = dmaVif1 ? dmaVif1 : sceDmaGetChan(SCE_DMA_VIF1)) sceDmaSync(ch, 0, 0);
  LU_WaitPath("lu_vect_collision", __LINE__);
  LU_VColGetResult();

  // To world space; after a miss too (the normal is then the previous one turned).
  GroundNormal = GroundNormal.Normalize();
  // With w at 0 the matrix only rotates the normal; its translation would otherwise be added.
  GroundNormal.w = 0.0f;
  SetRtsMatrix(cam_inv_mat.mat);
  // After a miss this is merely a point kFarZ along the line, so test the return value before
  // using it.
  MyApplyMatrix(min_pos.data(), min_pos.data());
  MyApplyMatrix(max_pos.data(), max_pos.data());
  MyApplyMatrix(GroundNormal.data(), GroundNormal.data());
  IsBackClipCheck = 0;
  return isCross;
}

void LU_GetCrossedPosition(float* near_out, float* far_out) {
  std::memcpy(near_out, min_pos.data(), 16);
  std::memcpy(far_out, max_pos.data(), 16);
}

// ---- Vertical queries -------------------------------------------------------------------------

namespace {
// Positive dy goes towards +y, which is down here. h receives the nearest hit's y and is left
// untouched on a miss.
int vertical(float x, float y0, float z, float dy, int noRegionBoxes, float* h) {
  const float from[4] = {x + 0.000001f, y0, z + 0.000001f, 1.0f};
  const float to[4] = {x + 0.000001f, y0 + dy, z + 0.000001f, 1.0f};
  if (!LU_LineCollision(from, to, 1, 1, noRegionBoxes)) return 0;
  alignas(16) float n[4], f[4];
  LU_GetCrossedPosition(n, f);
  if (h) *h = n[1];
  return 1;
}
}  // namespace

int VCalibrate2(float x, float y, float z, float depth, float* h) { return vertical(x, y, z, depth, 0, h); }
int VCalibrate3(float x, float y, float z, float depth, float* h) { return vertical(x, y, z, depth, 1, h); }
int VCalibrateUpSideDown(float x, float y, float z, float depth, float* h) { return vertical(x, y, z, -depth, 0, h); }
int VCalibrate(float x, float y, float z, float depth, float* h) {
  // Starts one unit above y so that ground exactly at y is met, then retries upwards from one unit
  // below. For y = 5 and depth 10 the segments are 4 to 14, then 6 to -9.
  if (vertical(x, y - 1.0f, z, depth, 0, h)) return 1;
  return VCalibrateUpSideDown(x, y + 1.0f, z, 15.0f, h);
}

int CheckFloorNumber(float x, float y, float z) {
  float h = 0.0f;
  if (!VCalibrate(x, y, z, 10.0f, &h)) return 0;
  // Drops the lowest bit of the place code: place 5 is floor 2. Floor 0 and a miss both return 0.
  return last_hit_place >> 1;
}

int FishingTest() {
  alignas(16) float pos[4], dir[4];
  if (!LU_CollisionControlActor(pos, dir)) return 0;
  sceVu0FMATRIX M;
  sceVu0UnitMatrix(M);
  alignas(16) const sceVu0FVECTOR rot = {dir[0], dir[1], dir[2], 0.0f};
  sceVu0RotMatrix(M, M, rot);
  alignas(16) const sceVu0FVECTOR t = {pos[0], pos[1], pos[2], 0.0f};
  sceVu0TransMatrix(M, M, t);
  // Both points lie one unit up in the actor's frame, the first four units ahead along local x.
  alignas(16) const sceVu0FVECTOR ahead = {4.0f, -1.0f, 0.0f, 1.0f}, above = {0.0f, -1.0f, 0.0f, 1.0f};
  alignas(16) sceVu0FVECTOR a, b;
  sceVu0ApplyMatrix(a, M, ahead);
  sceVu0ApplyMatrix(b, M, above);
  if (LU_LineCollision(b, a, 1, 0, 0)) return 0;  // something stands in the way
  float h = 0.0f;
  // This query replaces the results of the obstacle test, so GroundMaterial now describes the
  // ground ahead. The mask below stays in the global for later readers.
  if (!VCalibrate(a[0], a[1] - 1.0f, a[2], 100.0f, &h)) return 0;
  GroundMaterial &= 15;
  return GroundMaterial == 9 ? 1 : 0;
}

int DiggingTest() {
  alignas(16) float pos[4], dir[4];
  if (!LU_CollisionControlActor(pos, dir)) return 0;
  float h = 0.0f;
  // Looks straight down at the actor's own position, with no obstacle test.
  if (!VCalibrate(pos[0], pos[1] - 1.0f, pos[2], 10.0f, &h)) return 0;
  GroundMaterial &= 15;
  switch (GroundMaterial) {
    case 1: case 2: case 3: case 4: case 8: case 9:
      return 1;
    default:
      return 0;
  }
}

s32 GetCurrentAreaID() { return last_hit_area_id; }
// Points at the live array, so a later query changes what the caller sees; copy the words to keep
// them.
const u32* GetCurrentPlight() { return last_hit_pl; }
s32 GetCurrentPlace() { return last_hit_place; }
float GetCurrentWaterHeight() { return last_hit_water_height; }
