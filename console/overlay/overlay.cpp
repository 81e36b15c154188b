/*
 * Draws a box-built figure inside a turning ring of monoliths, plus a small gauge of memory use,
 * by writing GS registers through the GIF channel. The setters filter what reaches the host's
 * avatar record, the update step moves the ring angle, and drawing runs the record through toView,
 * project and drawBox into a Packet that is sent when it goes out of scope. The pools, the bound
 * window and the current graphics context are shared globals that MhOverlayBind clears, so pools
 * must be registered after it. Packets take their buffer from pool 1, and until that pool has room
 * drawing quietly produces nothing.
 */
#include "console/overlay/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "console/dma/dma.h"
#include "console/ee/ee.h"

// kvgxContextNew does not set this; the caller stores the new context here. While it is null the
// texture calls and kvgxClean do nothing.
kvgxContext* kvgxContextCurrent = nullptr;

namespace {

constexpr int kMonoliths = 15;
constexpr float kPi = 3.14159265f;
constexpr float kRingRadius = 6.0f;
constexpr float kLockAzimuth = 30.0f;  // where a locked monolith comes to rest
// A point at view x = z / 1.5 projects onto the screen's side edge, which makes the horizontal
// field of view about 67 degrees.
constexpr float kNear = 0.5f, kFar = 50.0f, kFocal = 1.5f;
constexpr float kScreenScale = 2.0f;
constexpr int kScreenW = 512, kScreenH = 448;
constexpr u32 kOffsetX = 2048 - kScreenW / 2, kOffsetY = 2048 - kScreenH / 2;

// Camera distance from the figure and eye height, by camera number; every camera looks at
// the point 1 unit above the figure's feet.
struct Camera {
  float distance, height;
};
// Camera 3 stands inside the ring, close to the figure.
constexpr Camera kCameras[5] = {{12.0f, 5.0f}, {10.0f, 4.0f}, {14.0f, 6.0f}, {4.0f, 1.6f}, {9.0f, 8.0f}};
constexpr float kLookHeight = 1.0f;

// Body colours by race, skin by head, hair by shader (R, G, B).
constexpr u8 kRaceColour[8][3] = {{200, 60, 60},  {60, 160, 70},  {70, 90, 200},  {200, 170, 60},
                                  {150, 70, 180}, {60, 170, 170}, {200, 110, 40}, {130, 130, 130}};
constexpr u8 kHeadColour[8][3] = {{240, 200, 170}, {225, 180, 150}, {200, 150, 120}, {170, 120, 90},
                                  {140, 95, 70},   {245, 215, 195}, {215, 175, 140}, {185, 140, 105}};
constexpr u8 kHairColour[2][3] = {{60, 40, 20}, {230, 220, 120}};
constexpr float kSizeScale[3] = {0.85f, 1.0f, 1.15f};

// A bump allocator over EE memory: `used` counts bytes from `address`, alignment padding included,
// and blocks are not freed one by one. Address 0 means the pool is not registered.
struct Pool {
  u32 address = 0, size = 0, used = 0;
};
Pool g_pools[2];
MhMemWindow* g_window = nullptr;  // the window bound to an avatar

// `hi` is the last valid index, not a count. The avatar record lies in host memory, so table
// lookups clamp again even though the setters already check their ranges.
int clampIndex(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// Neighbours stand 24 degrees apart. The sum is not wrapped (ring angle 350 and monolith 14 give
// 686), which is fine for sine and cosine.
float monolithAzimuth(const MhAvatar* a, int i) {
  return a->ringAngle + static_cast<float>(i) * (360.0f / kMonoliths);
}

// View space of a world point: x right, y up, z depth ahead of the camera.
void toView(const MhAvatar* a, float x, float y, float z, float* v) {
  const Camera& c = kCameras[clampIndex(a->camera, 4)];
  // The eye stands at (0, height, -distance) and looks down by `drop` over `distance`. Camera 0
  // has drop 4 and len 12.65, so its look point (0, 1, 0) gives dy = -4, dz = 12, hence up = 0 and
  // depth = 160 / 12.65 = 12.65: the middle of the view.
  const float drop = c.height - kLookHeight;
  const float len = std::sqrt(c.distance * c.distance + drop * drop);
  const float dy = y - c.height, dz = z + c.distance;
  v[0] = x;
  v[1] = (c.distance * dy + drop * dz) / len;
  v[2] = (c.distance * dz - drop * dy) / len;
}

// Projected x, y in [-kScreenScale, kScreenScale] and depth 0..1 between the planes.
void project(const float* view, float* out) {
  const float z = view[2];
  // Keeps the division finite for a point level with the eye. Points behind the camera still get
  // an x and y, but mirrored, so callers test the depth in out[2] before they trust the position.
  const float safe = std::fabs(z) < 1e-4f ? 1e-4f : z;
  out[0] = view[0] * kFocal / safe * kScreenScale;
  // Half the screen is 256 pixels across but 224 down for the same range, so y is stretched by 512
  // / 448 to keep shapes undistorted.
  out[1] = view[1] * kFocal / safe * kScreenScale * (static_cast<float>(kScreenW) / kScreenH);
  out[2] = (z - kNear) / (kFar - kNear);
}

// Height 1.5 is the middle of the 3 unit tall box drawScene draws, so the queries report the place
// where the monolith appears.
void monolithProjection(const MhAvatar* a, int i, float* out) {
  const float az = monolithAzimuth(a, i) * kPi / 180.0f;
  float v[3];
  toView(a, kRingRadius * std::sin(az), 1.5f, kRingRadius * std::cos(az), v);
  project(v, out);
}

// ---- GIF output ------------------------------------------------------------------------------

// A packet of A+D register writes in the work pool, sent on the GIF channel.
class Packet {
 public:
  // Takes 64 KB of the work pool. When that fails q_ stays null and each later write is dropped.
  // Quadword 0 is left free for the GIF tag, which can be filled in only once the number of writes
  // is known.
  Packet() {
    const u32 qw = 4096;
    base_ = kvMemAlloc(1, qw * 16);
    if (base_) {
      q_ = ee::ptr<u64>(base_, qw * 2);
      cap_ = qw;
    }
    count_ = 1;  // the GIF tag
  }
  // Sending happens here, so a drawing goes out when its Packet leaves scope. A packet without
  // register writes is not sent.
  ~Packet() {
    if (!q_ || count_ <= 1) {
      release();
      return;
    }
    const u32 writes = count_ - 1;
    // Each loop carries one A+D write, so the loop count equals the number of writes.
    const sceGifTag tag =
        sceGifTag::make(writes, true, false, 0, SCE_GIF_PACKED, 1, 0xE);
    std::memcpy(q_, &tag, 16);
    sceDmaChan* gif = sceDmaGetChan(SCE_DMA_GIF);
    if (gif) sceDmaSendN(gif, q_, static_cast<int>(count_));
    release();
  }
  // An A+D quadword holds the value in its low half and the register address in its high half.
  // Writes past the capacity are dropped; a scene of 23 boxes would need 1380 even with all six
  // faces drawn, well below the 4095 available.
  void reg(u64 value, u64 address) {
    if (!q_ || count_ >= cap_) return;
    q_[count_ * 2] = value;
    q_[count_ * 2 + 1] = address;
    ++count_;
  }
  void colour(const u8* rgb, float shade) {
    auto c = [&](int k) { return static_cast<u64>(std::min(255.0f, rgb[k] * shade)); };
    // RGBAQ: alpha 0x80 is the GS's 1.0, and the upper word is the float 1.0 for Q.
    reg(c(0) | (c(1) << 8) | (c(2) << 16) | (u64{0x80} << 24) | (u64{0x3F800000} << 32), 0x01);
  }
  // XYZ2 takes 12.4 fixed point with the screen's offset added: pixel x 100.5 becomes (100.5 +
  // 1792) * 16 = 30280. Each write also hands the GS one vertex, so PRIM and colour have to be
  // written before it.
  void xyz(float x, float y, u32 z) {
    const u64 gx = static_cast<u64>(std::lround((x + kOffsetX) * 16.0f)) & 0xFFFF;
    const u64 gy = static_cast<u64>(std::lround((y + kOffsetY) * 16.0f)) & 0xFFFF;
    reg(gx | (gy << 16) | (u64{z} << 32), 0x05);
  }
  // A flat triangle (or a sprite) in screen pixels.
  void triangle(const float* p0, const float* p1, const float* p2, const u8* rgb, float shade) {
    reg(3, 0x00);  // PRIM: triangle, flat
    colour(rgb, shade);
    const u32 z = nextZ();
    xyz(p0[0], p0[1], z);
    xyz(p1[0], p1[1], z);
    xyz(p2[0], p2[1], z);
  }
  void rect(float x0, float y0, float x1, float y1, const u8* rgb) {
    reg(6, 0x00);  // PRIM: sprite
    colour(rgb, 1.0f);
    const u32 z = nextZ();
    xyz(x0, y0, z);
    xyz(x1, y1, z);
  }

 private:
  // Later primitives get a larger z, which is nearer on the GS, so under a greater-or-equal depth
  // test the order of drawing decides what lies on top.
  u32 nextZ() { return z_++; }
  // Winds the pool back to where this packet began, so anything taken from pool 1 during the
  // packet's life is given back with it. Keep no work-pool block allocated after a live Packet.
  void release() {
    // The work pool's bump pointer goes back: packets live for one send.
    if (base_) g_pools[1].used = base_ - g_pools[1].address;
  }
  u32 base_ = 0;
  u64* q_ = nullptr;
  u32 cap_ = 0, count_ = 0;
  u32 z_ = 0x100;
};

// A world-space box (axis-aligned, turned by `yaw` degrees about the vertical) drawn as the
// faces turned to the camera, each in a flat shade by its facing.
void drawBox(Packet& p, const MhAvatar* a, const float* centre, const float* half, float yaw,
             const u8* rgb) {
  const float r = yaw * kPi / 180.0f, cs = std::cos(r), sn = std::sin(r);
  float corner[8][3];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the sign of x, y and z: corner 5 is (+x, -y, +z). The face
    // table below relies on this numbering.
    const float lx = (i & 1 ? 1 : -1) * half[0], ly = (i & 2 ? 1 : -1) * half[1],
                lz = (i & 4 ? 1 : -1) * half[2];
    float v[3];
    // With yaw equal to a monolith's azimuth, the box's own z axis points outward along the ring's
    // radius.
    toView(a, centre[0] + lx * cs + lz * sn, centre[1] + ly, centre[2] - lx * sn + lz * cs, v);
    float s[3];
    project(v, s);
    // A box crossing a plane, or too close to stay within the GS's coordinate range, is
    // not drawn.
    if (s[2] < 0.0f || s[2] > 1.0f || v[2] < 1.0f) return;
    corner[i][0] = kScreenW / 2.0f + kScreenW / 2.0f * s[0] / kScreenScale;
    corner[i][1] = kScreenH / 2.0f - kScreenH / 2.0f * s[1] / kScreenScale;
    // Keeps the offset coordinates between 292 and 3324, inside the 0 to 4095 that 12.4 fixed
    // point can hold; beyond that the mask in xyz would wrap them.
    if (std::fabs(corner[i][0]) > 1500.0f || std::fabs(corner[i][1]) > 1500.0f) return;
    corner[i][2] = v[2];
  }
  // Faces: corner indices in order, shade.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  // In the order -x, +x, -y, +y, -z, +z in the box's own axes, so the top is brightest and the
  // underside darkest.
  static constexpr float kShade[6] = {0.7f, 0.7f, 0.5f, 1.0f, 0.85f, 0.6f};
  for (int f = 0; f < 6; ++f) {
    const float* a0 = corner[kFaces[f][0]];
    const float* a1 = corner[kFaces[f][1]];
    const float* a2 = corner[kFaces[f][2]];
    const float* a3 = corner[kFaces[f][3]];
    // Turned to the camera when wound clockwise on screen (y down).
    const float cross = (a1[0] - a0[0]) * (a2[1] - a0[1]) - (a1[1] - a0[1]) * (a2[0] - a0[0]);
    // The near face 0, 1, 3, 2 runs bottom left, bottom right, top right. With y down, (0,10),
    // (10,10), (10,0) give 10 * -10 = -100, so negative faces are kept; a face seen edge-on gives
    // 0 and is skipped. A box is convex, so its visible faces do not overlap and need no sorting.
    if (cross >= 0.0f) continue;
    p.triangle(a0, a1, a2, rgb, kShade[f]);
    p.triangle(a0, a2, a3, rgb, kShade[f]);
  }
}

void drawScene(MhAvatar* a) {
  Packet p;
  // Monoliths, farthest first.
  int order[kMonoliths];
  // World z stands in for depth: the cameras sit at negative z and the figure at 0, so a larger z
  // is farther away.
  float depth[kMonoliths];
  for (int i = 0; i < kMonoliths; ++i) {
    order[i] = i;
    const float az = monolithAzimuth(a, i) * kPi / 180.0f;
    depth[i] = kRingRadius * std::cos(az);
  }
  std::sort(order, order + kMonoliths, [&](int x, int y) { return depth[x] > depth[y]; });
  static constexpr u8 kIdle[3] = {70, 70, 80}, kActive[3] = {170, 190, 220},
                      kLocked[3] = {230, 190, 60};
  static constexpr u8 kGround[3] = {40, 40, 48};
  if (!(a->flags & kMhAvatarNoShadow)) {
    const float c[3] = {0.0f, -0.05f, 0.0f}, h[3] = {0.9f, 0.05f, 0.9f};
    drawBox(p, a, c, h, 0.0f, kGround);
  }
  auto monolith = [&](int i) {
    const float az = monolithAzimuth(a, i) * kPi / 180.0f;
    const float c[3] = {kRingRadius * std::sin(az), 1.5f, kRingRadius * std::cos(az)};
    const float h[3] = {0.4f, 1.5f, 0.25f};
    // The locked colour wins over the active one.
    const u8* rgb = i == a->lock ? kLocked : (a->active[i] ? kActive : kIdle);
    drawBox(p, a, c, h, monolithAzimuth(a, i), rgb);
  };
  for (int k = 0; k < kMonoliths; ++k)
    if (depth[order[k]] > 0.0f) monolith(order[k]);
  // The figure: legs, body, arms, head, hair; taller with the size.
  const float s = kSizeScale[clampIndex(a->size, 2)];
  const u8* body = kRaceColour[clampIndex(a->race, 7)];
  const u8* skin = kHeadColour[clampIndex(a->head, 7)];
  const u8* hair = kHairColour[clampIndex(a->hair, 1)];
  struct Part {
    float c[3], h[3];
    const u8* rgb;
  };
  const Part parts[] = {
      {{-0.18f, 0.45f, 0.0f}, {0.12f, 0.45f, 0.12f}, body},
      {{0.18f, 0.45f, 0.0f}, {0.12f, 0.45f, 0.12f}, body},
      {{0.0f, 1.2f, 0.0f}, {0.32f, 0.35f, 0.18f}, body},
      {{-0.45f, 1.15f, 0.0f}, {0.1f, 0.35f, 0.1f}, skin},
      {{0.45f, 1.15f, 0.0f}, {0.1f, 0.35f, 0.1f}, skin},
      {{0.0f, 1.8f, 0.0f}, {0.2f, 0.22f, 0.2f}, skin},
      {{0.0f, 2.05f, 0.02f}, {0.22f, 0.06f, 0.22f}, hair},
  };
  // Parts are painted in list order without sorting, so the hair, being last, covers what it
  // overlaps.
  for (const Part& part : parts) {
    // Scaling the centres along with the half sizes keeps the feet at height 0: at size 2 the top
    // rises from 2.11 to about 2.43.
    const float c[3] = {part.c[0] * s, part.c[1] * s, part.c[2] * s};
    const float h[3] = {part.h[0] * s, part.h[1] * s, part.h[2] * s};
    drawBox(p, a, c, h, 0.0f, part.rgb);
  }
  // The exact complement of the test before the figure, so each monolith is visited once, and
  // those level with the figure or nearer are painted over it. For camera 3, which is 4 units out,
  // the nearest ones on the 6 unit ring lie behind the eye and drawBox drops them.
  for (int k = 0; k < kMonoliths; ++k)
    if (depth[order[k]] <= 0.0f) monolith(order[k]);
}

// The memory window: a frame in the top-left corner with one bar per pool.
void drawWindow(const MhMemWindow* w) {
  Packet p;
  static constexpr u8 kFrame[3] = {220, 220, 220}, kBack[3] = {20, 30, 60},
                      kMain[3] = {80, 200, 80}, kWork[3] = {200, 140, 60};
  const float x0 = 16, y0 = 16, x1 = 144, y1 = 56;
  p.rect(x0, y0, x1, y1, kFrame);
  p.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, kBack);
  auto bar = [&](float y, u32 used, u32 size, const u8* rgb) {
    // 116 pixels, so a half-full pool shows 58. A pool of size 0 avoids the division, and the
    // minimum of one pixel keeps the bar of an empty pool visible.
    const float inner = x1 - x0 - 12;
    const float fill = size ? inner * static_cast<float>(used) / static_cast<float>(size) : 0.0f;
    p.rect(x0 + 6, y, x0 + 6 + std::max(1.0f, fill), y + 10, rgb);
  };
  bar(y0 + 8, w->mainUsed, w->mainSize, kMain);
  bar(y0 + 22, w->workUsed, w->workSize, kWork);
}

}  // namespace

