// Effect-element draws of a mesh on vector unit 1: the plain effect mesh (MicroCode01 entry 0,
// with its near-plane fall-back), the distortion over a copy of the frame (entry 3), the
// render into the light map (entry 0) followed by its projection onto the background, and
// the additive specular pass (MicroCode00 entry 6). Records: docs/world-render.md "Effect
// mesh draws".
#include "main/render/lu_vum_effect.h"

#include <cstring>

#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/gs_state.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_init.h"
#include "main/render/lu_lightmap.h"
#include "main/render/lu_mesh.h"
#include "main/render/lu_scis.h"
#include "main/render/ring.h"
#include "main/render/texture.h"
#include "main/render/view_clip.h"
#include "main/render/vmem.h"
#include "main/zone/zone.h"

extern MATRIX LU_local_clip;
bool LU_CameraEye(float out[4]);

namespace lu_effect {

namespace {

// The product is truncated, so 0.5 gives 127 and 1.0 gives 255. v has to lie in 0 to 1: a larger
// value needs more than eight bits and would spill into the next channel once the callers shift
// it.
u64 fogChannel(float v) { return static_cast<u64>(static_cast<u32>(v * 255.0f)); }
}  // namespace

VmArea* AreaOf(u32 env_id) {
  VmArea* a = env_id != 0 ? VmArea::Find(env_id) : nullptr;
  return a ? a : VmArea::GetHead();
}

void SetFog(const VmArea* area, u64 alpha, u32 flag) {
  LU_FogCol = 0;
  // The low four bits of a GS ALPHA value choose its A and B inputs, and 4 means source minus
  // destination, as in the ordinary blend 0x44. With other modes, such as the additive 0x48, the
  // fog colour stays 0, so distance fades the effect out instead of adding the fog's colour to the
  // frame.
  if ((alpha & 0xF) == 4 && area) {
    const float* c = area->GetBgFogCol();
    LU_FogCol = fogChannel(c[0]) | fogChannel(c[1]) << 8 | fogChannel(c[2]) << 16;
  }
  // The flag moves the fog's start out to 10000, whatever the area says. With neither the flag nor
  // an area, LU_fog_value keeps what the last calculation left in it.
  if (flag & 0x2000000)
    CalcFogValue(LU_fog_value, 10000.0f, 10001.0f);
  else if (area)
    CalcFogValue(LU_fog_value, area->GetBgFogNear(), area->GetBgFogFar());
}

u64 ZoneFogColour() {
  const VmArea* z = VmArea::GetHead();
  if (!z) return 0;
  const float* c = z->GetBgFogCol();
  // Red takes the low byte: a colour of (1.0, 0.5, 0) packs to 0x007FFF.
  return fogChannel(c[0]) | fogChannel(c[1]) << 8 | fogChannel(c[2]) << 16;
}

// EffectDraw puts this at both ends of its chain, so the state changes travel in order with the
// geometry they belong to. Clamp 0 repeats the texture on both axes, which lets scrolled s and t
// offsets wrap, and 5 clamps both.
void RegBlock(u64 clamp, bool fba, u32 flag) {
  const QeVMem& z = QeVMem::z_buff;
  chain_top.RegSetStart();
  chain_top.SetReg(clamp, lu_reg::CLAMP_2);
  if (fba) chain_top.SetReg(0, lu_reg::FBA_2);
  // ZBP counts pages of 32 blocks, so the doubled address is divided by 32: an addr of 4096
  // becomes page 256. Bit 32 masks Z writes only. The depth test still runs, so the effect is
  // hidden behind nearer geometry without leaving depth of its own.
  if (!(flag & 0x1000))
    chain_top.SetReg(u64{z.addr} * 2 / 32 | u64(z.mode) << 24 | (clamp == 0 ? u64{1} << 32 : 0), lu_reg::ZBUF_2);
  chain_top.RegSetEnd();
}

void LoadProgram(int n) {
  // The tag joins the chain only after SetMicroCode accepts n; otherwise its buffer is left
  // unlinked.
  if (auto* t = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag))))
    if (t->SetMicroCode(n)) chain_top.AddTag(t);
}

