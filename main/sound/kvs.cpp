/*
 * Drives the sound module on the IOP through SIF RPC. Queued operations append small fixed-size
 * entries to a 1 KiB queue that KvsIopCommandSend hands over in one call; direct calls send up to
 * 16 words and can wait for the reply, and bulk data travels by DMA to addresses the module gave
 * out. Everything shares the one State, and the module is reached only after KvsStartIopSound has
 * bound both servers. Work that must not overlap earlier work first issues a serial on the second
 * server; comparing issued with completed serials tells when the module has caught up.
 */
#include "main/sound/kvs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/sif/sif.h"
#include "main/core/mcb.h"
#include "main/core/print.h"

namespace {

// The library's buffers, one heap block in main memory (RPC and DMA need EE addresses).
constexpr u32 kOffSifBuffer = 0x000;   // 1 KiB, 64 bytes sent
// The regions lie back to back, and every offset is a multiple of 64, the EE's cache line, so no
// two buffers share a line if the block itself is aligned. The last region ends at 0xCC0 + 64 =
// 0xD00, which is kBlockSize; growing one region moves all that follow.
constexpr u32 kOffSifReceive = 0x400;  // 1 KiB
constexpr u32 kOffCmdData = 0x800;     // the 1 KiB queue
constexpr u32 kOffStatusData = 0xC00;  // 64-byte flush report
constexpr u32 kOffSifBuffer2 = 0xC40;
constexpr u32 kOffSifReceive2 = 0xC80;
constexpr u32 kOffSoundStatus = 0xCC0;  // 16 words the module writes
constexpr u32 kBlockSize = 0xD00;

constexpr u32 kSifSendSize = 64;
constexpr u32 kSifReceiveSize = 1024;
// SetAlarm counts horizontal syncs of about 64 microseconds, so 14 of them give the 0.9 ms.
constexpr u32 kSpinTicks = 14;          // 65,537 passes of four instructions: about 0.9 ms
constexpr int kBindAttempts = 3000;     // about 2.7 s of waiting for the servers
// One spin delay between tries, so a transfer is given up after roughly 0.9 s.
constexpr int kDmaAttempts = 1000;

struct State {
  u8* mem = nullptr;
  bool bound = false;
  sceSifClientData client{};   // SoundClient, server 0x1000
  sceSifClientData client2{};  // server 0x1001
  u32 point = 0;               // CmdDataPoint - CmdDataArea
  // Each flush or refreshing query shifts in one sample. The music and sound-effect queries OR all
  // four, so a sound still reads as playing until four samples in a row are zero.
  u32 music[4] = {}, se[4] = {}, vag[4] = {};  // play-state histories, [3] newest
  // Volatile because the RPC end function stores the completed serial while KvsReportStandbyStatus
  // loops on it.
  volatile u32 standby[2] = {};                // issued, completed
  KvsStandbyCallback callback = nullptr;
  void* callbackData = nullptr;
  sceSifDmaData dma{};
  // Id of the latest transfer only; 0 when none was accepted. An earlier transfer can no longer be
  // asked about.
  u32 dmaCue = 0;
  u32 iopSoundBuffer = 0, iopWaveInformation = 0, iopMusicInformation = 0;
  // Per streaming channel: the buffer's address in the module, its size, the number of ring blocks
  // and the bytes in one block. KvsStraightStreamingBufferSize fills them, and zeros make the send
  // and ring queries refuse.
  u32 pcmArea[2] = {}, pcmSize[2] = {}, pcmRing[2] = {}, pcmRingSize[2] = {};
  // Last id handed to a sound effect, shared by KvsSePlay and KvsSeTimePlay so that their ids do
  // not collide.
  u32 autoSeId = 0;
  int playMode = 0;
  int environment = 0;
  int spinSema = -1;
};
State g;

u8* sifBuffer() { return g.mem + kOffSifBuffer; }
u8* sifReceive() { return g.mem + kOffSifReceive; }
u8* cmdData() { return g.mem + kOffCmdData; }
u8* statusData() { return g.mem + kOffStatusData; }
u8* sifBuffer2() { return g.mem + kOffSifBuffer2; }
u8* sifReceive2() { return g.mem + kOffSifReceive2; }
u8* soundStatus() { return g.mem + kOffSoundStatus; }
u32 statusWord(int n) { return g.mem ? le::load32(soundStatus() + 4 * n) : 0; }

// Runs as an alarm handler, hence the interrupt form of the signal call.
void spinAlarm(int, u16, void*) {
  if (g.spinSema > 0) iSignalSema(g.spinSema);
}

// The spin delay between polls: lets about 0.9 ms of console time pass, so that replies
// the module holds back for some fields can land.
void spinDelay() {
  // A thread wait is impossible inside an interrupt, so the delay drops out there and the calling
  // loop polls without a pause.
  if (ee::inInterrupt()) return;
  // Made on first use with count 0, so WaitSema blocks until the alarm signals it. KvsSysReset
  // deletes it.
  if (g.spinSema <= 0) {
    SemaParam p;
    p.init_count = 0;
    p.max_count = 1;
    g.spinSema = CreateSema(&p);
  }
  if (g.spinSema > 0 && SetAlarm(kSpinTicks, spinAlarm, nullptr) >= 0) {
    WaitSema(g.spinSema);
  } else {
    // Without a semaphore or alarm, the thread at least yields to others of its priority instead
    // of holding the processor.
    RotateThreadReadyQueue(0);
  }
}

// A client structure carries one call at a time, so each new call on it has to wait for the
// previous one to end.
void waitIdle(sceSifClientData* c) {
  while (sceSifCheckStatRpc(c)) spinDelay();
}

void shift(u32 (&h)[4], u32 newest) {
  h[0] = h[1];
  h[1] = h[2];
  h[2] = h[3];
  h[3] = newest;
}

// A direct call on server 0x1000 with SifBuffer and SifReceive.
int soundSifRpcCommand(u32 function, int wait, u32 sendSize = kSifSendSize) {
  // Queued entries are not flushed first: a direct call can reach the module ahead of operations
  // still sitting in the queue.
  if (!g.bound) return -1;
  // Writes the data cache back to memory, since the SIF transfer reads memory and would miss words
  // still held in the cache.
  FlushCache(0);
  waitIdle(&g.client);
  // With wait 0 the call returns before the reply has landed, so SifReceive must not be read as
  // its answer.
  return sceSifCallRpc(&g.client, function, wait ? 0 : SIF_RPCM_NOWAIT, sifBuffer(),
                       static_cast<int>(sendSize), sifReceive(), kSifReceiveSize, nullptr,
                       nullptr);
}

// A direct call with words 0.. of SifBuffer set; reply word 0 (0 when the call failed).
u32 directCall(u32 function, std::initializer_list<u32> words) {
  // Zero stands for an unbound library and a failed call as well as for a reply of zero; callers
  // cannot tell them apart. The word list may hold at most 16 entries, the 64 bytes that are sent.
  if (!g.bound) return 0;
  std::memset(sifBuffer(), 0, kSifSendSize);
  int i = 0;
  for (u32 w : words) le::store32(sifBuffer() + 4 * i++, w);
  if (soundSifRpcCommand(function, 1) < 0) return 0;
  return le::load32(sifReceive());
}

// Stores the completed serial before calling the user's function, so that function already sees
// the new standby status.
void standbyCallback(void*) {
  g.standby[1] = le::load32(sifReceive2());
  if (g.callback) g.callback(g.callbackData);
}

// Issues a new standby serial on server 0x1001; the module answers it when the work queued
// behind it is done.
void reportStandbyEntry() {
  if (!g.bound) return;
  // Flushes pending entries and, unless a callback is installed, waits for the previous serial, so
  // that two standby operations do not overlap in the module.
  KvsReportStandbyStatus(1);
  // Still needed with a callback installed, because then the line above does not wait for the
  // serial.
  waitIdle(&g.client2);
  u32 serial = g.standby[0] + 1;
  std::memset(sifBuffer2(), 0, 64);
  le::store32(sifBuffer2(), 1);
  le::store32(sifBuffer2() + 4, serial);
  FlushCache(0);
  if (sceSifCallRpc(&g.client2, 0, SIF_RPCM_NOWAIT, sifBuffer2(), 64, sifReceive2(), 64,
                    standbyCallback, nullptr) == 0) {
    g.standby[0] = serial;  // a refused call issues nothing, so nothing waits for it
  }
}

// Appends one entry, flushing first when it would not fit.
u8* entryAt(int opcode) {
  if (!g.bound) return nullptr;
  u32 size = KvsEntrySize(opcode);
  // With 992 bytes queued, a 32-byte entry ends exactly at 1024 and fits, while a 64-byte one
  // would end at 1056, so the queue is sent and the entry starts at offset 0.
  if (g.point + size > kKvsQueueSize) KvsIopCommandSend();
  u8* e = cmdData() + g.point;
  // The queue memory is reused after every flush; clearing the entry keeps old arguments out of
  // its unused words and supplies the terminator for entryString.
  std::memset(e, 0, size);
  le::store32(e, static_cast<u32>(opcode));
  g.point += size;
  return e;
}

// Word 0 is the opcode and arguments start at word 1, so a 32-byte entry takes at most seven of
// them. Does nothing while unbound.
void entry(int opcode, std::initializer_list<s32> args) {
  u8* e = entryAt(opcode);
  if (!e) return;
  int i = 1;
  for (s32 a : args) le::store32(e + 4 * i++, static_cast<u32>(a));
}

// Only for opcodes to which KvsEntrySize gives 128 bytes: the name starts at byte 12 and has 116
// bytes. A null name leaves it empty.
void entryString(int opcode, const char* name, int a, int b) {
  u8* e = entryAt(opcode);
  if (!e) return;
  le::store32(e + 4, static_cast<u32>(a));
  le::store32(e + 8, static_cast<u32>(b));
  // Bounded to the entry: at most 115 characters and the terminator.
  if (name) {
    std::size_t n = strnlen(name, kKvsStringMax - 1);
    std::memcpy(e + 12, name, n);
  }
}

// Order matters: the standby serial goes out first, then the operation is queued behind it, and
// the flush sends it at once so the serial can complete. It may block while an earlier serial is
// outstanding.
template <class F>
void standbyOp(F&& queue) {
  reportStandbyEntry();
  queue();
  KvsIopCommandSend();
}

// Widens a depth to 16 bits with the depth in the high byte. Positive values fill the low byte, so
// 100 becomes 0x64FF; 0 stays 0, and -1 becomes 0xFF00.
s32 depth16(int depth) { return (depth <= 0 ? depth * 256 : depth * 256 + 255) & 0xFFFF; }
// Coarse step in the high byte, fine step in the low byte: 1 and 128 give 0x0180. Fine has to stay
// within 0 to 255, or its upper bits merge into the coarse part.
s32 pitch16(int coarse, int fine) { return (coarse * 256 | fine) & 0xFFFF; }

// Marks the newest sample as playing when a start is queued, since the module's own report of it
// arrives only after later flushes. Without it a query right after the start could answer
// "stopped".
void markMusic() { g.music[3] = 1; }
void markSe() { g.se[3] |= 1; }
void markVag() {
  g.vag[3] = 1;
  // KvsVagStreamingPlayState reads this status word directly, so the mark has to be set here too,
  // until the module overwrites it.
  if (g.mem) le::store32(soundStatus() + 4 * kKvsStatusVag, 1);
}

// Word 0 of the latest reply held in SifReceive. Queue flushes answer into the status report
// instead and leave it unchanged.
s32 sifReceiveWord0() { return g.mem ? le::loadS32(sifReceive()) : 0; }

// DMA into the module and wait for it; false when refused.
bool dmaAndWait(const void* source, u32 destination, u32 size) {
  if (!KvsSifDmaStart(1, source, destination, size)) return false;
  KvsSifDmaState(1, 1);
  return true;
}

}  // namespace