// The context pointer goes together with the pools because contexts are allocated from pool 0.
// Avatar and window records are the host's and are not touched.
void MhOverlayBind() {
  kvMemInit();
  kvgxContextCurrent = nullptr;
  g_window = nullptr;
}

// ---- Avatar ---------------------------------------------------------------------------------

void MhAvatarInit(MhAvatar* a) {
  // A fresh start: the host sets its bits of `flags` after this.
  std::memset(a, 0, sizeof *a);
  // 0 is a real monolith, so "none" has to be set explicitly after the clear. Size 1 is the
  // unscaled figure.
  a->lock = -1;
  a->size = 1;
  a->running = 1;
}

// Lets go of the bound window whichever avatar it was set with; MhAvatarUpdate and MhAvatarDraw
// then ignore this record until it is initialised again.
void MhAvatarFini(MhAvatar* a) {
  a->running = 0;
  if (g_window) g_window->bound = 0;
  g_window = nullptr;
}

void MhAvatarUpdate(MhAvatar* a) {
  if (!a->running) return;
  ++a->frames;
  if (a->lock >= 0) {
    // Ease the locked monolith to its resting place.
    float want = kLockAzimuth - static_cast<float>(a->lock) * (360.0f / kMonoliths);
    // Folds the difference into -180..180 so that the ring takes the short way. Lock 14 at ring
    // angle 10: want = 30 - 336 = -306, d = -316, folded to 44, which takes 22 updates at 2
    // degrees each.
    float d = std::fmod(want - a->ringAngle, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    // The last step is the exact remainder, so the ring stops on the target instead of swinging
    // around it. A lock moves the ring even when kMhAvatarNoTurn is set.
    a->ringAngle += std::fabs(d) < 2.0f ? d : (d > 0 ? 2.0f : -2.0f);
  } else if (!(a->flags & kMhAvatarNoTurn)) {
    a->ringAngle += 0.5f;
  }
  // fmod keeps the sign of its input, so a negative angle still needs a turn added to end up in
  // 0..360.
  a->ringAngle = std::fmod(a->ringAngle, 360.0f);
  if (a->ringAngle < 0.0f) a->ringAngle += 360.0f;
}

// Draws one or the other: the scene at 0, and otherwise just the memory window, if one is bound
// and visible.
void MhAvatarDraw(MhAvatar* a, int whenFading) {
  if (!a->running) return;
  if (whenFading == 0) drawScene(a);
  else if (g_window && g_window->visible) drawWindow(g_window);
}

// The two values are checked separately, so one that is out of range keeps its old setting while
// the other still takes effect.
void MhAvatarRequest(MhAvatar* a, int race, int head) {
  if (race >= 0 && race <= 7) a->race = race;
  if (head >= 0 && head <= 7) a->head = head;
}
void MhAvatarSetSize(MhAvatar* a, int size) {
  if (size >= 0 && size <= 2) a->size = size;
}
void MhAvatarSetCamera(MhAvatar* a, int camera) {
  if (camera >= 0 && camera <= 4) a->camera = camera;
}
void MhAvatarSetHairShader(MhAvatar* a, int hair) {
  if (hair == 0 || hair == 1) a->hair = hair;
}
void MhAvatarSetMonolithActive(MhAvatar* a, int monolith, int value) {
  if (monolith < 0 || monolith >= kMonoliths) return;
  a->active[monolith] = value == -1 ? !a->active[monolith] : (value != 0);
}
// Unlocking ignores the index, and a bad index when locking keeps the present lock.
void MhAvatarSetTargetLock(MhAvatar* a, int monolith, int lock) {
  if (!lock) {
    a->lock = -1;
    return;
  }
  if (monolith >= 0 && monolith < kMonoliths) a->lock = monolith;
}

// Compares projected x rather than distance in space, so a far monolith near the centre line beats
// a close one off to the side. Ties go to the lower index, and *monolith is left alone when -1 is
// returned.
int MhAvatarGetClosestMonolith(MhAvatar* a, int* monolith) {
  int best = -1;
  float bestX = 0.0f;
  for (int i = 0; i < kMonoliths; ++i) {
    float v[3];
    monolithProjection(a, i, v);
    if (v[2] < 0.0f || v[2] > 1.0f) continue;
    if (best < 0 || std::fabs(v[0]) < bestX) {
      best = i;
      bestX = std::fabs(v[0]);
    }
  }
  if (best < 0) return -1;
  if (monolith) *monolith = best;
  return 0;
}

int MhAvatarGetMonolith(MhAvatar* a, int dir, int current, int* next, float* v) {
  if (current < 0 || current >= kMonoliths) return -1;
  const int step = dir > 0 ? 1 : (dir < 0 ? -1 : 0);
  // Adding the count before the remainder keeps it from going negative: 0 stepped back gives 14.
  // Just the sign of dir counts, so a step is one place at most.
  const int n = (current + step + kMonoliths) % kMonoliths;
  if (next) *next = n;
  if (v) monolithProjection(a, n, v);
  return 0;
}

// ---- Memory window --------------------------------------------------------------------------

void MhMemWindowInit(MhMemWindow* w) { std::memset(w, 0, sizeof *w); }
// Keeps a pointer to the host's record, which must stay alive until MhAvatarFini, MhOverlayBind or
// another window replaces it.
void MhMemWindowSetAvatar(MhMemWindow* w, MhAvatar*) {
  w->bound = 1;
  g_window = w;
}
// Takes the figures but draws nothing; MhAvatarDraw paints them later. A finished packet has
// already returned its buffer, so the work bar does not include it.
void MhMemWindowDraw(MhMemWindow* w) {
  w->mainUsed = g_pools[0].used;
  w->mainSize = g_pools[0].size;
  w->workUsed = g_pools[1].used;
  w->workSize = g_pools[1].size;
}
void MhMemWindowProcess(MhMemWindow* w) { ++w->processed; }
void MhMemWindowToggle(MhMemWindow* w) { w->visible = !w->visible; }

// ---- Pools and graphics ---------------------------------------------------------------------

void kvMemInit() {
  for (Pool& p : g_pools) p = Pool{};
}

// Registering a pool again starts it empty, and its earlier blocks may then be handed out a second
// time.
void kvMemPoolRegister(int pool, u32 address, u32 size, const char*) {
  if (pool < 0 || pool > 1) return;
  // Only memory the EE has: a pool outside main memory stays empty.
  if (size && !ee::resolve(address, size)) size = 0;
  g_pools[pool] = Pool{address, size, 0};
}

u32 kvMemAlloc(int pool, u32 size) {
  if (pool < 0 || pool > 1) return 0;
  Pool& p = g_pools[pool];
  // Rounding can wrap around: 0xFFFFFFF8 rounds to 0, which the `want < size` test below catches.
  const u32 want = (size + 15u) & ~15u;
  if (!p.address || want < size || want > p.size - p.used) return 0;
  // Aligns the address rather than the offset, since a pool may start unaligned. From 0x1004, a
  // 0x20 byte request lands at 0x1010 and leaves used = 0x2C. The padding can push a block that
  // seemed to fit past the end, hence the second test.
  const u32 at = (p.address + p.used + 15u) & ~15u;
  if (at + want > p.address + p.size) return 0;
  p.used = at + want - p.address;
  return at;
}

u32 kvMemUsed(int pool) { return pool == 0 || pool == 1 ? g_pools[pool].used : 0; }

kvgxContext* kvgxContextNew() {
  const u32 at = kvMemAlloc(0, sizeof(kvgxContext));
  if (!at) return nullptr;
  // Pool memory is not cleared, so the empty braces supply the zeros.
  kvgxContext* c = new (ee::ptr<kvgxContext>(at)) kvgxContext{};
  c->screenScale = kScreenScale;
  return c;
}

void kvgxTextureSetRes(int res) {
  if (kvgxContextCurrent) kvgxContextCurrent->res = res;
}
void kvgxTextureAdd(int, int, int, int, int) {
  if (kvgxContextCurrent) ++kvgxContextCurrent->textures;
}
void kvgxTextureAddZ(int, int, int) {
  if (kvgxContextCurrent) ++kvgxContextCurrent->zTextures;
}
// Copies four floats whatever the second argument says, so `colour` must point to at least four.
void kvgxTextureClear(const float* colour, int) {
  if (kvgxContextCurrent && colour) std::memcpy(kvgxContextCurrent->clear, colour, 4 * sizeof(float));
}
void kvgxTextureDraw(int, int) {
  if (kvgxContextCurrent) ++kvgxContextCurrent->drawn;
}
// The colour count stops at 0, while the depth textures are dropped all at once.
void kvgxTextureDel(int count) {
  if (!kvgxContextCurrent) return;
  kvgxContextCurrent->textures = std::max(0, kvgxContextCurrent->textures - count);
  kvgxContextCurrent->zTextures = 0;
}
void kvgxClean() {
  if (kvgxContextCurrent) kvgxContextCurrent->drawn = 0;
}
// Clears the caller's pointer and nothing more; the object's pool memory stays taken.
void kvObjectDestroy(void* object) {
  if (!object) return;
  void** slot = static_cast<void**>(object);
  *slot = nullptr;
}

// Text beyond 255 characters is cut off.
void kvPrint(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ee::logLine(line);
}
