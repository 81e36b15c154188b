// The avatar overlay's host and loader.
//
// The character-creation screen and the job-change scene show a large avatar among fifteen
// job markers ("monoliths"). That scene is drawn by the avatar overlay: the image
// "Radoze.bin" is read as data into the overlay memory window at the bottom of the data heap
// and checked by its header; the operations it offers are bound from the in-process overlay
// (console/overlay). No code is ever loaded or run from the file. `MhRozeva` is the host
// through which the screens drive the avatar; `g_pMhRozeva` is the one instance, made at
// start-up next to the window framework (MhRozevaCreate) and let go at its end.
#pragma once

#include "console/ee/ee.h"

struct MhAvatar;

// m_flags bits.
inline constexpr u32 kMhRozevaUsable = 0x1;       // set at construction
inline constexpr u32 kMhRozevaLoaded = 0x2;       // overlay image loaded
inline constexpr u32 kMhRozevaRunning = 0x4;      // avatar running (visible)
inline constexpr u32 kMhRozevaScreenBit = 0x8;    // a screen's bit, cleared on every show
inline constexpr u32 kMhRozevaJobSelected = 0x20;  // a job was chosen (job-change scene)

inline constexpr int kMhRozevaJobs = 15;        // jobs 1 to 15, one monolith each
inline constexpr u32 kMhJobEntryStart = 0x1;     // every job entry's start flags
inline constexpr u32 kMhJobActive = 0x2;         // the job's monolith is active
inline constexpr u32 kMhRozevaMinPool = 0x800000;  // least bytes for the overlay's pools
inline constexpr u32 kMhRozevaWorkPool = 0x200000; // the work pool's size

// One entry of the host's job table.
struct MhRozevaJob {
  u32 flags;     // kMhJobActive among them; kMhJobEntryStart at construction
  s32 monolith;  // the job's monolith index (job - 1)
};

class MhRozeva {
 public:
  MhRozeva();
  ~MhRozeva();

  // Once a frame, early in the main idle.
  void Update();
  // Twice a frame: 0 after the background environment, 1 after the effects.
  void Draw(int whenFading);

  // setFlag 1 show, 0 hide, -1 toggle. Showing takes the overlay memory window and asks
  // the loader for the image; hiding ends the avatar and gives the window back.
  void SetVisible(int raceNdx, int bodyNdx, int headNdx, int setFlag);
  // Each stores its value when in range (race 0-7 with head, head 0-7, size 0-2, camera
  // 0-4, hair 0-1) and passes it to a running avatar at once; out of range: ignored.
  void SetRace(int raceNdx, int headNdx);
  void SetHead(int headNdx);
  void SetSize(int sizeNdx);
  void SetCamera(int camNdx);
  void SetHairShader(int hairNdx);

  // doSet -1 toggles the bits, 0 clears them, anything else sets them.
  void SetFlags(u32 flags, int doSet);
  // 1 when any of the bits is set.
  int IsCheatActive(u32 cheatFlag) const;
  // Nonzero while kMhRozevaJobSelected is set (the overlay asks).
  int IsJobSelected() const;

  // Jobs 1 to 15: toggle (-1), clear (0) or set the active bit; passed on while loaded.
  void SetJobsActive(int doSet);
  // 0 (none) to 15: the locked job; passed on while loaded.
  void SetJobLock(int jobNdx);
  // The job of the monolith closest to the view; 0 when none or not loaded.
  int GetClosestJob();
  // The monolith next to job curNdx in direction dir (0 the same one): its job number into
  // nxtNdx and its screen position (512 x 448; (-1, -1) behind the camera) into scrPos,
  // each only when not null. 0, or -1 when not loaded or the overlay's query fails.
  int GetJobInfo(int dir, int curNdx, int* nxtNdx, float* scrPos);

  // The loader's answer: 0 loaded, -1 failed (the memory window is given back).
  void OverlayCallback(int errCode);

  // Pools and graphics of the overlay: 1 set up, 0 too little memory.
  int _rozevaInit();
  int _rozevaFini();

  u32 m_flags;
  u32 m_memAvail;  // bytes of the overlay memory window; 0 while none is held
  s32 m_raceNdx;
  s32 m_bodyNdx;
  s32 m_headNdx;
  s32 m_sizeNdx;
  s32 m_camNdx;
  s32 m_hairNdx;
  s32 m_jobNdx;
  MhRozevaJob m_jobTable[kMhRozevaJobs];
};
extern MhRozeva* g_pMhRozeva;  // null while no overlay host exists

// Makes the one host (g_pMhRozeva) and lets it go; start-up calls them beside the window
// framework's DuInit and DuEnd.
void MhRozevaCreate();
void MhRozevaDelete();
// The avatar record the host hands the overlay (debug views and tests read it).
const MhAvatar& MhRozevaAvatar();

// ---- Loader ---------------------------------------------------------------------------------

// Loader states.
inline constexpr int kMhOverlayIdle = 0;
inline constexpr int kMhOverlayLoading = 1;
inline constexpr int kMhOverlayInterrupted = 2;
inline constexpr int kMhOverlayLoaded = 3;

// The image's file: its header is kMhOverlayHdrSize bytes.
inline constexpr const char* kMhOverlayPath = "host0:/image/tzvm/prog/rozeva/Radoze.bin";
inline constexpr u32 kMhOverlayHdrSize = 64;

// The image file's header, read with explicit little-endian accessors.
struct MhOverlayHdr {
  char IDString[3];
  u8 version;
  u32 id;
  u32 addr;  // the address the image must sit at: the overlay window's first data address
  u32 textSize;
  u32 dataSize;
  u32 bssSize;  // zeroed bytes after the file image
  u32 _staticInit;
  u32 _staticInitEnd;
  char name[32];
};
// Fills hdr from the first kMhOverlayHdrSize bytes; false when there are fewer.
bool MhOverlayParseHdr(const u8* bytes, u32 size, MhOverlayHdr* hdr);
// 0 when an image of fileSize bytes with this header fits a window of windowSize bytes at
// window (addr there, image plus bssSize inside, _staticInit.._staticInitEnd inside the
// image); otherwise -1.
int MhOverlayCheckHdr(const MhOverlayHdr& hdr, u32 fileSize, u32 window, u32 windowSize);

// Reads the image into the overlay window and finishes: 0 loaded, -1 failed.
int MhOverlayRequest(int fileID, MhRozeva* dancer);
// Cancels a load in progress (state 2 until its finish step) or forgets a loaded image.
int MhOverlayFini();
int MhOverlayState();
// The loaded image's address and the bytes it occupies (file image and zeroed data).
u32 MhOverlayGetAddress();
u32 MhOverlayGetSize();
// The finish step of a load: the image of n bytes sits at p. 0 loaded or interrupted, -1
// refused (the host is told).
int MhOverlayFinish(u32 p, u32 n);

// How the request reads the file: up to `capacity` bytes into dst; answers the file's whole
// size, or -1 when it cannot be opened or read. Null restores the file layer's reader
// (VmFileBase); tests put their own.
using MhOverlayReader = int (*)(const char* path, u8* dst, u32 capacity);
void MhOverlaySetReader(MhOverlayReader reader);
