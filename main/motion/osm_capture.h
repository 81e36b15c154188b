// Capture of a skinned model for disintegration: while a character comes apart, each skinned
// part is skinned, lit and projected on the main processor and drawn straight through the
// GIF channel's memory FIFO, and every triangle inside a queued region is copied out as a
// free polygon for the effect that carries it away. A triangle that has flown away is flagged
// and never drawn again. The part-level steps are PaOSM's (Capture, CaptureDisplayList,
// CaptureLoadBlendMatrix, CaptureBlendVertex, Disintegrate; main/motion/osm.h); this header
// holds the records they share with the model object and the skeleton actor.
#pragma once

#include "console/ee/types.h"

class PaObject;
class QeTexInfoRes;
class QeGenerater;
struct DisintegrateVtxList;

// A queued disintegration region. type 1, a box: the minimum corner in param[0] and the
// maximum in param[1], in the model's own space, both ends included. type 2, a sphere: centre
// x, y, z and radius w in param[0], in world space; a point is inside when its distance from
// the centre is less than the radius. Any other type contains nothing.
struct DisintegrationReq {
  s32 type = 0;
  u32 pad[3] = {};
  alignas(16) float param[2][4] = {};

  // A request from the work heap (null when it has no room); freed by ClearReq.
  static DisintegrationReq* Create();
};

// A disintegration running on one character.
struct DisintegratedInfo {
  static constexpr int kMaxReq = 16;

  s16 count = 0;     // the running triangle index of a capture
  s16 req_num = 0;   // requests queued
  u8* flag_list = nullptr;  // one bit per triangle of the model: already flown away
  s32 flag_num = 0;         // triangles flag_list holds; later ones are drawn, never captured
  QeGenerater* gen = nullptr;
  struct DisintegratedTriList* plist = nullptr;
  DisintegrateVtxList* vtx_list = nullptr;
  u32 pad[3] = {};
  DisintegrationReq* req[kMaxReq] = {};

  // Queues r: 1 while fewer than 16 are queued, else 0 and r is not taken.
  int AddReq(DisintegrationReq* r);
  // Frees every queued request, last first, and empties the queue.
  void ClearReq();
  // Non-zero when triangle no has flown away; 0 for a triangle outside the flag list.
  int ReadFlag(int no) const;
  // Flags triangle no; nothing for a triangle outside the flag list.
  void SetFlag(int no);
  // A cleared list of num flags from the work heap (num / 8 + 1 bytes); 0 when it has no room.
  int InitList(int num);
  void DeleteList();
};

// A free triangle of the disintegration effect: corners relative to their centre.
struct EfPolygon {
  u16 st[4];                // texture words of the three corners (s low byte, t high)
  QeTexInfoRes* tex_res;    // the part's texture of the triangle's list, or null
  alignas(16) float center[4];
  float vtx[3][4];
  u32 col[4];               // RGBA of the three corners, R in the low byte
};
static_assert(sizeof(EfPolygon) == 96);

// The triangles captured by one draw, in room the caller provides: poly_max records after the
// header. A capture stops taking triangles when poly_num reaches poly_max (they stay drawn).
struct alignas(16) DisintegratedTriList {
  s32 poly_num = 0;
  s32 poly_max = 0;
  PaObject* obj = nullptr;

  EfPolygon* Poly(int i) { return reinterpret_cast<EfPolygon*>(this + 1) + i; }
  // Bytes of a list holding n polygons.
  static constexpr u32 Bytes(int n) { return sizeof(DisintegratedTriList) + sizeof(EfPolygon) * static_cast<u32>(n); }
};
static_assert(sizeof(DisintegratedTriList) == 16);

// The triangle window of Disintegrate.
struct PaPoly3 {
  u16 st[3];
  alignas(16) float vtx[3][4];
  float norm[3][4];  // not filled by the capture
};

// The GIF data of num vertices (three quadwords each: ST with Q, RGBAQ, XYZF2) into buf:
// projected through ws, lit by the light directions ll and colours lc and scaled by col
// (red, green, blue, alpha; each channel at most 255); F is ll's row 3 w. A vertex outside
// the drawable square (x or y at most 0 or at least 4095 pixels) or with F at most 0.01 is
// outside; a vertex is not kicked when it or one of the three before it is outside.
void MakeGifPacket(int num, u32 (*buf)[4], const u16* st, const float (*vtx)[4], const float (*norm)[4],
                   const float (*ws)[4], const float (*ll)[4], const float (*lc)[4], const float* col);
