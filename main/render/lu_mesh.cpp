// Mesh draws on vector unit 1 that every drawer shares: the matrix set-up of a draw, the draw of
// a model actor (with its near-plane fall-back through the scissor renderer) and the texture
// attachment of a mesh. Records: docs/render-pipeline.md "Mesh draws".
#include "main/render/lu_mesh.h"

#include <cstring>

#include "console/dma/dma.h"
#include "console/gs/packets.h"
#include "main/core/resource.h"
#include "main/core/util.h"
#include "main/render/chain.h"
#include "main/render/colour.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/light.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_init.h"
#include "main/render/lu_scis.h"
#include "main/render/texture.h"
#include "main/render/view_clip.h"
#include "main/render/vmem.h"
#include "main/zone/zone.h"

// Draws a model actor as one DMA chain for vector unit 1, then draws the triangles that cross the
// view's edges through the scissor renderer. SetUpMatrix must run first: it fills the matrices
// that the view tests, the records and the scissor pass all read. The first pass marks each
// visible group in VisibleTable0 or VisibleTable1, and the scissor pass visits only marked groups.
// Texture calls write TEX0 values into the mesh's own data, so they outlast a draw until
// ReAttachTexture restores the mesh's textures.
MATRIX last_mat;
MATRIX last_clip;
MATRIX last_lcol;
u8 VisibleTable0[LU_Vum::kMaxGroups];
u8 VisibleTable1[LU_Vum::kMaxGroups];

extern MATRIX LU_local_clip;
extern MATRIX LU_local_clip2;

namespace {

// Program entry by group kind: kinds 2, 5, 6 and 7 take entry 1, the rest entry 0. ActorDraw
// rejects kinds above 7 before indexing.
constexpr int pg_tbl[8] = {0, 0, 1, 0, 0, 1, 1, 1};

// ZBUF counts in pages while the address times 2 counts in blocks, 32 to a page: address 0x1000
// gives block 0x2000 and page 0x100. Bit 32 masks Z writes.
u64 zbufValue(bool masked) {
  const QeVMem& z = QeVMem::z_buff;
  const u64 page = u64{z.addr} * 2 / 32;
  return page | u64(z.mode) << 24 | (masked ? u64{1} << 32 : 0);
}

// Brackets a draw's records: ActorDraw opens with clamp 0 (repeat) and Z writes masked, and closes
// with clamp 5 (clamp both axes) and the mask lifted. Both calls need the same zbuf, or the mask
// would outlive the draw.
void regBlock(u64 clamp, bool zbuf, bool masked) {
  chain_top.RegSetStart();
  chain_top.SetReg(clamp, lu_reg::CLAMP_2);
  if (clamp == 0) chain_top.SetReg(0, lu_reg::FBA_2);
  if (zbuf) chain_top.SetReg(zbufValue(masked), lu_reg::ZBUF_2);
  chain_top.RegSetEnd();
}

void groupBox(const LU_Vum* m, int dir, u32 g, VECTOR& mn, VECTOR& mx) {
  if (dir == LU_Vum::kOpaque)
    m->GetBoundBox(static_cast<int>(g), mn.data(), mx.data());
  else
    m->GetBoundBoxTp(static_cast<int>(g), mn.data(), mx.data());
}

VECTOR meshMin(const LU_Vum* m) { return VECTOR(m->BMin(0), m->BMin(1), m->BMin(2), 1.0f); }
VECTOR meshMax(const LU_Vum* m) { return VECTOR(m->BMax(0), m->BMax(1), m->BMax(2), 1.0f); }

// The TEX0 value a mesh's register slots take for a texture (CSM 0, CSA 0, CLD 1).
u64 tex0Of(QeTexInfoRes* t, u64 tcc) {
  QeTexInfoRes::Gs* g = t ? t->GetGs() : nullptr;
  if (!g) return 0;
  const QeVMem& tex = g->tex;
  const QeVMem& clut = g->clut;
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.h))));
  return console::gs::Tex0{.tbp0 = tex.addr * 2u, .tbw = tex.w / 64u, .psm = tex.mode, .tw = tw, .th = th,
                           .tcc = static_cast<u32>(tcc), .cbp = clut.addr * 2u, .cpsm = clut.mode, .cld = 1}
      .pack();
}

// Writes the TEX0 values into the mesh's register slots (by version).
void attach(LU_Vum* m, const u64* tex0, const bool* has) {
  if (m->version() < 4) {
    m->AttachTexture2(tex0, 1, 1);
    return;
  }
  // From version 4 the mesh lists its register slots as 32-bit offsets from its own start. One
  // texture may have several slots, and a slot whose texture is absent keeps its old value.
  u8* base = m->bytes();
  const u8* list = ee::ptr<u8>(m->tex_reg_list());
  if (!list) return;
  for (s32 k = 0; k < m->tex_reg_num(); ++k) {
    u8* slot = base + le::load32(list + 4 * static_cast<u32>(k));
    const u32 t = le::load32(slot + 32);
    if (t >= static_cast<u32>(m->tex_num()) || t >= LU_Vum::kMaxTextures || !has[t]) continue;
    le::store64(slot + 20, tex0[t]);
    // GS register address of TEX0_2, matching drawing context 2 that regBlock sets up.
    le::store32(slot + 28, 7);
  }
}