// Frame length in 16-bit words, by frame-size code (row) and sample-rate code (column). Code byte
// 0x5C splits into rate 1 and size 28, which gives 835 words or 1670 bytes.
const u16 DigitalFrameSize[38][3] = {
    {64, 69, 96},       {64, 70, 96},       {80, 87, 120},      {80, 88, 120},
    {96, 104, 144},     {96, 105, 144},     {112, 121, 168},    {112, 122, 168},
    {128, 139, 192},    {128, 140, 192},    {160, 174, 240},    {160, 175, 240},
    {192, 208, 288},    {192, 209, 288},    {224, 243, 336},    {224, 244, 336},
    {256, 278, 384},    {256, 279, 384},    {320, 348, 480},    {320, 349, 480},
    {384, 417, 576},    {384, 418, 576},    {448, 487, 672},    {448, 488, 672},
    {512, 557, 768},    {512, 558, 768},    {640, 696, 960},    {640, 697, 960},
    {768, 835, 1152},   {768, 836, 1152},   {896, 975, 1344},   {896, 976, 1344},
    {1024, 1114, 1536}, {1024, 1115, 1536}, {1152, 1253, 1728}, {1152, 1254, 1728},
    {1280, 1393, 1920}, {1280, 1394, 1920},
};

// Opcodes 11 and 36 carry a 32-byte table at offset 32; 51 and 59 carry a name. Every size is a
// multiple of 32, which keeps the queue length one too. An opcode with a larger payload needs its
// own case here, or it would write past its entry.
u32 KvsEntrySize(int opcode) {
  switch (opcode) {
    case 11:
    case 36:
      return 64;
    case 51:
    case 59:
      return 128;
    default:
      return 32;
  }
}

