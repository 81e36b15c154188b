// Platform services: the I/O processor's memory and module server client, timers and the
// calendar, the USB keyboard and the USB mouse.
//
// Every request of the library follows one asynchronous convention: a start call returns at
// once (0 started, negative refused), its "Check" companion, polled once a frame, gives 0
// while the request runs and 1 (or a value) once it has finished. A start call while the
// previous request of the same channel runs is refused, never queued. See docs/input.md.
#pragma once

#include "console/ee/types.h"
#include "console/sif/sif.h"
#include "main/platform/sys/sys.h"  // lock objects and kvDelayThread

// ---------------------------------------------------------------------------------------
// RPC buffers of the library: fixed areas of the program image in EE main memory (the
// buffers travel to the I/O processor, so they must lie in main memory).
constexpr u32 kvServicesArea = 0x003FF000u;
constexpr u32 kvMemDmaBufAddr = kvServicesArea;            // 256 bytes
constexpr u32 kvKbdInfoAddr = kvServicesArea + 0x100;      // 2 x 64
constexpr u32 kvKbdRecvAddr = kvServicesArea + 0x180;      // 2 x 64
constexpr u32 kvKbdOpenRecvAddr = kvServicesArea + 0x200;  // 2 x 16
constexpr u32 kvMouseRpcSndAddr = kvServicesArea + 0x240;  // 2 x 64
constexpr u32 kvMouseRpcRcvAddr = kvServicesArea + 0x2C0;  // 2 x 64
constexpr u32 kvServicesAreaEnd = kvServicesArea + 0x340;

// ---------------------------------------------------------------------------------------
// Memory and module server (server 0x800)

constexpr int KV_SYSMEM_ERR_CALL = -3;
constexpr int KV_SYSMEM_ERR_BUSY = -4;
constexpr u32 kvSysMemServer = 0x800;
constexpr int kvSysMemBufferSize = 208;

int kvSysMemInit();  // 0, or -3 when the server cannot be bound
void kvSysMemUnInit();
// Forgets an earlier boot's client without touching it (its console is gone): a boot starts
// unbound, as the program does.
void kvSysMemForget();

// Non-waiting requests: 0 started, -4 the previous request runs, -3 the call failed.
int kvSysMemGetFlag(int flag);
int kvSysMemSetFlag(int flag, int value);
int __kvSysMemGetClock();
int kvSysMemGetIopStatus();

int kvSysMemGetFlagCheck(int* value);      // 1 and the value when finished, 0 while busy
int kvSysMemSetFlagCheck();                // 1 finished, 0 busy
int kvSysMemGetIopCommandCheck(void* out);  // 1 and the 208-byte reply when finished
int kvSysMemGetIopStatusCheck(u32* out);   // 1 and reply words 1-8 (when out is given)

// Reads a flag, retrying and polling with 600-tick sleeps; its value, whatever it is.
int kvSysMemGetFlagBlock(int flag);

// Module calls, waiting: 0 success, -3 the call failed or the server refused the module.
// Paths are cut to 63 characters, arguments to 127. A transfer is made when either
// transfer word is non-zero.
int kvSysMemLoadModuleErxBase(const char* path, const char* args, int push, u32 area, int irx,
                              u32 transfer1, u32 transfer2);
int kvSysMemLoadModuleErx(const char* path, const char* args);
int kvSysMemPushModuleIrx(const char* path, const char* args, u32 areaSize);
int kvSysMemTransferLoadModuleErx(const char* path, const char* args, u32 t1, u32 t2);
int kvSysMemTransferPushModuleErx(const char* path, const char* args, u32 areaSize, u32 t1,
                                  u32 t2);
int kvSysMemPopModuleErx();
int kvSysMemPopModuleIrx();
// ERX images are loaded, never pushed: prints the refusal and stops the program.
[[noreturn]] void kvSysMemPushModuleErx(const char* path, const char* args, u32 areaSize);

// The library's one entry to sceSifCallRpc; a missing end function becomes kvMemNopFunction.
int kvSceSifCallRpc(sceSifClientData* client, u32 number, u32 mode, void* send, int sendSize,
                    void* receive, int receiveSize, sceSifEndFunc endFunction,
                    void* endArgument);
void kvMemNopFunction(void*);
[[noreturn]] void kvMemStopEeProgram();

// ---------------------------------------------------------------------------------------
// Timers and calendar

struct kvTm {
  s32 sec, min, hour;
  s32 mday;  // 1-31
  s32 mon;   // 0-11
  s32 year;  // full year
  s32 wday;  // 0 Sunday
  s32 yday;  // 0-365
  s32 isdst;
};

constexpr s32 kvJapanOffsetSeconds = 32400;

int kvInitTimer();
int kvInitTimer2(int videoMode);  // 0 NTSC, else PAL
void kvUninitTimer();
// Forgets an earlier boot's timer (its alarm lived in that boot's kernel) without releasing it.
void kvTimerForget();
int __kvTimerAvailable();
int kvTimerGetVideoMode();
u32 kvGetTickCount();  // milliseconds since start, never decreasing
int kvGetCalendarTime(s32* seconds);  // KvTimerAdjusted
int kvSetCalendarTime(s32 seconds);   // 1
int kvAdjustTimer2(s32 seconds);
int kvGetLocalTime(kvTm* tm);
int kvGetUniversalTime(kvTm* tm);
void kvGmTime(kvTm* tm, u32 seconds);
u32 kvGmTime_r(const kvTm* tm);  // 0 when out of range (1970-2099)
void kvLocalTime(kvTm* tm, u32 seconds);
u32 kvLocalTime_r(const kvTm* tm);
int kvCTime(char* buffer, u32 seconds);  // 24 characters and a zero; 0 for no buffer
int kvGetOffsetFromUniversalTime(const kvTm* tm);  // minutes local time is ahead
int kvGetDateNotation();
int kvGetTimeNotation();
int kvSetDateNotation(int);
int kvSetTimeNotation(int);

