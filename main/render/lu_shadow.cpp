/*
 * Projects a shadow texture onto the map geometry around a position. LU_ShadowMapping and
 * LU_ShadowMappingSummon queue the GS registers, then the program and clip records, build a
 * world-to-texture matrix and let _ShadowDraw queue the map groups that lie close enough.
 * Everything goes to chain_top in that order, since later records rely on the state set by earlier
 * ones. LU_local_screen and LU_local_world are shared globals that must be set before
 * drawModelGroups runs. Close to the camera, the polygons cached by the near-plane renderer are
 * drawn through the same matrix.
 */
#include "main/render/lu_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_scis.h"
#include "main/render/lu_stream.h"
#include "main/render/lu_vum.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"

bool LU_CameraEye(float out[4]);

namespace {

constexpr int kShadowEntry = 5;          // MicroCode00's ground-shadow projection
constexpr float kAreaHalf = 1.5f;        // the box around the character that receives
constexpr float kNearCamera = 7.0f;      // the cached near-plane polygons are shadowed closer
// Kinds of triangle group (the first word of the group attributes) that receive shadows.
constexpr bool kReceives[8] = {true, false, true, true, false, true, false, false};

int cellOf(float q) {
  // 2.7 gives 2 and -1.5 gives -2. An exact -2.0 gives -3, one below its floor, but the search one
  // cell to each side still reaches cell -2.
  int g = static_cast<int>(q);  // toward zero, then one lower for any negative quotient
  if (q < 0.0f) g -= 1;
  return g;
}

u32 locationOf(const LU_MapLocation* m, int e) {
  // Index 0 is the main location; 1 to env_num pick 4-byte entries of the environment table, so e
  // = 3 reads at byte 8.
  if (e == 0) return m->main_location();
  return le::load32(ee::ptr<u8>(m->env_location()) + 4 * static_cast<u32>(e - 1));
}

int log2Ceil(u32 v) {
  // Rounds up to a power of two for the GS size fields: 200 and 256 both give 8. It stops at 10,
  // or 1024 texels.
  int e = 0;
  while ((1u << e) < v && e < 10) ++e;
  return e;
}

// (x, y, z) normalised, w kept.
void normalise3(float v[4]) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector is left as it is instead of being divided by zero.
  if (l > 0.0f) {
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
  }
}

// The register packet both projections start with; tex0 and the blend and test differ.
void addShadowRegs(u64 tex0, u64 alpha, u64 test) {
  auto* q = static_cast<QeQword*>(chain_top.GetDmaBuff(14 * 16));
  if (!q) return;
  const QeVMem& f = QeVMem::frame_0;
  // Three counts must agree with the register list: 14 quadwords claimed, 13 after the DMA tag and
  // 12 behind DIRECT (the GIF tag and 11 writes). Change them together when adding a register.
  const _sceDmaTag tag = LU_MakeTag(SCE_DMA_ID_RET, 13, 0);
  q[0] = QeQword{};
  std::memcpy(&q[0], &tag, 8);
  q[1] = QeQword{{lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::Direct(12)}};
  const sceGifTag g = sceGifTag::make(11, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  q[2] = QeQword::Make(g.tag, g.regs);
  // The XYOFFSET entry puts the frame's middle at 2048, 2048 in sixteenths of a pixel: a 512-wide
  // frame gets (2048 - 256) * 16 = 28672.
  const std::pair<u64, u64> regs[11] = {
      {0x51001, lu_reg::TEST_2},
      {lu_gs::Frame(f), lu_reg::FRAME_2},
      {lu_gs::Zbuf(0), lu_reg::ZBUF_2},
      {lu_gs::XyOffset((2048 - f.w / 2) * 16, (2048 - f.h / 2) * 16), lu_reg::XYOFFSET_2},
      {lu_gs::Scissor(0, f.w - 1, 0, f.h - 1), lu_reg::SCISSOR_2},
      {tex0, lu_reg::TEX0_1},
      {1, lu_reg::FBA_1},
      {lu_gs::kTexa, lu_reg::TEXA},
      {5, lu_reg::CLAMP_1},
      {alpha, lu_reg::ALPHA_1},
      {test, lu_reg::TEST_1},
  };
  for (int i = 0; i < 11; ++i) q[3 + i] = QeQword::Make(regs[i].first, regs[i].second);
  chain_top.AddTag(q);
}

// LU_local_screen for the projections and the program and clip records they draw with.
void beginProjection() {
  LU_local_screen = qedb.screen * qedb.camera;
  // A depth bias that keeps the shadow above the surface it is drawn on. It is added before the
  // division by w, so it shrinks with distance.
  LU_local_screen.mat[3][2] += 100.0f;
  if (auto* t = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag))))
    if (t->SetMicroCode(0)) chain_top.AddTag(t);
  if (auto* c = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)))) {
    c->SetRegData(VECTOR(0, 0, 0, 0.01f), VECTOR(4095.0f, 4095.0f, 0, 4095.0f));
    chain_top.AddTag(c);
  }
}