// ---- set-up and transport ----------------------------------------------------------------

u32 KvsStartIopSound(int environment) {
  // The block is allocated once and kept, so a repeated start reuses it. Returns the address of
  // the module's transfer buffer, or 0 on failure.
  if (!g.mem) {
    g.mem = static_cast<u8*>(QeGetMem(kBlockSize, MEM_WORK, "KvsSound"));
    if (!g.mem) return 0;
    std::memset(g.mem, 0, kBlockSize);
  }
  g.bound = false;
  if (sceSifBindRpc(&g.client, kKvsCommandServer, 0) < 0 ||
      sceSifBindRpc(&g.client2, kKvsStandbyServer, 0) < 0)
    return 0;
  // Binding succeeds even while the server is not registered yet and then leaves `server` null, so
  // both binds are repeated until each has one.
  for (int i = 0; !g.client.server || !g.client2.server; ++i) {
    if (i == kBindAttempts) {
      QeMessage("KvsStartIopSound: the sound module's servers do not answer\n");
      return 0;
    }
    spinDelay();
    if (sceSifBindRpc(&g.client, kKvsCommandServer, 0) < 0 ||
        sceSifBindRpc(&g.client2, kKvsStandbyServer, 0) < 0)
      return 0;
  }
  FlushCache(0);
  g.environment = environment;
  g.callback = nullptr;
  // Set before the first call because soundSifRpcCommand refuses an unbound library; taken back if
  // that call fails.
  g.bound = true;
  std::memset(sifBuffer(), 0, kSifSendSize);
  le::store32(sifBuffer(), static_cast<u32>(environment));
  // Tells the module where in EE memory to write its 16 status words.
  le::store32(sifBuffer() + 4, ee::addr(soundStatus()));
  if (soundSifRpcCommand(1, 1) < 0) {
    g.bound = false;
    return 0;
  }
  // The reply names three areas in the module's memory: for wave and sound-effect transfers, for
  // wave information and for music information. They are the DMA destinations used further down.
  g.iopSoundBuffer = le::load32(sifReceive());
  g.iopWaveInformation = le::load32(sifReceive() + 4);
  g.iopMusicInformation = le::load32(sifReceive() + 8);
  for (int ch = 0; ch < 2; ++ch) g.pcmArea[ch] = g.pcmSize[ch] = g.pcmRing[ch] = g.pcmRingSize[ch] = 0;
  std::memset(soundStatus(), 0, 64);
  g.point = 0;
  return g.iopSoundBuffer;
}

bool KvsIsBound() { return g.bound; }

void KvsSysReset() {
  // The semaphore's id lives in the state, so it has to be deleted before the state is
  // overwritten.
  if (g.spinSema > 0) DeleteSema(g.spinSema);
  g = State{};
}

// Drops entries not yet flushed and restarts the serials at 0. The waits come first, since a late
// standby reply would otherwise store an old serial after the reset. The binding stays, so
// operations can still be queued afterwards.
void KvsTerminateEeSound() {
  if (g.bound) {
    waitIdle(&g.client);
    waitIdle(&g.client2);
  }
  g.point = 0;
  if (g.mem) std::memset(soundStatus(), 0, 64);
  g.standby[0] = 0;
  g.standby[1] = 0;
}

int KvsSetProjectBase(const char* path) {
  if (!g.bound) return 0;
  std::memset(sifBuffer(), 0, kSifSendSize);
  // Only 64 bytes are sent: at most 63 characters and the terminator.
  if (path) std::memcpy(sifBuffer(), path, strnlen(path, kKvsProjectPathMax));
  if (soundSifRpcCommand(2, 1) < 0) return 0;
  return sifReceiveWord0();
}

