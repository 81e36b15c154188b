// The scissor packet, its register writes, the group entry points and the polygon cache.
#include "main/render/lu_scis.h"

#include <cstring>
#include <initializer_list>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/gs_packet.h"
#include "main/render/lu_near.h"
#include "main/render/lu_stream.h"
#include "main/render/lu_vum.h"
#include "main/render/vmem.h"

MATRIX LU_local_light;
MATRIX LU_local_color;

u8* scis_buf = nullptr;
int buff_count = 0;
int IsScissored = 0;
float CorrectScale = 1.0f;
int isTex = 0;
int BackFaceCulling = 0;
int PointLightNum = 0;
MATRIX scis_lw_mat;
MATRIX scis_lw_mat12;
float scis_cache[kScisCacheQwords][4];
int scis_cache_num = 0;
int scis_cache_enable = 0;

namespace {

namespace vu = console::vu0;

constexpr const char* kRoomMsg = "ScisBuffer over[%x:%x]\n";
// Value of `when` at the last room warning, shared by LU_ScisRoom and the shadow pass so that a
// full buffer is reported once per frame.
s64 warned_frame = -1;

// Limit of the packet buffer part the open packet lies in (a half in swap mode).
u8* bufferEnd() {
  // Without a buffer there is no limit to compare with, and LU_ScisRoom treats the null as no
  // room.
  if (!chain_top.dma_buff) return nullptr;
  return chain_top.dma_buff + chain_top.buf_ofs +
         (chain_top.db_mode ? LU_DmaChain::kHalfSize : LU_DmaChain::kBuffSize);
}

void storeQword(u8* p, u64 lo, u64 hi) {
  le::store64(p, lo);
  le::store64(p + 8, hi);
}

// NLOOP in the low 15 bits, end of packet in bit 15, one register per loop in bits 60 and up.
// Three writes give 0x1000000000008003.
u64 adTag(u32 nloop) { return static_cast<u64>(nloop & 0x7FFF) | 1ull << 15 | 1ull << 60; }

// One register packet: a GIF tag (A+D, NLOOP = writes) and the writes.
struct Write {
  u64 data;
  u8 reg;
};
void appendRegs(std::initializer_list<Write> writes) {
  const int n = static_cast<int>(writes.size());
  // All or nothing: without room for the tag and every write, the group is dropped and buff_count
  // stays, so the packet remains well formed.
  if (!LU_ScisRoom(1 + n)) return;
  u8* p = scis_buf + 16 * buff_count;
  storeQword(p, adTag(static_cast<u32>(n)), lu_gif::AD);
  for (const Write& w : writes) {
    p += 16;
    storeQword(p, w.data, w.reg);
  }
  buff_count += 1 + n;
}

u64 zbufValue() {
  // The address is turned into the page number ZBUF holds, a sixteenth of its value: 160 gives 10.
  // Bit 32 stays clear here, which leaves depth writes on.
  const u64 page = static_cast<u64>(QeVMem::z_buff.addr) * 128 / 2048;
  return page + (static_cast<u64>(QeVMem::z_buff.mode) << 24);
}

void openPacket(u8* at, float scale) {
  CorrectScale = scale;
  buff_count = 0;
  IsScissored = 0;
  // LU_ScisRoom reads scis_buf and buff_count, so both must be set before it is asked. A null `at`
  // fails there as well, and later appends then do nothing.
  scis_buf = at;
  // The tag and VIF codes must fit too: a packet at the very end of the buffer is not opened.
  if (!LU_ScisRoom(2)) {
    scis_buf = nullptr;
    return;
  }
  std::memset(scis_buf, 0, 32);
  // Two quadwords are held back for closePacket, which can fill them only when the final length is
  // known.
  buff_count = 2;
}

// Quadwords 0 and 1: the DMA tag and DIRECT of everything after them.
void closePacket(u8 id) {
  // The DMA count leaves out the tag itself, and the DIRECT count leaves out the VIF codes too:
  // with buff_count 6 they are 5 and 4. Callers must have tested scis_buf for null.
  storeQword(scis_buf, static_cast<u64>((buff_count - 1) & 0xFFFF) | static_cast<u64>(id & 7) << 28, 0);
  le::store32(scis_buf + 16, 0);
  le::store32(scis_buf + 20, 0);
  le::store32(scis_buf + 24, 0x13000000u);
  le::store32(scis_buf + 28, 0x50000000u + static_cast<u32>(buff_count - 2));
}

void scaleRows(const float in[4][4], float out[4][4]) {
  // Positions are raw fixed-point numbers with 4096 for 1.0. Scaling the three axis rows but not
  // the translation row lets the matrix take them directly.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = r < 3 ? in[r][c] / 4096.0f : in[r][c];
}

// ---- Block readers ----------------------------------------------------------------------

enum class Kind { Plain, Mime, Mmd, Shadow };

// What stays the same for one group. The three matrices hold the 1/4096 scale already; M is filled
// only when walkGroup is given one, and W only when entry is given weights, otherwise both stay
// zero.
struct Walk {
  Kind kind;
  float C[4][4];
  float P[4][4];
  float M[4][4];
  float V[4];
  float W[4];
};

// Raw and clip-space position of vertex i of a block.
void decodePosition(const Walk& w, const u8* d, u32 n, u32 i, float raw[4], float clip[4]) {
  switch (w.kind) {
    case Kind::Plain:
    case Kind::Shadow:
      UnpackVertex(d + LU_PlainArrays::Position(n) + 8 * i, w.C, raw, clip);
      break;
    case Kind::Mime:
      UnpackVertexMIME(d + LU_MorphArrays::PositionA(n) + 8 * i, d + LU_MorphArrays::PositionB(n) + 8 * i, w.W,
                       w.C, raw, clip);
      break;
    case Kind::Mmd:
      UnpackVertexMMD(d + LU_MmdArrays::Position(n, 0) + 8 * i, LU_MmdArrays::Stride(n), w.W, w.C, raw, clip);
      break;
  }
}

// The triangle pipeline on vertices i0, i0 + 1, i0 + 2 of a block.
void triangle(const Walk& w, const u8* d, u32 n, u32 i0, float raw[3][4], float clip[3][4], bool odd) {
  // Tested before any attribute is unpacked, so a rejected triangle costs only its positions.
  if (!CheckScisClip(clip[0], clip[1], clip[2])) return;
  float pos[4][4], st[4][4], col[4][4], nrm[4][4];
  const LU_ScisPoly tri{pos, st, col, nrm};
  for (int i = 0; i < 3; ++i) std::memcpy(pos[i], raw[i], 16);
  // The plain layout's offsets for texture coordinates and colours serve every kind; only
  // positions and normals are looked up by kind.
  UnpackST(d + LU_PlainArrays::St(n) + 4 * i0, st);
  UnpackColor(d + LU_PlainArrays::Colour(n) + 4 * i0, col);
  // Skipped when all three vertices have zero alpha; a single nonzero one keeps the triangle.
  if (col[0][3] == 0.0f && col[1][3] == 0.0f && col[2][3] == 0.0f) return;
  if (w.kind == Kind::Shadow) {
    // Shadow triangles take their texture coordinates from the raw position through w.M, which
    // overwrites the stream's, and they skip CalcColor, so the stream's colours stay unlit.
    CalcLightMap(raw, st, w.M);
    for (int i = 0; i < 3; ++i) {
      st[i][2] = 1.0f;
      for (int k = 0; k < 4; ++k) nrm[i][k] = 0.0f;
    }
  } else {
    const u32 off = w.kind == Kind::Plain ? LU_PlainArrays::Normal(n)
                    : w.kind == Kind::Mime ? LU_MorphArrays::Normal(n)
                                           : LU_MmdArrays::Normal(n);
    UnpackNormal(d + off + 4 * i0, nrm);
    CalcColor(raw, col, nrm);
  }
  _drawTriFan(tri, 3, w.P, w.C, w.V, odd);
}

// Strip: triangle k - 2, k - 1, k for k = 2 .. n - 1, keeping the last two positions. Odd
// triangles of a strip wind the other way; the culling sense follows them as the vector-unit
// programs' does.
void readStrip(const Walk& w, const u8* d, u32 n) {
  if (n < 3) return;
  float raw[3][4], clip[3][4];
  decodePosition(w, d, n, 0, raw[0], clip[0]);
  decodePosition(w, d, n, 1, raw[1], clip[1]);
  // Each vertex is decoded once. Five vertices give triangles 0-1-2, 1-2-3 and 2-3-4, the middle
  // one odd.
  for (u32 k = 2; k < n; ++k) {
    decodePosition(w, d, n, k, raw[2], clip[2]);
    triangle(w, d, n, k - 2, raw, clip, ((k - 2) & 1) != 0);
    // Slot 1 must move to slot 0 before slot 2 overwrites it.
    std::memcpy(raw[0], raw[1], 16);
    std::memcpy(clip[0], clip[1], 16);
    std::memcpy(raw[1], raw[2], 16);
    std::memcpy(clip[1], clip[2], 16);
  }
}

void readList(const Walk& w, const u8* d, u32 n) {
  float raw[3][4], clip[3][4];
  // Written as i + 2 < n because n - 2 would wrap for an unsigned n below 2. Leftover vertices are
  // ignored: n = 7 gives triangles at 0 and 3.
  for (u32 i = 0; i + 2 < n; i += 3) {
    for (u32 j = 0; j < 3; ++j) decodePosition(w, d, n, i + j, raw[j], clip[j]);
    triangle(w, d, n, i, raw, clip, false);
  }
}

LU_StreamLayout layoutOf(Kind k) {
  return k == Kind::Mime ? kLayoutMorph : k == Kind::Mmd ? kLayoutMmd : kLayoutPlain;
}

// One group's stream into the open packet.
void walkGroup(const LU_Vum* v, int dir, int g, Walk& w, const MATRIX& C, const MATRIX& P, const VECTOR& V,
               const float* M) {
  if (g < 0) return;
  u8* block = v->GroupBlock(dir, static_cast<u32>(g));
  if (!block) return;
  scaleRows(C.mat, w.C);
  scaleRows(P.mat, w.P);
  if (M) scaleRows(reinterpret_cast<const float(*)[4]>(M), w.M);
  // Derived anew for each group, so LU_SetScisLWMat must be called before the entry point, not
  // after.
  scaleRows(scis_lw_mat.mat, scis_lw_mat12.mat);
  std::memcpy(w.V, V.data(), 16);
  if (w.kind == Kind::Shadow) isTex = 0x10;
  // Opening checked the stream against its chunk; the walk stays inside it.
  LU_WalkStream(block + kGroupHeadBytes, 0xFFFFFFF0u, layoutOf(w.kind), [&](const LU_StreamBlock& b) {
    // The TEX0 value goes into the packet ahead of the block's fans and so applies to them and
    // those that follow. Shadow groups ignore it and keep the texture the caller set.
    if (b.tex_change && w.kind != Kind::Shadow) appendRegs({{le::load64(b.tex_change + 16), lu_reg::TEX0_2}});
    if (w.kind != Kind::Shadow) isTex = b.textured ? 0x10 : 0;
    // Type 4 is a strip and 3 a list; blocks of another type draw nothing.
    if (b.type == 4) readStrip(w, b.d, b.n);
    else if (b.type == 3) readList(w, b.d, b.n);
  });
}

void entry(const LU_Vum* v, int dir, Kind kind, int g, const MATRIX& C, const MATRIX& P, const VECTOR& V,
           const VECTOR* W, int cull) {
  BackFaceCulling = cull;
  Walk w{};
  w.kind = kind;
  if (W) std::memcpy(w.W, W->data(), 16);
  walkGroup(v, dir, g, w, C, P, V, nullptr);
}

}  // namespace

