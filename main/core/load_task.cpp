// Load tasks: the queue, shared reads, throttling, the mailbox from the file worker, the
// idle step that opens finished reads, and the synchronous loads' file access.
#include "main/core/load_task.h"

#include <cstdint>

#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/kernel_config.h"

const QeRuntimeClass QeLoadResourceTask::classQeLoadResourceTask = {
    "QeLoadResourceTask", sizeof(QeLoadResourceTask), &QeElemObject::classQeElemObject};
const QeRuntimeClass* QeLoadResourceTask::GetRuntimeClass() const {
  return &classQeLoadResourceTask;
}

QeLoadResourceTask* QeLoadResourceTask::head = nullptr;
int QeLoadResourceTask::read_count = 0;
int QeLoadResourceTask::read_res_num = 0;
QeLoadResourceTask* QeLoadResourceTask::locked = nullptr;

namespace {

QeLoadFileAccess g_access;
u32 g_next_ticket = 1;

// Results posted by the worker, drained by the main thread. Each read in flight posts at
// most one message per attempt (seven), and at most 17 reads are in flight, so the box
// never fills in practice; a message that does not fit is dropped with its buffer and
// counted (its task then fails when the file manager is done with the read).
struct Mail {
  u32 ticket;
  char* buffer;
  int length;
};
constexpr int kMailboxSize = 256;
Mail g_mail[kMailboxSize];
int g_mail_head = 0;
int g_mail_count = 0;
u32 g_mail_dropped = 0;

// Game threads switch only inside kernel calls and interrupt handlers never post, so the
// box needs only interrupts masked around each operation.
class Masked {
 public:
  Masked() : enabled_(DIntr() != 0) {}
  ~Masked() {
    if (enabled_) EIntr();
  }

 private:
  bool enabled_;
};

bool postMail(const Mail& m) {
  Masked masked;
  if (g_mail_count == kMailboxSize) {
    ++g_mail_dropped;
    return false;
  }
  g_mail[(g_mail_head + g_mail_count) % kMailboxSize] = m;
  ++g_mail_count;
  return true;
}

bool takeMail(Mail* m) {
  Masked masked;
  if (g_mail_count == 0) return false;
  *m = g_mail[g_mail_head];
  g_mail_head = (g_mail_head + 1) % kMailboxSize;
  --g_mail_count;
  return true;
}

u32 newTicket() {
  u32 t = g_next_ticket++;
  if (g_next_ticket == 0) g_next_ticket = 1;
  return t;
}

bool discReady() { return g_access.disc_ready(); }

// The synchronous loads' size and read: bounded retries one field apart while the file
// manager or the disc is not ready, then a failure.
int retryingFileSize(int dvd_pos) {
  for (int i = 0; i < kQeLoadRetries; ++i) {
    if (i > 0) sceGsSyncV(0);
    if (!discReady()) continue;
    int size = g_access.get_file_size(dvd_pos);
    if (size > 0) return size;
  }
  return -1;
}

int retryingReadNow(int dvd_pos, void* buf, int size, int offset) {
  for (int i = 0; i < kQeLoadRetries; ++i) {
    if (i > 0) sceGsSyncV(0);
    if (!discReady()) continue;
    int got = g_access.read_file_now(dvd_pos, buf, size, offset);
    if (got >= 0) return got;
  }
  return -1;
}

}  // namespace

// The worker's mail, drained on the main thread.
struct QeLoadMail {
  static QeLoadResourceTask* byTicket(u32 ticket) {
    for (QeLoadResourceTask* t = QeLoadResourceTask::head; t; t = t->next) {
      if (t->read_ticket == ticket) return t;
    }
    return nullptr;
  }

  static void Drain() {
    Mail m;
    while (takeMail(&m)) {
      QeLoadResourceTask* t = m.ticket ? byTicket(m.ticket) : nullptr;
      if (!t) {  // the task has ended or given its read back: nobody wants this buffer
        QeFreeMem(m.buffer);
        continue;
      }
      if (m.length >= 0 && m.buffer && !t->load_ptr) {
        t->load_ptr = m.buffer;
        t->load_len = static_cast<u32>(m.length);
        t->read_error = 0;
      } else {
        // A failed attempt; the worker may try again, so the task waits until the file
        // manager is seen done with the read.
        QeFreeMem(m.buffer);
        if (!t->load_ptr) {
          t->read_error = 1;
          t->saw_idle = 0;
        }
      }
    }
  }