void setTextures(LU_Vum* m, QeTexInfoRes* tex, u64 tcc, bool send) {
  u64 tex0[LU_Vum::kMaxTextures] = {};
  bool has[LU_Vum::kMaxTextures] = {};
  const int n = m->tex_num() < static_cast<s32>(LU_Vum::kMaxTextures) ? m->tex_num() : LU_Vum::kMaxTextures;
  for (int t = 0; t < n; ++t) {
    // A given texture replaces every texture of the mesh; without one each index takes the mesh's
    // own.
    QeTexInfoRes* r = tex ? tex : m->Texture(t, m->version() >= 3);
    if (!r) continue;
    if (send) r->SendTexture();
    tex0[t] = tex0Of(r, tcc);
    has[t] = true;
  }
  attach(m, tex0, has);
}

}  // namespace

void LU_Vum::SetUpMatrix(const float mat[4][4], u32 col, u32 flag, u32 light_id) {
  MATRIX S;
  S.Scale(16.0f, 16.0f, 16.0f);
  MATRIX m;
  std::memcpy(m.mat, mat, sizeof m.mat);
  last_mat = m * S;
  // The clip matrix is taken while last_mat still leads to view space. Only afterwards does
  // camera_inv carry last_mat on to world space, which the lights and the world-to-screen matrix
  // below expect, so these lines cannot be swapped.
  last_clip = ((flag & 0x40000) ? LU_local_clip2 : LU_local_clip) * last_mat;
  last_mat = qedb.camera_inv * last_mat;
  LU_SetFakePointLight(light_id, last_mat.mat[3]);
  LU_local_screen = qedb.screen * qedb.camera;
  const float r = static_cast<float>(col & 0xFF), g = static_cast<float>(col >> 8 & 0xFF),
              b = static_cast<float>(col >> 16 & 0xFF), a = static_cast<float>(col >> 24 & 0xFF);
  if (flag & 0x10000) {
    LU_local_light = LU_normal_light * last_mat;
    for (int i = 0; i < 3; ++i) std::memcpy(last_lcol.mat[i], LU_light_color.mat[i], 16);
    const float* L = LU_light_color.mat[3];
    last_lcol.mat[3][0] = r * L[0] / 128.0f;
    last_lcol.mat[3][1] = g * L[1] / 128.0f;
    last_lcol.mat[3][2] = b * L[2] / 128.0f;
    last_lcol.mat[3][3] = a / 128.0f;
  } else {
    // Unlit: zero rows cancel the directional lights whatever LU_local_light still holds, leaving
    // the model colour alone. A byte of 128 means 1.0, so 64 halves the vertex colour.
    for (int i = 0; i < 3; ++i)
      for (float& f : last_lcol.mat[i]) f = 0.0f;
    last_lcol.mat[3][0] = r / 128.0f;
    last_lcol.mat[3][1] = g / 128.0f;
    last_lcol.mat[3][2] = b / 128.0f;
    last_lcol.mat[3][3] = a / 128.0f;
  }
}