bool LU_ScisRoom(int qwords) {
  if (!scis_buf) return false;
  // The compare is strict. With the limit 10 quadwords from the start and 6 written, 3 more fit
  // (144 < 160 bytes) but 4 do not.
  u8* end = bufferEnd();
  // Chain mode claims the packet with GetDmaBuff, which wants it to end short of the limit.
  if (end && scis_buf + 16 * (static_cast<s64>(buff_count) + qwords) < end) return true;
  if (warned_frame != when) {
    warned_frame = when;
    WarningPrintf(kRoomMsg, static_cast<unsigned>(buff_count), static_cast<unsigned>(qwords));
  }
  return false;
}

// ---- Packets ------------------------------------------------------------------------------

void LU_InitScisTag(u64 fogcol) {
  // Nothing is claimed yet, so no other code may take space from chain_top until LU_AddScisTag has
  // run.
  u8* at = chain_top.dma_buff ? chain_top.dma_buff + chain_top.buf_ofs + chain_top.now_size : nullptr;
  openPacket(at, 1.01f);
  appendRegs({{0x808080, lu_reg::RGBAQ}, {0x48, lu_reg::ALPHA_2}, {fogcol, lu_reg::FOGCOL}});
}

void LU_InitScisBuffer() {
  // Only the first 16 bytes are claimed although the packet grows beyond them, so other claims
  // must wait while it is being filled.
  openPacket(static_cast<u8*>(chain_top.GetDmaBuff(16)), 1.0f);
  appendRegs({{0x808080, lu_reg::RGBAQ}, {0x48, lu_reg::ALPHA_2}});
}

