// The console's input-method library over SIF.
#include "console/atok/atok.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"

using namespace console::iop;

namespace {

// Sends input-method requests to an engine on the IOP and keeps the state it answers with. A
// request is copied into a send buffer in the context's work area and goes out through rpc, and
// the reply lands at a fixed offset in the same area. statusCall decodes a status reply into the
// context, where the state queries read it later. The file calls below are shared by all contexts
// and must be set before sceAtokInit, which loads both dictionaries, transfers them and starts the
// engine. Until then, and again after sceAtokExit, the calls that need the engine return -1.
sceAtokFileCalls g_files;

// Offsets in the work area.
constexpr u32 kSend = 0x0000, kSendBytes = 0x200;
constexpr u32 kStatus = 0x0200;
constexpr u32 kWords = 0x0800, kWordsBytes = 0x100;
constexpr u32 kCandidates = 0x1000;
constexpr u32 kImage = 0x5000, kImageBytes = 0x20000 + 4;
// A region that grew into the next one would let one reply overwrite another. The image region is
// the last: 0x5000 + 0x20004 = 0x25004, still below the staging room at 0x28000.
static_assert(kStatus + kAtokStatusBytes <= kWords);
static_assert(kCandidates + kAtokCandidatesBytes <= kImage);
static_assert(kImage + kImageBytes <= kAtokWorkBuffers);

// The context holds an EE address, so each access to the work area is translated here from an
// offset and a length.
u8* at(const sceAtokContext* a, u32 offset, u32 size) { return ee::ptr<u8>(a->work + offset, size); }

// Holds the context's semaphore for a scope. A negative id means there is no semaphore, and then
// neither end does anything. The id is copied so that the destructor signals the one that was
// waited on.
struct Locked {
  explicit Locked(const sceAtokContext* a) : sema(a->sema) {
    if (sema >= 0) WaitSema(sema);
  }
  ~Locked() {
    if (sema >= 0) SignalSema(sema);
  }
  int sema;
};

// One engine call: `send` bytes from the send buffer, the reply into the work area at
// `replyAt`. 0, or a SIF error.
int rpc(sceAtokContext* a, u32 function, const void* send, u32 sendSize, u32 replyAt, u32 replySize) {
  // A request larger than the send buffer is refused before the semaphore is taken. Mode 0 makes
  // sceSifCallRpc wait for the answer, so the reply is in the work area when this returns 0.
  if (sendSize > kSendBytes) return console::sif::kErrArgument;
  Locked lock(a);
  u8* s = at(a, kSend, kSendBytes);
  if (sendSize) std::memcpy(s, send, sendSize);
  return sceSifCallRpc(&a->client, function, 0, s, static_cast<int>(sendSize), at(a, replyAt, replySize),
                       static_cast<int>(replySize), nullptr, nullptr);
}

// A call whose reply is the status record, kept as the state of the last call.
int statusCall(sceAtokContext* a, u32 function, const u32* words, int count) {
  // Room for four words, so count may be at most 4. With count 0, words is not read and may be
  // null.
  u8 send[16] = {};
  for (int i = 0; i < count; ++i) le::store32(send + 4 * i, words[i]);
  if (rpc(a, function, send, 4u * static_cast<u32>(count), kStatus, kAtokStatusBytes) != 0) return -1;
  // The context's status changes only when the call came back; after a failed call it still holds
  // the earlier record. A return of -1 can therefore be a failed call or the engine's own result.
  a->status = getAtokStatus(at(a, kStatus, kAtokStatusBytes));
  return a->status.result;
}

// A whole file read into dest (at most room bytes): its size, or -1.
int readWhole(const char* path, u8* dest, u32 room) {
  // Returns -2 for a file larger than room, which sceAtokInit reports as too large and not as
  // unreadable. An empty file gives 0 without a read, and a read that delivers fewer bytes than
  // the size gives -1.
  const int fd = g_files.open(path, SCE_RDONLY);
  if (fd < 0) return -1;
  const int size = g_files.lseek(fd, 0, SCE_SEEK_END);
  int got = -1;
  if (size >= 0 && static_cast<u32>(size) <= room && g_files.lseek(fd, 0, SCE_SEEK_SET) == 0)
    got = size == 0 ? 0 : g_files.read(fd, dest, size);
  // Reached on every path once the file is open, so the size checks come after it.
  g_files.close(fd);
  if (size < 0 || static_cast<u32>(size) > room) return size < 0 ? -1 : -2;
  return got == size ? size : -1;
}

// Returns the length without the terminator, but the buffer needs one byte more: a text of 5 bytes
// needs size 6. When it does not fit, nothing is written.
int copyOut(const std::string& s, char* buffer, int size) {
  const int n = static_cast<int>(s.size());
  if (!buffer) return n;
  if (size < n + 1) return -2;
  std::memcpy(buffer, s.data(), s.size());
  buffer[n] = '\0';
  return n;
}

}  // namespace