// Sends the queue without waiting for the module to work through it and returns the last completed
// standby serial. An empty queue still makes the call, which also moves the play-state histories
// on. Unbound, it just empties the queue.
u32 KvsIopCommandSend() {
  if (!g.bound) {
    g.point = 0;
    return g.standby[1];
  }
  FlushCache(0);
  waitIdle(&g.client);
  u32 length = g.point & ~31u;
  sceSifCallRpc(&g.client, 0, SIF_RPCM_NOWAIT, cmdData(), static_cast<int>(length),
                statusData(), kKvsReportSize, nullptr, nullptr);
  // The report read here is the previous flush's: this one's lands later.
  shift(g.music, le::load32(statusData() + 4 * kKvsReportMusicState));
  shift(g.se, le::load32(statusData() + 4 * kKvsReportSeState));
  shift(g.vag, le::load32(statusData() + 4 * kKvsReportVagState));
  g.point = 0;
  return g.standby[1];
}

int KvsIopCreateTime(char* out, int size) {
  if (soundSifRpcCommand(3, 1) < 0 || !out || size <= 0) return 0;
  // Bounded by both the receive buffer and the caller's size, with one byte kept for the
  // terminator: a size of 16 yields at most 15 characters.
  int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(sifReceive()),
                                   std::min<std::size_t>(kSifReceiveSize - 1, size - 1)));
  std::memcpy(out, sifReceive(), n);
  out[n] = 0;
  return n;
}

// The buffer must hold 27 bytes, 26 characters and the terminator.
void KvsEeSoundCreateTime(char* buffer) {
  static constexpr char kCreateTime[] = "2002/04/30 (Tue)  17:11:57";
  if (buffer) std::snprintf(buffer, sizeof kCreateTime, "%s", kCreateTime);
}

int KvsGetIopErrorStatus(int n) {
  return static_cast<int>(statusWord(n >= 0 && n <= 2 ? kKvsStatusError0 + n : 15));
}

u32 KvsQueuedBytes() { return g.point; }
const u8* KvsLastReport() { return g.mem ? statusData() : nullptr; }

// ---- DMA -------------------------------------------------------------------------------

u32 KvsSifDmaStart(int, const void* source, u32 destination, u32 size) {
  FlushCache(0);
  g.dma.source = ee::addr(source);
  g.dma.destination = destination;
  g.dma.size = size;
  g.dma.mode = 0;
  // The kernel refuses while its queue is full; a transfer it can never take is given up.
  for (int i = 0; i < kDmaAttempts; ++i) {
    if (u32 id = sceSifSetDma(&g.dma, 1)) {
      g.dmaCue = id;
      return id;
    }
    spinDelay();
  }
  QeMessage("KvsSifDmaStart: transfer %08X -> %08X (%u bytes) refused\n", g.dma.source,
          destination, size);
  g.dmaCue = 0;
  return 0;
}

// Follows the latest transfer only. The kernel's status is negative once a transfer has ended, so
// -1 means finished or never started; with wait set, it polls until then.
int KvsSifDmaState(int, int wait) {
  if (!g.dmaCue) return -1;
  int st = sceSifDmaStat(g.dmaCue);
  while (wait && st >= 0) {
    spinDelay();
    st = sceSifDmaStat(g.dmaCue);
  }
  return st;
}

int KvsDataSendingCompleted(int wait) { return KvsSifDmaState(1, wait) < 0 ? 1 : 0; }

// ---- standby ---------------------------------------------------------------------------

int KvsReportStandbyStatus(int wait) {
  if (!g.bound) return 0;
  if (wait && g.standby[0] != g.standby[1]) {
    // The module may need the queued work to complete the serial; left in the queue, it could keep
    // the loop below waiting forever.
    if (g.point) KvsIopCommandSend();
    if (!g.callback) {
      while (g.standby[0] != g.standby[1]) spinDelay();
    }
  }
  return static_cast<int>(g.standby[0] - g.standby[1]);
}

KvsStandbyCallback KvsSetStandbyCompleteCallback(KvsStandbyCallback function, void* data) {
  KvsStandbyCallback old = g.callback;
  g.callback = function;
  g.callbackData = data;
  return old;
}

u32 KvsStandbyIssued() { return g.standby[0]; }
u32 KvsStandbyCompleted() { return g.standby[1]; }

// ---- queued operations -------------------------------------------------------------------

