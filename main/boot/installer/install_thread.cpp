// The install thread: steps the engine through the installation in its fixed order and
// publishes status, error and progress to the main thread, which can pause it at a chunk
// boundary and cancel it between steps.
#include "main/boot/installer/installer.h"
#include "main/core/core.h"

namespace {

// The stack is static and there is just one, so two install threads must never run at the same
// time.
alignas(16) u8 installThreadStack[0x2000];

// One guarded access of the shared values.
struct Held {
  // Waits in the constructor and signals in the destructor, so each return path releases the
  // semaphore. The semaphore counts to one and does not know its holder: a method that holds it
  // must not call another that takes it, or the thread waits for itself.
  NuSemaphore& s;
  explicit Held(NuSemaphore& sema) : s(sema) { s.wait(0); }
  ~Held() { s.signal(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
};

}  // namespace

// ---- NuInstallThreadSync ------------------------------------------------------------------

const QeRuntimeClass NuInstallThreadSync::classNuInstallThreadSync = {
    "NuInstallThreadSync", sizeof(NuInstallThreadSync), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuInstallThreadSync::GetRuntimeClass() const { return &classNuInstallThreadSync; }

NuInstallThreadSync::NuInstallThreadSync(NuInstaller* installer) : m_installer(installer) {}

NU_INSTALLSTATUS NuInstallThreadSync::getStatus() {
  Held h(m_sema);
  return m_status;
}

NU_INSTMSG NuInstallThreadSync::getError() {
  Held h(m_sema);
  return m_error;
}

// The scale runs to 1000. INSTALLINGINIT2 is listed with the two copying states so that the figure
// does not fall back to 0 between the first archive and the second.
int NuInstallThreadSync::getPercentDone() {
  Held h(m_sema);
  switch (m_status) {
    case QE_INSTALLSTATUS_INSTALLING:
    case QE_INSTALLSTATUS_INSTALLINGINIT2:
    case QE_INSTALLSTATUS_INSTALLING2: return m_percent;
    case QE_INSTALLSTATUS_FINISHING:
    case QE_INSTALLSTATUS_DONE: return 1000;
    default: return 0;
  }
}

void NuInstallThreadSync::setStatus(NU_INSTALLSTATUS status) {
  Held h(m_sema);
  m_status = status;
}

void NuInstallThreadSync::setError(NU_INSTMSG error) {
  Held h(m_sema);
  m_error = error;
}

void NuInstallThreadSync::updatePercentDone(int percent) {
  Held h(m_sema);
  m_percent = percent;
}

// Only raises a flag, which nothing here lowers again; installLoop sees it before its next step.
int NuInstallThreadSync::setCancel() {
  Held h(m_sema);
  m_cancel = 1;
  return 1;
}

u8 NuInstallThreadSync::checkCancel() {
  Held h(m_sema);
  return m_cancel;
}

// Takes the pause semaphore and keeps it, so the install thread stops at its next waitForPause.
// Each pause needs one resume: a second pause in a row would block its own caller.
void NuInstallThreadSync::pauseInstallThread() { m_pauseSema.wait(0); }
void NuInstallThreadSync::resumeInstallThread() { m_pauseSema.signal(); }

// Passes straight through when nobody has paused. The count is given back at once, so the next
// pause can take it.
void NuInstallThreadSync::waitForPause() {
  m_pauseSema.wait(0);
  m_pauseSema.signal();
}

// ---- NuInstallThread ----------------------------------------------------------------------

const QeRuntimeClass NuInstallThread::classNuInstallThread = {"NuInstallThread", sizeof(NuInstallThread),
                                                              &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuInstallThread::GetRuntimeClass() const { return &classNuInstallThread; }

NuInstallThread::NuInstallThread(NuInstaller* installer) : m_installer(installer) {
  // The sync object comes first because it is the thread's argument.
  m_threadSync = new NuInstallThreadSync(installer);
  if (m_threadSync) m_installThread = new NuThread(installLoop, m_threadSync);
}

NuInstallThread::~NuInstallThread() {
  // The thread goes before the sync object it works on. The installer is not deleted here; it
  // belongs to the caller.
  delete m_installThread;
  delete m_threadSync;
  m_installThread = nullptr;
  m_threadSync = nullptr;
}

// Gives -1 when there is no thread or it was started before. m_started is set only after run
// succeeds, so a failed start can be tried again, while a successful one cannot be repeated.
int NuInstallThread::startInstall() {
  if (!m_installThread || m_started) return -1;
  if (m_installThread->run(installThreadStack, sizeof installThreadStack, 1) < 0) return -1;
  m_started = true;
  return 1;
}

void NuInstallThread::cancelInstall() {
  if (m_threadSync) m_threadSync->setCancel();
}
NU_INSTALLSTATUS NuInstallThread::installStatus() {
  // Without a sync object the state reads as an error, so a caller polling for the end does not
  // wait forever.
  return m_threadSync ? m_threadSync->getStatus() : QE_INSTALLSTATUS_ERROR;
}
NU_INSTMSG NuInstallThread::installError() { return m_threadSync ? m_threadSync->getError() : NU_INSTMSG_END; }
int NuInstallThread::percentDone() { return m_threadSync ? m_threadSync->getPercentDone() : 0; }
void NuInstallThread::pauseInstallThread() {
  if (m_threadSync) m_threadSync->pauseInstallThread();
}
void NuInstallThread::resumeInstallThread() {
  if (m_threadSync) m_threadSync->resumeInstallThread();
}

void NuInstallThread::CdReadyCallback(void* arg) { static_cast<NuInstallThreadSync*>(arg)->waitForPause(); }

// Performs one step and moves status on only when that step has succeeded. Any other result leaves
// status alone, so after NU_INSTMSG_RETRY the next call repeats the same step.
NU_INSTMSG NuInstallThread::handleInstallEvent(NuInstaller* installer, NU_INSTALLSTATUS& status) {
  NU_INSTMSG r;
  switch (status) {
    case QE_INSTALLSTATUS_CHECKING:
      status = QE_INSTALLSTATUS_INITIALIZING;
      return NU_INSTMSG_WORKING;
    case QE_INSTALLSTATUS_INITIALIZING:
      r = installer->init();
      if (r != NU_INSTMSG_NONE) return r;
      status = QE_INSTALLSTATUS_MISC;
      return NU_INSTMSG_WORKING;
    case QE_INSTALLSTATUS_MISC:
    case QE_INSTALLSTATUS_MISC2:
      // The first pass works with version number 0, the second with 1; it is set again at each
      // call, before the engine uses it.
      installer->m_currentVerNum = status == QE_INSTALLSTATUS_MISC ? 0 : 1;
      r = installer->miscFiles();
      // NONE means that this call succeeded but more remains, so the state stays; only MISCDONE
      // leads on to the second pass or to the archives.
      if (r == NU_INSTMSG_NONE) return NU_INSTMSG_WORKING;
      if (r != NU_INSTMSG_MISCDONE) return r;
      status = status == QE_INSTALLSTATUS_MISC ? QE_INSTALLSTATUS_MISC2 : QE_INSTALLSTATUS_INSTALLINGINIT;
      return NU_INSTMSG_WORKING;
    case QE_INSTALLSTATUS_INSTALLINGINIT:
    case QE_INSTALLSTATUS_INSTALLINGINIT2:
      installer->m_currentVerNum = status == QE_INSTALLSTATUS_INSTALLINGINIT ? 0 : 1;
      r = installer->procInit();
      if (r != NU_INSTMSG_NONE) return r;
      status = status == QE_INSTALLSTATUS_INSTALLINGINIT ? QE_INSTALLSTATUS_INSTALLING : QE_INSTALLSTATUS_INSTALLING2;
      return NU_INSTMSG_WORKING;
    case QE_INSTALLSTATUS_INSTALLING:
    case QE_INSTALLSTATUS_INSTALLING2:
      r = installer->proc();
      // The end of the first archive is turned into WORKING below; passing DONE through would end
      // the loop before the second archive.
      if (r != NU_INSTMSG_DONE) return r;
      status = status == QE_INSTALLSTATUS_INSTALLING ? QE_INSTALLSTATUS_INSTALLINGINIT2 : QE_INSTALLSTATUS_FINISHING;
      return NU_INSTMSG_WORKING;
    case QE_INSTALLSTATUS_FINISHING:
      r = installer->lastFile();
      if (r != NU_INSTMSG_NONE) return r;
      status = QE_INSTALLSTATUS_DONE;
      return NU_INSTMSG_DONE;
    default: return NU_INSTMSG_DONE;
  }
}

void* NuInstallThread::installLoop(void* arg) {
  auto* sync = static_cast<NuInstallThreadSync*>(arg);
  NuInstaller* installer = sync->m_installer;
  // Must be set before the first step, so that a pause can already take hold during it.
  installer->setCdReadyCallback(CdReadyCallback, sync);
  NU_INSTALLSTATUS status = QE_INSTALLSTATUS_CHECKING;
  NU_INSTMSG msg = NU_INSTMSG_WORKING;
  sync->setError(NU_INSTMSG_NONE);
  sync->updatePercentDone(0);
  do {
    // Looked at only between steps: a step under way finishes first.
    if (sync->checkCancel()) {
      status = QE_INSTALLSTATUS_CANCELLED;
      msg = NU_INSTMSG_CANCELLED;
    } else {
      msg = handleInstallEvent(installer, status);
      // Status and percentage stay as last published, and the loop runs the same step again.
      if (msg == NU_INSTMSG_RETRY) {
        sync->setError(NU_INSTMSG_RETRY);
      } else if (msg == NU_INSTMSG_WORKING) {
        sync->updatePercentDone(installer->readPercentage());
        sync->setError(NU_INSTMSG_NONE);
        sync->setStatus(status);
      }
    }
  } while (msg == NU_INSTMSG_WORKING || msg == NU_INSTMSG_RETRY);
  // The end state is published once the engine is done with the partition, so the main
  // thread never ends the engine, or powers off, while it still works.
  if (msg == NU_INSTMSG_CANCELLED) {
    installer->uninit();
    installer->cancel();
    sync->setStatus(QE_INSTALLSTATUS_CANCELLED);
  } else if (msg == NU_INSTMSG_DONE) {
    installer->uninit();
    sync->setError(NU_INSTMSG_NONE);
    sync->setStatus(QE_INSTALLSTATUS_DONE);
  } else {
    installer->uninit();
    installer->cancel();
    // The code is set before the state, so a main thread that sees ERROR already finds the reason.
    sync->setError(msg);
    sync->setStatus(QE_INSTALLSTATUS_ERROR);
  }
  NuThread::exitSelf();
}
