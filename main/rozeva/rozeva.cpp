/*
 * Shows a character avatar whose code image is loaded on demand into the first block of the data
 * heap. SetVisible takes that window and requests the image; the loader checks it and reports
 * through OverlayCallback, which either marks the host loaded or gives the window back. The next
 * Update builds the memory pools and graphics context behind the image, starts the avatar and
 * replays the stored choices. Hiding runs the other way: avatar, graphics, loader, then the window
 * itself. Loader state, avatar and pools are file statics, so there is one host and one load at a
 * time.
 */
#include "main/rozeva/rozeva.h"

#include <algorithm>
#include <new>

#include "console/bytes/bytes.h"
#include "console/overlay/overlay.h"
#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/core/pad.h"
#include "main/files/files.h"

MhRozeva* g_pMhRozeva = nullptr;

namespace {

// ---- Loader state ---------------------------------------------------------------------------

int s_overlayState = kMhOverlayIdle;
// Address and size are nonzero only while an image is loaded; _rozevaInit places its pools from
// them.
u32 s_overlayAddr = 0;
u32 s_overlaySize = 0;
// The host to notify when the load ends. It is cleared by forget(), so a cancelled load calls
// nobody back.
MhRozeva* s_overlayRozeva = nullptr;

// Reads at most capacity bytes but returns the full file size. A file of 0x5000 bytes for a window
// of 0x4000 fills the window and returns 0x5000, and MhOverlayCheckHdr then refuses it as too
// large. A short read counts as a failure, and an empty file returns 0, which is refused later for
// lack of a header.
int readWithFiles(const char* path, u8* dst, u32 capacity) {
  VmFileBase files;
  const int size = files.getFileSize(path);
  if (size < 0) return -1;
  int fd = -1;
  if (files.open(&fd, path, VM_OPENMODE_RDONLY) < 0 || fd < 0) return -1;
  const u32 want = std::min(static_cast<u32>(size), capacity);
  const int got = want ? files.read(fd, reinterpret_cast<char*>(dst), static_cast<int>(want)) : 0;
  files.close(fd);
  if (got < 0 || static_cast<u32>(got) != want) return -1;
  return size;
}
// A replacement must keep the same contract: the whole file's size, or a negative number on
// failure.
MhOverlayReader s_reader = readWithFiles;

// The overlay window: the data heap's first block while it is taken for the overlay.
bool overlayWindow(u32* address, u32* size) {
  // The early return leaves both outputs untouched, so callers start them at zero.
  QeMcbHeader* first = QeDataMcb::head;
  if (!in_rozeva || !first || !first->owner()) return false;
  *address = ee::addr(first->body());
  *size = first->GetSize();
  return *address != 0 && *address != ee::kBadAddress;
}

void forget() {
  s_overlayAddr = 0;
  s_overlaySize = 0;
  s_overlayRozeva = nullptr;
}

// ---- Host records ---------------------------------------------------------------------------

MhAvatar s_avatar;
MhMemWindow s_memWindow;
u32 s_pool[6];  // main size, main address, spare, work size, work address, spare
const float s_clearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The host is built in place in static storage, so MhRozevaDelete calls the destructor by hand and
// frees nothing.
alignas(MhRozeva) unsigned char s_hostStorage[sizeof(MhRozeva)];

// Job numbers run from 0, meaning no job, to kMhRozevaJobs inclusive; job n belongs to monolith n
// - 1.
bool validJob(int jobNdx) { return jobNdx >= 0 && jobNdx <= kMhRozevaJobs; }

}  // namespace

// ---- Loader ---------------------------------------------------------------------------------

bool MhOverlayParseHdr(const u8* bytes, u32 size, MhOverlayHdr* hdr) {
  // Fields are taken up to byte 64, so kMhOverlayHdrSize must not be smaller than that. Only the
  // length is checked here; the values are judged by MhOverlayCheckHdr.
  if (!bytes || !hdr || size < kMhOverlayHdrSize) return false;
  std::copy(bytes, bytes + 3, hdr->IDString);
  hdr->version = bytes[3];
  hdr->id = le::load32(bytes + 4);
  hdr->addr = le::load32(bytes + 8);
  hdr->textSize = le::load32(bytes + 12);
  hdr->dataSize = le::load32(bytes + 16);
  hdr->bssSize = le::load32(bytes + 20);
  hdr->_staticInit = le::load32(bytes + 24);
  hdr->_staticInitEnd = le::load32(bytes + 28);
  std::copy(bytes + 32, bytes + 64, hdr->name);
  return true;
}

