// Effect-element draws of a key-shape (MMD) mesh on vector unit 1: every group is sent with
// the blend weights, without view tests (MicroCode01 entry 1 for the effect and light-map
// draws, entry 4 for the distortion). docs/world-render.md "Effect mesh draws".
#include <cmath>
#include <cstring>

#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/gs_state.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_lightmap.h"
#include "main/render/lu_mesh.h"
#include "main/render/lu_scis.h"
#include "main/render/lu_vum_effect.h"
#include "main/render/ring.h"
#include "main/render/view_clip.h"
#include "main/zone/zone.h"

using namespace lu_effect;

namespace {

const VECTOR kFixedFog(0.0f, 0.0f, 30000.0f, -100.0f);

// The five weights (vec1[0..3], vec0[3]) scaled to sum to 1, in the caller's arrays. Weights
// that sum to 0 would divide by zero: the first key shape is then drawn alone.
void normalise(float* vec0, float* vec1) {
  const float s = vec1[0] + vec1[1] + vec1[2] + vec1[3] + vec0[3];
  const float k = s != 0.0f ? 1.0f / s : 0.0f;
  if (s == 0.0f || !std::isfinite(k)) {
    vec1[0] = 1.0f;
    vec1[1] = vec1[2] = vec1[3] = vec0[3] = 0.0f;
    return;
  }
  for (int i = 0; i < 4; ++i) vec1[i] *= k;
  vec0[3] *= k;
}

u32 groupCount(const LU_Vum* m, int dir) {
  const u32 n = m->GroupNum(dir);
  return n < LU_Vum::kMaxGroups ? n : LU_Vum::kMaxGroups;
}

// Every triangle group, then every transparent group, one key-shape record each; registers
// filled when `regs` is given. A record the chain refuses is left out.
void sendGroups(LU_Mmd* mesh, int entry, const MATRIX& model, const MATRIX& rottrans, const MATRIX& lcol,
                const MATRIX& lvec, const VECTOR& fog, const float* vec0, const float* vec1,
                const u64* regs = nullptr) {
  const VECTOR offset(vec0[0], vec0[1], vec0[2], vec0[3]);
  const VECTOR blend(vec1[0], vec1[1], vec1[2], vec1[3]);
  for (int dir : {LU_Vum::kOpaque, LU_Vum::kTransparent}) {
    for (u32 g = 0, n = groupCount(mesh, dir); g < n; ++g) {
      auto* r = static_cast<LU_MmdTag*>(chain_top.GetDmaBuff(sizeof(LU_MmdTag)));
      if (!r) continue;
      r->SetModelData(entry, mesh->GroupBlock(dir, g) + kGroupHeadBytes);
      if (regs) r->SetRegData(regs[0], regs[1], regs[2]);
      r->SetMatrix(model, rottrans, lcol, lvec);
      r->SetVector(fog, offset, blend);
      chain_top.AddTag(r);
    }
  }
}

}  // namespace

