// The sample's event, a stand-in of the event start and of the server's character records
// until they are built: ten seconds after the log-in two characters without actors join the
// character table, their scripts are made from the blocks of event data file 5821 and started,
// and the zone session's step runs them. The walker's script walks between two points in front
// of the house and asks the keeper's script for an entry that counts in a zone work word.
//
// Nothing of it shows on screen: the characters have no actor, and nothing is read or kept
// before the event starts, so the heaps of the first seconds after the log-in are as before.
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/render/db.h"

namespace {

constexpr u32 kSampleEventNum = 1;        // the event number
constexpr u32 kSampleEventPara = 1;       // the event parameter: it selects the scripts' entries
constexpr int kEventDataFileBase = 5820;  // event data file = event number + 5820
constexpr s32 kSampleEventDelay = 600;    // frame periods from the log-in to the start
constexpr int kNotedZoneWord = 20;        // the keeper's count
constexpr s32 kNotePeriod = 60;           // frame periods between two notes
constexpr u32 kEventFileMax = 0x100000;   // a larger event data file is refused

// The sample's characters (non-player characters: the top byte of the unique number is set,
// its low ten bits are the actor index).
struct SampleChar {
  u16 index;
  u32 unique;
  const char* name;
  float pos[3];
};
constexpr SampleChar kSampleChars[] = {
    {0x100, 0x01000100, "Walker", {10.0f, 0.0f, -8.0f}},
    {0x101, 0x01000101, "Keeper", {22.0f, 0.0f, -8.0f}},
};
constexpr int kSampleCharNum = sizeof kSampleChars / sizeof kSampleChars[0];

VmAtelBuff* sample_buffs[kSampleCharNum] = {};
u8* sample_file = nullptr;  // the loaded event data file; the scripts point into it
s32 start_wait = -1;       // frame periods until the start; negative while none is due
s32 note_ticks = 0;
bool running = false;

void MakeSampleChars() {
  for (int i = 0; i < kSampleCharNum; ++i) {
    const SampleChar& c = kSampleChars[i];
    if (ActerBuffPtr[c.index]) continue;  // the index is taken: the character stays out
    VmAtelBuff* b = new VmAtelBuff;
    if (!b) continue;
    b->id.GuideNo = c.index;
    b->id.UniqueNo = c.unique;
    b->SetName(c.name);
    b->type = 1;
    b->game_status = G_NOR_IDLE;
    const float p[4] = {c.pos[0], c.pos[1], c.pos[2], 1.0f};
    std::memcpy(b->pos, p, sizeof p);
    std::memcpy(b->spos, p, sizeof p);
    ActerBuffPtr[c.index] = b;
    sample_buffs[i] = b;
  }
}

// The event data file in a read buffer and its size; null (with a note saying why) when it
// is missing, unreadable or larger than kEventFileMax.
u8* ReadEventFile(int fileNo, u32* size) {
  VmFileManager* files = g_vmFileManager;
  const int n = files ? files->getFileSize(fileNo) : -1;
  if (n <= 0 || static_cast<u32>(n) > kEventFileMax) {
    QeHostNote("sample event: file %d %s: no scripts\n", fileNo, n <= 0 ? "is missing or empty" : "is too large");
    return nullptr;
  }
  auto* buf = static_cast<u8*>(QeGetReadBuffer(static_cast<u32>(n)));
  if (!buf) {
    QeHostNote("sample event: no memory for file %d (%d bytes): no scripts\n", fileNo, n);
    return nullptr;
  }
  if (files->readFileNow(fileNo, reinterpret_cast<char*>(buf), n, 0) != n) {
    QeHostNote("sample event: file %d cannot be read: no scripts\n", fileNo);
    QeFreeMem(buf);
    return nullptr;
  }
  *size = static_cast<u32>(n);
  return buf;
}

void StartSampleEvent() {
  MakeSampleChars();
  EvecEventPara = kSampleEventPara;
  EventExecEnd = 0;
  CancelEvent = 0;
  std::memset(Work_Zone, 0, sizeof Work_Zone);
  const int fileNo = kEventDataFileBase + static_cast<int>(kSampleEventNum);
  u32 size = 0;
  sample_file = ReadEventFile(fileNo, &size);
  if (!sample_file) return;
  const int blocks = EventFileBlockCount(sample_file, size);
  if (blocks < 0) {
    QeHostNote("sample event: file %d (%u bytes) is not an event data file: no scripts\n", fileNo, size);
    QeFreeMem(sample_file);
    sample_file = nullptr;
    return;
  }
  const int made = AtelEventNewFromFile(sample_file, size);
  EventRdyFlag = 1;
  running = true;
  QeHostNote("sample event: file %d, %d blocks, %d scripts\n", fileNo, blocks, made);
}

// The end the scripts chose (EVENTEND): the scripts go, the characters stay.
void EndSampleEvent() {
  QeHostNote("sample event: ended, result %d%s\n", Work_Zone[1], CancelEvent ? " (cancelled)" : "");
  AtelEventDeleteAll();
  EventExecEnd = 0;
  CancelEvent = 0;
  running = false;
}

// "event: NAME at X Y Z, zone work W = N, warnings B": the first sample character with a
// script, where its script has it, the keeper's count and the warnings the scripts gave.
void NoteSampleEvent() {
  note_ticks += qedb.neck;
  if (note_ticks < kNotePeriod) return;
  note_ticks %= kNotePeriod;
  const VmAtelBuff* noted = nullptr;
  unsigned warned = 0;
  for (const VmAtelBuff* b : sample_buffs)
    if (b && b->evep) {
      if (!noted) noted = b;
      warned |= b->evep->WarnedBits;
    }
  if (!noted) return;
  const float* p = noted->evep->Eventpos;
  QeHostNote("event: %s at %.2f %.2f %.2f, zone work %d = %d, warnings %u\n", noted->name, p[0], p[1], p[2],
             kNotedZoneWord, Work_Zone[kNotedZoneWord], warned);
}

}  // namespace

