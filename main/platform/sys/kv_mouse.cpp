// USB mouse client: once a frame kvMouseUpdate takes the reply of the previous request to
// server 0x1F00 and adds its movement to a position and wheel count clamped to the ranges
// given at open, then sends the next request.
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_services.h"

namespace {

// Tracks the position, wheel, buttons and clicks of up to two mice in kvMouseInfoRec.
// kvMouseInitAPI has to succeed before kvMouseOpen can claim a slot; after that kvMouseUpdate
// folds one reply into the slot's record per call and asks for the next. The getters read that
// record and the setters overwrite it, both doing nothing but return 0 on a slot that is not open.
// One client serves both slots, so their updates share its busy state.
constexpr int kMice = 2;

sceSifClientData kvMouseClient{};
kvLockObject_t kvMouseLock{};
int kvMouseInitDone = 0;
int kvMouseOpenState[kMice] = {};
kvMouseUser __kvMouseUser[kMice] = {};
kvMouseInfo kvMouseInfoRec[kMice] = {};
kvMouseNoticeFunc kvMouseNotice = nullptr;
u32 kvMouseRpcSnd = 0;
u32 kvMouseRpcRcv = 0;

bool open(int n) { return n >= 0 && n < kMice && kvMouseOpenState[n]; }
u8* snd(int n) { return ee::ptr<u8>(kvMouseRpcSnd + 64u * static_cast<u32>(n), 64); }
u8* rcv(int n) { return ee::ptr<u8>(kvMouseRpcRcv + 64u * static_cast<u32>(n), 64); }

// The sum as a 32-bit signed value, then limited below and above.
s16 IncrementWithClamp(s16 value, s32 add, s16 lo, s16 hi) {
  // The addition is done unsigned so that it wraps instead of overflowing. With a value of 630, a
  // movement of 20 and an upper limit of 639, the sum 650 becomes 639. If the limits are crossed
  // the upper one wins, being applied last.
  s32 sum = static_cast<s32>(static_cast<u32>(value) + static_cast<u32>(add));
  if (sum < lo) sum = lo;
  if (sum > hi) sum = hi;
  return static_cast<s16>(sum);
}

struct Held {
  Held() { kvLockObject(&kvMouseLock); }
  ~Held() { kvUnLockObject(&kvMouseLock); }
};

}  // namespace

void kvMouseInitAPI() {
  if (kvMouseInitDone) return;
  while (kvSysMemGetFlagBlock(19) == 0) kvDelayThread(600);
  kvMouseClient = sceSifClientData{};
  int r = sceSifBindRpc(&kvMouseClient, kvMouseServer, 0);
  // A bind may succeed while the server is still missing, so it is repeated until the server
  // appears or the bind itself fails. After a failure kvMouseInitDone stays 0 and kvMouseOpen
  // returns -1.
  while (r >= 0 && kvMouseClient.server == nullptr) {
    kvDelayThread(600);
    r = sceSifBindRpc(&kvMouseClient, kvMouseServer, 0);
  }
  if (r < 0) {
    scePrintf("sceSifBindRpc() failed rpcid = %d\n", static_cast<int>(kvMouseServer));
    return;
  }
  // snd and rcv compute their buffers from these bases, so they are set before a slot can be
  // opened.
  kvMouseRpcSnd = kvMouseRpcSndAddr;
  kvMouseRpcRcv = kvMouseRpcRcvAddr;
  kvInitLockObject(&kvMouseLock);
  for (int n = 0; n < kMice; ++n) kvMouseOpenState[n] = 0;
  kvMouseInitDone = 1;
}

void kvMouseUninitAPI() {
  if (!kvMouseInitDone) return;
  kvUnInitLockObject(&kvMouseLock);
  for (int n = 0; n < kMice; ++n) kvMouseOpenState[n] = 0;
  kvMouseInitDone = 0;
}

// Limits are narrowed to 16 bits. The current position is not moved; it meets the new limits when
// the next reply with data is added. The returned pointer refers to the live limits, not to a
// copy.
const kvMouseUser* kvMouseSetPosMinMax(int n, int xMin, int xMax, int yMin, int yMax,
                                       int wheelMin, int wheelMax) {
  if (n < 0 || n >= kMice) return nullptr;
  kvMouseUser& u = __kvMouseUser[n];
  u.xMin = static_cast<s16>(xMin);
  u.xMax = static_cast<s16>(xMax);
  u.yMin = static_cast<s16>(yMin);
  u.yMax = static_cast<s16>(yMax);
  u.wheelMin = static_cast<s16>(wheelMin);
  u.wheelMax = static_cast<s16>(wheelMax);
  return &u;
}