// The inverse of the frame at pos whose z axis is dir, scaled (sx, sy, sz), plus `correct`.
MATRIX projectionMatrix(const float* pos, const float* dir, float sx, float sy, float sz, const VECTOR& correct) {
  alignas(16) float frame[4][4];
  // The slight tilt in x keeps the up vector from being parallel to a straight-down dir, as the
  // summon shadow passes.
  const float up[4] = {0.1f, 1.0f, 0.0f, 1.0f};
  LU_LookAt(frame, pos, dir, up);
  MATRIX inv;
  sceVu0InversMatrix(inv.mat, frame);
  MATRIX s;
  s.Scale(sx, sy, sz);
  MATRIX m = s * inv;
  m += correct;
  return m;
}

bool cameraNear(const float* pos) {
  float eye[4] = {0, 0, 0, 1};
  // If LU_CameraEye reports failure the camera counts as far, and the cached polygons are not
  // drawn.
  return LU_CameraEye(eye) && LU_VectorLen(eye, pos) < kNearCamera;
}

// The groups of one model near pos, drawn with the light-map record and continues.
void drawModelGroups(LU_Vum* model, const MATRIX& lmap_mat, const float* pos, const VECTOR& fog, const VECTOR& colour) {
  // The first accepted group carries the matrices, fog and colour; later ones send only their data
  // and reuse that state. This restarts with every model because LU_local_world differs.
  bool first = true;
  for (u32 g = 0, n = model->GroupNum(LU_Vum::kOpaque); g < n && g < LU_Vum::kMaxGroups; ++g) {
    u8* block = model->GroupBlock(LU_Vum::kOpaque, g);
    if (!block) continue;
    const u32 kind = le::load32(block + 48);
    if (kind >= 8 || !kReceives[kind]) continue;
    float box[2][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}};
    model->GetBoundBox(static_cast<int>(g), box[0], box[1]);
    if (!CheckShadowAreaBBX(box, LU_local_world.mat, pos)) continue;
    u8* data = block + kGroupHeadBytes;
    if (first) {
      auto* r = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
      if (!r) continue;  // refused: the next group carries the full record
      r->SetModelData(kShadowEntry, data);
      r->SetMatrix(LU_local_screen, LU_local_world, lmap_mat * LU_local_world, LU_local_light);
      r->SetVector_LightMap(fog, 0, colour);
      chain_top.AddTag(r);
      first = false;
    } else if (auto* c = static_cast<LU_Vu1ContTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1ContTag)))) {
      c->SetModelData(0, data);
      chain_top.AddTag(c);
    }
  }
}

}  // namespace

float LU_CalcScale(float* min, float* max) {
  // The longest side sets the scale: a box of 0.9 x 1.8 x 0.6 gives 1.0.
  const float e = std::max({max[0] - min[0], max[1] - min[1], max[2] - min[2]});
  return e / 1.8f;
}

void LU_MakeShadowEnv(const float* obj_pos, float smat[4][4], float max_scale, float* l_vec) {
  alignas(16) float lvec[4] = {l_vec[0], l_vec[1], l_vec[2], 1.0f};
  const float xz = std::sqrt(lvec[0] * lvec[0] + lvec[2] * lvec[2]);
  if (std::fabs(lvec[1]) < xz) lvec[1] = lvec[1] * xz / std::fabs(lvec[1]);  // raised to 45 degrees
  normalise3(lvec);
  for (int i = 0; i < 3; ++i) lvec[i] *= 10.0f;
  // The eye stands 10 units from the object along the light vector.
  alignas(16) float eye[4] = {obj_pos[0] + lvec[0], obj_pos[1] + lvec[1], obj_pos[2] + lvec[2], 1.0f};
  alignas(16) float up[4] = {-0.1f, -1.0f, 0.0f, 1.0f};
  MATRIX view;
  sceVu0CameraMatrix(view.mat, eye, lvec, up);
  MATRIX s;
  // The larger the object, the smaller the scale. When max_scale comes from LU_CalcScale, the
  // longest side spans 1.8 * 35 = 63 units whatever its size. LU_ShadowMapping divides by
  // max_scale too, so both need the same value.
  s.Scale(35.0f / max_scale, -35.0f / max_scale, 35.0f / max_scale);
  view = s * view;
  view += VECTOR(2048.0f, 2048.0f, 0.0f, 0.0f);
  std::memcpy(smat, view.mat, sizeof view.mat);
}