// Returns 0 when the image fits its window. With a window of 0x1200 bytes at 0x100000, a
// 0x1000-byte file with 0x200 of bss just fits, and its constructor table must lie between
// 0x100000 and 0x101000.
int MhOverlayCheckHdr(const MhOverlayHdr& hdr, u32 fileSize, u32 window, u32 windowSize) {
  if (fileSize < kMhOverlayHdrSize || hdr.addr != window) return -1;
  // Image and zeroed data inside the window (in 64 bits: no wrap).
  if (u64{fileSize} + hdr.bssSize > windowSize) return -1;
  // The constructor table: whole words inside the file image.
  const u64 end = u64{window} + fileSize;
  if (hdr._staticInit < window || hdr._staticInitEnd < hdr._staticInit ||
      hdr._staticInitEnd > end || (hdr._staticInitEnd - hdr._staticInit) % 4 != 0) {
    return -1;
  }
  return 0;
}

int MhOverlayFinish(u32 p, u32 n) {
  // Tested before anything reads p: the hide that cancelled the load has also given the window
  // back. The result is 0 because a cancel is not an error.
  if (s_overlayState == kMhOverlayInterrupted) {
    forget();
    s_overlayState = kMhOverlayIdle;
    return 0;
  }
  MhRozeva* dancer = s_overlayRozeva;
  // The callback frees the window, so nothing may touch the image after refuse(). The host pointer
  // was copied beforehand and is used before forget() clears it.
  auto refuse = [&]() {
    if (dancer) dancer->OverlayCallback(-1);
    forget();
    s_overlayState = kMhOverlayIdle;
    return -1;
  };
  u32 window = 0, windowSize = 0;
  const u8* bytes = n >= kMhOverlayHdrSize ? ee::ptr<u8>(p, kMhOverlayHdrSize) : nullptr;
  MhOverlayHdr hdr{};
  if (!bytes || !MhOverlayParseHdr(bytes, n, &hdr)) {
    ErrPrintf("Radoze.bin too short for its header [%u bytes]\n", n);
    return refuse();
  }
  if (hdr.addr != p) {
    ErrPrintf("Radoze.bin not loaded at proper address\n");
    ErrPrintf("    Expected: 0x%08x\n", hdr.addr);
    ErrPrintf("    Actual  : 0x%08x\n", p);
    ErrPrintf("tzvm_t10k.elf\x82\xC6Rozeva.bin\x82\xCC\x83o\x81[\x83W\x83\x87\x83\x93\x82\xAA"
              "\x88\xEA\x92v\x82\xB5\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x89\xC2\x94\x5C\x90\xAB"
              "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\n");
    ErrPrintf("\x83r\x83\x8B\x83h\x82\xB5\x82\xBD\x92S\x93\x96\x8E\xD2\x82\xC9\x8Am\x94" "F"
              "\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B\n");
    return refuse();
  }
  if (!overlayWindow(&window, &windowSize) || window != p ||
      MhOverlayCheckHdr(hdr, n, window, windowSize) != 0) {
    ErrPrintf("Radoze.bin refused: image 0x%08x bytes + bss 0x%08x, init 0x%08x-0x%08x, "
              "window 0x%08x bytes\n",
              n, hdr.bssSize, hdr._staticInit, hdr._staticInitEnd, windowSize);
    return refuse();
  }
  FlushCache(2);
  // The bss follows the file image directly. The header check has already proved that p + n +
  // bssSize stays inside the window.
  if (hdr.bssSize) std::fill_n(ee::ptr<u8>(p + n, hdr.bssSize), hdr.bssSize, u8{0});
  // The constructor table is never run: the overlay's operations are in-process, and binding
  // them starts their state as a freshly loaded image's.
  MhOverlayBind();
  s_overlayAddr = p;
  // Rounded up to a multiple of 16, since the main pool starts right after it: 0x1001 bytes of
  // file and 0x20 of bss give 0x1030.
  s_overlaySize = static_cast<u32>((u64{n} + hdr.bssSize + 15u) & ~u64{15});
  // State, address and size are all in place before the host hears of success.
  s_overlayState = kMhOverlayLoaded;
  if (dancer) dancer->OverlayCallback(0);
  return 0;
}

