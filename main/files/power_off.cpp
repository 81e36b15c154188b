// The power-off watch: a thread that waits for the power button, gives the application
// about 200 ms to declare it has finished, and otherwise switches the console off; and the
// application's glue around it.
#include "console/cdvd/cdvd.h"
#include "main/core/hooks.h"
#include "main/files/files.h"

namespace {

constexpr int kWatchStackSize = 2048;
constexpr int kWatchPriority = 1;
constexpr int kGraceStepMs = 100;

alignas(16) u8 s_watchStack[kWatchStackSize];

// The CD library's callback reaches the watch only through this slot. Cancelling disarms
// it (with interrupts masked) and leaves the callback installed, so a press while the
// watch is gone signals nothing and the console keeps running.
struct SwitchSlot {
  int sema = -1;
  bool armed = false;
};
SwitchSlot s_switch;

void arm(int sema) {
  DIntr();
  s_switch.sema = sema;
  s_switch.armed = true;
  EIntr();
}

void disarm() {
  DIntr();
  s_switch.armed = false;
  s_switch.sema = -1;
  EIntr();
}

}  // namespace

// ---- NuPowerThreadSync ---------------------------------------------------------------------

const QeRuntimeClass NuPowerThreadSync::classNuPowerThreadSync = {
    "NuPowerThreadSync", sizeof(NuPowerThreadSync), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuPowerThreadSync::GetRuntimeClass() const {
  return &classNuPowerThreadSync;
}

NuPowerThreadSync::NuPowerThreadSync() : m_powerSemaphore(new NuSemaphore(1, 1)) {
  SemaParam p;
  p.max_count = 1;
  p.init_count = 0;
  m_powerSwitch = VmCreateSema(&p);
}

NuPowerThreadSync::~NuPowerThreadSync() {
  delete m_powerSemaphore;
  m_powerSemaphore = nullptr;
  if (m_powerSwitch >= 0) VmDeleteSema(m_powerSwitch);
  m_powerSwitch = -1;
}

VM_POWERTHREAD NuPowerThreadSync::getThreadStatus() {
  if (!m_powerSemaphore) return VM_POWERTHREAD_NONE;
  m_powerSemaphore->wait();
  VM_POWERTHREAD s = m_threadStatus;
  m_powerSemaphore->signal();
  return s;
}

void NuPowerThreadSync::setThreadStatus(VM_POWERTHREAD status) {
  if (!m_powerSemaphore) return;
  m_powerSemaphore->wait();
  m_threadStatus = status;
  m_powerSemaphore->signal();
}

VM_POWERAPPLICATION NuPowerThreadSync::getApplicationStatus() {
  if (!m_powerSemaphore) return VM_POWERAPPLICATION_NONE;
  m_powerSemaphore->wait();
  VM_POWERAPPLICATION s = m_applicationStatus;
  m_powerSemaphore->signal();
  return s;
}

void NuPowerThreadSync::setApplicationStatus(VM_POWERAPPLICATION status) {
  if (!m_powerSemaphore) return;
  m_powerSemaphore->wait();
  m_applicationStatus = status;
  m_powerSemaphore->signal();
}

// ---- VmPowerOffThread ----------------------------------------------------------------------

const QeRuntimeClass VmPowerOffThread::classVmPowerOffThread = {
    "VmPowerOffThread", sizeof(VmPowerOffThread), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* VmPowerOffThread::GetRuntimeClass() const {
  return &classVmPowerOffThread;
}

VmPowerOffThread::~VmPowerOffThread() {
  if (m_powerOffThread || m_powerThreadSync) cancelPowerOffThread();
}

int VmPowerOffThread::startPowerOffThread() {
  // A watch still answering a press (its cancel was refused) keeps going.
  if (m_powerOffThread && !m_powerOffThread->hasError()) return 1;
  delete m_powerOffThread;
  m_powerOffThread = nullptr;
  delete m_powerThreadSync;
  m_powerThreadSync = new NuPowerThreadSync;
  m_powerOffThread =
      m_powerThreadSync ? new NuThread(&PowerThreadFunction, m_powerThreadSync) : nullptr;
  m_isPowerOff = false;
  if (!m_powerThreadSync || !m_powerOffThread) return -1;
  if (m_powerThreadSync->getPowerSwitchID() < 0) return -1;
  if (m_powerOffThread->run(s_watchStack, kWatchStackSize, kWatchPriority) < 0) return -1;
  arm(m_powerThreadSync->getPowerSwitchID());
  CdPowerOffCallback previous = sceCdPOffCallback(&PowerOffHandler, &s_switch);
  if (previous != &PowerOffHandler) m_previousCallback = previous;
  return 1;
}

int VmPowerOffThread::cancelPowerOffThread() {
  if (m_powerOffThread && !m_powerOffThread->hasError()) {
    // Nothing new may reach the watch from here on.
    disarm();
    if (m_powerThreadSync && m_powerThreadSync->getThreadStatus() != VM_POWERTHREAD_NONE) {
      // The watch is answering a press: it is counting its grace or switching the console
      // off. Only a watch that has ended (the application answered) may go.
      ThreadParam st;
      if (ReferThreadStatus(m_powerOffThread->getID(), &st) < 0 ||
          st.status != THS_DORMANT) {
        return -1;
      }
    } else if (!m_isPowerOff) {
      if (TerminateThread(m_powerOffThread->getID()) < 0) {
        if (m_powerThreadSync) arm(m_powerThreadSync->getPowerSwitchID());
        return -1;
      }
    }
  }
  // The CD library keeps its callback: ours, now disarmed, or one installed after ours with
  // its own argument. Handing back the one before ours would let a press switch the console
  // off at once.
  disarm();
  m_isPowerOff = true;
  delete m_powerOffThread;
  m_powerOffThread = nullptr;
  delete m_powerThreadSync;
  m_powerThreadSync = nullptr;
  return 1;
}

bool VmPowerOffThread::isPowerOff() {
  if (!m_powerThreadSync || m_powerThreadSync->getThreadStatus() == VM_POWERTHREAD_NONE)
    return false;
  m_isPowerOff = true;
  return true;
}

void VmPowerOffThread::powerOffDealt() {
  if (m_powerThreadSync && m_powerThreadSync->getThreadStatus() == VM_POWERTHREAD_REQUEST)
    m_powerThreadSync->setApplicationStatus(VM_POWERAPPLICATION_DONE);
}

void VmPowerOffThread::PowerOffHandler(void* arg) {
  auto* slot = static_cast<SwitchSlot*>(arg);
  if (slot && slot->armed && slot->sema >= 0) iSignalSema(slot->sema);
}

void* VmPowerOffThread::PowerThreadFunction(void* arg) {
  auto* sync = static_cast<NuPowerThreadSync*>(arg);
  WaitSema(sync->getPowerSwitchID());
  sync->setThreadStatus(VM_POWERTHREAD_REQUEST);
  for (int counted = 0;
       sync->getApplicationStatus() == VM_POWERAPPLICATION_NONE && counted <= kGraceStepMs;
       counted += kGraceStepMs) {
    Sleep(kGraceStepMs);
  }
  if (sync->getApplicationStatus() == VM_POWERAPPLICATION_DONE) NuThread::exitSelf();
  int status = 0;
  while (sceCdPowerOff(&status) == 0 || status != 0) {
  }
  for (;;) Sleep(kGraceStepMs);  // until the power goes
}

// ---- The application's glue ---------------------------------------------------------------

VmPowerOffThread* g_vmPowerOff = nullptr;
char g_force_exit = 0;

namespace {
VmPowerOffHooks g_powerHooks;

const char* powerHooksGap() {
  // A slot still at its default (file_manager.h) was never installed.
  const VmPowerOffHooks start;
  return QeFirstEmptySlot({{"err_print", g_powerHooks.err_print != start.err_print}});
}
[[maybe_unused]] const bool g_powerHooksListed = QeRegisterHookTable("VmPowerOffHooks", powerHooksGap);

// The glue's failures go to the network side's error print, under the source name of the
// start-up module.
constexpr const char* kGlueSource = "numain";
}  // namespace

void vm_power_default::errPrint(const char*, int, const char* text) { QeMessage("%s", text); }
void VmPowerOffSetHooks(const VmPowerOffHooks& hooks) { g_powerHooks = hooks; }
const VmPowerOffHooks& VmPowerOffGetHooks() { return g_powerHooks; }

void VmPowerThreadInit() {
  g_vmPowerOff = new VmPowerOffThread;
  if (!g_vmPowerOff || g_vmPowerOff->startPowerOffThread() < 0) {
    g_powerHooks.err_print(kGlueSource, __LINE__,
                           "********* Power Off Thread was not started ***********\n");
    delete g_vmPowerOff;
    g_vmPowerOff = nullptr;
  }
  g_force_exit = 0;
}

void VmPowerThreadPause() {
  if (g_vmPowerOff && g_vmPowerOff->cancelPowerOffThread() < 0)
    g_powerHooks.err_print(kGlueSource, __LINE__,
                           "********* Could not cancel Power Off Thread ************\n");
}

void VmPowerThreadResume() {
  if (g_vmPowerOff && g_vmPowerOff->startPowerOffThread() < 0) {
    g_powerHooks.err_print(kGlueSource, __LINE__,
                           "********* Power Off Thread was not resumed ***********\n");
    delete g_vmPowerOff;
    g_vmPowerOff = nullptr;
  }
}

void VmPowerThreadEnd() {
  if (!g_vmPowerOff) return;
  if (g_vmPowerOff->cancelPowerOffThread() < 0) {
    // The watch is switching the console off: leave its objects to it.
    QeMessage("********* Could not cancel Power Off Thread ************\n");
    g_vmPowerOff = nullptr;
    return;
  }
  delete g_vmPowerOff;
  g_vmPowerOff = nullptr;
}

int VmCheckPowerOff() {
  if (g_force_exit) return 2;
  return g_vmPowerOff && g_vmPowerOff->isPowerOff() ? 1 : 0;
}

void VmForcePowerOff() { g_force_exit = 1; }

void VmPowerOffHandled() {
  if (g_vmPowerOff) g_vmPowerOff->powerOffDealt();
}