void KvsSetCdvdReadMode(int mode) { entry(0, {mode & 1}); }
void KvsSetValue1(int value) { entry(1, {value}); }
void KvsSetPlayMode(int mode) {
  // Modes above 2 fall back to 0. The mode is remembered because KvsStraightStreamingDataSend
  // mixes channel 1 to mono in mode 2.
  if (mode > 2) mode = 0;
  g.playMode = mode;
  entry(2, {mode});
}
void KvsSetPlayChannelMode(int v) { entry(3, {v}); }
void KvsSePlaySwitch(int v) { entry(4, {v}); }
void KvsMusicKeySignature(int v) { entry(5, {v}); }
void KvsSetPlayPause(int a, int b) { entry(6, {a, b}); }
void KvsSetReverbAttribute(int a, int b, int depth, int c, int d) {
  standbyOp([&] { entry(7, {a, b, depth16(depth), c & 0x7F, d & 0x7F}); });
}
void KvsSetReverbDepth(int a, int depth) { entry(8, {a, depth16(depth)}); }
// Volumes and pans here are masked to seven bits, not clamped: 127 passes, but 128 becomes 0.
void KvsSetReverbVolume(int a, int b, int v) { entry(9, {a, b, v & 0x7F}); }
int KvsClearWaveData(int bank) {
  entry(10, {bank});
  return sifReceiveWord0();
}
// Takes 16 half-words, placed at byte 32 of the entry; a null list sends zeros.
int KvsSortCommonWave(const u16* list) {
  if (u8* e = entryAt(11)) {
    for (int i = 0; i < 16; ++i) le::store16(e + 32 + 2 * i, list ? list[i] : 0);
  }
  return sifReceiveWord0();
}
void KvsWaveDataRead(int a, int b) {
  standbyOp([&] { entry(12, {a, b}); });
}
int KvsWaveDataSend(int bank, const void* data, u32 size) {
  if (!g.bound) return 0;
  // The standby entry first: the module has finished with its transfer buffer before the
  // next DMA overwrites it.
  reportStandbyEntry();
  // Anything beyond kKvsWaveSendSize is cut off without a message, so larger data has to be sent
  // in pieces.
  size = std::min(size, kKvsWaveSendSize);
  if (data && size && g.iopSoundBuffer) KvsSifDmaStart(1, data, g.iopSoundBuffer, size);
  entry(13, {bank, static_cast<s32>(ee::addr(data))});
  KvsIopCommandSend();
  return sifReceiveWord0();
}
void KvsSetStandbyWave() {
  standbyOp([&] { entry(14, {}); });
}
void KvsMusicStop(int slot) { entry(15, {slot}); }
void KvsMusicClear(int slot) { entry(16, {slot}); }
void KvsMusicDataSend(const void* data) {
  u32 w = data ? le::load32(static_cast<const u8*>(data) + 16 + 63) & ~63u : 0;
  standbyOp([&] { entry(17, {static_cast<s32>(ee::addr(data)), static_cast<s32>(w)}); });
}
void KvsMusicDataRead(int number) {
  standbyOp([&] { entry(18, {number}); });
}
void KvsMusicPlay(int number) {
  entry(19, {number});
  markMusic();
}
void KvsMusicPhrasePlay(int a, int b) {
  entry(20, {a, b});
  markMusic();
}
void KvsMusicMultiPlay(int a) {
  entry(21, {a});
  markMusic();
}
void KvsMusicCrossPlay(int a, int b) {
  entry(22, {a, b});
  markMusic();
}
// Values above 255 are all sent as -1; the rest pass unchanged.
void KvsMusicReplayPointClear(int v) { entry(23, {v > 255 ? -1 : v}); }
void KvsMusicReplayPointSet() { entry(24, {}); }
void KvsMusicVolumeDirect(int slot, int v) { entry(25, {slot, v & 0x7F}); }
void KvsMusicVolumeTranslate(int slot, int time, int v) { entry(26, {slot, time, v & 0x7F}); }
// The tempo keeps its low eight bits, so 300 would be sent as 44.
void KvsMusicTempoDirect(int t) { entry(27, {t & 0xFF}); }
void KvsMusicTempoTranslate(int time, int t) { entry(28, {time, t & 0xFF}); }
void KvsMusicPitchDirect(int coarse, int fine) { entry(29, {pitch16(coarse, fine)}); }
void KvsMusicPitchTranslate(int time, int coarse, int fine) {
  entry(30, {time, pitch16(coarse, fine)});
}
void KvsMusicMuteSet(int a, int b) { entry(31, {a, b}); }
void KvsMusicPlayFast(int a) { entry(32, {a}); }
void KvsMusicVolumeFadeOut(int slot, int time) { entry(33, {slot, time}); }
void KvsSeStop(int kind, int id, int number) { entry(34, {kind, id, number}); }
void KvsSeSeparateClear(int v) { entry(35, {v}); }
void KvsSeSeparateMaskClear(u32 m0, u32 m1, u32 m2, u32 m3, u32 m4, u32 m5, u32 m6, u32 m7) {
  if (u8* e = entryAt(36)) {
    const u32 m[8] = {m0, m1, m2, m3, m4, m5, m6, m7};
    for (int i = 0; i < 8; ++i) le::store32(e + 32 + 4 * i, m[i]);
  }
}
int KvsSeBlockDataSend(int block, const void* header) {
  // Without a header there is nothing to send; an unguarded opcode 37 would also answer the
  // module's next standby call early.
  if (!g.bound || !header) return 0;
  // The size is read from the header's word at byte 12 and rounded up to four bytes: 0x1235
  // becomes 0x1238. Above 0xFFFF only a message is printed and the transfer goes on.
  u32 size = (le::load32(static_cast<const u8*>(header) + 12) + 3) & ~3u;
  reportStandbyEntry();
  if (size > 0xFFFF) QeMessage("SeBlockDataSize = 0x%X\n", size);
  // The module answers with the address the block goes to. That address is needed before the DMA
  // can start, so this is a direct call and not a queue entry.
  u32 destination = directCall(8, {static_cast<u32>(block), size});
  if (size && destination) dmaAndWait(header, destination, size);
  // Queued even when the module gave no address, because a standby serial has already been issued
  // for it. The DMA has been waited for, so the data is in place first.
  entry(37, {});
  KvsIopCommandSend();
  return static_cast<int>(destination);
}
void KvsSeSeparateDataSend(const void* data, u32 size, int tag) {
  if (!g.bound) return;
  // Oversized data is refused whole, before a serial is issued, unlike KvsWaveDataSend, which cuts
  // it.
  if (size > kKvsIopSoundBufferSize) {
    QeMessage("KvsSeSeparateDataSend: %u bytes do not fit the module's buffer\n", size);
    return;
  }
  reportStandbyEntry();
  // The DMA and the call share the channel in order: the data lands before the command.
  if (data && size && g.iopSoundBuffer) KvsSifDmaStart(1, data, g.iopSoundBuffer, size);
  entry(38, {static_cast<s32>(size), tag});
  KvsIopCommandSend();
}
void KvsSeBlockWaveStandby(int a, int mode) {
  // Mode 1 returns only when the module has finished, unless a standby callback is installed;
  // other modes just send the entry.
  if (mode == 1) {
    standbyOp([&] { entry(39, {a, mode}); });
    KvsReportStandbyStatus(1);
  } else {
    entry(39, {a, mode});
    KvsIopCommandSend();
  }
}
int KvsSePlay(int kind, int number, int pan, int volume) {
  if (!g.bound) return 0;
  // Ids run from 1 to 0x7FFFFFFF: after the last one the mask gives 0, which is skipped because 0
  // is the answer for an unbound library. The returned id can be passed to the stop, volume, pan
  // and pitch calls.
  g.autoSeId = (g.autoSeId + 1) & 0x7FFFFFFF;
  if (g.autoSeId == 0) g.autoSeId = 1;
  s32 id = static_cast<s32>(g.autoSeId);
  entry(40, {kind, id, number, pan & 0x7F, volume & 0x7F});
  markSe();
  return id;
}
int KvsSeTimePlay(int kind, int number, int pan, int volume, int time) {
  if (!g.bound) return 0;
  g.autoSeId = (g.autoSeId + 1) & 0x7FFFFFFF;
  if (g.autoSeId == 0) g.autoSeId = 1;
  s32 id = static_cast<s32>(g.autoSeId);
  entry(41, {kind, id, number, pan & 0x7F, volume & 0x7F, time});
  markSe();
  return id;
}
void KvsSeVolumeDirect(int kind, int id, int number, int v) {
  entry(42, {kind, id, number, v & 0x7F});
}
void KvsSeVolumeTranslate(int kind, int id, int number, int time, int v) {
  entry(43, {kind, id, number, time, v & 0x7F});
}
void KvsSePanDirect(int kind, int id, int number, int pan) {
  entry(44, {kind, id, number, pan & 0x7F});
}
void KvsSePanTranslate(int kind, int id, int number, int time, int pan) {
  entry(45, {kind, id, number, time, pan & 0x7F});
}
void KvsSePitchDirect(int kind, int id, int number, int coarse, int fine) {
  entry(46, {kind, id, number, pitch16(coarse, fine)});
}
void KvsSePitchTranslate(int kind, int id, int number, int time, int coarse, int fine) {
  entry(47, {kind, id, number, time, pitch16(coarse, fine)});
}
void KvsSeVolumeFadeOut(int kind, int id, int number, int time) {
  entry(48, {kind, id, number, time});
}
void KvsVagStreamingStop() { entry(49, {}); }
// Stop and pause share opcode 50; the second word, 0 or 1, tells them apart.
void KvsStraightStreamingStop(int ch) { entry(50, {ch & 1, 0}); }
void KvsStraightStreamingPause(int ch) { entry(50, {ch & 1, 1}); }
void KvsVagStreamingStandby(const char* name, int a, int b) {
  standbyOp([&] { entryString(51, name, a, b); });
}
void KvsVagStreamingStart(int volume, int pan) {
  entry(52, {volume & 0x7F, pan & 0x7F});
  markVag();
}
void KvsStraightStreamingStart(int ch) { entry(53, {ch}); }
int KvsStraightStreamingDigitalModeSet(int mode) {
  standbyOp([&] { entry(54, {mode}); });
  return 0;
}
void KvsVagStreamingVolumeDirect(int v) { entry(55, {v & 0x7F}); }
void KvsVagStreamingVolumeTranslate(int time, int v) { entry(56, {time, v & 0x7F}); }
void KvsVagStreamingPanDirect(int pan) { entry(57, {pan & 0x7F}); }
void KvsVagStreamingPanTranslate(int time, int pan) { entry(58, {time, pan & 0x7F}); }
void KvsSeqVagStreamingStandby(const char* name, int a, int b) {
  standbyOp([&] { entryString(59, name, a, b); });
}
void KvsSeqVagStreamingStart(int volume, int pan) {
  entry(60, {volume & 0x7F, pan & 0x7F});
  markVag();
}
void KvsStraightStreamingVolumeDirect(int v) { entry(61, {v & 0x7F}); }
void KvsStraightStreamingVolumeTranslate(int time, int v) { entry(62, {time, v & 0x7F}); }

