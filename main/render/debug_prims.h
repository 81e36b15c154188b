// Line and band drawers for debugging overlays (collision triangles and normals, region boxes,
// rail paths, spheres, the furniture grid) and the celestial sphere, the sky dome whose colour
// bands follow the time of day. Each transforms its points, builds one GIF packet in the
// scratchpad and sends it at once on the GIF channel; untextured and unblended.
//
// `m` is a local-to-screen matrix (before the division by w). The line drawers draw a point
// only inside 1024..3192 on x and y with w above 0.01 and drop the segments that touch a
// point outside; the celestial sphere's box is 0..4095.
#pragma once

#include "console/ee/types.h"

// A wire sphere of radius r: grey line strips, one per patch of nlat bands by nlon steps.
void LU_DrawShpere(float m[4][4], float r, int nlon, int nlat);
void LU_DrawLine(float m[4][4], float* a, float* b, u32 rgba);
// The closed outline p0-p1-p2-p3-p0; p[4] is overwritten with p[0].
void LU_DrawQuadLine(float m[4][4], float p[5][4], u32 rgba);
// A unit circle in the local x-z plane (9 points; 0.7 on the diagonals).
void LU_DrawCircle(float m[4][4], u32 rgba);
// In world coordinates through the display's camera and screen: the outline a-b-c-a, and the
// triangle's unit normal from its centre. Nothing is drawn when a point projects off the
// drawable square or behind the camera.
void _DrawWireframe(float* a, float* b, float* c, u32 rgba);
void _DrawNormalVector(float* a, float* b, float* c, u32 rgba);
// The sky dome: n colour keys (key -1 the top, 0 the horizon, +1 the bottom) with their
// colours (floats, 128 = full), seg segments around (at most 31), radius r. The bands go out
// through the GIF ring buffer in order, closed by an end tag.
void LU_DrawCelestialSphere(float m[4][4], float r, int n, int seg, float color[][4], float* key);

// The renderer's own GIF ring on the console's memory FIFO (the channel number is not used):
// what the ring's slots start at.
namespace lu_gif_ring_default {
void builtinBegin(int ch);
void builtinKick(void* packet, int qwc, int ch);
void builtinEnd(int ch);
}  // namespace lu_gif_ring_default

// The GIF ring-buffer hand-over of the skeletal-model library (PaSetMFIFO(1),
// PaKickSourceChannel(packet, qwc, 1), PaFreeMFIFO(1)). The slots start at the renderer's own
// ring (lu_gif_ring_default) and are called without a test; a program without the skeletal
// library keeps that ring, so start-up does not check this table.
struct LU_GifRingHooks {
  void (*set_mfifo)(int ch) = lu_gif_ring_default::builtinBegin;
  void (*kick)(void* packet, int qwc, int ch) = lu_gif_ring_default::builtinKick;
  void (*free_mfifo)(int ch) = lu_gif_ring_default::builtinEnd;
};
void LU_SetGifRingHooks(const LU_GifRingHooks& hooks);
// The ring as the particle drawers use it: take it, push a scratchpad packet of qwc quadwords
// (its DMA tag included) through it, give it back.
void LU_GifRingBegin();
void LU_GifRingKick(void* packet, int qwc);
void LU_GifRingEnd();