int MhOverlayRequest(int fileID, MhRozeva* dancer) {
  // One image at a time: a loaded one must be released, and a cancelled one must have finished,
  // before the next request.
  if (s_overlayState != kMhOverlayIdle || s_overlayAddr != 0) {
    ErrPrintf("MhOverlayRequest failed\n");
    return -1;
  }
  // Host and state are set before the read, so that an MhOverlayFini during it finds a load to
  // cancel.
  s_overlayRozeva = dancer;
  s_overlayState = kMhOverlayLoading;
  u32 window = 0, windowSize = 0;
  int size = -1;
  if (overlayWindow(&window, &windowSize)) {
    size = s_reader(kMhOverlayPath, ee::ptr<u8>(window, windowSize), windowSize);
  }
  if (size < 0) {
    ErrPrintf("Radoze.bin not found [%d]\n", fileID);
    // A cancel during the read leaves nothing to finish.
    forget();
    s_overlayState = kMhOverlayIdle;
    return -1;
  }
  // The read has returned by now, so the whole load, including the host's callback, ends inside
  // this call.
  return MhOverlayFinish(window, static_cast<u32>(size));
}

int MhOverlayFini() {
  if (s_overlayState == kMhOverlayLoading) {
    if (g_vmFileManager) g_vmFileManager->cancelAll();
    WarningPrintf("MhOverlayInterrupt()\n");
    forget();
    // Interrupted, not idle, because the read has yet to return. Until MhOverlayFinish or the
    // failed-read path resets it, new requests are refused. In the idle and interrupted states
    // this function does nothing.
    s_overlayState = kMhOverlayInterrupted;
  } else if (s_overlayState == kMhOverlayLoaded) {
    forget();
    s_overlayState = kMhOverlayIdle;
  }
  return 0;
}

int MhOverlayState() { return s_overlayState; }
u32 MhOverlayGetAddress() { return s_overlayAddr; }
u32 MhOverlayGetSize() { return s_overlaySize; }
void MhOverlaySetReader(MhOverlayReader reader) { s_reader = reader ? reader : readWithFiles; }

// ---- Host -----------------------------------------------------------------------------------

MhRozeva::MhRozeva()
    : m_flags(kMhRozevaUsable),
      m_memAvail(0),
      m_raceNdx(0),
      m_bodyNdx(0),
      m_headNdx(0),
      m_sizeNdx(0),
      m_camNdx(0),
      m_hairNdx(0),
      m_jobNdx(0) {
  for (int i = 0; i < kMhRozevaJobs; ++i) m_jobTable[i] = {kMhJobEntryStart, i};
}

MhRozeva::~MhRozeva() = default;

void MhRozevaCreate() {
  if (!g_pMhRozeva) g_pMhRozeva = new (s_hostStorage) MhRozeva();
}

void MhRozevaDelete() {
  if (!g_pMhRozeva) return;
  // Hides first, so that the avatar, the graphics and the window are released while the object
  // still exists.
  g_pMhRozeva->SetVisible(0, 0, 0, 0);
  g_pMhRozeva->~MhRozeva();
  g_pMhRozeva = nullptr;
}

const MhAvatar& MhRozevaAvatar() { return s_avatar; }