void CommonRecord(float clip_min_w) {
  if (auto* c = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)))) {
    // The box spans 0 to 4095 in x and y, the whole-pixel range of the GS's 12.4 coordinates. The
    // last component of the first vector is the smallest w, which the draws choose for themselves:
    // 0.1 for the plain effect, 0.01 for the distortion and the light map.
    c->SetRegData(VECTOR(0, 0, 0, clip_min_w), VECTOR(4095.0f, 4095.0f, 0, 4095.0f));
    chain_top.AddTag(c);
  }
}

// A byte of 128 is neutral. Unlit, a red of 64 gives 0.5; lit, it halves the ambient, so an
// ambient red of 100 becomes 50. The unlit branch leaves rows 0-2 alone because a new MATRIX
// starts as zeros.
MATRIX LightColour(u32 col, bool lit) {
  const float r = static_cast<float>(col & 0xFF), g = static_cast<float>(col >> 8 & 0xFF),
              b = static_cast<float>(col >> 16 & 0xFF), a = static_cast<float>(col >> 24 & 0xFF);
  MATRIX m;
  if (lit) {
    for (int i = 0; i < 3; ++i) std::memcpy(m.mat[i], LU_light_color.mat[i], 16);
    const float* L = LU_light_color.mat[3];
    m.mat[3][0] = r * L[0] / 128.0f;
    m.mat[3][1] = g * L[1] / 128.0f;
    m.mat[3][2] = b * L[2] / 128.0f;
  } else {
    m.mat[3][0] = r / 128.0f;
    m.mat[3][1] = g / 128.0f;
    m.mat[3][2] = b / 128.0f;
  }
  // Alpha comes from col alone in both cases; the ambient's fourth component is not used.
  m.mat[3][3] = a / 128.0f;
  return m;
}

MATRIX DistortionParams(u32 col, float distortion_amount) {
  MATRIX d;
  for (int k = 0; k < 4; ++k) d.mat[0][k] = static_cast<float>(col >> (8 * k) & 0xFF) / 128.0f;
  const int w = static_cast<int>(QeVMem::frame_0.w), h = static_cast<int>(QeVMem::frame_0.h);
  // Added to a GS position centred on 2048, this gives a frame pixel. For a frame 640 wide it is
  // 320 - 2048 = -1728, which takes 2048 to 320, the middle of the frame.
  d.mat[1][0] = static_cast<float>(w / 2 - 2048);
  d.mat[1][1] = static_cast<float>(h / 2 - 2048);
  d.mat[2][0] = d.mat[2][1] = 1.0f / 512.0f;
  d.mat[3][0] = d.mat[3][1] = distortion_amount / 16.0f;
  return d;
}

VECTOR LightMapCamera(float mat[4][4]) {
  MATRIX m;
  std::memcpy(m.mat, mat, sizeof m.mat);
  // mat includes the view, so the inverse camera is applied after it to leave model to world. Row
  // 3 of the result is then the mesh's world position.
  const MATRIX wmat = qedb.camera_inv * m;
  const VECTOR pos(wmat.mat[3][0], wmat.mat[3][1], wmat.mat[3][2], wmat.mat[3][3]);
  // World y grows downwards, so subtracting 20 lifts the camera. The returned pos is the mesh's
  // position without this lift.
  alignas(16) float cam_pos[4] = {pos.x, pos.y - 20.0f, pos.z, pos.w};
  alignas(16) const float eye_vector[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  // The camera looks along y, so an up vector along y would be parallel to it and leave no
  // sideways axis. The up vector is -z instead.
  alignas(16) const float up_vector[4] = {0.0f, 0.0f, -1.0f, 1.0f};
  MATRIX cmat;
  sceVu0CameraMatrix(cmat.mat, cam_pos, eye_vector, up_vector);
  m = cmat * wmat;
  // All four depth parameters are 10, which leaves the depth terms 0 / 0: every point is
  // given the constant depth 10 instead (az 0, cz 10).
  sceVu0ViewScreenMatrix(LU_local_screen.mat, 480.0f, 1.0f, 1.0f, 2048.0f, 2048.0f, 10.0f, 10.0f, 10.0f, 10.0f);
  LU_local_screen.mat[2][2] = 10.0f;
  LU_local_screen.mat[3][2] = 0.0f;
  MATRIX S;
  // m * S scales the model's vertices first, so (1, 0, 0) is transformed as (16, 0, 0) while the
  // translation in row 3 stays as it was.
  S.Scale(16.0f, 16.0f, 16.0f);
  m = m * S;
  std::memcpy(mat, m.mat, sizeof m.mat);
  return pos;
}

void MaskZ(u32 flag, bool masked) {
  if (!(flag & 0x1000)) SetZWrite(0, masked ? 1 : 0);
}

}  // namespace lu_effect