int AtelEventNewFromFile(const u8* file, u32 size) {
  const int blocks = EventFileBlockCount(file, size);
  if (blocks < 0) return -1;
  int made = 0;
  for (int i = 0; i < blocks; ++i) {
    u32 n = 0;
    const u8* block = EventFileBlock(file, size, static_cast<u32>(i), &n);
    if (!block) continue;
    const u32 id = console::le::load32(block);
    // The player and the party positions are not matched here: the player's character has
    // no script of the sample.
    if (id >= kActorIdPlayer && id <= kActorIdPartyLast) continue;
    const u16 index = static_cast<u16>(id & 0x3FF);
    VmAtelBuff* b = ActerBuffPtr[index];
    if (!b || b->evep || !b->CheckId(id) || !NowEventChar(id, index, block, n)) continue;
    b->EventNew(id, index, block, n);
    if (b->evep) ++made;
  }
  for (VmAtelBuff* b : ActerBuffPtr)
    if (b && b->EventFlag && b->evep && !b->evep->InitFlag) {
      std::memcpy(b->spos, b->pos, sizeof b->pos);
      b->evep->VmEventInit();
    }
  return made;
}

void SampleEventLogin() {
  SampleEventLogout();
  start_wait = kSampleEventDelay;
}

void SampleEventIdle() {
  if (start_wait >= 0) {
    start_wait -= qedb.neck;
    if (start_wait < 0) StartSampleEvent();
  }
  if (!running) return;
  if (EventExecEnd) {
    EndSampleEvent();
    return;
  }
  NoteSampleEvent();
}

void SampleEventLogout() {
  AtelEventDeleteAll();
  for (VmAtelBuff*& b : sample_buffs) {
    if (!b) continue;
    const u32 index = b->id.GuideNo;
    if (index < static_cast<u32>(kActerBuffNum) && ActerBuffPtr[index] == b) ActerBuffPtr[index] = nullptr;
    delete b;
    b = nullptr;
  }
  if (sample_file) QeFreeMem(sample_file);
  sample_file = nullptr;
  start_wait = -1;
  note_ticks = 0;
  running = false;
}