  // Looks (before draining) which failed reads the file manager has finished with: every
  // message of such a read is then already in the box.
  static void LookAtFailedReads() {
    for (QeLoadResourceTask* t = QeLoadResourceTask::head; t; t = t->next) {
      if (t->read_ticket && t->read_error && !t->load_ptr) {
        bool reading = g_access.is_reading_file_cb(t->dvd_pos);
        t->saw_idle = reading ? 0 : 1;
      }
    }
  }

  static void FailFinishedReads() {
    for (QeLoadResourceTask* t = QeLoadResourceTask::head; t; t = t->next) {
      if (t->read_ticket && t->read_error && t->saw_idle && !t->load_ptr) {
        ErrPrintf("ERROR!:Read Error QeLoadResourceTask\n");
        t->Fail();
      }
    }
  }
};

// ---- File access -----------------------------------------------------------------------

void QeLoadResourceTask::SetFileAccess(const QeLoadFileAccess& access) {
  g_access = access;
  // Without the file manager's size or read the loads by number keep their defaults, which
  // fail at once instead of retrying.
  const QeLoadFileAccess start;
  QeResDataFileAccess files;
  if (access.get_file_size != start.get_file_size) files.get_file_size = retryingFileSize;
  if (access.read_file_now != start.read_file_now) files.read_file_now = retryingReadNow;
  QeResSetDataFileAccess(files);
}

const QeLoadFileAccess& QeLoadResourceTask::FileAccess() { return g_access; }

namespace {
// A slot still at its default (load_task.h) was never installed.
const char* loadFileAccessGap() {
  const QeLoadFileAccess& a = g_access;
  const QeLoadFileAccess start;
  return QeFirstEmptySlot({{"read_file_cb", a.read_file_cb != start.read_file_cb},
                           {"is_reading_file_cb", a.is_reading_file_cb != start.is_reading_file_cb},
                           {"get_file_size", a.get_file_size != start.get_file_size},
                           {"read_file_now", a.read_file_now != start.read_file_now},
                           {"finish_all", a.finish_all != start.finish_all},
                           {"disc_ready", a.disc_ready != start.disc_ready}});
}
[[maybe_unused]] const bool g_loadFileAccessListed = QeRegisterHookTable("QeLoadFileAccess", loadFileAccessGap);
}  // namespace

void QeLoadResourceTask::_CatchReadCallBack(char* ptr, int resultLen, void* userData) {
  u32 ticket = static_cast<u32>(reinterpret_cast<std::uintptr_t>(userData));
  if (!postMail(Mail{ticket, ptr, resultLen})) QeFreeMem(ptr);
}

// ---- Tasks ---------------------------------------------------------------------------------

int QeLoadResourceTask::ReadLimit() {
  if (mem_alert) return 1;
  int limit = read_res_num / 16 + 1;
  return limit > 16 ? 16 : limit;
}

QeLoadResourceTask::QeLoadResourceTask(int _dvd_pos, QeLoadFinishCB _finishCB,
                                       unsigned int _user_data, QeResourceFile* _parent,
                                       char ref_add, char quick_read)
    : dvd_pos(_dvd_pos), parent(_parent), finishCB(_finishCB), user_data(_user_data) {
  ++read_res_num;
  if (static_cast<u32>(_dvd_pos) >= kQeImpossibleDvdPos) {
    ErrPrintf("\x82\xC6\x82\xF1\x82\xC5\x82\xE0\x82\xC8\x82\xA2"
              "DvdPos\x82\xAA\x94\xAD\x8D"
              "s\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD[%d]\n",
              _dvd_pos);
  }

  QeLoadResourceTask* leader = nullptr;
  for (QeLoadResourceTask* t = head; t; t = t->next) {
    if (t->dvd_pos == _dvd_pos && !t->is_shadow && !t->completed && !t->file_deleted && t->file) {
      leader = t;
      break;
    }
  }
  if (leader) {
    is_shadow = 1;
    file = leader->file;
    if (ref_add) file->AddRef(1);
  } else {
    file = QeNewResource<QeResourceFile>(32);
    QeTerminateRes* end = nullptr;
    if (file) {
      file->SetDvdPos(static_cast<u32>(_dvd_pos));
      file->Link();
      end = new QeTerminateRes();
      if (end) {
        file->Add(end);
      } else {
        delete file;
        file = nullptr;
      }
    }
    if (!file) {
      ErrPrintf("QeLoadResourceTask: no memory for the directory of file %d\n", _dvd_pos);
      failed = 1;  // called back with ok 0 by the next idle step
    } else {
      file->AddRef(1);  // the task's own reference
      ReadFile();       // cannot cancel: the requester holds a reference
    }
  }

  if (quick_read || !head) {
    next = head;
    head = this;
  } else {
    GetTail()->next = this;
  }
}