using namespace lu_effect;

namespace {

void groupBox(const LU_Vum* m, int dir, u32 g, VECTOR& mn, VECTOR& mx) {
  if (dir == LU_Vum::kOpaque)
    m->GetBoundBox(static_cast<int>(g), mn.data(), mx.data());
  else
    m->GetBoundBoxTp(static_cast<int>(g), mn.data(), mx.data());
}

// The cap bounds the g with which EffectDraw indexes VisibleTable0 and VisibleTable1. Groups
// beyond kMaxGroups are not drawn.
u32 groupCount(const LU_Vum* m, int dir) {
  const u32 n = m->GroupNum(dir);
  return n < LU_Vum::kMaxGroups ? n : LU_Vum::kMaxGroups;
}

// One full record (registers left as NOPs unless `regs`); false when the chain refused it.
bool fullRecord(int entry, u8* stream, const MATRIX& model, const MATRIX& rottrans, const MATRIX& lcol,
                const MATRIX& lvec, const VECTOR& fog, const VECTOR& offset, const u64* regs = nullptr) {
  auto* r = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
  if (!r) return false;
  r->SetModelData(entry, stream);
  if (regs) r->SetRegData(regs[0], regs[1], regs[2]);
  r->SetMatrix(model, rottrans, lcol, lvec);
  r->SetVector(fog, offset);
  chain_top.AddTag(r);
  return true;
}

// Carries only a stream. Matrices, fog, offset and registers are those of the full record sent
// before it, so it may follow only once such a record has gone into the chain.
void contRecord(u8* stream) {
  if (auto* c = static_cast<LU_Vu1ContTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1ContTag)))) {
    c->SetModelData(0, stream);
    chain_top.AddTag(c);
  }
}

}  // namespace

