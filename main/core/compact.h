// Keeping the data heap usable: the per-frame memory step (free-space check, the number of
// characters shown, time-budgeted compaction that slides movable blocks up), clean-up of
// unneeded schedule files, the emergency allocation into the other heap, the memory exit,
// and the overlay memory window at the bottom of the data heap.
//
// These are the heap's own operations (QeMcb::SysIdle, GarbageCollection, CleanUp,
// DeleteLowPriority, EmergencyCreateMcb, RozevaOverrayMemoryAlloc/Free), gathered in
// QeMemory because the block classes are declared with the heaps.
#pragma once

#include "main/core/mcb.h"

// This frame found no free block larger than 1 MB in the data heap.
extern bool mem_alert;
// The overlay memory window is taken.
extern bool in_rozeva;

// What the memory step does without its neighbours (a test, a tool): timer 0 read from the
// console, a memory exit that hands an English text to the launcher and stops the kernel,
// sceGsSyncPath for the path sync and no DMA reset. Every slot below starts at its default
// and is called without a test, and setting null puts the default back; start-up's check
// (table QeMemorySettings) names an exit or graphics slot still at its default.
namespace qe_memory_default {
u32 readT0();
void exitProgram(const char* message);
const char* englishMessage();
int syncPath(int mode, u16 timeout);
inline void noReset() {}
}  // namespace qe_memory_default

// Timer 0's count (horizontal blanks since the last frame swap): the budget of opening
// and compaction. Tests inject their own reading (a test seam, not checked at start-up).
using QeT0Reader = u32 (*)();
void QeSetT0Reader(QeT0Reader reader);
u32 QeReadT0();

// The memory exit: hands the message to the platform with return value -1 and ends the
// program without returning (start-up installs VmShutDown's path).
using QeMemoryExitHandler = void (*)(const char* message);
void QeSetMemoryExitHandler(QeMemoryExitHandler handler);
// The memory exit message in the application's language (GetExitErrMsg).
void QeSetMemoryExitMessage(const char* (*message)());

// The graphics paths drained before blocks move: path sync and DMA reset.
struct QeMemoryGraphics {
  int (*sync_path)(int mode, u16 timeout) = qe_memory_default::syncPath;
  void (*reset_dma)() = qe_memory_default::noReset;
};
void QeSetMemoryGraphics(const QeMemoryGraphics& graphics);

// DISPOBJMAX, owned by the zone session of server-reported characters: where it lives.
// Unset: a value held here (50 at start).
void QeSetDispObjMax(int* value);
int* QeDispObjMax();

inline constexpr int kDispObjMaxHigh = 50;
inline constexpr int kDispObjMaxLow = 15;
inline constexpr u32 kMemComfortable = 0x180000;  // a free block above this: no pressure
inline constexpr u32 kMemLowPriority = 0x50000;   // above this: no read buffer given back
inline constexpr u32 kMemAlert = 0x100000;        // none above this: the alert
inline constexpr int kEmergencyQuietAttempts = 101;

struct QeMemory {
  // Installs the emergency path as the heaps' last resort and clears the state.
  static void SysInit();
  // The per-frame step; the frame loop calls it last.
  static void SysIdle();
  // Moves this in-use movable block up into the free block directly above; returns its
  // header at the new place, or the block itself.
  static QeMcbHeader* GarbageCollection(QeMcbHeader* block);
  // Deletes schedule files nobody else references.
  static void CleanUp();
  // 1 when a load task gave back a read buffer.
  static int DeleteLowPriority();
  // The last resort of every allocation policy.
  static QeMcbHeader* EmergencyCreateMcb(u32 size, QeMcbHeader* head, QeMcbHeader* tail);
  // The overlay window: its usable size, or 0 when none could be taken.
  static u32 RozevaOverrayMemoryAlloc(u32 size);
  static void RozevaOverrayMemoryFree();

  static u16 frame_count;
  static int emergency_nest;
};
