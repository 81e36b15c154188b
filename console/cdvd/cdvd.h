// The CD/DVD library: drive state, the disc's files by sector, asynchronous sector
// reads, and the console's power button and power-off.
//
// The disc is the directory of the "cdrom0:" device (console::io). When the drive is
// initialised or the tray closes, every file on it is laid out in 2048-byte sectors in a
// fixed order (docs/devices.md); sceCdSearchFile answers from that table and sceCdRead
// reads sectors through it on a host thread, ending in the read callback in interrupt
// context. Tests script the drive (no disc, tray open, read errors) with console::cdvd.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/ee/types.h"
#include "console/scf/scf.h"  // sceCdCLOCK

// Disc types (sceCdGetDiskType).
enum : int {
  SCECdNODISC = 0x00,
  SCECdDETCT = 0x01,  // still detecting
  SCECdPS2CD = 0x12,
  SCECdPS2CDDA = 0x13,
  SCECdPS2DVD = 0x14,
};

// Media modes (sceCdMmode).
enum : int { SCECdCD = 1, SCECdDVD = 2 };

// sceCdInit modes.
enum : int { SCECdINIT = 0x00, SCECdINoD = 0x01, SCECdEXIT = 0x05 };

// Drive status (sceCdStatus).
enum : int {
  SCECdStatStop = 0x00,
  SCECdStatShellOpen = 0x01,  // tray open
  SCECdStatSpin = 0x02,
  SCECdStatRead = 0x06,
};

// sceCdDiskReady answers.
enum : int { SCECdComplete = 0x02, SCECdNotReady = 0x06 };

// Errors (sceCdGetError).
enum : int {
  SCECdErNO = 0x00,
  SCECdErABRT = 0x01,    // aborted by sceCdBreak
  SCECdErREAD = 0x30,    // unreadable sector
  SCECdErTRMOPN = 0x31,  // tray opened during the command
  SCECdErEOM = 0x32,     // sector beyond the end of the disc
  SCECdErNODISC = 0x33,  // no disc
};

// The command whose end the read callback reports.
enum : int { SCECdFuncRead = 1 };

// sceCdTrayReq requests.
enum : int { SCECdTrayOpen = 0, SCECdTrayClose = 1, SCECdTrayCheck = 2 };

constexpr int kCdSectorSize = 2048;

// A file of the disc as sceCdSearchFile finds it.
struct CdFile {
  u32 lsn = 0;        // first sector
  u32 size = 0;       // bytes
  char name[16] = {}; // the file's name with its ";1" version
  u8 date[8] = {};    // second, minute, hour, day, month, year (2 bytes), reserved
  u32 flag = 0;
};

// Read mode of sceCdRead: retries, spindle control, sector pattern (2048-byte data only).
struct CdReadMode {
  u8 trycount = 0;
  u8 spindlctrl = 1;
  u8 datapattern = 0;
  u8 pad = 0;
};

int sceCdInit(int mode);                 // 1
int sceCdGetDiskType();                  // SCECdNODISC while no disc or the tray is open
int sceCdMmode(int media);               // 1
int sceCdGetError();                     // the last command's error
int sceCdSearchFile(CdFile* file, const char* name);  // 1 found, 0 not
// Starts reading `sectors` sectors from `lsn` into `buf`, which must lie in main memory;
// 1 started, 0 refused (busy, no disc, bad buffer).
int sceCdRead(u32 lsn, u32 sectors, void* buf, const CdReadMode* mode);
int sceCdSync(int mode);                 // 0 waits, then 0; 1 polls: 1 busy, 0 done
int sceCdDiskReady(int mode);            // SCECdComplete or SCECdNotReady
int sceCdStatus();
int sceCdTrayReq(int request, u32* traycheck);  // 1 accepted
int sceCdBreak();                        // 1 when a command was aborted, else 0
using CdCallback = void (*)(int function);
CdCallback sceCdCallback(CdCallback func);  // the previous callback
// Sets up the thread the read callback runs in (priority, stack). Here the callback runs as an
// interrupt handler on the core, so only the arguments are checked: 1, or 0 without a stack.
int sceCdInitEeCB(int priority, void* stack, int size);
using CdPowerOffCallback = void (*)(void* arg);
CdPowerOffCallback sceCdPOffCallback(CdPowerOffCallback func, void* arg);  // the previous
// Switches the console off: ends the kernel's run. From a game thread it does not return;
// elsewhere it returns 1 with *status 0.
int sceCdPowerOff(int* status);
// Reads the battery clock: status 0, then BCD seconds, minutes, hours, a pad byte, day,
// month and year of the century, in Japan standard time. 1.
int sceCdReadClock(sceCdCLOCK* clock);

namespace console::cdvd {

// ---- Scripting the drive (tests) -------------------------------------------------------

// Forgets the drive's state, callbacks and scripted faults; waits for a read under way.
void reset();

// The disc in the drive: its type (SCECdNODISC: none). By default a disc is present,
// of type DVD, when the "cdrom0:" directory exists.
void insertDisc(int type = SCECdPS2DVD);
void removeDisc();
void setTrayOpen(bool open);

// The next `times` reads end with `error` and deliver nothing.
void injectReadError(int error = SCECdErREAD, int times = 1);

// While held, a started read waits before its first sector (so that a test can break it
// or open the tray in the middle of it).
void holdReads(bool held);

// The sector table (for tests and tools): disc path ("\DATA\ROM.DAT") and position.
struct TableEntry {
  std::string name;
  u32 lsn = 0;
  u32 size = 0;
};
std::vector<TableEntry> sectorTable();

// Media mode last set with sceCdMmode (0 before).
int mediaMode();

// ---- The input script's drive lines (docs/iop.md, "Input script") ---------------------
//   at FIELD disc insert [dvd|cd]    at FIELD disc remove    at FIELD tray open|close

struct DriveScriptEvent {
  enum Kind { insert, remove, trayOpen, trayClose };
  u64 field = 0;
  Kind kind = insert;
  int discType = SCECdPS2DVD;  // of an insert
};
// Reads the drive's lines of an input script (the other devices' lines are skipped; "+N"
// counts from the previous line of any device). False with "input script line N: ..." for a
// bad drive line.
bool parseDriveScript(const std::string& text, std::vector<DriveScriptEvent>* out, std::string* error);
// Plays the events at the start of their fields on the kernel's v-sync; the handler's id,
// or -1 without a kernel.
int playDriveScript(std::vector<DriveScriptEvent> events);

// Where the battery clock's time comes from: universal seconds since 1970 (null: the
// host's clock). Kept across reset().
void setClock(std::function<s64()> utcSeconds);

}  // namespace console::cdvd