void LU_AddShadowRegs() {
  const QeVMem& a = QeVMem::a_buff;
  addShadowRegs(lu_gs::Tex0(a.addr * 2, 2, SCE_GS_PSMCT16, 7, 7, 1, 0), 0x8000000042ull, 0x5000D);
}

void LU_AddShadowRegsSummon(QeTexInfoRes* tex, QeSefRes*) {
  QeTexInfoRes::Gs* gs = tex ? tex->GetGs() : nullptr;
  if (!gs) return;  // no texture to project
  const QeVMem& t = gs->tex;
  const QeVMem& c = gs->clut;
  const u64 tex0 = console::gs::Tex0{.tbp0 = t.addr * 2u, .tbw = t.w / 64u, .psm = t.mode,
                                     .tw = static_cast<u32>(log2Ceil(t.w)), .th = static_cast<u32>(log2Ceil(t.h)),
                                     .tcc = 1, .cbp = c.addr * 2u, .cpsm = c.mode, .cld = 1}
                       .pack();  // CSM 0, CSA 0
  addShadowRegs(tex0, 0x8000000068ull, 0x5000C);
}

void LU_ShadowMapping(float* pos, float max_scale, float alpha, float* l_vec) {
  LU_AddShadowRegs();
  beginProjection();
  // Negated, so the projection looks along the light's travel and not back at its source.
  float lvec[4] = {-l_vec[0], -l_vec[1], -l_vec[2], 1.0f};
  float k = std::fabs(lvec[1]);
  const float xz = std::sqrt(lvec[0] * lvec[0] + lvec[2] * lvec[2]);
  if (k < xz) {
    lvec[1] = lvec[1] * xz / k;
    k = xz;
  }
  normalise3(lvec);
  // Half in x and y puts pos at the middle of the texture. The depth term uses k from before
  // normalise3, so it depends on the length of l_vec: (0, 1, 0) gives 0.3, while (0.8, 0.6, 0)
  // raises k to 0.8 and gives 0.192.
  const VECTOR correct(0.5f, 0.5f, 0.3f * k * k, 0.0f);
  MATRIX lmap = projectionMatrix(pos, lvec, 0.3f / max_scale, 0.3f / max_scale, 0.3f, correct);
  _ShadowDraw(lmap, pos, alpha, 0x80808080u);
  if (cameraNear(pos)) LU_ScisCacheDrawShadow(lmap, alpha, 0x80808080u);
}

void LU_ShadowMappingSummon(float* pos, QeSefRes* res, float, QeTexInfoRes* tex, float shadow_scale) {
  u32 col = 0x80808080u;
  const u8* rec = res ? res->Record() : nullptr;
  // Flag bit 3 selects the record's own colour. The top byte has no effect, as both drawing passes
  // use the low 24 bits and take alpha separately.
  if (rec && (CEfData(rec).flags() & 8)) col = 0x80000000u | (CEfData(rec).shadow_color() & 0x00FFFFFFu);
  LU_AddShadowRegsSummon(tex, res);
  beginProjection();
  const float down[4] = {0.0f, -1.0f, 0.0f, 1.0f};
  // shadow_scale is the world width that the texture covers: at 4, one unit from the centre moves
  // the coordinate by 0.25.
  MATRIX lmap = projectionMatrix(pos, down, 1.0f / shadow_scale, 1.0f / shadow_scale, 1.0f,
                                 VECTOR(0.5f, 0.5f, 0.3f, 0.0f));
  _ShadowDraw(lmap, pos, 1.5f, col);  // a summon shadow is always drawn at 1.5
  if (cameraNear(pos)) LU_ScisCacheDrawShadow(lmap, 1.5f, col);
}

