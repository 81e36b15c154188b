/*
 * Projects a 256 x 256 image in a_buff from above onto the background models near a point.
 * LU_ClearAbuff empties the image and points context 2 at it; what is drawn there afterwards is
 * sampled by LU_DrawBgWithLightMap as it redraws the nearby triangle groups. When the eye is close
 * to the point, the same projection is handed to LU_ScisDrawBgWithLightMap for a second pass. Both
 * passes choose groups through walkBackground and groupReaches, and both clear chain_top, so
 * packets queued there must be sent beforehand.
 */
#include "main/render/lu_lightmap.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_state.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_frame.h"
#include "main/render/lu_scis.h"
#include "main/render/lu_stream.h"
#include "main/render/prim_packet.h"
#include "main/render/view_clip.h"
#include "main/render/vmem.h"

// lu_init.h does not declare this function, so the line must be kept in step with the definition
// in lu_init.cpp.
bool LU_CameraEye(float out[4]);

namespace {

constexpr float kReachMargin = 1.0f;   // a group takes part within its radius + 1 of the point
constexpr float kNearCamera = 8.0f;    // the scissor pass runs with the eye closer than this
constexpr int kLightMapEntry = 4;      // MicroCode00's light-map projection
const VECTOR kLightMapFog(0.0f, 0.0f, 30000.0f, -100.0f);
const VECTOR kLightMapColour(128.0f, 128.0f, 128.0f, 128.0f);
const VECTOR kScisDepthOffset(0.0f, 0.0f, 2000.0f, 0.0f);

// addr * 128 counts 32-bit words and a page holds 2048 of them, so the result equals addr / 16 as
// in lu_gs::Frame: 4096 gives 256.
u64 pageOf(const QeVMem& a) { return u64{a.addr} * 128 / 2048; }

u64 zbufMasked() {
  const QeVMem& z = QeVMem::z_buff;
  return pageOf(z) | u64{z.mode} << 24 | u64{1} << 32;
}

constexpr u64 scissor(u64 x0, u64 x1, u64 y0, u64 y1) { return x0 | x1 << 16 | y0 << 32 | y1 << 48; }

void waitGif() {
  if (sceDmaChan* ch = LU_GifChannel()) sceDmaSync(ch, 0, 0);
}

// A cast alone rounds towards zero and would put -0.3 and 0.3 in the same cell; the extra step
// gives -1 and 0.
int cellOf(float f) {
  int g = static_cast<int>(f);
  if (f < 0.0f) g -= 1;
  return g;
}

// Environment e is entry e - 1 in a table of 32-bit addresses, so e 3 reads at byte 8.
u32 locationOf(const LU_MapLocation* m, int e) {
  if (e == 0) return m->main_location();
  return le::load32(ee::ptr<u8>(m->env_location()) + 4 * static_cast<u32>(e - 1));
}

bool isMorph(const LU_Vum* v) { return (v->flag() & 0x80) != 0; }

// The matrices of the projection at p: L (world to the view from above), Sc, O.
struct Projection {
  MATRIX L, Sc;
  VECTOR O{0.5f, 0.5f, 0.3f, 0.0f};
  // A quarter turn about X and a move to p place the viewer in the world; the inverse then takes
  // world points into that view.
  explicit Projection(const float* p) {
    MATRIX up;
    sceVu0UnitMatrix(up.mat);
    sceVu0RotMatrixX(up.mat, up.mat, -1.57075f);
    const float t[4] = {p[0], p[1], p[2], 0.0f};
    // VU0 loads whole quadwords, hence the copy with 16-byte alignment.
    alignas(16) float tv[4];
    std::memcpy(tv, t, sizeof tv);
    sceVu0TransMatrix(up.mat, up.mat, tv);
    sceVu0InversMatrix(L.mat, up.mat);
    Sc.Scale(0.1f, 0.1f, 0.1f);
  }
  // Local to light-map texture coordinates of a model placed by W.
  MATRIX LightMap(const MATRIX& W) const {
    // The rightmost factor acts first: W, then L, then the scale. With scale 0.1 and offset 0.5, p
    // lands at 0.5 and a point 5 units to the side at 0.0 or 1.0, so the image spans 10 by 10
    // units.
    MATRIX lm = Sc * (L * W);
    lm += O;
    return lm;
  }
};

// Every model of the background within the 3 x 3 cells around p, as the projection passes
// walk them: maps without a ship path, each environment's location in turn, chips and parts
// that have a model that is not a morph mesh. visit(model, W).
template <class Visit>
void walkBackground(const float* p, Visit&& visit) {
  for (int i = 0; i < MapManager.map_num && i < LU_MapManager::kMaxRegistered; ++i) {
    LU_MapLocation* m = MapManager.map[i];
    // A zero grid size is turned away here because both are divisors below.
    if (!m || m->ship_flag() == 1 || m->xgrid() == 0 || m->zgrid() == 0) continue;
    const int gx = cellOf(p[0] / static_cast<float>(m->xgrid()));
    const int gz = cellOf(p[2] / static_cast<float>(m->zgrid()));
    for (int e = 0; e <= m->env_num(); ++e) {
      // The map is switched to each location before its cells are read and put back to the main
      // one after the loop, so visit must leave the location alone.
      m->setLocation(locationOf(m, e));
      for (int x = gx - 1; x <= gx + 1; ++x) {
        for (int z = gz - 1; z <= gz + 1; ++z) {
          if (!m->AreaCheck(x, z)) continue;
          for (int c = 0, n = m->GetChipNum(x, z); c < n; ++c) {
            LU_Vum* model = m->GetModel(c, x, z);
            if (!model || isMorph(model)) continue;
            // Chips share the global LU_local_world, which the next chip overwrites, so visit has
            // to finish with the matrix before it returns.
            m->GetChipMatrix(c, x, z, LU_local_world.mat);
            visit(model, LU_local_world);
          }
          PartsData* first = m->GetPartsData(x, z);
          for (int k = 0, n = m->GetPartsNum(x, z); first && k < n; ++k) {
            PartsData* part = first + k;
            if ((part->flag() & 0x80) || ((part->flag() >> 1) & 3) != 0) continue;
            LU_Vum* model = m->GetModelFromNo(part->no());
            if (!model || isMorph(model)) continue;
            MATRIX W;
            std::memcpy(W.mat, part->GetMatrixPtr(), sizeof W.mat);
            visit(model, W);
          }
        }
      }
    }
    m->setLocation(m->main_location());
  }
}

// Whether group g of the triangle list reaches p: its sphere's centre placed by W lies closer
// to p than its radius + 1.
bool groupReaches(const LU_Vum* model, u32 g, const MATRIX& W, const float* p) {
  // A group without a block is rejected here, which is why the passes use GroupBlock without a
  // test of their own after this call.
  const u8* b = model->GroupBlock(LU_Vum::kOpaque, g);
  if (!b) return false;
  const float c[4] = {le::loadF32(b), le::loadF32(b + 4), le::loadF32(b + 8), 1.0f};
  float w[4];
  LU_ApplyMatrix(w, W.mat, c);
  // The radius is used as stored, not scaled by W. A radius of 4 reaches p from a distance of 4.9
  // but not from 5.
  return LU_VectorLen(w, p) < le::loadF32(b + 12) + kReachMargin;
}

}  // namespace