QeLoadResourceTask::~QeLoadResourceTask() {
  --read_res_num;
  if (!is_shadow && !file_deleted && file) file->SubRef(1);
  if (load_ptr) {
    QeFreeMem(load_ptr);
    load_ptr = nullptr;
  }
  TakeReadOffCount();
  if (head == this) {
    head = next;
  } else if (QeLoadResourceTask* prev = GetPrev()) {
    prev->next = next;
  }
  next = nullptr;
  if (locked == this) locked = nullptr;
  SetCaster(nullptr);
  SetTarget(nullptr);
}

QeLoadResourceTask* QeLoadResourceTask::GetPrev() {
  for (QeLoadResourceTask* t = head; t; t = t->next) {
    if (t->next == this) return t;
  }
  return nullptr;
}

QeLoadResourceTask* QeLoadResourceTask::GetTail() {
  QeLoadResourceTask* t = head;
  while (t && t->next) t = t->next;
  return t;
}

int QeLoadResourceTask::OnDeleteCaster() {
  yet_call_on_delete = 1;
  return 0;
}

int QeLoadResourceTask::OnDeleteTarget() {
  yet_call_on_delete = 1;
  return 0;
}

void QeLoadResourceTask::TakeReadOffCount() {
  if (counted) {
    --read_count;
    counted = 0;
  }
  read_ticket = 0;
  read_error = 0;
  saw_idle = 0;
}

void QeLoadResourceTask::Fail() {
  TakeReadOffCount();
  need_load_request = 0;
  failed = 1;
}

bool QeLoadResourceTask::ReadFile() {
  if (read_count > ReadLimit()) {
    need_load_request = 1;
    return false;
  }
  need_load_request = 0;
  ++read_count;
  counted = 1;
  if (file_deleted || !file || file->GetRefCnt() == 1) {
    char number[16];
    QeGetFileName(dvd_pos, number);
    LogPrintf("Read Cancel[%s]\n", number);
    Open();
    delete this;
    return true;
  }
  read_ticket = newTicket();
  int r = g_access.read_file_cb(dvd_pos, reinterpret_cast<void*>(static_cast<std::uintptr_t>(read_ticket)),
                                _CatchReadCallBack);
  if (r < 0) {
    // Refused: the count is given back (two such tasks would otherwise stop all loading)
    // and the requesters hear of the failure in the next idle step.
    ErrPrintf("ERROR!:file ga nee! [%d]", dvd_pos);
    Fail();
  }
  return false;
}

void QeLoadResourceTask::Open() {
  if (!is_shadow) {
    TakeReadOffCount();
    if (load_ptr) {
      char* image = load_ptr;
      load_ptr = nullptr;
      if (!file_deleted && !failed && file) {
        locked = this;
        if (!OpenResource(image, load_len, dvd_pos, parent, file)) failed = 1;
      }
      QeFreeMem(image);
    }
    completed = 1;
    for (;;) {
      QeLoadResourceTask* shadow = nullptr;
      for (QeLoadResourceTask* t = head; t; t = t->next) {
        if (t->is_shadow && !t->completed && t->dvd_pos == dvd_pos && t->file == file) {
          shadow = t;
          break;
        }
      }
      if (!shadow) break;
      if (failed) shadow->failed = 1;
      shadow->Open();
      delete shadow;
    }
  }
  completed = 1;
  char ok = (yet_call_on_delete || file_deleted || failed) ? 0 : 1;
  // A destroyed directory is never handed out again.
  if (finishCB) finishCB(file_deleted ? nullptr : file, user_data, ok);
}

// ---- Class-wide steps -----------------------------------------------------------------------

