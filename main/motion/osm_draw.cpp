// The group packets of a skinned part: one DMA "cnt" packet per group and pass that sets the
// texture, the GS registers and the group's parameters in vector unit 1's memory and starts
// the model program, followed by a DMA call of the group's display list in place
// (docs/vu1.md "OSM display lists"; the program: docs/vu1.md "Model program").
#include <cstring>

#include "main/core/kernel_config.h"
#include "console/gs/packets.h"
#include "main/motion/cloth.h"
#include "main/motion/osm.h"
#include "main/motion/pa_object.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "main/render/math.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"

// Shared by all mask draws: the mask pass sends the value as it stands, then adds 0.01 to [1] for
// each group packet it builds, so the speed follows the number of groups and not the frames. Once
// [1] passes 0 it restarts at -2, which makes a full cycle about 200 groups long; the first one,
// from -0.5, takes about 50.
float pa_osm_mask_scroll[4] = {0.0f, -0.5f, 0.0f, 0.0f};

namespace {

// VIF codes.
constexpr u32 kFlushA = 0x13000000;
// The low 16 bits hold the number of quadwords that follow, the GIF tag included.
constexpr u32 kDirect = 0x50000000;
constexpr u32 kStcycl11 = 0x01000101;
constexpr u32 kMscal = 0x14000000;
constexpr u32 kUnpackV4_32 = 0x6C000000;

namespace gsreg = console::gs::reg;
namespace gsgif = console::gs::gif;

// In ALPHA_1 terms this is (source - frame) * FIX + frame with FIX 0x80, which counts as 1.0, so
// the source replaces the frame.
constexpr u64 kAlphaOpaque = 0x8000000064ull;
constexpr u64 kAlphaMasking = 0x4000000054ull;
// Source times the frame's alpha, added to the frame: a layer that only brightens what the base
// pass drew.
constexpr u64 kAlphaSpecular = 0x58;
constexpr u64 kAlphaEnvmap = 0x8000000058ull;
constexpr u64 kAlphaMask = 0x8000000044ull;
// The first two keep the depth test at greater-or-equal, so a second pass over the same triangles
// still passes at equal depth. kTestNoZWrite makes the alpha test fail for every pixel, with
// failures writing colour only, which leaves the depth buffer untouched.
constexpr u64 kTestAlpha = 0x5030B, kTestNoAlpha = 0x5060A, kTestNoZWrite = 0x51001, kTestNoZ = 0x41001;

// Program entries (whole model; the half-model entry is two lower).
constexpr u32 kEntryBase = 2, kEntrySpec = 8, kEntryEmap = 12, kEntryDist = 16, kEntryMask = 20;

// One group packet being written at the draw record's count.
class Packet {
 public:
  // Reserves the DMA tag's quadword, to be filled by the destructor. The MakeGroupPacket_Setup
  // helpers write through the same info->cnt, so they must run while a Packet is alive for their
  // quadwords to be counted.
  explicit Packet(PaObjectDrawInfo* info) : info_(info), tag_(info->cnt) { put(0, 0, 0, 0); }
  ~Packet() {
    // The tag itself is not counted: with the tag at 10 and cnt at 25, the packet carries 14
    // quadwords. This runs when the pass function returns, so the caller may append its call tag
    // only after that.
    const u32 qwc = static_cast<u32>(info_->cnt - tag_ - 1);
    info_->pack[tag_].w[0] = 0x10000000u | qwc;
  }
  void put(u32 a, u32 b, u32 c, u32 d) { info_->pack[info_->cnt++] = QeQword{{a, b, c, d}}; }
  void putF(float a, float b, float c, float d) {
    u32 w[4];
    const float f[4] = {a, b, c, d};
    std::memcpy(w, f, sizeof w);
    put(w[0], w[1], w[2], w[3]);
  }
  void put64(u64 lo, u64 hi) { info_->pack[info_->cnt++] = QeQword::Make(lo, hi); }
  // FLUSHA, DIRECT of the registers' tag and writes, the A+D tag, the writes.
  void regs(std::initializer_list<std::pair<u64, u64>> writes) {
    const u32 k = static_cast<u32>(writes.size());
    // FLUSHA waits for the running vector program and its transfers to end, so these registers
    // can't change under the previous group's triangles. The count is one more than the writes
    // because of the A+D tag: three writes give DIRECT 4.
    put(0, 0, kFlushA, kDirect | (k + 1));
    // One loop per register write, end of packet set, one descriptor per loop.
    put64(u64{k} | u64{1} << 15 | u64{1} << 60, gsgif::AD);
    for (const auto& [reg, value] : writes) put64(value, reg);
  }
  // UNPACK V4-32 of n quadwords to `addr`, then the rows.
  void unpack(u32 addr, const float (*rows)[4], u32 n) {
    // Five rows to 0x3F2 give 0x6C0503F2. The rows land one after another only with the 1:1 write
    // cycle, which MakeGroupPacket_SetupAttrParam sets earlier in the same packet.
    put(0, 0, 0, kUnpackV4_32 | n << 16 | addr);
    for (u32 i = 0; i < n; ++i) putF(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
  }
  void mscal(u32 entry) { put(kMscal | entry, 0, 0, 0); }

 private:
  PaObjectDrawInfo* info_;
  s32 tag_;
};

// For example, the specular entry 8 becomes 6 for a half model.
u32 entryOf(PaModelHd* hd, u32 whole) { return hd->GetIsHalf() ? whole - 2 : whole; }

u64 tex0Of(QeTexInfoRes* t) {
  // The texture's TEX0 with the palette loaded every time (CLD 1).
  return console::gs::Tex0::CLD.set(QeTexTex0(t), 1);
}

// The camera matrix the environment-map passes send: boot mode 2 scales its x, y and z
// columns by 0.1.
MATRIX envCamera() {
  // Works on a copy, as qedb.camera is shared with other users.
  MATRIX m = qedb.camera;
  if (config.boot_mode == 2) {
    for (auto& row : m.mat)
      for (int j = 0; j < 3; ++j) row[j] *= 0.1f;
  }
  return m;
}

}  // namespace

// ---- Shared pieces ------------------------------------------------------------------------------

void PaOSM::MakeGroupPacket_SetupTexture(PaObjectDrawInfo* info, QeTexInfoRes* t) {
  // With no texture nothing is written, so the group is drawn with whatever TEX0 the previous
  // packet left.
  if (t) MakeGroupPacket_SetupTexture(info, tex0Of(t));
}

// Appends to the packet the caller has open; it writes no DMA tag of its own. TEXFLUSH comes after
// TEX0 so that stale texels in the GS's texture buffer are dropped before the group is drawn.
void PaOSM::MakeGroupPacket_SetupTexture(PaObjectDrawInfo* info, u64 tex0) {
  QeQword* p = info->pack + info->cnt;
  p[0] = QeQword{{0, 0, kFlushA, kDirect | 3}};
  p[1] = QeQword::Make(u64{2} | u64{1} << 15 | u64{1} << 60, gsgif::AD);
  p[2] = QeQword::Make(tex0, gsreg::TEX0_1);
  p[3] = QeQword::Make(0, gsreg::TEXFLUSH);
  info->cnt += 4;
}

// A non-zero fourth colour byte of the group turns the alpha test on. Passes that need another
// test write TEST_1 again afterwards, and the later write wins.
void PaOSM::MakeGroupPacket_SetupTestReg(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  const PaOSMattr a = GetModelHd()->GetAttr(dl.grpno);
  QeQword* p = info->pack + info->cnt;
  p[0] = QeQword{{0, 0, kFlushA, kDirect | 2}};
  p[1] = QeQword::Make(u64{1} | u64{1} << 15 | u64{1} << 60, gsgif::AD);
  p[2] = QeQword::Make(a.col[3] ? kTestAlpha : kTestNoAlpha, gsreg::TEST_1);
  info->cnt += 3;
}

// Seven quadwords that replace the defaults PaObject::MakePacketParam loaded: light power at
// 0x3F7, specular at 0x3F9, scale at 2 and group colour at 3. They persist in vector memory, so
// each group has to send its own.
void PaOSM::MakeGroupPacket_SetupAttrParam(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  const PaOSMattr a = hd->GetAttr(dl.grpno);
  float light = static_cast<float>(a.light_power) / 127.0f;
  // A power of 0 or 1 (1 / 127 is about 0.0079) counts as unset and gives full light; 2 gives
  // about 0.016.
  if (light < 0.008f) light = 1.0f;
  // A spec_light of 255 with mtex_alpha 128 gives 1.0; halving mtex_alpha to 64 gives 0.5.
  const float spec = static_cast<float>(a.spec_light) / 255.0f * (static_cast<float>(info->mtex_alpha) / 128.0f);
  u32 spec_word;
  std::memcpy(&spec_word, &spec, 4);
  u32 light_word, sx, sy, sz, one;
  const float sc[4] = {hd->GetScale(0), hd->GetScale(1), hd->GetScale(2), 1.0f};
  std::memcpy(&light_word, &light, 4);
  std::memcpy(&sx, &sc[0], 4);
  std::memcpy(&sy, &sc[1], 4);
  std::memcpy(&sz, &sc[2], 4);
  std::memcpy(&one, &sc[3], 4);
  QeQword* p = info->pack + info->cnt;
  p[0] = QeQword{{0, 0, kStcycl11, 0x6C0103F7}};
  p[1] = QeQword{{light_word, 0, 0, 0}};
  p[2] = QeQword{{0, 0, 0, 0x6C0103F9}};
  // spec_extend travels as a sign-extended integer, unlike the float beside it.
  p[3] = QeQword{{spec_word, static_cast<u32>(static_cast<s32>(a.spec_extend)), 0, 0}};
  p[4] = QeQword{{0, 0, 0, 0x6C010002}};
  p[5] = QeQword{{sx, sy, sz, one}};
  // A byte unpack with the unsigned flag: the four channels fit in one word and 255 arrives as
  // 255, not -1. Alpha is fixed at 0x80; col[3] isn't sent, it only selects the alpha test.
  p[6] = QeQword{{0x6E014003, u32{a.col[0]} | u32{a.col[1]} << 8 | u32{a.col[2]} << 16 | 0x80u << 24, 0, 0}};
  info->cnt += 7;
}

// ---- The passes ---------------------------------------------------------------------------------

void PaOSM::MakeGroupPacket(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  Packet p(info);
  MakeGroupPacket_SetupTexture(info, dl.texno >= 0 ? hd->GetTexRes(dl.texno) : nullptr);
  MakeGroupPacket_SetupTestReg(info, dl);
  MakeGroupPacket_SetupAttrParam(info, dl);
  // The fog colour is set for every group because the specular and environment passes of an
  // earlier group leave it at 0.
  p.regs({{gsreg::ALPHA_1, info->masking ? kAlphaMasking : kAlphaOpaque}, {gsreg::FBA_1, 0}, {gsreg::FOGCOL, LU_FogCol}});
  p.mscal(entryOf(hd, kEntryBase));
}

// Adds a highlight over the group MakeGroupPacket has just drawn, using the same display list.
void PaOSM::MakeGroupPacket_Speculer(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  Packet p(info);
  MakeGroupPacket_SetupTexture(info, info->spec_res);
  MakeGroupPacket_SetupTestReg(info, dl);
  MakeGroupPacket_SetupAttrParam(info, dl);
  // Black fog makes the added light fade out with distance; the real fog colour would be added a
  // second time.
  p.regs({{gsreg::ALPHA_1, kAlphaSpecular}, {gsreg::FOGCOL, 0}});
  MATRIX inv;
  if (info->inv_light) inv = *info->inv_light;
  p.unpack(0x3F3, inv.mat, 3);
  p.mscal(entryOf(hd, kEntrySpec));
}

void PaOSM::MakeGroupPacket_Envmap(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  const PaOSMattr a = hd->GetAttr(dl.grpno);
  Packet p(info);
  MakeGroupPacket_SetupTexture(info, info->env_res);
  MakeGroupPacket_SetupTestReg(info, dl);
  MakeGroupPacket_SetupAttrParam(info, dl);
  p.regs({{gsreg::ALPHA_1, kAlphaEnvmap}, {gsreg::CLAMP_1, 0}, {gsreg::FOGCOL, 0}});
  // 128 is full intensity for a GS colour, so spec_light 255 gives 128.
  const float c = 128.0f * (static_cast<float>(a.spec_light) / 255.0f);
  const MATRIX cam = envCamera();
  const float rows[5][4] = {{c, c, c, c},
                            {cam.mat[0][0], cam.mat[0][1], cam.mat[0][2], cam.mat[0][3]},
                            {cam.mat[1][0], cam.mat[1][1], cam.mat[1][2], cam.mat[1][3]},
                            {cam.mat[2][0], cam.mat[2][1], cam.mat[2][2], cam.mat[2][3]},
                            {0.5f, 0.5f, 0.0f, 0.0f}};
  // Five rows fill 0x3F2 to 0x3F6 and stop just below the light power at 0x3F7; a sixth would
  // overwrite it.
  p.unpack(0x3F2, rows, 5);
  p.mscal(entryOf(hd, kEntryEmap));
}

// Needs info->ef_param, which PaOSM::Draw checks before taking the effect path. The effect's own
// texture takes precedence over the object's environment map.
void PaOSM::MakeGroupPacket_EfEnvmap(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  ActorEffectParam* ef = info->ef_param;
  Packet p(info);
  MakeGroupPacket_SetupTexture(info, ef->emap_tex ? ef->emap_tex : info->env_res);
  MakeGroupPacket_SetupTestReg(info, dl);
  MakeGroupPacket_SetupAttrParam(info, dl);
  // TEST_1 here overrides the value from MakeGroupPacket_SetupTestReg. Fog uses the real colour
  // only when the low digit of alpha_mode is 4, a blend between source and frame; other modes get
  // black.
  p.regs({{gsreg::ALPHA_1, ef->alpha_mode},
          {gsreg::CLAMP_1, 0},
          {gsreg::TEST_1, kTestNoZWrite},
          {gsreg::FOGCOL, (ef->alpha_mode & 0xF) == 4 ? LU_FogCol : 0}});
  const MATRIX cam = envCamera();
  const bool boot2 = config.boot_mode == 2;
  // Bytes from the lowest up, kept in the 0 to 255 range: 0x80402010 gives 16, 32, 64, 128.
  const float col[4] = {static_cast<float>(ef->emap_col & 0xFF), static_cast<float>(ef->emap_col >> 8 & 0xFF),
                        static_cast<float>(ef->emap_col >> 16 & 0xFF), static_cast<float>(ef->emap_col >> 24)};
  const float rows[5][4] = {{boot2 ? 0.0f : col[0], boot2 ? 0.0f : col[1], boot2 ? 0.0f : col[2], boot2 ? 0.0f : col[3]},
                            {cam.mat[0][0], cam.mat[0][1], cam.mat[0][2], cam.mat[0][3]},
                            {cam.mat[1][0], cam.mat[1][1], cam.mat[1][2], cam.mat[1][3]},
                            {cam.mat[2][0], cam.mat[2][1], cam.mat[2][2], cam.mat[2][3]},
                            {boot2 ? 0.0f : 0.5f + ef->u_ofs, boot2 ? 0.0f : 0.5f + ef->v_ofs, 0.0f, 0.0f}};
  p.unpack(0x3F2, rows, 5);
  p.mscal(entryOf(hd, kEntryEmap));
}

void PaOSM::MakeGroupPacket_EfDistortion(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  ActorEffectParam* ef = info->ef_param;
  const u32 fw = QeVMem::frame_0.w, fh = QeVMem::frame_0.h;
  Packet p(info);
  // The frame copy in the alpha buffer, 512 x 512 texels of 32-bit colour.
  const u64 tex0 =
      console::gs::Tex0{.tbp0 = static_cast<u32>(QeVMem::a_buff.BlockAddr()), .tbw = fw / 64, .tw = 9, .th = 9}.pack();
  MakeGroupPacket_SetupTexture(info, tex0);
  MakeGroupPacket_SetupAttrParam(info, dl);
  // The texture is declared 512 x 512 but only the frame's area holds picture, so lookups are
  // clamped to it; a height of 448 gives maxv 447.
  const u64 clamp = console::gs::Clamp{.wms = console::gs::WM_REGION_CLAMP, .wmt = console::gs::WM_REGION_CLAMP,
                                       .maxu = fw - 1, .maxv = fh - 1}
                        .pack();
  p.regs({{gsreg::ALPHA_1, kAlphaOpaque}, {gsreg::CLAMP_1, clamp}, {gsreg::TEST_1, kTestNoZWrite}});
  // Shifts the translation of a copy of the camera, so this matrix projects the model slightly
  // aside from where it is drawn.
  MATRIX cam = qedb.camera;
  cam.mat[3][0] += ef->dist_amount;
  cam.mat[3][1] += ef->dist_amount;
  const MATRIX m = qedb.screen * cam;
  // Moves GS coordinates, centred on 2048, to frame texels: a width of 512 gives -1792, so 2048
  // becomes 256, and the 1/512 of the next row makes that 0.5.
  const float rows[6][4] = {{static_cast<float>(fw) / 2 - 2048.0f, static_cast<float>(fh) / 2 - 2048.0f, 0.0f, 0.0f},
                            {1.0f / 512, 1.0f / 512, 0.0f, 0.0f},
                            {m.mat[0][0], m.mat[0][1], m.mat[0][2], m.mat[0][3]},
                            {m.mat[1][0], m.mat[1][1], m.mat[1][2], m.mat[1][3]},
                            {m.mat[2][0], m.mat[2][1], m.mat[2][2], m.mat[2][3]},
                            {m.mat[3][0], m.mat[3][1], m.mat[3][2], m.mat[3][3]}};
  p.unpack(0x3F1, rows, 6);
  p.mscal(entryOf(hd, kEntryDist));
}

void PaOSM::MakeGroupPacket_EfMask(PaObjectDrawInfo* info, const PaOsmDispListHd& dl) {
  PaModelHd* hd = GetModelHd();
  Packet p(info);
  MakeGroupPacket_SetupTexture(info, info->spec_res);
  MakeGroupPacket_SetupAttrParam(info, dl);
  p.regs({{gsreg::ALPHA_1, kAlphaMask}, {gsreg::TEST_1, kTestNoZ}, {gsreg::FBA_1, 0}});
  const float rows[1][4] = {{pa_osm_mask_scroll[0], pa_osm_mask_scroll[1], pa_osm_mask_scroll[2], pa_osm_mask_scroll[3]}};
  p.unpack(0x3F1, rows, 1);
  pa_osm_mask_scroll[1] += 0.01f;
  if (pa_osm_mask_scroll[1] > 0.0f) pa_osm_mask_scroll[1] = -2.0f;
  p.mscal(entryOf(hd, kEntryMask));
}

// ---- The walks ----------------------------------------------------------------------------------

namespace {

// Only group numbers 0 to 7 can be hidden; others, and draws without an object, always show.
// PaObject::Draw sets info->object before the parts are drawn.
bool hiddenGroup(PaObjectDrawInfo* info, const PaOSMattr& a) {
  if (!info->object || a.hide_grpno < 0 || a.hide_grpno >= 8) return false;
  return info->object->is_hidegroup[a.hide_grpno] != 0;
}

// Here 0x50000000 is a DMA "call" tag with no data of its own, not the VIF's DIRECT. The list's
// return resumes at the next quadword, where the following group's packet starts.
void callTag(PaObjectDrawInfo* info, u32 list) { info->pack[info->cnt++] = QeQword{{0x50000000u, list, 0, 0}}; }

}  // namespace

// Draws each visible group's base pass first, since the second layer blends onto its result.
void PaOSM::LinkDisplayList(PaObjectDrawInfo* info) {
  PaModelHd* hd = GetModelHd();
  const int m = GetNbDispListHd();
  for (int i = 0; i < m; ++i) {
    const PaOsmDispListHd dl = GetDispList(i);
    const PaOSMattr a = hd->GetAttr(dl.grpno);
    if (hiddenGroup(info, a)) continue;
    MakeGroupPacket(info, dl);
    callTag(info, dl.list);
    // At most one extra layer per group: spec_extend wins when is_envmap is set too.
    if (a.spec_extend) {
      MakeGroupPacket_Speculer(info, dl);
      callTag(info, dl.list);
    } else if (a.is_envmap) {
      MakeGroupPacket_Envmap(info, dl);
      callTag(info, dl.list);
    }
  }
}

// The effect pass stands alone: the base pass isn't linked here, and each visible group's list is
// called once.
void PaOSM::LinkEffectDisplayList(PaObjectDrawInfo* info) {
  PaModelHd* hd = GetModelHd();
  const int m = GetNbDispListHd();
  for (int i = 0; i < m; ++i) {
    const PaOsmDispListHd dl = GetDispList(i);
    if (hiddenGroup(info, hd->GetAttr(dl.grpno))) continue;
    switch (info->ef_param->draw_mode) {
      case 1: MakeGroupPacket_EfEnvmap(info, dl); break;
      case 2: MakeGroupPacket_EfDistortion(info, dl); break;
      case 4: MakeGroupPacket_EfMask(info, dl); break;
      default: break;  // the call tag alone
    }
    callTag(info, dl.list);
  }
}

// Appends at info->cnt; the matrices and lights come from PaObject::MakePacketParam, whose data
// must precede these packets in the chain. An effect parameter replaces the normal passes, and a
// model that isn't an OSM is treated as cloth, which ignores that choice here.
void PaOSM::Draw(PaObjectDrawInfo* info) {
  PaModelHd* hd = GetModelHd();
  if (!hd || !info) return;
  if (hd->IsOsm()) {
    if (info->ef_param) {
      LinkEffectDisplayList(info);
    } else {
      LinkDisplayList(info);
    }
  } else {
    reinterpret_cast<PaCloth*>(hd)->Draw(info);
  }
}

// Does nothing for skinned models; cloth still gets its vertex update, without any drawing from
// here.
void PaOSM::HideModelProc(VmActor* actor) {
  PaModelHd* hd = GetModelHd();
  if (hd && !hd->IsOsm()) reinterpret_cast<PaCloth*>(hd)->UpdateVertex(actor);
}