void LU_InitScisBufferLM(u64 alpha, u64 tex0) {
  openPacket(static_cast<u8*>(chain_top.GetDmaBuff(16)), 1.0f);
  appendRegs({{0x808080, lu_reg::RGBAQ},
              {alpha, lu_reg::ALPHA_2},
              {5, lu_reg::CLAMP_2},
              {0x5060A, lu_reg::TEST_2},
              {tex0, lu_reg::TEX0_2}});
}

void LU_SetScisTestReg(u64 value) { appendRegs({{value, lu_reg::TEST_2}}); }
void LU_SetScisAlphaReg(u64 value) { appendRegs({{value, lu_reg::ALPHA_2}}); }

void LU_SetScisEnvEf(u64 alpha, int zwrite, u64 fogcol, int atest) {
  // atest is widened with its sign, so a negative value lowers the constant: -1 gives 0x50609.
  appendRegs({{0x60, lu_reg::TEX1_2},
              {static_cast<u64>(static_cast<s64>(atest)) + 0x5060A, lu_reg::TEST_2},
              {0, lu_reg::CLAMP_2},
              {alpha, lu_reg::ALPHA_2},
              {fogcol, lu_reg::FOGCOL}});
  // Bit 32 masks depth writes. The mask stays in force until LU_ScisTerminate writes ZBUF_2
  // without it, which has to happen before the packet is closed.
  if (zwrite == 0) appendRegs({{zbufValue() + (1ull << 32), lu_reg::ZBUF_2}});
}