void LU_Mmd::EffectDraw(const float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag, u32 env_id,
                        u32 light_id) {
  VmArea* area = AreaOf(env_id);
  LU_SetBgEnv(area);
  SetUpMatrix(mat, col, flag, light_id);  // no view test: every group goes to the program
  const int tcc = (flag & 0x10000000) ? 0 : 1;
  const u64 a_test = (flag & 0x40000000) ? 1 : 0;
  SetTexture(tcc);
  LU_WaitPath(kMmdUnit, __LINE__);
  chain_top.Clear();
  RegBlock(0, false, flag);
  LoadProgram(1);
  SetFog(area, alpha, flag);
  CommonRecord(0.01f);
  normalise(vec0, vec1);
  const u64 regs[3] = {0x5060A | a_test, alpha, LU_FogCol};
  sendGroups(this, 1, LU_local_screen, last_mat, last_lcol, LU_local_light, LU_fog_value, vec0, vec1, regs);
  RegBlock(5, false, flag);
  chain_top.Send(dmaVif1);

  // The depth offset reaches the program through Offset.z; the fall-back takes it here.
  LU_local_screen.mat[3][2] += vec0[2];
  LU_local_screen.mat[3][2] += 1500.0f;
  const MATRIX M = LU_local_screen * last_mat;
  const VECTOR bmin(BMin(0), BMin(1), BMin(2), 1.0f), bmax(BMax(0), BMax(1), BMax(2), 1.0f);
  if (ScisCheck(last_clip, bmin, bmax, M)) {
    LU_InitScisBuffer();
    LU_SetScisEnvEf(alpha, static_cast<int>(flag & 0x1000), LU_FogCol, static_cast<int>(a_test));
    LU_local_color = last_lcol;
    const VECTOR offset(vec0[0], vec0[1], 0, 0);
    const VECTOR weights(vec1[0], vec1[1], vec1[2], vec1[3]);
    for (int dir : {kOpaque, kTransparent}) {
      for (u32 g = 0, n = groupCount(this, dir); g < n; ++g) {
        VECTOR mn, mx;
        if (dir == kOpaque)
          GetBoundBox(static_cast<int>(g), mn.data(), mx.data());
        else
          GetBoundBoxTp(static_cast<int>(g), mn.data(), mx.data());
        if (!ScisCheck2(last_clip, mn, mx, M)) continue;
        if (dir == kOpaque)
          ScisDrawMMD(static_cast<int>(g), last_clip, M, offset, weights, 0);
        else
          ScisDrawTpMMD(static_cast<int>(g), last_clip, M, offset, weights, 0);
      }
    }
    if (LU_ScisTerminate()) {
      LU_WaitPath(kMmdUnit, __LINE__);
      LU_DrawScisBuffer();
    }
  }
  LU_WaitPath(kMmdUnit, __LINE__);
}

void LU_Mmd::DistortionDraw(float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag,
                            float distortion_amount) {
  LU_WaitPath(kMmdUnit, __LINE__);
  MATRIX m, S;
  std::memcpy(m.mat, mat, sizeof m.mat);
  S.Scale(16.0f, 16.0f, 16.0f);
  m = m * S;  // model to view: the program's screen matrix is the view-to-screen one
  std::memcpy(mat, m.mat, sizeof m.mat);
  LU_local_screen = qedb.screen;
  const MATRIX D = DistortionParams(col, distortion_amount);
  const MATRIX lvec = LU_normal_light * LU_local_world;

  // Without the frame copy there is nothing to distort: the draw is left out.
  if (!LU_BitBltBuffer()) return;
  SetAlpha(0, alpha);
  MaskZ(flag, true);
  SetClamp(1, 0);
  LU_WaitPath(kMmdUnit, __LINE__);
  chain_top.Clear();
  LoadProgram(1);
  CommonRecord(0.01f);
  normalise(vec0, vec1);
  sendGroups(this, 4, LU_local_screen, m, D, lvec, kFixedFog, vec0, vec1);
  chain_top.Send(dmaVif1);
  LU_WaitPath(kMmdUnit, __LINE__);
  MaskZ(flag, false);
  SetClamp(0, 5);
}

void LU_Mmd::LightMapDraw(float mat[4][4], float* vec0, float* vec1, u32 col, u64 alpha, u32 flag, u64 dest_alpha) {
  LU_ClearAbuff();
  const VECTOR pos = LightMapCamera(mat);
  MATRIX m;
  std::memcpy(m.mat, mat, sizeof m.mat);
  const MATRIX lcol = LightColour(col, false);  // never lit
  const MATRIX lvec = LU_normal_light * LU_local_world;

  SetTexture(1);
  SetTEST(1, 0x7060A);
  SetAlpha(1, alpha);
  MaskZ(flag, true);
  SetClamp(1, 0);
  LU_WaitPath(kMmdUnit, __LINE__);
  chain_top.Clear();
  LoadProgram(1);
  CommonRecord(0.01f);
  normalise(vec0, vec1);
  sendGroups(this, 1, LU_local_screen, m, lcol, lvec, kFixedFog, vec0, vec1);
  chain_top.Send(dmaVif1);
  LU_WaitPath(kMmdUnit, __LINE__);
  MaskZ(flag, false);
  SetClamp(1, 5);
  LU_DrawBgWithLightMap(pos.data(), dest_alpha);
}