int kvMouseOpen(int xMin, int xMax, int yMin, int yMax, int wheelMin, int wheelMax) {
  if (!kvMouseInitDone) return -1;
  Held h;
  for (int n = 0; n < kMice; ++n) {
    if (kvMouseOpenState[n]) continue;
    kvMouseOpenState[n] = 1;
    // Position, wheel and click count start at 0 whatever the limits are.
    kvMouseInfoRec[n] = kvMouseInfo{};
    std::memset(snd(n), 0, 64);
    std::memset(rcv(n), 0, 64);
    kvMouseSetPosMinMax(n, xMin, xMax, yMin, yMax, wheelMin, wheelMax);
    return n;
  }
  return -1;
}

void kvMouseClose(int n) {
  if (n >= 0 && n < kMice) kvMouseOpenState[n] = 0;
}

void kvMouseSetNoticeFunc(kvMouseNoticeFunc function) { kvMouseNotice = function; }

int kvMouseUpdate(int n) {
  if (!kvMouseInitDone || !open(n)) return 0;
  Held h;
  // While a request is in flight the record stays unchanged, differences included, and the result
  // is 1.
  if (sceSifCheckStatRpc(&kvMouseClient)) return 1;
  kvMouseInfo& m = kvMouseInfoRec[n];
  const kvMouseUser& u = __kvMouseUser[n];
  const u8* r = rcv(n);
  const s32 changed = le::loadS32(r + 20);
  // Nonzero at offset 12 marks a reply with data. Without it only the differences are cleared;
  // position, wheel and buttons keep their last values.
  if (le::loadS32(r + 12) != 0) {
    if (changed && kvMouseNotice) kvMouseNotice(0);
    m.dx = le::loadS16(r + 4);
    m.dy = le::loadS16(r + 6);
    m.x = IncrementWithClamp(m.x, m.dx, u.xMin, u.xMax);
    m.y = IncrementWithClamp(m.y, m.dy, u.yMin, u.yMax);
    m.wheel = IncrementWithClamp(m.wheel, le::loadS16(r + 10), u.wheelMin, u.wheelMax);
    // Clicks add up until kvMouseSetClickCount changes the total, whereas the button state below
    // is simply replaced.
    m.click += le::loadS32(r + 0);
    m.button = le::load16(r + 8);
  } else {
    m.dx = 0;
    m.dy = 0;
  }
  m.event = changed;
  // The reply has been taken: a busy or failed request must not hand it out twice.
  std::memset(rcv(n), 0, 64);
  // The slot number is the function number, and the reply is consumed by a later update of the
  // same slot.
  kvSceSifCallRpc(&kvMouseClient, static_cast<u32>(n), SIF_RPCM_NOWAIT, snd(n), 64, rcv(n), 64,
                  nullptr, nullptr);
  return changed ? 1 : 0;
}

int kvMouseGetPosX(int n) { return open(n) ? kvMouseInfoRec[n].x : 0; }
int kvMouseGetPosY(int n) { return open(n) ? kvMouseInfoRec[n].y : 0; }
int kvMouseSetPosX(int n, int x) {
  if (!open(n)) return 0;
  // Stored without applying the limits; the next reply with data clamps the result.
  kvMouseInfoRec[n].x = static_cast<s16>(x);
  return 1;
}
int kvMouseSetPosY(int n, int y) {
  if (!open(n)) return 0;
  kvMouseInfoRec[n].y = static_cast<s16>(y);
  return 1;
}
int kvMouseGetDiffX(int n) { return open(n) ? kvMouseInfoRec[n].dx : 0; }
int kvMouseGetDiffY(int n) { return open(n) ? kvMouseInfoRec[n].dy : 0; }
int kvMouseGetWheelStatus(int n) { return open(n) ? kvMouseInfoRec[n].wheel : 0; }
int kvMouseSetWheelStatus(int n, int wheel) {
  if (!open(n)) return 0;
  kvMouseInfoRec[n].wheel = static_cast<s16>(wheel);
  return 1;
}
int kvMouseGetButton(int n) { return open(n) ? kvMouseInfoRec[n].button : 0; }
int kvMouseGetClickCount(int n) { return open(n) ? kvMouseInfoRec[n].click : 0; }
int kvMouseSetClickCount(int n, int count) {
  if (!open(n)) return 0;
  kvMouseInfoRec[n].click = count;
  return 1;
}