// Has three stages: running draws the memory window and advances the avatar; loaded but not
// running does the one-time start; otherwise there is nothing to do yet.
void MhRozeva::Update() {
  if (m_flags & kMhRozevaRunning) {
    MhMemWindowDraw(&s_memWindow);
    MhMemWindowProcess(&s_memWindow);
    const QePad& second = pad.pad[1];
    if ((second.just & 0x1) && (second.key & 0x2)) MhMemWindowToggle(&s_memWindow);
    MhAvatarUpdate(&s_avatar);
    return;
  }
  if (!(m_flags & kMhRozevaLoaded)) return;
  if (!_rozevaInit()) {
    m_flags &= ~kMhRozevaRunning;
    MhOverlayFini();
    // The image is gone: not tried again every frame. The window stays until hidden.
    m_flags &= ~kMhRozevaLoaded;
    ErrPrintf("### Error! _rozevaInit() failed\n");
    return;
  }
  MhAvatarInit(&s_avatar);
  if (m_bodyNdx == 0) s_avatar.flags |= kMhAvatarNoShadow | kMhAvatarNoTurn;
  SetRace(m_raceNdx, m_headNdx);
  MhMemWindowInit(&s_memWindow);
  MhMemWindowSetAvatar(&s_memWindow, &s_avatar);
  // Must come before the setters below: SetSize, SetCamera, SetHairShader and SetRace pass their
  // value to the avatar only while this bit is set, and would otherwise just store it again.
  m_flags |= kMhRozevaRunning;
  SetSize(m_sizeNdx);
  SetCamera(m_camNdx);
  SetHairShader(m_hairNdx);
  SetRace(m_raceNdx, m_headNdx);
  SetJobLock(m_jobNdx);
  // The active flags may have been changed before the avatar existed, so the table is applied once
  // at the start.
  for (int i = 0; i < kMhRozevaJobs; ++i)
    MhAvatarSetMonolithActive(&s_avatar, i, (m_jobTable[i].flags & kMhJobActive) ? 1 : 0);
}

void MhRozeva::Draw(int whenFading) {
  if (m_flags & kMhRozevaRunning) MhAvatarDraw(&s_avatar, whenFading);
}

// A setFlag of -1 toggles, 0 hides and any other value shows. Toggling looks at the running bit,
// so during a load it counts as a request to show, which is then ignored.
void MhRozeva::SetVisible(int raceNdx, int bodyNdx, int headNdx, int setFlag) {
  if (!(m_flags & kMhRozevaUsable)) return;
  const bool was = (m_flags & kMhRozevaRunning) != 0;
  const bool show = setFlag == -1 ? !was : setFlag != 0;
  if (show) {
    if (was) return;
    // A window already held means a load is under way or done: no second request.
    if (m_memAvail != 0 || (m_flags & kMhRozevaLoaded)) return;
    m_flags &= ~(kMhRozevaScreenBit | kMhRozevaRunning);
    m_raceNdx = raceNdx;
    m_bodyNdx = bodyNdx;
    m_headNdx = headNdx;
    // The size must be stored before the request, which calls back before it returns; a refusal
    // sets m_memAvail to 0 there, and a later assignment would undo that.
    m_memAvail = QeMemory::RozevaOverrayMemoryAlloc(0);
    MhOverlayRequest(0, this);
    return;
  }
  m_flags &= ~kMhRozevaRunning;
  // The avatar and the graphics go first because their pools lie inside the window that is freed
  // below.
  if (was) {
    MhAvatarFini(&s_avatar);
    _rozevaFini();
  }
  // The held window decides, not the running bit, so a load or a start that failed is cleaned up
  // here too.
  if (m_memAvail != 0) {
    MhOverlayFini();
    QeMemory::RozevaOverrayMemoryFree();
    m_memAvail = 0;
    m_flags &= ~kMhRozevaLoaded;
    LogPrintf("after RozevaOverrayMemoryFree()\n");
  }
}

// A race out of range changes nothing. A head out of range keeps the old head but still applies
// the race: race 3 with head 9 requests race 3 and the stored head.
void MhRozeva::SetRace(int raceNdx, int headNdx) {
  if (raceNdx < 0 || raceNdx > 7) return;
  m_raceNdx = raceNdx;
  if (headNdx >= 0 && headNdx <= 7) m_headNdx = headNdx;
  if (m_flags & kMhRozevaRunning) MhAvatarRequest(&s_avatar, m_raceNdx, m_headNdx);
}