// Draws in two passes. The first culls each group by its box and sends the survivors to vector
// unit 1; the second goes through the survivors again and redraws those that meet the near plane
// through the scissor buffer. SetUpMatrix has to run first, since both passes use last_mat,
// last_clip and last_lcol. The unnamed matrix argument is ignored.
void LU_Vum::EffectDraw(const float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                        u32 flag, QeTexInfoRes* tex, const float[4][4], u32 env_id, u32 light_id) {
  VmArea* area = AreaOf(env_id);
  LU_SetBgEnv(area);
  SetUpMatrix(mat, col, flag, light_id);
  const VECTOR bmin(BMin(0), BMin(1), BMin(2), 1.0f), bmax(BMax(0), BMax(1), BMax(2), 1.0f);
  if (!VisibleCheck(last_clip, bmin, bmax)) return;
  const VECTOR offset(s_offset, t_offset, 0, 0);
  // Row 3's z moves the depth of the whole mesh without changing its place on screen. The
  // fall-back pass adds its 1500 on top of this, and both stay in LU_local_screen after the draw.
  LU_local_screen.mat[3][2] += w_offset;
  const int tcc = (flag & 0x10000000) ? 0 : 1;
  // Bit 0 of a GS TEST value switches its alpha test on, so this is simply ORed into the register
  // word below.
  const u64 a_test = (flag & 0x40000000) ? 1 : 0;
  SetTexture(tex, tcc);
  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.SwapDB();
  RegBlock(0, true, flag);
  LoadProgram(1);
  SetFog(area, alpha, flag);
  CommonRecord(0.1f);
  const u64 regs[3] = {0x5060A | a_test, alpha, LU_FogCol};
  for (int dir : {kOpaque, kTransparent}) {
    u8* table = dir == kOpaque ? VisibleTable0 : VisibleTable1;
    bool full_sent = false;  // a list opens with a full record; a refused one leaves it to the next group
    for (u32 g = 0, n = groupCount(this, dir); g < n; ++g) {
      VECTOR mn, mx;
      groupBox(this, dir, g, mn, mx);
      // The verdict is stored for hidden groups too. The second pass reads the table instead of
      // testing again, and an entry left unwritten would still describe the mesh drawn before.
      table[g] = VisibleCheck(last_clip, mn, mx) ? 1 : 0;
      if (!table[g]) continue;
      u8* stream = GroupBlock(dir, g) + kGroupHeadBytes;
      if (!full_sent)
        full_sent = fullRecord(0, stream, LU_local_screen, last_mat, last_lcol, LU_local_light, LU_fog_value, offset,
                               regs);
      else
        contRecord(stream);
    }
  }
  // Closes the same chain, after the last group, so clamping and Z writes come back only when the
  // effect's geometry has passed.
  RegBlock(5, false, flag);
  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.SendDB(dmaVif1);

  LU_local_screen.mat[3][2] += 1500.0f;
  const MATRIX M = LU_local_screen * last_mat;
  // The whole mesh is tested first, so a mesh clear of the near plane skips the buffer's setup and
  // the loop over its groups.
  if (ScisCheck(last_clip, bmin, bmax, M)) {
    LU_InitScisBuffer();
    LU_SetScisEnvEf(alpha, static_cast<int>(flag & 0x1000), LU_FogCol, static_cast<int>(a_test));
    // ScisDraw and ScisDrawTp are passed no colour matrix, so the mesh's colours are put in the
    // shared LU_local_color before the first call.
    LU_local_color = last_lcol;
    for (int dir : {kOpaque, kTransparent}) {
      const u8* table = dir == kOpaque ? VisibleTable0 : VisibleTable1;
      for (u32 g = 0, n = groupCount(this, dir); g < n; ++g) {
        if (!table[g]) continue;
        VECTOR mn, mx;
        groupBox(this, dir, g, mn, mx);
        if (!ScisCheck2(last_clip, mn, mx, M)) continue;
        if (dir == kOpaque)
          ScisDraw(static_cast<int>(g), last_clip, M, offset, 0);
        else
          ScisDrawTp(static_cast<int>(g), last_clip, M, offset, 0);
      }
    }
    if (LU_ScisTerminate()) {
      LU_WaitPath(kVumUnit, __LINE__);
      LU_DrawScisBuffer();
    }
  }
  LU_WaitPath(kVumUnit, __LINE__);
}