// ---- direct calls ----------------------------------------------------------------------

void KvsInitWaveInfo(const void* data, int id) {
  // Acts only in environment 0. The transfer always takes kKvsInfoSize bytes from data, and it has
  // ended before the call that follows it.
  if (!g.bound || g.environment != 0) return;
  if (data && g.iopWaveInformation) dmaAndWait(data, g.iopWaveInformation, kKvsInfoSize);
  std::memset(sifBuffer(), 0, kSifSendSize);
  le::store32(sifBuffer(), static_cast<u32>(id));
  soundSifRpcCommand(5, 0);
}

void KvsInitMusicInfo(const void* data, int id) {
  if (!g.bound || g.environment != 0) return;
  if (data && g.iopMusicInformation) dmaAndWait(data, g.iopMusicInformation, kKvsInfoSize);
  std::memset(sifBuffer(), 0, kSifSendSize);
  le::store32(sifBuffer(), static_cast<u32>(id));
  soundSifRpcCommand(6, 0);
}

int KvsMusicPlayState(int refresh) {
  // A refresh shifts in a fresh sample, so repeated refreshing also ages out a mark set by a play
  // call.
  if (refresh && g.bound) shift(g.music, directCall(7, {}));
  return static_cast<int>(g.music[0] | g.music[1] | g.music[2] | g.music[3]);
}