void QeLoadResourceTask::SysInit() {
  head = nullptr;
  read_count = 0;
  read_res_num = 0;
  locked = nullptr;
  g_mail_head = 0;
  g_mail_count = 0;
  g_mail_dropped = 0;
}

void QeLoadResourceTask::SysIdle() {
  QeLoadMail::LookAtFailedReads();
  QeLoadMail::Drain();
  QeLoadMail::FailFinishedReads();

  bool opened = false;
  int visited = 0;
  bool walking = true;
  while (walking) {
    walking = false;
    for (QeLoadResourceTask* t = head; t; t = t->next) {
      if (visited > 0 && read_res_num < 32) {
        u32 count = QeReadT0();
        u32 mark = (count / 256u + 1u) * 256u;
        if (mark < count + 8u) break;  // the frame's opening budget is spent
      }
      ++visited;
      if (!t->is_shadow && t->HasResult()) {
        if (t->load_ptr) opened = true;
        t->Open();
        delete t;
        walking = true;  // from the head again
        break;
      }
    }
  }

  for (bool again = true; again;) {
    again = false;
    if (read_count >= ReadLimit()) break;
    for (QeLoadResourceTask* t = head; t;) {
      QeLoadResourceTask* nx = t->next;
      if (t->need_load_request && t->ReadFile()) {
        again = true;
        break;
      }
      t = nx;
    }
  }

  locked = nullptr;
  if (opened && !(is_playing && is_netconnected)) ee::writeT0Count(0);
}

bool QeLoadResourceTask::SysMemoryRelease() {
  QeLoadMail::Drain();
  for (QeLoadResourceTask* t = head; t; t = t->next) {
    if (t == locked || !t->load_ptr) continue;
    QeFreeMem(t->load_ptr);
    t->load_ptr = nullptr;
    t->TakeReadOffCount();
    t->need_load_request = 1;
    LogPrintf("retry file read[%d]\n", t->dvd_pos);
    return true;
  }
  return false;
}

void QeLoadResourceTask::Cancel(QeResourceFile* f) {
  if (!f) return;
  for (QeLoadResourceTask* t = head; t; t = t->next) {
    if (t->file == f) t->file_deleted = 1;
  }
}

// ---- Requests ---------------------------------------------------------------------------------

namespace {

// A file already read is referenced again and its callback told at once (task stays null);
// otherwise a load task is started for it. Null when there is no memory for the task.
QeResourceFile* startReference(int dvd_pos, QeResourceFile* parent, QeLoadFinishCB finishCB,
                               unsigned int user_data, char quick_read, QeLoadResourceTask*& task) {
  task = nullptr;
  QeResourceFile* f = QeResourceFile::FindFile(static_cast<u32>(dvd_pos));
  if (f && f->IsReadDone()) {
    f->AddRef(1);
    if (finishCB) finishCB(f, user_data, 1);
    return f;
  }
  task = new QeLoadResourceTask(dvd_pos, finishCB, user_data, parent, 1, quick_read);
  if (!task) {
    ErrPrintf("QeLoadResourceTask: no memory for the load of file %d\n", dvd_pos);
    return nullptr;
  }
  return task->file;
}

}  // namespace

QeResourceFile* QeResourceFile::ReferenceRead(int dvd_pos, QeResourceFile* parent,
                                              QeLoadFinishCB finishCB, unsigned int user_data,
                                              char quick_read) {
  QeLoadResourceTask* task;
  return startReference(dvd_pos, parent, finishCB, user_data, quick_read, task);
}

QeResourceFile* QeResourceFile::ReferenceRead(VmAttachActor* caster, VmAttachActor* target,
                                              int dvd_pos, QeResourceFile* parent,
                                              QeLoadFinishCB finishCB, unsigned int user_data,
                                              char quick_read) {
  QeLoadResourceTask* task;
  QeResourceFile* f = startReference(dvd_pos, parent, finishCB, user_data, quick_read, task);
  if (task) {
    task->SetCaster(caster);
    task->SetTarget(target);
  }
  return f;
}

QeResourceFile* QeResourceFile::ReferenceRead(VmAttachActor* master, int dvd_num,
                                              QeResourceFile* parent, QeLoadFinishCB finishCB,
                                              unsigned int user_data, char quick_read) {
  return ReferenceRead(master, nullptr, dvd_num, parent, finishCB, user_data, quick_read);
}