// mat is overwritten with the model-to-world matrix, scaled by 16, so the caller gets its argument
// back changed. This also happens when the frame copy fails, because the matrices are worked out
// before it.
void LU_Vum::DistortionDraw(float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                            u32 flag, float distortion_amount) {
  MATRIX m, S;
  std::memcpy(m.mat, mat, sizeof m.mat);
  S.Scale(16.0f, 16.0f, 16.0f);
  m = m * S;
  // C has to be built while m still leads to view space. The next statement takes the view out of
  // m, and LU_local_screen then puts it back by including qedb.camera.
  const MATRIX C = LU_local_clip * m;
  m = qedb.camera_inv * m;
  std::memcpy(mat, m.mat, sizeof m.mat);
  LU_local_screen = qedb.screen * qedb.camera;
  const MATRIX D = DistortionParams(col, distortion_amount);
  const VmArea* zone = VmArea::GetHead();
  if (zone) CalcFogValue(LU_fog_value, zone->GetBgFogNear(), zone->GetBgFogFar());
  const VECTOR offset(s_offset, t_offset, w_offset, 0);

  // Without the frame copy there is nothing to distort: the draw is left out.
  if (!LU_BitBltBuffer()) return;
  SetAlpha(0, alpha);
  MaskZ(flag, true);
  SetFogColor(ZoneFogColour());
  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.Clear();
  LoadProgram(1);
  CommonRecord(0.01f);
  // Flag 0x40000 skips the culling and sends every group.
  const bool test = !(flag & 0x40000);
  for (int dir : {kOpaque, kTransparent}) {
    for (u32 g = 0, n = groupCount(this, dir); g < n; ++g) {
      if (test) {
        VECTOR mn, mx;
        groupBox(this, dir, g, mn, mx);
        if (!VisibleCheck(C, mn, mx)) continue;
      }
      // Each group gets a full record, so one the chain refuses costs only that group and no later
      // one depends on it.
      fullRecord(3, GroupBlock(dir, g) + kGroupHeadBytes, LU_local_screen, m, D, LU_local_light, LU_fog_value, offset);
    }
  }
  chain_top.Send(dmaVif1);
  LU_WaitPath(kVumUnit, __LINE__);
  SetClamp(0, 5);
  MaskZ(flag, false);
}

// Renders the mesh from above through GS context 1, then lays the result on the background. No
// group is culled: the boxes are not tested against the light-map camera. mat is overwritten by
// LightMapCamera and must not be reused as the model's view matrix.
void LU_Vum::LightMapDraw(float mat[4][4], u32 col, float s_offset, float t_offset, u64 alpha, float w_offset,
                          u32 flag, u64 dest_alpha) {
  LU_ClearAbuff();
  const VECTOR pos = LightMapCamera(mat);
  MATRIX m;
  std::memcpy(m.mat, mat, sizeof m.mat);
  const bool lit = (flag & 0x10000) != 0;
  const MATRIX lcol = LightColour(col, lit);
  // m is the light-view matrix by now, and it is applied before the light directions. Unlit, the
  // light colours in lcol are zero, leaving row 3 to give the colour.
  const MATRIX lvec = lit ? LU_normal_light * m : LU_local_light;
  // near = far: the fog's slope is 0 and its offset 255 (no fog) rather than a division by zero.
  CalcFogValue(LU_fog_value, 1000.0f, 1000.0f);
  const VECTOR offset(s_offset, t_offset, w_offset, 0);

  SetTexture(nullptr, 1);
  SetTEST(1, 0x5060A);
  SetAlpha(1, alpha);
  SetClamp(1, 0);
  MaskZ(flag, true);
  SetFogColor(ZoneFogColour());
  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.Clear();
  LoadProgram(1);
  CommonRecord(0.01f);
  for (int dir : {kOpaque, kTransparent})
    for (u32 g = 0, n = groupCount(this, dir); g < n; ++g)
      fullRecord(0, GroupBlock(dir, g) + kGroupHeadBytes, LU_local_screen, m, lcol, lvec, LU_fog_value, offset);
  chain_top.Send(dmaVif1);
  LU_WaitPath(kVumUnit, __LINE__);
  SetClamp(1, 5);
  MaskZ(flag, false);
  // Has to follow the wait, as it uses the map that the chain has just drawn. It takes the world
  // position saved before mat was changed.
  LU_DrawBgWithLightMap(pos.data(), dest_alpha);
}