int KvsSePlayState(int refresh) {
  if (refresh && g.bound) shift(g.se, directCall(12, {}));
  return static_cast<int>(g.se[0] | g.se[1] | g.se[2] | g.se[3]);
}

int KvsSeBlockDataRead(int block) { return static_cast<int>(directCall(9, {static_cast<u32>(block)})); }

int KvsReportSePlaying(int a, int b) {
  if (b == -1) return 0;
  return static_cast<int>(directCall(10, {static_cast<u32>(a), static_cast<u32>(b)}));
}

// Returns the sum of both counts. The buffer, when given, must have room for 48 words, all of
// which are written whatever the counts are.
int KvsReportSeEntry(s32* buffer, s32* count0, s32* count1) {
  if (!g.bound) {
    if (count0) *count0 = 0;
    if (count1) *count1 = 0;
    return 0;
  }
  std::memset(sifBuffer(), 0, kSifSendSize);
  if (soundSifRpcCommand(11, 1) < 0) return 0;
  // The counts come from the module: keep them inside the 48 words they index.
  s32 c0 = std::clamp(le::loadS32(sifReceive()), 0, 48);
  // The second count gets only what the first leaves: replies of 40 and 20 become 40 and 8.
  s32 c1 = std::clamp(le::loadS32(sifReceive() + 4), 0, 48 - c0);
  if (buffer)
    for (int i = 0; i < 48; ++i) buffer[i] = le::loadS32(sifReceive() + 16 + 4 * i);
  if (count0) *count0 = c0;
  if (count1) *count1 = c1;
  return c0 + c1;
}

int KvsVagStreamingPlayState() { return static_cast<int>(statusWord(kKvsStatusVag)); }

// Sizes round up to 1024 and a ring has at least two blocks: 8000 bytes in 4 blocks become 8192,
// or 2048 each. Call it before sending data or asking for the ring state, as both rely on the
// values stored here.
u32 KvsStraightStreamingBufferSize(int ch, u32 size, int ring) {
  ch &= 1;
  size = (size + 1023) & ~1023u;
  if (ring < 2) ring = 2;
  if (!g.bound) return 0;
  u32 area = directCall(14, {static_cast<u32>(ch), size});
  g.pcmArea[ch] = area;
  g.pcmSize[ch] = size;
  g.pcmRing[ch] = static_cast<u32>(ring);
  g.pcmRingSize[ch] = size / static_cast<u32>(ring);
  return area;
}

int KvsStraightStreamingRingState(int ch) {
  ch &= 1;
  if (!g.bound) return -1;
  u32 a = directCall(16, {static_cast<u32>(ch)}) & 0xFFFFFF;
  if (a == 0 || g.pcmRingSize[ch] == 0 || a < g.pcmArea[ch]) return -1;
  // Turns the module's address into a block number: with the area at 0x100000 and blocks of 0x800,
  // address 0x101200 lies 0x1200 in, which is block 2. Addresses beyond the last block give -1.
  u32 block = (a - g.pcmArea[ch]) / g.pcmRingSize[ch];
  return block < g.pcmRing[ch] ? static_cast<int>(block) : -1;
}

// Copies one block into the channel's ring and waits for the DMA; 1 when sent, otherwise 0. The
// transfer covers the size rounded up to 1024, so that many bytes must be readable at data.
int KvsStraightStreamingDataSend(int ch, void* data, int block, u32 size) {
  ch &= 1;
  u32 whole = (size + 1023) & ~1023u;
  // The ring block comes from the caller: it must lie inside the channel's buffer.
  if (!g.bound || block < 0 || static_cast<u32>(block) >= g.pcmRing[ch] || g.pcmArea[ch] == 0 ||
      whole > g.pcmRingSize[ch])
    return 0;
  u32 destination = g.pcmArea[ch] + g.pcmRingSize[ch] * static_cast<u32>(block);
  FlushCache(0);
  // The mix is written back into the caller's buffer, and only whole 1024-byte units are mixed.
  // KvsSifDmaStart flushes the cache again, so the transfer sees the mixed samples.
  if (ch == 1 && data && g.playMode == 2) {
    // To one channel: every unit is 512 bytes of left samples, then 512 of right.
    u8* d = static_cast<u8*>(data);
    for (u32 unit = 0; unit + 1024 <= size; unit += 1024) {
      for (u32 i = 0; i < 512; i += 2) {
        int l = le::loadS16(d + unit + i);
        int r = le::loadS16(d + unit + 512 + i);
        // The sum is formed in int and halved before narrowing, so two loud samples cannot
        // overflow: 30000 and 32000 give 31000.
        u16 m = static_cast<u16>(static_cast<s16>((l + r) / 2));
        le::store16(d + unit + i, m);
        le::store16(d + unit + 512 + i, m);
      }
    }
  }
  if (!data) return 0;
  return dmaAndWait(data, destination, whole) ? 1 : 0;
}

int KvsStraightStreamingPlayState(int ch) {
  // The state is the top byte of the channel's status word, taken as signed: 0xFF there reads as
  // -1.
  return static_cast<s8>(statusWord(ch & 1) >> 24);
}