u64 LU_LightMapTex0() {
  const QeVMem& a = QeVMem::a_buff;
  // A tbw of 4 is 256 texels, and tw and th of 8 mean 2 to the 8th. These sizes must match the
  // frame width and scissor in LU_ClearAbuff.
  return console::gs::Tex0{.tbp0 = static_cast<u32>(a.BlockAddr()), .tbw = 4, .psm = SCE_GS_PSMCT32, .tw = 8,
                           .th = 8, .tcc = 1}
      .pack();
}

void LU_ClearAbuff() {
  LU_PrimPacket pk(0, 16);
  pk.Tag(sceGifTag::make(6, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  pk.AD(lu_reg::TEST_2, 0);
  pk.AD(lu_reg::ALPHA_2, 0x64);
  pk.AD(lu_reg::FRAME_2, pageOf(QeVMem::a_buff) | u64{4} << 16);
  pk.AD(lu_reg::ZBUF_2, zbufMasked());
  pk.AD(lu_reg::XYOFFSET_2, u64{(2048 - 128) * 16} | u64{(2048 - 128) * 16} << 32);
  pk.AD(lu_reg::SCISSOR_2, scissor(0, 255, 0, 255));
  // The sprite over the whole buffer: colour 0, depth 0.
  pk.Tag(sceGifTag::make(2, true, true, 0x206, SCE_GIF_PACKED, 2,
                         lu_gif::regList({lu_reg::RGBAQ, lu_reg::XYZF2})));
  pk.Put(0, 0);
  // The corners are 2048 - 128 and 2048 + 128 in 1/16 pixel. XYOFFSET_2 takes off the first, so
  // the sprite covers pixels 0 to 255.
  pk.Put(u64{1920 * 16} | u64{1920 * 16} << 32, 0);
  pk.Put(0, 0);
  pk.Put(u64{2176 * 16} | u64{2176 * 16} << 32, 0);
  pk.Tag(sceGifTag::make(1, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  // Narrowed only after the clear, which leaves a rim two pixels wide at 0 that later drawing
  // cannot mark.
  pk.AD(lu_reg::SCISSOR_2, scissor(2, 253, 2, 253));
  pk.Close(SCE_DMA_ID_END);
  // DMA reads memory, not the data cache, so the packet must be written back before it is sent.
  FlushCache(0);
  LU_SendPrimPacket(pk);
  waitGif();
}

void LU_SetTextureByFrameBuffer() {
  LU_PrimPacket pk(0, 8);
  pk.Tag(sceGifTag::make(3, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  pk.AD(lu_reg::TEX0_1, LU_LightMapTex0());
  pk.AD(lu_reg::TEST_1, 0x51001);
  pk.AD(lu_reg::CLAMP_1, console::gs::Clamp{.maxu = 255, .maxv = 255}.pack());
  pk.Close(SCE_DMA_ID_END);
  FlushCache(0);
  LU_SendPrimPacket(pk);
  LU_WaitPath("LU_lightmap", __LINE__);
}

void LU_DrawBgWithLightMap(const float* p, u64 alpha) {
  // Drawing into a_buff has to be complete before the buffer is read as a texture.
  LU_WaitPath("LU_lightmap", __LINE__);
  LU_SetNormalFrameBuffer();
  LU_SetTextureByFrameBuffer();
  // LU_SetTextureByFrameBuffer writes CLAMP_1 and TEST_1 as well, so these settings hold only if
  // they come after it.
  SetGsReg(5, lu_reg::CLAMP_1);
  SetGsReg(alpha, lu_reg::ALPHA_1);
  SetGsReg(0x5060A, lu_reg::TEST_1);
  // LU_ScisDrawBgWithLightMap reads this matrix without setting it, and so depends on this step.
  LU_local_screen = qedb.screen * qedb.camera;

  chain_top.Clear();
  if (auto* t = static_cast<LU_LoadMCDTag*>(chain_top.GetDmaBuff(sizeof(LU_LoadMCDTag))))
    if (t->SetMicroCode(0)) chain_top.AddTag(t);
  if (auto* c = static_cast<LU_Vu1CommonTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1CommonTag)))) {
    c->SetRegData(VECTOR(0, 0, 0, 0.01f), VECTOR(4095.0f, 4095.0f, 0, 4095.0f));
    chain_top.AddTag(c);
  }
  const Projection proj(p);
  walkBackground(p, [&](LU_Vum* model, const MATRIX& W) {
    const MATRIX LM = proj.LightMap(W);
    // The first group sent for a model carries the matrices, fog and colour; later groups add only
    // their stream and rely on that state. The flag starts again for each model because W changes.
    bool full_sent = false;  // a refused full record leaves the next group to carry one
    for (u32 g = 0, n = model->GroupNum(LU_Vum::kOpaque); g < n && g < LU_Vum::kMaxGroups; ++g) {
      if (!groupReaches(model, g, W, p)) continue;
      u8* stream = model->GroupBlock(LU_Vum::kOpaque, g) + kGroupHeadBytes;
      if (!full_sent) {
        auto* r = static_cast<LU_AllocInfo*>(chain_top.GetDmaBuff(sizeof(LU_AllocInfo)));
        if (!r) continue;
        r->SetModelData(kLightMapEntry, stream);
        r->SetMatrix(LU_local_screen, W, LM, LU_local_light);
        r->SetVector_LightMap(kLightMapFog, 0, kLightMapColour);
        chain_top.AddTag(r);
        full_sent = true;
      } else if (auto* c = static_cast<LU_Vu1ContTag*>(chain_top.GetDmaBuff(sizeof(LU_Vu1ContTag)))) {
        c->SetModelData(0, stream);
        chain_top.AddTag(c);
      }
    }
  });
  chain_top.Send(dmaVif1);
  LU_WaitPath("LU_lightmap", __LINE__);

  float eye[4] = {0, 0, 0, 1};
  if (!LU_CameraEye(eye)) return;
  if (LU_VectorLen(eye, p) < kNearCamera)
    LU_ScisDrawBgWithLightMap(p, proj.L, proj.Sc, proj.O, alpha);
}

void LU_ScisDrawBgWithLightMap(const float* p, const MATRIX& L, const MATRIX& Sc, const VECTOR& O, u64 alpha) {
  chain_top.Clear();
  LU_InitScisBufferLM(alpha, LU_LightMapTex0());
  walkBackground(p, [&](LU_Vum* model, const MATRIX& W) {
    // qedb.clip must already hold this frame's result of LU_CalcClipMatrix. LM below is formed
    // exactly as in Projection::LightMap, so the image falls in the same place in both passes.
    const MATRIX C = qedb.clip * W;
    const MATRIX S = LU_local_screen * W;
    MATRIX LM = Sc * (L * W);
    LM += O;
    for (u32 g = 0, n = model->GroupNum(LU_Vum::kOpaque); g < n && g < LU_Vum::kMaxGroups; ++g) {
      if (!groupReaches(model, g, W, p)) continue;
      VECTOR mn, mx;
      model->GetBoundBox(static_cast<int>(g), mn.data(), mx.data());
      if (!ScisCheck(C, mn, mx, S)) continue;
      model->ScisShadowDraw(static_cast<int>(g), C, S, kScisDepthOffset, LM, kLightMapColour);
    }
  });
  LU_DrawScisBuffer();
  LU_WaitPath("LU_lightmap", __LINE__);
  // The wait above comes first, so the chain is emptied only once its packets have been used.
  chain_top.Clear();
}