void sceAtokSetFileCalls(const sceAtokFileCalls& calls) { g_files = calls; }
const sceAtokFileCalls& sceAtokGetFileCalls() { return g_files; }

// sceAtokInit refuses to start while this names a call, because readWhole and sceAtokExit use the
// pointers without testing them.
const char* sceAtokFileCallsGap() {
  if (!g_files.open) return "open";
  if (!g_files.close) return "close";
  if (!g_files.read) return "read";
  if (!g_files.write) return "write";
  if (!g_files.lseek) return "lseek";
  if (!g_files.sync) return "sync";
  if (!g_files.getstat) return "getstat";
  return nullptr;
}

int sceAtokInit(sceAtokContext* a, const char* systemDic, const char* userDic, const char* sysDir, void* work) {
  if (!a || !systemDic || !userDic || !work || sceAtokFileCallsGap()) return kAtokErrArgument;
  if (a->running) return kAtokErrRunning;
  // The library keeps the work area as an EE address, so a pointer that has none, or that does not
  // cover all kAtokWorkBytes, is refused here.
  const u32 w = ee::addr(work);
  if (w == 0 || w == ee::kBadAddress || !ee::resolve(w, kAtokWorkBytes)) return kAtokErrArgument;
  a->work = w;
  a->status = AtokStatus{};
  // Both strings are copied because sceAtokExit needs them long after this call returns. A null
  // sysDir becomes empty, which leaves out the sync there.
  std::snprintf(a->sysDir, sizeof a->sysDir, "%s", sysDir ? sysDir : "");
  std::snprintf(a->userDic, sizeof a->userDic, "%s", userDic);
  // A bind can succeed while no server is registered under the number; the client's server pointer
  // then stays null.
  if (sceSifBindRpc(&a->client, kAtokServer, 0) < 0 || !a->client.server) return kAtokErrNoEngine;

  // Both dictionaries side by side in the staging room.
  const u32 room = kAtokWorkBytes - kAtokWorkBuffers;
  u8* stage = at(a, kAtokWorkBuffers, room);
  const int sys = readWhole(systemDic, stage, room);
  if (sys == -2) return kAtokErrTooLarge;
  // An empty system dictionary counts as unreadable, while an empty user dictionary is accepted
  // below.
  if (sys <= 0) return kAtokErrFile;
  const u32 userRoom = (room - static_cast<u32>(sys)) & ~15u;
  // The user dictionary is first read at the next 16-byte boundary, then moved down to follow the
  // system dictionary directly. With a system dictionary of 1000 bytes it is read at 1008 and
  // moved to 1000. The ranges can overlap, hence memmove.
  const u32 userAt = (static_cast<u32>(sys) + 15u) & ~15u;
  const int usr = userAt <= room ? readWhole(userDic, stage + userAt, room - userAt) : -2;
  if (usr == -2 || userRoom == 0) return kAtokErrTooLarge;
  if (usr < 0) return kAtokErrFile;
  if (sys > 0 && userAt > static_cast<u32>(sys))
    std::memmove(stage + sys, stage + userAt, static_cast<std::size_t>(usr));

  SemaParam p;
  p.init_count = 1;
  p.max_count = 1;
  a->sema = CreateSema(&p);
  // From here on a failure must also delete the semaphore and mark it as gone.
  auto fail = [&](int r) {
    if (a->sema >= 0) DeleteSema(a->sema);
    a->sema = -1;
    return r;
  };
  u8 send[12];
  le::store32(send, static_cast<u32>(sys));
  le::store32(send + 4, static_cast<u32>(usr));
  // The engine learns both sizes and answers two words: 1 when it has room, then the IOP address
  // where the dictionaries are to go.
  if (rpc(a, kAtokFnPrepare, send, 8, kWords, 8) != 0) return fail(kAtokErrNoEngine);
  const u8* r = at(a, kWords, 8);
  if (static_cast<s32>(le::load32(r)) != 1) return fail(kAtokErrTooLarge);
  const u32 iopArea = le::load32(r + 4);
  // The transfer moves 16-byte units: the size rounded up (the staging room has the slack).
  sceSifDmaData dma{a->work + kAtokWorkBuffers, iopArea, (static_cast<u32>(sys + usr) + 15u) & ~15u, 0};
  const u32 id = sceSifSetDma(&dma, 1);
  if (id == 0) return fail(kAtokErrTransfer);
  // The status stays at zero or above while the transfer is queued or running. The start call must
  // wait for its end, or the engine could read dictionaries that have not fully arrived.
  while (sceSifDmaStat(id) >= 0) {
  }
  const u32 start[3] = {iopArea, static_cast<u32>(sys), static_cast<u32>(usr)};
  const int started = statusCall(a, kAtokFnStart, start, 3);
  if (started == -2) return fail(kAtokErrUserDic);
  // A result of -1 is the engine's refusal only if it is also in a->status, which was reset above
  // and is filled only by a call that came back.
  if (started != 1) return fail(started == -1 && a->status.result == -1 ? kAtokErrSystemDic : kAtokErrNoEngine);
  a->running = 1;
  return 0;
}