int GetBcd(u8 b);
int BCDtoDEC(u8 b);
u8 DECtoBCD(int n);
void SetNumberStr(char* buffer, int n);

// ---------------------------------------------------------------------------------------
// USB keyboard (server 0x1F10)

struct kvKeyCodeTable {
  u8 VKTable[256];      // virtual key of each usage
  u8 AsciiTable[1024];  // per usage: unshifted, shifted, left Alt, right Alt
  u8 Extension[512];    // per usage: kana unshifted, shifted; or 4 dead-key tables of 128
  u8 StrokeTable[4];    // the dead keys' characters
  u8 NumPad[16];        // replaces keypad virtual keys 96-111 (Num Lock off or Shift)
};
static_assert(sizeof(kvKeyCodeTable) == 1812);

extern const kvKeyCodeTable kvKeyTable_jp106;

constexpr u32 kvKbdServer = 0x1F10;
constexpr int kvKbdRecordSize = 64;

// Offsets in the 64-byte keyboard state record kvKbdInfo.
enum : int {
  KVKBD_USAGE = 0,
  KVKBD_VK = 16,
  KVKBD_NEW_USAGE = 32,
  KVKBD_NEW_VK = 33,
  KVKBD_NEW_CHAR = 34,
  KVKBD_NEW_KANA = 35,
  KVKBD_LAST_UPDATED = 36,
  KVKBD_TYPE = 40,
  KVKBD_COUNT = 41,
  KVKBD_LIGHTS = 42,
  KVKBD_ALT_DIGITS = 43,
  KVKBD_ALT_STATE = 44,
  KVKBD_ALT_CODE = 46,
  KVKBD_ALT_BUF = 48,
  KVKBD_DEAD = 56,
  KVKBD_EVENT = 60,
  KVKBD_REPEAT_DELAY = 62,
  KVKBD_REPEAT_COUNT = 63,
};

using kvKbdNoticeFunc = void (*)(int, int);

void kvKbdInitAPI();
void kvKbdUninitAPI();
int kvKbdOpen(const kvKeyCodeTable* table);  // 0-1, or -1
void kvKbdClose(int number);
int kvKbdControl(int number, int command, int value);
void kvKbdFlush(int number);
void kvKbdLedControl(int number, int lights);
void kvKbdSetNoticeFunc(kvKbdNoticeFunc function);
int kvKbdUpdate(int number);
int kvKbdGetKeyCodeLastUpdated(int number);
int kvKbdGetAsciiCodeLastUpdated(int number);
int kvKbdGetKanaCodeLastUpdated(int number);
int kvKbdGetAltInputCode(int number);
int kvKbdGetSubKeyStatus(int number);
int kvKbdTestShiftKeyDown(int number);
int kvKbdTestCtrlKeyDown(int number);
int kvKbdTestAltKeyDown(int number);
int kvKbdTestLeftAltKeyDown(int number);
int kvKbdTestRightAltKeyDown(int number);
int kvKbdTestNumLocked(int number);
int kvKbdTestCapsLocked(int number);
int kvKbdTestScrollLocked(int number);
u32 kvKbdGetTenKeyInfo(int number);
u32 kvKbdGetExtraKeyInfo(int number);
int kvKbdTestCommonKeyDown(int number, int virtualKey);
// The keyboard's 64-byte state record (for diagnostics and tests); nullptr for a bad number.
const u8* kvKbdInfoRecord(int number);
// Unscrambles a stored platform key table in place.
void __kvKbdDecodeKeyCode(kvKeyCodeTable* table);

// ---------------------------------------------------------------------------------------
// USB mouse (server 0x1F00)

constexpr u32 kvMouseServer = 0x1F00;

struct kvMouseUser {
  s16 xMin, xMax, yMin, yMax, wheelMin, wheelMax;
};

struct kvMouseInfo {
  s32 click;
  s16 x, y;
  u16 button;
  s16 wheel;
  s16 dx, dy;
  s32 event;
};

using kvMouseNoticeFunc = void (*)(int);

void kvMouseInitAPI();
void kvMouseUninitAPI();
int kvMouseOpen(int xMin, int xMax, int yMin, int yMax, int wheelMin, int wheelMax);
const kvMouseUser* kvMouseSetPosMinMax(int number, int xMin, int xMax, int yMin, int yMax,
                                       int wheelMin, int wheelMax);
void kvMouseClose(int number);
int kvMouseUpdate(int number);
void kvMouseSetNoticeFunc(kvMouseNoticeFunc function);
int kvMouseGetPosX(int number);
int kvMouseGetPosY(int number);
int kvMouseSetPosX(int number, int x);
int kvMouseSetPosY(int number, int y);
int kvMouseGetDiffX(int number);
int kvMouseGetDiffY(int number);
int kvMouseGetWheelStatus(int number);
int kvMouseSetWheelStatus(int number, int wheel);
int kvMouseGetButton(int number);
int kvMouseGetClickCount(int number);
int kvMouseSetClickCount(int number, int count);