void _ShadowDraw(MATRIX& lmap_mat, float* pos, float alpha, unsigned int col) {
  // Red is the lowest byte. Alpha 1.0 stands for 128, so the summon's 1.5 gives 192.
  const VECTOR colour(static_cast<float>(col & 0xFF), static_cast<float>(col >> 8 & 0xFF),
                      static_cast<float>(col >> 16 & 0xFF), 128.0f * alpha);
  const VECTOR fog(0.0f, 0.0f, 30000.0f, -100.0f);
  float unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    LU_MapLocation* m = MapManager.map[i];
    // The grid sizes are divisors below, so a map with a zero one must be skipped here.
    if (!m || m->ship_flag() == 1 || m->xgrid() == 0 || m->zgrid() == 0) continue;
    for (int e = 0; e <= m->env_num(); ++e) {
      // The grid calls that follow work on the location set here, which is why the main one is put
      // back after the loop.
      m->setLocation(locationOf(m, e));
      const int cx = cellOf(pos[0] / static_cast<float>(m->xgrid()));
      const int cz = cellOf(pos[2] / static_cast<float>(m->zgrid()));
      // The receiving box reaches 1.5 units each way and can cross a cell border, so the
      // neighbouring cells are searched too.
      for (int dz = cz - 1; dz <= cz + 1; ++dz) {
        for (int dx = cx - 1; dx <= cx + 1; ++dx) {
          if (!m->AreaCheck(dx, dz)) continue;
          const float* bbx = m->GetGridBBX(dx, dz);
          if (!bbx) continue;
          const float box[2][4] = {{bbx[0], bbx[1], bbx[2], bbx[3]}, {bbx[4], bbx[5], bbx[6], bbx[7]}};
          // Grid boxes are tested with the identity matrix because they are in world space
          // already. A miss here spares all the cell's chips and parts.
          if (!CheckShadowAreaBBX(box, unit, pos)) continue;
          for (int c = 0, n = m->GetChipNum(dx, dz); c < n; ++c) {
            const ChipData* chip = m->GetChipData(c, dx, dz);
            if (!chip || (chip->flag() & 0x80)) continue;
            LU_Vum* model = m->GetModel(c, dx, dz);
            // Writes the chip's matrix into the global that drawModelGroups reads for its box test
            // and its record.
            m->GetChipMatrix(c, dx, dz, LU_local_world.mat);
            if (!model || (model->flag() & 0x80)) continue;
            drawModelGroups(model, lmap_mat, pos, fog, colour);
          }
          PartsData* parts = m->GetPartsData(dx, dz);
          for (int k = 0, n = m->GetPartsNum(dx, dz); parts && k < n; ++k) {
            PartsData* part = parts + k;
            if ((part->flag() & 0x80) || (part->flag() & 6) != 0) continue;
            LU_Vum* model = m->GetModelFromNo(part->no());
            if (!model || (model->flag() & 0x80)) continue;
            std::memcpy(LU_local_world.mat, part->GetMatrixPtr(), sizeof LU_local_world.mat);
            drawModelGroups(model, lmap_mat, pos, fog, colour);
          }
        }
      }
    }
    m->setLocation(m->main_location());
  }
}

int CheckShadowAreaBBX(const float bbx[2][4], const float mat[4][4], const float* cpos) {
  float lo[3], hi[3];
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose min or max per axis: i = 5 takes max x, min y and max z.
    const float v[4] = {bbx[i & 1][0], bbx[(i >> 1) & 1][1], bbx[(i >> 2) & 1][2], 1.0f};
    float w[3];
    for (int r = 0; r < 3; ++r) w[r] = v[0] * mat[0][r] + v[1] * mat[1][r] + v[2] * mat[2][r] + mat[3][r];
    // A turned box is replaced by the upright box around its corners. That can only enlarge it, so
    // a group may be drawn needlessly but is not lost.
    for (int r = 0; r < 3; ++r) {
      lo[r] = i == 0 ? w[r] : std::min(lo[r], w[r]);
      hi[r] = i == 0 ? w[r] : std::max(hi[r], w[r]);
    }
  }
  // Touching counts as overlap: with cpos at 10 the range is 8.5 to 11.5, so a box ending at 8.5
  // passes and one ending at 8.4 fails.
  for (int r = 0; r < 3; ++r)
    if (lo[r] > cpos[r] + kAreaHalf || hi[r] < cpos[r] - kAreaHalf) return 0;
  return 1;
}
