// The near-plane renderer's per-triangle machinery: classification against the clip volume,
// lighting, clipping by five planes into a convex polygon, projection, and the triangle fan
// appended to the open scissor packet (main/render/lu_scis.h). Private to the renderer.
//
// Matrices here apply to raw positions (integer-valued, 4.12 fixed point): the callers fold
// the 1/4096 position scale into them. A point maps to x·R0 + y·R1 + z·R2 + w·R3.
#pragma once

#include "console/ee/types.h"
#include "main/render/math.h"

// Work buffers A and B: 32 vertices each (position, texture coordinate, colour and normal
// arrays of 512 bytes), in the scratchpad at 0x3000-0x3FFF.
inline constexpr u32 kScisWorkOffset = 0x3000;
inline constexpr u32 kScisWorkBytes = 0x1000;
inline constexpr int kScisPolyMax = 32;

// A polygon: four parallel arrays of vertices (position (x, y, z, 1), texture coordinate
// (S, T, Q, -), colour (R, G, B, A as 0-255 floats), normal (x, y, z, 0)).
struct LU_ScisPoly {
  float (*pos)[4];
  float (*st)[4];
  float (*col)[4];
  float (*nrm)[4];
};
// The two work buffers (null arrays when the console has no scratchpad).
LU_ScisPoly LU_ScisBufferA();
LU_ScisPoly LU_ScisBufferB();

// Set by every edge split of the current triangle.
extern int div_flag;

// 1 when the triangle of three clip-space positions crosses the clip volume (-w <= x, y <= w,
// z >= -w; no far plane) and lies wholly beyond none of its five planes, else 0.
int CheckScisClip(const float* c0, const float* c1, const float* c2);

// Lights three vertices in place: parallel lights (LU_local_light, LU_local_color), then the
// PointLightNum point lights of the last light packet; R, G, B clamped at 255.
void CalcColor(const float pos[3][4], float col[3][4], const float nrm[3][4]);
// Light-map coordinates: out[i] = M x (x, y, z, 1); S and T are used.
void CalcLightMap(const float pos[3][4], float out[3][4], const float M[4][4]);

// Splits and emits one triangle (tri holds n = 3 vertices and room for a closing copy):
// appends zero or one fan to the open packet. P maps to GS window coordinates, C to clip space,
// V is the offset vector; `odd` swaps the culling sense (odd triangles of a strip).
void _drawTriFan(const LU_ScisPoly& tri, int n, const float P[4][4], const float C[4][4], const float* V,
                 bool odd = false);

// One clipping pass: Plus keeps axis > -w, Minus keeps axis < w (the bound counts as outside).
// in holds m vertices closed by a copy of the first; returns the output count (out closed too).
int DivideTriFan_Plus(const LU_ScisPoly& out, const LU_ScisPoly& in, int m, int axis, const float P[4][4],
                      const float C[4][4]);
int DivideTriFan_Minus(const LU_ScisPoly& out, const LU_ScisPoly& in, int m, int axis, const float P[4][4],
                       const float C[4][4]);

// Writes vertex o of out as the split of edge a-b of in at the plane (plus: axis = -w, else
// axis = w); ca, cb their clip-space positions.
void _divide_line(const LU_ScisPoly& out, int o, const LU_ScisPoly& in, int a, int b, const float* ca,
                  const float* cb, int axis, bool plus, const float P[4][4]);

// The ST, RGBAQ and XYZF2 quadwords of vertex i of poly, enlarged about centroid c (c[3] the
// scale). Returns false when X or Y falls outside 0-0x10000 (the polygon is abandoned).
bool MyRotTransPers2(u8* out, const LU_ScisPoly& poly, int i, const float* V, const float* c,
                     const float P[4][4]);

// Room in the open packet for `qwords` more quadwords; false (the caller drops what it was
// about to write, with a warning once a frame) when they would pass the packet buffer's half.
bool LU_ScisRoom(int qwords);
