// The avatar overlay: the operations the overlay image "Radoze.bin" offers its host, served
// in-process. The image file is only ever read as data and checked by its header; these
// functions stand in for its code with synthetic content:
//
// - a flat-shaded figure whose colours and height follow race, head, size and hair shader;
// - fifteen monoliths on a ring around it (one per job), turning slowly until one is locked,
//   with closest/next queries and projected positions;
// - a memory window that draws a small frame with the pools' fill;
// - two memory pools carved from the addresses the host registers, and a graphics context
//   allocated from the main pool.
//
// Drawing goes out as GIF packets (PACKED, A+D) built in the work pool and sent on the GIF
// channel, for the 512 x 448 screen at the GS offset (2048 - 256, 2048 - 224).
#pragma once

#include "console/ee/types.h"

// The avatar record the host owns (688 bytes). The host sets only bits 0x10 and 0x20 of
// `flags`; every other field is the overlay's.
struct MhAvatar {
  u32 flags;
  s32 race;
  s32 head;
  s32 size;
  s32 camera;
  s32 hair;
  s32 lock;  // locked monolith, -1 none
  float ringAngle;  // degrees of monolith 0 on the ring
  u32 frames;
  u32 running;
  s32 active[15];  // 1 while the monolith is active
  u8 spare[688 - 40 - 60];
};
static_assert(sizeof(MhAvatar) == 688);

inline constexpr u32 kMhAvatarNoTurn = 0x10;   // the ring stands still
inline constexpr u32 kMhAvatarNoShadow = 0x20; // no ground shadow under the figure

// The memory window record the host owns (64 bytes).
struct MhMemWindow {
  u32 visible;
  u32 bound;         // an avatar was set
  u32 mainUsed, mainSize, workUsed, workSize;
  u32 processed;     // frames processed
  u8 spare[64 - 28];
};
static_assert(sizeof(MhMemWindow) == 64);

// The graphics context kvgxContextNew makes (in the main pool).
struct kvgxContext {
  float screenScale;  // projected x, y lie in [-screenScale, screenScale] on screen
  s32 res;          // kvgxTextureSetRes
  s32 textures;     // added colour textures
  s32 zTextures;    // added depth textures
  u32 group[2][3];  // two three-word groups the host writes
  float clear[4];     // the last clear colour
  s32 drawn;        // kvgxTextureDraw calls
};
extern kvgxContext* kvgxContextCurrent;

// Starts the overlay's own state (pools, graphics context, bound window) as a freshly
// loaded image has it; the host's loader calls it once the image's header is accepted.
void MhOverlayBind();

void MhAvatarInit(MhAvatar* avatar);
void MhAvatarFini(MhAvatar* avatar);
void MhAvatarUpdate(MhAvatar* avatar);
void MhAvatarDraw(MhAvatar* avatar, int whenFading);
void MhAvatarRequest(MhAvatar* avatar, int race, int head);  // race -1 keeps the race
void MhAvatarSetSize(MhAvatar* avatar, int size);
void MhAvatarSetCamera(MhAvatar* avatar, int camera);
void MhAvatarSetHairShader(MhAvatar* avatar, int hair);
void MhAvatarSetMonolithActive(MhAvatar* avatar, int monolith, int value);  // -1 toggles
void MhAvatarSetTargetLock(MhAvatar* avatar, int monolith, int lock);
// 0 and the monolith nearest the screen's centre line among those in front of the camera;
// -1 when none is.
int MhAvatarGetClosestMonolith(MhAvatar* avatar, int* monolith);
// 0 and the ring neighbour of `current` in direction dir (0 the same) with its projected
// x, y and depth z (0 near plane .. 1 far plane; outside: not in view); -1 for a bad index.
int MhAvatarGetMonolith(MhAvatar* avatar, int dir, int current, int* next, float* v);

void MhMemWindowInit(MhMemWindow* window);
void MhMemWindowSetAvatar(MhMemWindow* window, MhAvatar* avatar);
void MhMemWindowDraw(MhMemWindow* window);     // takes the pools' fill for the frame
void MhMemWindowProcess(MhMemWindow* window);
void MhMemWindowToggle(MhMemWindow* window);

void kvMemInit();
void kvMemPoolRegister(int pool, u32 address, u32 size, const char* name);
// Bytes from pool 0 (main) or 1 (work), 16-aligned; 0 when the pool is short.
u32 kvMemAlloc(int pool, u32 size);
u32 kvMemUsed(int pool);

kvgxContext* kvgxContextNew();
void kvgxTextureSetRes(int res);
void kvgxTextureAdd(int width, int height, int psm, int zpsm, int display);
void kvgxTextureAddZ(int width, int height, int psm);
void kvgxTextureClear(const float* colour, int count);
void kvgxTextureDraw(int texture, int count);
void kvgxTextureDel(int count);
void kvgxClean();
void kvObjectDestroy(void* object);  // the address of the pointer to destroy; it becomes null
void kvPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