// Builds one digital burst in target from the frame at source or 16 bytes behind it. Returns the
// bytes consumed, counting those 16 when skipped, so the caller can step to the next frame; -1 for
// null pointers or an unusable header. Target must hold kKvsDigitalBurstSize bytes.
int KvsDigitalStreamDataArrange(void* source, void* target) {
  if (!source || !target) return -1;
  u8* src = static_cast<u8*>(source);
  u16 at16 = le::load16(src + 16);
  u8* frame = (at16 == 0x0B77 || at16 == 0x770B) ? src + 16 : src;
  // The frame-size code: byte 4 in the standard's byte order, byte 5 once swapped.
  bool bigEndian = frame[0] == 0x0B && frame[1] == 0x77;
  u8 code = bigEndian ? frame[4] : frame[5];
  u32 sizeCode = code & 0x3F, rate = code >> 6;
  // Keeps both indices inside DigitalFrameSize, which has 38 rows and 3 columns, while the code
  // fields could reach 63 and 3.
  if (sizeCode >= 38 || rate >= 3) return -1;
  u32 words = DigitalFrameSize[sizeCode][rate];
  if (bigEndian && le::load16(frame) != 0x770B) return -1;
  if (!bigEndian && le::load16(frame) != 0x0B77) return -1;
  if (bigEndian) {
    // Swaps the frame in place, so source is changed. A second pass over the same data finds the
    // swapped marker and leaves the order alone.
    for (u32 i = 0; i < words; ++i) std::swap(frame[2 * i], frame[2 * i + 1]);
  }
  u8* out = static_cast<u8*>(target);
  std::memset(out, 0, kKvsDigitalBurstSize);
  le::store16(out + 0, 0xF872);
  le::store16(out + 2, 0x4E1F);
  le::store16(out + 4, 1);
  // The frame's length in bits, 16 for each word.
  le::store16(out + 6, static_cast<u16>(words * 16));
  // Frame words fill the first half of every 1024-byte unit, behind the preamble.
  u32 at = 8;
  for (u32 i = 0; i < words; ++i) {
    // The first unit holds 504 bytes behind the preamble, or 252 words; word 252 would land at 512
    // and moves to 1024. The later units take 256 words each.
    if ((at & 1023) >= 512) at = (at | 1023) + 1;
    if (at + 2 > kKvsDigitalBurstSize) break;
    out[at] = frame[2 * i];
    out[at + 1] = frame[2 * i + 1];
    at += 2;
  }
  return static_cast<int>(frame - src) + static_cast<int>(words * 2);
}

// Returns the second reply word as a share of the first, in thousandths of a percent: 1 of 3 gives
// p = 33 and t = 333, so 33333. The 64-bit type keeps 100 * w1 from overflowing.
int KvsQueryRatio() {
  if (!g.bound) return 0;
  std::memset(sifBuffer(), 0, kSifSendSize);
  if (soundSifRpcCommand(26, 1) < 0) return 0;
  s64 w0 = le::load32(sifReceive()), w1 = le::load32(sifReceive() + 4);
  if (w0 == 0) return 0;  // nothing measured yet
  s64 p = 100 * w1 / w0;
  s64 t = 1000 * (100 * w1 - p * w0) / w0;
  return static_cast<int>(p * 1000 + t);
}

// ---- the sound tools' calls ----------------------------------------------------------------

namespace {

// The pointer leads into the shared receive buffer, so its content lasts only until the next
// direct call; copy what must be kept. Null only when unbound.
const u8* replyArea(u32 function, std::initializer_list<u32> words) {
  if (!g.bound) return nullptr;
  directCall(function, words);
  return sifReceive();
}

void noWait(u32 function, std::initializer_list<u32> words) {
  if (!g.bound) return;
  std::memset(sifBuffer(), 0, kSifSendSize);
  int i = 0;
  for (u32 w : words) le::store32(sifBuffer() + 4 * i++, w);
  soundSifRpcCommand(function, 0);
}

// Braced lists of u32 do not accept a plain int variable, hence the explicit conversion.
u32 u(int v) { return static_cast<u32>(v); }

}  // namespace

int KvsEditorGetChannelState(void* buffer) {
  noWait(17, {ee::addr(buffer)});
  return sifReceiveWord0();
}
const u8* KvsEditorGetSpuMemoryState() { return replyArea(18, {}); }
const u8* KvsEditorGetIopMemoryState() { return replyArea(19, {}); }
int KvsEditorGetWaveHeight(void* buffer) {
  // The reply is 2048 bytes, twice the size of SifReceive, so it goes straight into the caller's
  // buffer, which must lie in EE memory with all 2048 bytes available.
  if (!g.bound || !buffer || !ee::resolve(ee::addr(buffer), 2048)) return 0;
  FlushCache(0);
  waitIdle(&g.client);
  if (sceSifCallRpc(&g.client, 20, 0, sifBuffer(), 0, buffer, 2048, nullptr, nullptr) < 0) return 0;
  return static_cast<int>(le::load32(buffer));
}
int KvsEditorGetWaveSpuAddress(int a) { return static_cast<int>(directCall(21, {u(a)})); }
int KvsEditorWavePlay(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  return static_cast<int>(directCall(22, {u(a0), u(a1), u(a2), u(a3), u(a4), u(a5), u(a6), u(a7), u(a8)}));
}
int KvsEditorWaveParameter(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
  return static_cast<int>(directCall(23, {u(a0), u(a1), u(a2), u(a3), u(a4), u(a5), u(a6), u(a7), u(a8)}));
}
int KvsEditorWaveStop() { return static_cast<int>(directCall(24, {})); }
int KvsEditorSetReverbMix(int a, int b) { return static_cast<int>(directCall(25, {u(a), u(b)})); }
const u8* KvsEditorGetSeNoteIndex(int a) { return replyArea(27, {u(a)}); }
int KvsEditorClearSeNoteIndex() { return static_cast<int>(directCall(28, {})); }
int KvsEditorGetSePlayingStep() { return static_cast<int>(directCall(29, {})); }
int KvsEditorStepSleep(int a) { return static_cast<int>(directCall(30, {u(a)})); }
void KvsInformationSE() { noWait(31, {}); }
void KvsInformationWAVE() { noWait(32, {}); }
void KvsInformationMUSIC() { noWait(33, {}); }
void KvsInformationSE_Play() { noWait(34, {}); }