void MhRozeva::SetHead(int headNdx) {
  if (headNdx < 0 || headNdx > 7) return;
  m_headNdx = headNdx;
  if (m_flags & kMhRozevaRunning) MhAvatarRequest(&s_avatar, -1, headNdx);
}

// Like the other setters, it ignores a value out of range and stores a valid one even when nothing
// runs, so a choice made early is applied by Update at the start.
void MhRozeva::SetSize(int sizeNdx) {
  if (sizeNdx < 0 || sizeNdx > 2) return;
  m_sizeNdx = sizeNdx;
  if (m_flags & kMhRozevaRunning) MhAvatarSetSize(&s_avatar, sizeNdx);
}

void MhRozeva::SetCamera(int camNdx) {
  if (camNdx < 0 || camNdx > 4) return;
  m_camNdx = camNdx;
  if (m_flags & kMhRozevaRunning) MhAvatarSetCamera(&s_avatar, camNdx);
}

void MhRozeva::SetHairShader(int hairNdx) {
  if (hairNdx < 0 || hairNdx > 1) return;
  m_hairNdx = hairNdx;
  if (m_flags & kMhRozevaRunning) MhAvatarSetHairShader(&s_avatar, hairNdx);
}

// A doSet of -1 flips the bits, 0 clears them and any other value sets them. The loaded and
// running bits share this word and are not masked out, so callers must pass only the bits they
// mean to change.
void MhRozeva::SetFlags(u32 flags, int doSet) {
  if (doSet == -1) {
    m_flags ^= flags;
  } else if (doSet == 0) {
    m_flags &= ~flags;
  } else {
    m_flags |= flags;
  }
}

// True when at least one of the bits in cheatFlag is set, not necessarily all of them.
int MhRozeva::IsCheatActive(u32 cheatFlag) const { return (m_flags & cheatFlag) ? 1 : 0; }
int MhRozeva::IsJobSelected() const { return (m_flags & kMhRozevaJobSelected) ? 1 : 0; }

void MhRozeva::SetJobsActive(int doSet) {
  for (MhRozevaJob& job : m_jobTable) {
    if (doSet == -1) {
      job.flags ^= kMhJobActive;
    } else if (doSet == 0) {
      job.flags &= ~kMhJobActive;
    } else {
      job.flags |= kMhJobActive;
    }
    if (m_flags & kMhRozevaLoaded) MhAvatarSetMonolithActive(&s_avatar, job.monolith, doSet);
  }
}

// Job 0 releases the lock: it passes monolith -1 with the lock argument 0. Job 3 locks on monolith
// 2.
void MhRozeva::SetJobLock(int jobNdx) {
  if (!validJob(jobNdx)) return;
  m_jobNdx = jobNdx;
  if (m_flags & kMhRozevaLoaded) MhAvatarSetTargetLock(&s_avatar, jobNdx - 1, jobNdx != 0);
}

// Returns 0, the number for no job, both when nothing is loaded and when no monolith is found.
int MhRozeva::GetClosestJob() {
  if (!(m_flags & kMhRozevaLoaded)) return 0;
  int monolith = -1;
  if (MhAvatarGetClosestMonolith(&s_avatar, &monolith) != 0 || monolith < 0) return 0;
  return monolith + 1;
}

// Steps from job curNdx in direction dir and returns 0 with the job found, or -1. Either output
// pointer may be null. The context is checked because its screenScale divides the position.
int MhRozeva::GetJobInfo(int dir, int curNdx, int* nxtNdx, float* scrPos) {
  if (!(m_flags & kMhRozevaLoaded) || !kvgxContextCurrent) return -1;
  int monolith = -1;
  float v[3] = {0.0f, 0.0f, 0.0f};
  if (MhAvatarGetMonolith(&s_avatar, dir, curNdx - 1, &monolith, v) != 0) return -1;
  if (nxtNdx) *nxtNdx = monolith + 1;
  if (scrPos) {
    // A depth outside 0 to 1 has no place on the screen and is reported as -1, -1.
    if (v[2] < 0.0f || v[2] > 1.0f) {
      scrPos[0] = -1.0f;
      scrPos[1] = -1.0f;
    } else {
      const float s = kvgxContextCurrent->screenScale;
      // Maps -s..s to a picture of 512 by 448 with y pointing down, the size of the textures made
      // in _rozevaInit. With s = 1, the point (0.5, 0.5) gives x = 384 and y = 448 - 336 = 112.
      scrPos[0] = 256.0f + 256.0f * v[0] / s;
      scrPos[1] = 448.0f - (224.0f + 224.0f * v[1] / s);
    }
  }
  return 0;
}