int sceAtokExit(sceAtokContext* a, int* written) {
  if (written) *written = 0;
  if (!a || !a->running) return -1;
  // The user dictionary as the engine now holds it goes back where it came from.
  int ok = 0;
  if (rpc(a, kAtokFnUserImage, nullptr, 0, kImage, kImageBytes) == 0) {
    const u8* img = at(a, kImage, kImageBytes);
    const s32 n = static_cast<s32>(le::load32(img));
    // The image is its length followed by its bytes. The length is checked before the file is
    // opened, since opening truncates it: an empty or impossible image leaves the old dictionary
    // as it was.
    if (n > 0 && static_cast<u32>(n) <= kImageBytes - 4) {
      const int fd = g_files.open(a->userDic, SCE_WRONLY | SCE_CREAT | SCE_TRUNC);
      if (fd >= 0) {
        ok = g_files.write(fd, img + 4, n) == n ? 1 : 0;
        // A failed close also counts as a failed write. The sync comes after it and does not
        // affect the result.
        if (g_files.close(fd) < 0) ok = 0;
        if (a->sysDir[0]) g_files.sync(a->sysDir, 0);
      }
    }
  }
  if (written) *written = ok;
  // The engine is told to stop whatever became of the write, and the context is cleared without
  // looking at the answer.
  statusCall(a, kAtokFnExit, nullptr, 0);
  if (a->sema >= 0) DeleteSema(a->sema);
  a->sema = -1;
  a->running = 0;
  a->status = AtokStatus{};
  return 0;
}

int sceAtokKanjiOn(sceAtokContext* a) {
  const u32 on = 1;
  return a && a->running ? statusCall(a, kAtokFnKanji, &on, 1) : -1;
}

int sceAtokKanjiOff(sceAtokContext* a) {
  const u32 off = 0;
  return a && a->running ? statusCall(a, kAtokFnKanji, &off, 1) : -1;
}

int sceAtokEditConv(sceAtokContext* a, int command, int argument) {
  if (!a || !a->running) return -1;
  // Negative values travel as their 32-bit pattern.
  const u32 words[2] = {static_cast<u32>(command), static_cast<u32>(argument)};
  return statusCall(a, kAtokFnEdit, words, 2);
}

int sceAtokGetConfig(sceAtokContext* a, AtokConfig* words) {
  if (!a || !a->running || !words) return -1;
  if (rpc(a, kAtokFnGetConfig, nullptr, 0, kWords, 4 + 4 * kAtokConfigWords) != 0) return -1;
  const u8* r = at(a, kWords, 4 + 4 * kAtokConfigWords);
  // The reply is the result word followed by the configuration words. The caller's array is filled
  // whatever the result says.
  for (int i = 0; i < kAtokConfigWords; ++i) (*words)[static_cast<std::size_t>(i)] = static_cast<s32>(le::load32(r + 4 + 4 * i));
  return static_cast<s32>(le::load32(r));
}

int sceAtokSetConfig(sceAtokContext* a, const AtokConfig& words, u32 mask) {
  if (!a || !a->running) return -1;
  u8 send[4 + 4 * kAtokConfigWords];
  // The mask goes first, then all configuration words, whether or not the mask covers them.
  le::store32(send, mask);
  for (int i = 0; i < kAtokConfigWords; ++i) le::store32(send + 4 + 4 * i, static_cast<u32>(words[static_cast<std::size_t>(i)]));
  if (rpc(a, kAtokFnSetConfig, send, sizeof send, kWords, 4) != 0) return -1;
  return static_cast<s32>(le::load32(at(a, kWords, 4)));
}