// Adds a highlight pass over a mesh whose last_mat, last_clip and last_lcol are already set up.
// The eye and the light are brought into the mesh's own space, and the light becomes a camera
// matrix that goes into the record where the other draws put their light directions.
void LU_Vum::SpecularDraw(QeTexInfoRes* res, u32 col, const float* light, int clip_flag, float s_offset,
                          float t_offset) {
  ResetTexReg();  // tex_reattach stays set: the next background draw of the mesh restores it
  if (QeTexInfoRes* t = res ? res : spec_tex[1]) t->Send(1);
  SetAlpha(0, 0x8000000058ull);
  SetTEST(0, 0x53001);
  SetClamp(0, 0);

  float inv[4][4], lm[4][4];
  // LU_CalcInvMat2 destroys its input, so it works on a copy and last_mat survives for the records
  // below.
  std::memcpy(lm, last_mat.mat, sizeof lm);
  LU_CalcInvMat2(inv, lm);
  auto apply = [&inv](const float v[4], float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = v[0] * inv[0][c] + v[1] * inv[1][c] + v[2] * inv[2][c] + v[3] * inv[3][c];
  };
  float cam[4] = {0, 0, 0, 1};
  LU_CameraEye(cam);
  alignas(16) float eye[4];
  apply(cam, eye);

  alignas(16) float colv[4];
  for (int k = 0; k < 4; ++k) colv[k] = static_cast<float>(col >> (8 * k) & 0xFF);
  float lvec[4];
  if (light) {
    lvec[0] = light[0];
    lvec[1] = light[1];
    lvec[2] = light[2];
  } else {
    // SetNormalLight stores one light per column, already turned to point towards the light. The
    // first light is therefore read down column 0, not along row 0.
    lvec[0] = LU_normal_light.mat[0][0];
    lvec[1] = LU_normal_light.mat[1][0];
    lvec[2] = LU_normal_light.mat[2][0];
    for (int k = 0; k < 4; ++k) colv[k] *= last_lcol.mat[0][k];
    // The loop above also scaled alpha by the light colour's fourth component, so the plain alpha
    // of col is put back before it serves as the strength.
    colv[3] = static_cast<float>(col >> 24 & 0xFF);
  }
  // With w 0 the inverse's translation drops out, as a direction needs; the eye keeps w 1.
  lvec[3] = 0.0f;
  for (float& c : colv)
    if (c > 255.0f) c = 255.0f;
  // Alpha 128 leaves the colour as it is and 64 halves it. The limit of 255 is applied before this
  // step, so an alpha above 128 can still take a channel past it.
  const float scale = colv[3] / 128.0f;
  for (float& c : colv) c *= scale;
  // Alpha has been multiplied into the colour by now, so the fourth slot is free to carry the clip
  // choice: 0 with clip_flag set, 1 without.
  colv[3] = clip_flag != 0 ? 0.0f : 1.0f;

  alignas(16) float lmodel[4];
  apply(lvec, lmodel);
  alignas(16) const float origin[4] = {0, 0, 0, 1};
  alignas(16) const float yd[4] = {0, 1, 0, 1};
  MATRIX inv_light;
  sceVu0CameraMatrix(inv_light.mat, origin, lmodel, yd);
  const float ofs[4] = {s_offset, t_offset, 0, 0};

  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.Clear();
  LoadProgram(0);
  // The program goes in a chain of its own and is waited for, so it is in place before the first
  // record asks for entry 6.
  chain_top.Send(dmaVif1);
  LU_WaitPath(kVumUnit, __LINE__);
  chain_top.Clear();
  for (int dir : {kOpaque, kTransparent}) {
    for (u32 g = 0, n = groupCount(this, dir); g < n; ++g) {
      VECTOR mn, mx;
      groupBox(this, dir, g, mn, mx);
      if (!VisibleCheck(last_clip, mn, mx)) continue;
      auto* r = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
      if (!r) continue;
      r->SetModelData(6, GroupBlock(dir, g) + kGroupHeadBytes);
      r->SetMatrix(LU_local_screen, last_mat, last_lcol, inv_light);
      r->FogValue = VECTOR();  // the entry does not read it
      r->SetVector_Phong(eye, colv, ofs);
      chain_top.AddTag(r);
    }
  }
  chain_top.Send(dmaVif1);
  LU_WaitPath(kVumUnit, __LINE__);
}
