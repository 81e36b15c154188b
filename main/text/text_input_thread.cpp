// The text-input thread: the key-command ring the platform driver fills and the thread that runs
// the commands against the input method, started on entering the world and ended on leaving it.
#include "main/text/text_input_thread.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/files/files.h"
#include "main/platform/sys/kv_imm.h"
#include "main/text/msg_zur.h"
#include "main/text/text_input.h"

PushAndType TextInputCache;

namespace {

// The pass that took a full ring's worth of commands.
constexpr char kCacheOverused[] =
    "Cache\x8E\x67\x82\xA2\x82\xB7\x82\xAC\x81\x49\x81\x40\x8F\x43\x90\xB3\x82\xB3\x82\xEA\x82\xC8\x82\xA2"
    "\x82\xCB\x81\x49\x81\x49";
// A thread that never ran gives no exit signal: the end waits for it this long (virtual time),
// in steps.
constexpr int kNeverRanWaitMs = 200;
constexpr int kNeverRanStepMs = 8;

alignas(16) u8 TextInputStack[kTextInputStackBytes];
NuThread* TextInputThread = nullptr;
// The semaphore and the sleeper live in rooms of their own (made at the first start, ended by
// the end), so that a run that never ends the thread leaves nothing on the host's heap.
alignas(NuSemaphore) unsigned char g_semaphoreRoom[sizeof(NuSemaphore)];
alignas(NuSleeper) unsigned char g_sleeperRoom[sizeof(NuSleeper)];
NuSemaphore* TextInputSemaphore = nullptr;
NuSleeper* TextInputSleeper = nullptr;
int StackLastCount = 0;
// The thread has entered its loop: it will signal as it leaves.
bool g_threadRan = false;

void runCommand(const _IMMPUSHTYPEDATA& c) {
  switch (c.mode) {
    case kImmSlotPushed: kvImmKeyPushed(c.push.code, c.push.shift, c.push.alt, c.push.ctrl); break;
    case kImmSlotConvert: {
      const unsigned handle = c.push.himc ? *c.push.himc : 0;
      kvImmNotifyIME(handle, 21, 2, 0);
      kvImmKeyPushed(c.push.code, c.push.shift, c.push.alt, c.push.ctrl);
      kvImmNotifyIME(handle, 23, 0, 32);
      kvImmNotifyIME(handle, 22, 0, 0);
      break;
    }
    case kImmSlotTyped: kvImmKeyTyped(c.type.ascii, c.type.kana); break;
    case kImmSlotNotice: {
      const unsigned handle = c.push.himc ? *c.push.himc : 0;
      const int before = kvImmGetOpenStatus(handle);
      kvImmNotifyKeyInput(0, 0, static_cast<u8>(c.push.code & 0xFF), c.push.shift, c.push.alt, c.push.ctrl);
      const int after = kvImmGetOpenStatus(handle);
      // The main thread may be reading the working string: it clears it at its next call.
      if (before != after && g_nuTextInput) g_nuTextInput->requestClearWorkingString();
      break;
    }
    default: break;
  }
}

void addErrorLine(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddErrorString(text);
}

}  // namespace

void PushAndType::Init() {
  m_start = m_end = 0;
  for (auto& slot : m_cache) slot.mode = kImmSlotFree;
  m_stat = 0;
}

_IMMPUSHTYPEDATA* PushAndType::Search() {
  _IMMPUSHTYPEDATA* slot = &m_cache[m_end];
  if (slot->mode != kImmSlotFree) return nullptr;
  m_end = static_cast<s16>(m_end + 1 >= kSlots ? 0 : m_end + 1);
  return slot;
}

char PushAndType::PushAndInit(u16 code, u8 shift, u8 alt, u8 ctrl, unsigned int* himc) {
  _IMMPUSHTYPEDATA* slot = Search();
  if (!slot) return 0;
  slot->push = _IMMPUSHDATA{code, shift, alt, ctrl, himc};
  slot->mode = kImmSlotConvert;
  return 1;
}

void* TextInputLoop(void* arg) {
  auto* ring = static_cast<PushAndType*>(arg);
  g_threadRan = true;
  while (ring->m_stat != 2) {
    u8 guard[kTextInputGuardBytes];
    std::memcpy(guard, TextInputStack, sizeof guard);
    int taken = 0;
    while (taken < PushAndType::kSlots) {
      _IMMPUSHTYPEDATA& slot = ring->m_cache[ring->m_start];
      if (slot.mode == kImmSlotFree) break;
      ring->m_start = static_cast<s16>(ring->m_start + 1 >= PushAndType::kSlots ? 0 : ring->m_start + 1);
      runCommand(slot);
      slot.mode = kImmSlotFree;
      ++taken;
    }
    int changed = 0;
    for (int i = 0; i < kTextInputGuardBytes; ++i) changed += guard[i] != TextInputStack[i] ? 1 : 0;
    if (changed != StackLastCount) {
      char line[64];
      std::snprintf(line, sizeof line, "Text input stack guard: %d of %d bytes changed.", changed,
                    kTextInputGuardBytes);
      addErrorLine(line);
      StackLastCount = changed;
    }
    if (taken == PushAndType::kSlots) addErrorLine(kCacheOverused);
    if (TextInputSleeper) TextInputSleeper->sleep(kTextInputWakeMs);
  }
  if (TextInputSemaphore) TextInputSemaphore->signal();
  return nullptr;
}

void StartTextInputThread() {
  TextInputCache.Init();
  if (!TextInputSemaphore) TextInputSemaphore = new (g_semaphoreRoom) NuSemaphore(1, 0);
  if (!TextInputSleeper) TextInputSleeper = new (g_sleeperRoom) NuSleeper;
  if (TextInputThread) return;
  g_threadRan = false;
  TextInputThread = new NuThread(TextInputLoop, &TextInputCache);
  if (TextInputThread) TextInputThread->run(TextInputStack, kTextInputStackBytes, kTextInputPriority);
  TextInputCache.m_stat = 1;
  // No signal here: the end waits for the thread's own, given as it leaves its loop, so that
  // the thread is never cut off inside an input-method call.
}

void EndTextInputThread() {
  if (TextInputCache.m_stat != 2) {
    TextInputCache.m_stat = 2;
    if (TextInputSemaphore) {
      if (g_threadRan && TextInputThread && !TextInputThread->hasError()) {
        TextInputSemaphore->wait(0);
      } else {
        for (int waited = 0; waited < kNeverRanWaitMs && PollSema(TextInputSemaphore->id()) < 0;
             waited += kNeverRanStepMs)
          Sleep(kNeverRanStepMs);
      }
    }
  }
  if (TextInputThread) {
    if (!TextInputThread->hasError()) TerminateThread(TextInputThread->getID());
    delete TextInputThread;
    TextInputThread = nullptr;
  }
  if (TextInputSleeper) {
    TextInputSleeper->~NuSleeper();
    TextInputSleeper = nullptr;
  }
  if (TextInputSemaphore) {
    TextInputSemaphore->~NuSemaphore();
    TextInputSemaphore = nullptr;
  }
}

bool TextInputThreadExists() { return TextInputThread != nullptr; }
u8* TextInputStackArea() { return TextInputStack; }

void NuTextInputThreadForget() {
  TextInputThread = nullptr;
  TextInputSemaphore = nullptr;
  TextInputSleeper = nullptr;
  StackLastCount = 0;
  g_threadRan = false;
  TextInputCache.Init();
}