int sceAtokGetCandidateList(sceAtokContext* a, void* buffer, int size) {
  if (!a || !a->running || !buffer || size < 12) return -1;
  if (rpc(a, kAtokFnCandidates, nullptr, 0, kCandidates, kAtokCandidatesBytes) != 0) return -1;
  const u8* r = at(a, kCandidates, kAtokCandidatesBytes);
  // The used length: the header and every listed pair.
  const u32 count = le::load32(r + 4);
  // Counts the 12-byte header and then two terminated strings for each candidate. One pair "ab"
  // and "c" adds 3 + 2, so 17 bytes are used; with no candidates the answer is 12.
  u32 used = 12;
  for (u32 i = 0; i < count && used < kAtokCandidatesBytes; ++i)
    for (int s = 0; s < 2; ++s) used += static_cast<u32>(strnlen(reinterpret_cast<const char*>(r + used), kAtokCandidatesBytes - used)) + 1;
  // A list that does not fit the caller's buffer is refused whole, with nothing copied.
  if (used > kAtokCandidatesBytes || used > static_cast<u32>(size)) return -1;
  std::memcpy(buffer, r, used);
  return static_cast<int>(used);
}

namespace {
int wordCall(sceAtokContext* a, u32 function, int pos, const char* reading, const char* word) {
  if (!a || !a->running || !reading || !word) return -1;
  const std::size_t r = std::strlen(reading), w = std::strlen(word);
  // The record has fixed fields: the part of speech at 0, the reading at 4 to 55 and the word at
  // 56 to 99. The limits of 51 and 43 bytes leave a zero from the cleared record as terminator.
  // Longer strings are answered here without an engine call.
  if (r >= 52 || w >= 44) return kAtokRegBadReading;
  u8 send[kAtokWordRecord] = {};
  le::store32(send, static_cast<u32>(pos));
  std::memcpy(send + 4, reading, r);
  std::memcpy(send + 56, word, w);
  if (rpc(a, function, send, sizeof send, kWords, 4) != 0) return -1;
  return static_cast<s32>(le::load32(at(a, kWords, 4)));
}
}  // namespace

int sceAtokDicRegWordAndExpand(sceAtokContext* a, int pos, const char* reading, const char* word, void* work, int workSize) {
  if (!work || workSize <= 0) return -1;  // the expansion room the caller lends
  return wordCall(a, kAtokFnRegister, pos, reading, word);
}

int sceAtokDicDelWord(sceAtokContext* a, int pos, const char* reading, const char* word) {
  return wordCall(a, kAtokFnDelete, pos, reading, word);
}

int sceAtokGetKanjiState(const sceAtokContext* a) { return a && a->running ? static_cast<int>(a->status.kanji) : 0; }
int sceAtokGetInputState(const sceAtokContext* a) { return a && a->running ? static_cast<int>(a->status.state) : 0; }
// Needs no running check, because sceAtokExit resets the status this reads.
int sceAtokGetConvertingStr(const sceAtokContext* a, char* buffer, int size) {
  return a ? copyOut(a->status.text, buffer, size) : -1;
}
int sceAtokGetResultStr(const sceAtokContext* a, char* buffer, int size) {
  return a ? copyOut(a->status.committed, buffer, size) : -1;
}
void sceAtokFlushConverted(sceAtokContext* a) {
  // Only the context's copy is cleared; the next status reply replaces the whole record.
  if (a) a->status.committed.clear();
}
int sceAtokGetCursor(const sceAtokContext* a) { return a ? static_cast<int>(a->status.cursor) : 0; }
int sceAtokGetFocusClause(const sceAtokContext* a) { return a ? static_cast<int>(a->status.focus) : 0; }
int sceAtokGetClauseCount(const sceAtokContext* a) { return a ? static_cast<int>(a->status.clauseCount) : 0; }
int sceAtokGetClauseLen(const sceAtokContext* a, int clause) {
  // Clauses count from 0, so with 3 clauses the index 3 is refused.
  if (!a || clause < 0 || static_cast<u32>(clause) >= a->status.clauseCount) return -1;
  return a->status.clauseBytes[static_cast<std::size_t>(clause)];
}
int sceAtokGetCandidateIndex(const sceAtokContext* a) { return a ? static_cast<int>(a->status.candidate) : 0; }
int sceAtokGetCandidateCount(const sceAtokContext* a) { return a ? static_cast<int>(a->status.candidateCount) : 0; }