void LU_Vum::ActorDraw(const float mat[4][4], u32 col, u64 alpha, float w_offset, u32 flag, u32 env_id, u32 light_id) {
  LU_SetCharaEnv(env_id != 0 ? VmArea::Find(env_id) : nullptr);
  SetUpMatrix(mat, col, flag, light_id);
  const VECTOR bmin = meshMin(this), bmax = meshMax(this);
  // Leaves before any texture is sent, but the shared matrices already belong to this mesh.
  if (!VisibleCheck(last_clip, bmin, bmax)) return;
  LU_local_screen.mat[3][2] += w_offset;
  const u64 tcc = (flag & 0x10000000) ? 0 : 1;
  const u64 a_test = (flag & 0x40000000) ? 1 : 0;
  SetTexture(nullptr, static_cast<int>(tcc));
  LU_WaitPath("lu_vum", __LINE__);
  chain_top.SwapDB();
  const bool zbuf = !(flag & 0x1000);
  regBlock(0, zbuf, true);
  if (auto* t = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag))))
    if (t->SetMicroCode(0)) chain_top.AddTag(t);
  const VmArea* zone = VmArea::GetHead();
  LU_FogCol = 0;
  // The low digit 4 selects source minus destination, a blend towards the source, which can carry
  // the fog colour. Other blends keep black fog, so an additive draw fades out instead of adding
  // fog colour.
  if ((alpha & 0xF) == 4 && zone) {
    const float* c = zone->GetBgFogCol();
    auto ch = [](float v) { return static_cast<u64>(static_cast<u32>(v * 255.0f)); };
    LU_FogCol = ch(c[0]) | ch(c[1]) << 8 | ch(c[2]) << 16;
  }
  // Puts the fog range far away. With neither this flag nor a zone, LU_fog_value keeps what an
  // earlier draw left.
  if (flag & 0x2000000)
    CalcFogValue(LU_fog_value, 10000.0f, 10001.0f);
  else if (zone)
    CalcFogValue(LU_fog_value, zone->GetBgFogNear(), zone->GetBgFogFar());
  if (auto* c = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)))) {
    c->SetRegData(VECTOR(0, 0, 0, 0.1f), VECTOR(4095.0f, 4095.0f, 0, 4095.0f));
    chain_top.AddTag(c);
  }
  for (int dir : {kOpaque, kTransparent}) {
    u8* table = dir == kOpaque ? VisibleTable0 : VisibleTable1;
    const VECTOR offset(0, 0, dir == kOpaque ? -20.0f : 0.0f, 0);
    // Opaque groups test depth, and a_test switches on the alpha test (at least 0x60). For
    // transparent groups 0x51001 makes the alpha test fail on purpose with frame-only writing, so
    // they test depth but never write it.
    const u64 test = dir == kOpaque ? (0x5060A | a_test) : 0x51001;
    const u64 alp = dir == kOpaque ? alpha : 0x44;
    // Restarts for each direction, because the registers and depth offset differ and the first
    // group must send a full record.
    s64 last = -1;
    const u32 n = GroupNum(dir) < kMaxGroups ? GroupNum(dir) : kMaxGroups;
    for (u32 g = 0; g < n; ++g) {
      VECTOR mn, mx;
      groupBox(this, dir, g, mn, mx);
      table[g] = VisibleCheck(last_clip, mn, mx) ? 1 : 0;
      if (!table[g]) continue;
      u8* block = GroupBlock(dir, g);
      const u32 kind = le::load32(block + 48);
      if (kind > 7) {  // no program for it: not drawn
        // Clears the mark too, so the scissor pass also skips the group.
        table[g] = 0;
        continue;
      }
      // A full record with matrices and registers goes out only when the kind changes; later
      // groups of that kind send just their data. Kinds 2, 2, 5 give a full record, a continuation
      // and another full record, although 2 and 5 share entry 1.
      if (static_cast<s64>(kind) != last) {
        if (auto* r = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)))) {
          r->SetModelData(pg_tbl[kind], block + 64);
          r->SetRegData(test, alp, LU_FogCol);
          r->SetMatrix(LU_local_screen, last_mat, last_lcol, LU_local_light);
          r->SetVector(LU_fog_value, offset);
          chain_top.AddTag(r);
        }
      } else if (auto* c = static_cast<LU_Vu1ContTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1ContTag)))) {
        c->SetModelData(0, block + 64);
        chain_top.AddTag(c);
      }
      last = kind;
    }
  }
  regBlock(5, zbuf, false);
  LU_WaitPath("lu_vum", __LINE__);
  chain_top.SendDB(dmaVif1);

  // ScisDraw and ScisDrawTp get a zero offset vector, so the depth offset goes into the screen
  // matrix before M is built.
  LU_local_screen.mat[3][2] -= 20.0f;
  const MATRIX M = LU_local_screen * last_mat;
  if (ScisCheck(last_clip, bmin, bmax, M)) {
    LU_InitScisBuffer();
    LU_SetScisEnvEf(alpha, static_cast<int>(flag & 0x1000), LU_FogCol, static_cast<int>(a_test));
    LU_local_color = last_lcol;
    const VECTOR zero(0, 0, 0, 0);
    for (int dir : {kOpaque, kTransparent}) {
      if (dir == kTransparent) LU_SetScisEnvEf(0x44, static_cast<int>(flag & 0x1000), LU_FogCol, 0);
      const u8* table = dir == kOpaque ? VisibleTable0 : VisibleTable1;
      const u32 n = GroupNum(dir) < kMaxGroups ? GroupNum(dir) : kMaxGroups;
      for (u32 g = 0; g < n; ++g) {
        if (!table[g]) continue;
        VECTOR mn, mx;
        groupBox(this, dir, g, mn, mx);
        if (!ScisCheck2(last_clip, mn, mx, M)) continue;
        if (dir == kOpaque)
          ScisDraw(static_cast<int>(g), last_clip, M, zero, 0);
        else
          ScisDrawTp(static_cast<int>(g), last_clip, M, zero, 0);
      }
    }
    if (LU_ScisTerminate()) {
      // The chain sent above must finish before the clipped triangles follow it.
      LU_WaitPath("lu_vum", __LINE__);
      LU_DrawScisBuffer();
    }
  }
  LU_WaitPath("lu_vum", __LINE__);
}

void LU_Vum::SetTexture(QeTexInfoRes* tex, int tcc) {
  setTextures(this, tex, static_cast<u64>(static_cast<u32>(tcc)), true);
  // Marks the slots as changed, so that the next ReAttachTexture rewrites them.
  setTexReattach(1);
}

void LU_Vum::ResetTexReg() {
  ResetTexture(1, 1);
  setTexReattach(1);
}

void LU_Vum::ReAttachTexture() {
  if (tex_reattach() == 0) return;
  // Rebuilds the slots with TCC 1 without sending the textures again, so their data must still be
  // in GS memory.
  setTextures(this, nullptr, 1, false);
  setTexReattach(0);
}

int LU_Vum::DoesAlphaTest() const { return selfID()[0] == '_' ? 1 : 0; }