int LU_ScisTerminate() {
  if (!IsScissored) return 0;
  appendRegs({{zbufValue(), lu_reg::ZBUF_2}});
  return 1;
}

void LU_DrawScisBuffer() {
  if (!scis_buf) return;
  // Tag id 7 ends the transfer. Unlike LU_AddScisTag this does not look at IsScissored, so a
  // packet of register writes alone is sent too.
  closePacket(7);
  // DMA reads main memory, so the packet must be written back from the data cache before the send.
  FlushCache(0);
  if (dmaVif1) sceDmaSend(dmaVif1, scis_buf);
}

void LU_AddScisTag() {
  if (!IsScissored || !scis_buf) return;
  // Tag id 6 returns to the chain that called the packet.
  closePacket(6);
  // The packet was written at the free end without being claimed: claim it, then link it.
  // Room was checked before every write, so the claim lands on the packet itself.
  if (chain_top.GetDmaBuff(16 * buff_count) != scis_buf) return;
  chain_top.AddTag(scis_buf);
}

// ---- State setters --------------------------------------------------------------------------

void LU_SetScisLWMat(const MATRIX& m) { scis_lw_mat = m; }
void LU_EnableScisCache() {
  scis_cache_num = 0;
  scis_cache_enable = 1;
}
void LU_DisableScisCache() { scis_cache_enable = 0; }
void LU_ScisSetPointLightNum(int n) { PointLightNum = n; }

// ---- Shadow pass ------------------------------------------------------------------------------