// Success only sets a bit; the start itself waits for the next Update. On failure the zeroed
// m_memAvail keeps a later hide from freeing the window twice and lets a new show request it
// again.
void MhRozeva::OverlayCallback(int errCode) {
  if (errCode == 0) {
    m_flags |= kMhRozevaLoaded;
    return;
  }
  QeMemory::RozevaOverrayMemoryFree();
  LogPrintf("after RozevaOverrayMemoryFree() [CB]\n");
  m_memAvail = 0;
  m_flags &= ~kMhRozevaLoaded;
}

int MhRozeva::_rozevaInit() {
  const u32 overlay = MhOverlayGetSize();
  // Signed 64-bit, so an overlay larger than the window gives a negative number that fails the
  // test instead of wrapping to a huge one.
  const s64 available = s64{m_memAvail} - s64{overlay};
  if (available < s64{kMhRozevaMinPool}) {
    kvPrint("Error! Too little memory available [0x%08X bytes]\n",
            static_cast<u32>(available < 0 ? 0 : available));
    return 0;
  }
  const u32 avail = static_cast<u32>(available);
  // The window is laid out as overlay, main pool, work pool. Of 0x300000 bytes with a 0x40000
  // overlay, 0x2C0000 remain, and main gets that less the work pool. The subtraction relies on
  // kMhRozevaMinPool being no smaller than kMhRozevaWorkPool.
  const u32 mainSize = avail - kMhRozevaWorkPool;
  const u32 mainAddr = MhOverlayGetAddress() + overlay;
  const u32 workAddr = mainAddr + mainSize;
  s_pool[0] = mainSize;
  s_pool[1] = mainAddr;
  s_pool[2] = 0;
  s_pool[3] = kMhRozevaWorkPool;
  s_pool[4] = workAddr;
  s_pool[5] = 0;
  LogPrintf("memTotal     = 0x%08X bytes\n", m_memAvail);
  LogPrintf("  overlay    = 0x%08X bytes\n", overlay);
  LogPrintf("memAvailable = 0x%08X bytes\n", avail);
  LogPrintf("  workPool   : 0x%08X bytes @ 0x%08x\n", kMhRozevaWorkPool, workAddr);
  LogPrintf("  mainPool   : 0x%08X bytes\n", mainSize);
  kvMemInit();
  kvMemPoolRegister(0, mainAddr, mainSize, "MainMem");
  kvMemPoolRegister(1, workAddr, kMhRozevaWorkPool, "WorkMem");
  kvgxContextCurrent = kvgxContextNew();
  if (!kvgxContextCurrent) return 0;
  kvgxTextureSetRes(1);
  kvgxTextureAdd(512, 448, 4, 0, 1);
  kvgxTextureAdd(512, 448, 4, 0, 1);
  kvgxTextureAddZ(512, 448, 2);
  kvgxTextureAdd(512, 448, 4, 0, 0);
  for (auto& group : kvgxContextCurrent->group) {
    group[0] = 1;
    group[1] = 0;
    group[2] = 2;
  }
  kvgxTextureClear(s_clearColour, 1);
  kvgxTextureDraw(1, 1);
  kvgxTextureDraw(0, 1);
  return 1;
}

// Must run while the window is still held, since the registered pools lie in it.
int MhRozeva::_rozevaFini() {
  kvgxTextureDel(3);
  kvgxClean();
  kvObjectDestroy(&kvgxContextCurrent);
  std::fill(std::begin(s_pool), std::end(s_pool), 0u);
  return 1;
}