void LU_ScisCacheDrawShadow(const MATRIX& shadow, float alpha, u32 colour) {
  if (scis_cache_num <= 0 || !chain_top.dma_buff) return;
  // World to screen, pushed 2000 deeper so the shadow lies over the ground it falls on.
  MATRIX E = qedb.screen * qedb.camera;
  E.mat[3][2] += 2000.0f;
  const float R = static_cast<float>(colour & 0xFF), G = static_cast<float>(colour >> 8 & 0xFF),
              B = static_cast<float>(colour >> 16 & 0xFF), A = 128.0f * alpha;
  auto apply = [](const float M[4][4], const float* v, float w, float out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = v[0] * M[0][k] + v[1] * M[1][k] + v[2] * M[2][k] + w * M[3][k];
  };
  // This is the same unclaimed free end that LU_InitScisTag writes at, so the pass must not run
  // while a chain-mode packet is open.
  u8* pkt = chain_top.dma_buff + chain_top.buf_ofs + chain_top.now_size;
  u8* end = bufferEnd();
  int total = 2;
  for (int at = 0; at < scis_cache_num;) {
    s32 m;
    // The count is an integer stored in a float's place, so its bits are copied rather than
    // converted.
    std::memcpy(&m, &scis_cache[at][3], 4);
    // A count too small for a polygon, or one running past the cached quadwords, ends the walk;
    // polygons already written are still linked.
    if (m < 3 || at + 2 * m > scis_cache_num) break;
    // One tag, then texture coordinates, colour and position for each vertex: a quad takes 13
    // quadwords.
    const int need = 1 + 3 * m;
    if (pkt + 16 * static_cast<s64>(total + need) >= end) {
      if (warned_frame != when) {
        warned_frame = when;
        WarningPrintf(kRoomMsg, static_cast<unsigned>(total), static_cast<unsigned>(need));
      }
      break;
    }
    u8* q = pkt + 16 * total;
    storeQword(q, static_cast<u64>(m) | 1ull << 15 | 1ull << 46 | 0x5Dull << 47 | 3ull << 60, 0x412);
    for (int i = 0; i < m; ++i) {
      const float* pos = scis_cache[at + 2 * i];
      const float* nrm = scis_cache[at + 2 * i + 1];
      float s[4], t[4], n[4];
      apply(E.mat, pos, 1.0f, s);
      apply(shadow.mat, pos, 1.0f, t);
      // The zero fourth component leaves the translation out, as suits a direction.
      apply(shadow.mat, nrm, 0.0f, n);
      // Alpha grows with how far the transformed normal points towards negative z. A normal with z
      // zero or positive gets alpha 0, which fades the shadow out on faces turned the other way.
      float f = n[2] * -32768.0f;
      if (f < 0.0f) f = 0.0f;
      const float q1 = vu::div(1.0f, s[3]);
      u8* v = q + 16 + 48 * i;
      // S and T are multiplied by 1/w and Q carries 1/w itself, so the GS can divide per pixel and
      // keep the texture straight in perspective.
      le::storeF32(v + 0, t[0] * q1);
      le::storeF32(v + 4, t[1] * q1);
      le::storeF32(v + 8, q1);
      le::store32(v + 12, 0);
      le::store32(v + 16, static_cast<u32>(vu::ftoi(R, 0)));
      le::store32(v + 20, static_cast<u32>(vu::ftoi(G, 0)));
      le::store32(v + 24, static_cast<u32>(vu::ftoi(B, 0)));
      le::store32(v + 28, static_cast<u32>(vu::ftoi(A * f, 0)));
      // Four fraction bits, as the GS expects: 2048.5 becomes 32776.
      le::store32(v + 32, static_cast<u32>(vu::ftoi(s[0] * q1, 4)));
      le::store32(v + 36, static_cast<u32>(vu::ftoi(s[1] * q1, 4)));
      le::store32(v + 40, static_cast<u32>(vu::ftoi(s[2] * q1, 4)));
      u32 w3 = static_cast<u32>(vu::ftoi(s[3], 4));
      // Out of the shadow's depth range: the triangle ending here is not drawn.
      if (t[2] < -0.01f || t[2] > 1.0f) w3 |= 0x8000u;
      le::store32(v + 44, w3);
    }
    total += need;
    at += 2 * m;
  }
  // No polygon was written, so the space is left unclaimed and nothing is linked.
  if (total == 2) return;
  storeQword(pkt, static_cast<u64>((total - 1) & 0xFFFF) | 6ull << 28, 0);
  le::store32(pkt + 16, 0);
  le::store32(pkt + 20, 0);
  le::store32(pkt + 24, 0x13000000u);
  le::store32(pkt + 28, 0x50000000u + static_cast<u32>(total - 2));
  // The claim comes after the writing, once the length is known. If it lands elsewhere the packet
  // is not linked.
  if (chain_top.GetDmaBuff(16 * total) != pkt) return;
  chain_top.AddTag(pkt);
}

// ---- Entry points ------------------------------------------------------------------------------

void LU_Vum::ScisDraw(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, int cull) {
  entry(this, kOpaque, Kind::Plain, g, C, P, V, nullptr, cull);
}
void LU_Vum::ScisDrawTp(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, int cull) {
  entry(this, kTransparent, Kind::Plain, g, C, P, V, nullptr, cull);
}
void LU_Vum::ScisDrawMIME(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull) {
  entry(this, kOpaque, Kind::Mime, g, C, P, V, &W, cull);
}
void LU_Vum::ScisDrawTpMIME(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull) {
  entry(this, kTransparent, Kind::Mime, g, C, P, V, &W, cull);
}
void LU_Vum::ScisShadowDraw(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const MATRIX& M,
                            const VECTOR&) {
  // Goes to walkGroup directly, because entry passes no light-map matrix. Culling is off, so both
  // senses of triangle receive the shadow.
  BackFaceCulling = 0;
  Walk w{};
  w.kind = Kind::Shadow;
  walkGroup(this, kOpaque, g, w, C, P, V, &M.mat[0][0]);
}
void LU_Mmd::ScisDrawMMD(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull) {
  entry(this, kOpaque, Kind::Mmd, g, C, P, V, &W, cull);
}
void LU_Mmd::ScisDrawTpMMD(int g, const MATRIX& C, const MATRIX& P, const VECTOR& V, const VECTOR& W, int cull) {
  entry(this, kTransparent, Kind::Mmd, g, C, P, V, &W, cull);
}
