// Asynchronous resource loading: a load task per request for a data file. The directory is
// made at once; the file worker reads the whole file into a read buffer; a later frame's
// idle step on the main thread opens the image into the directory and calls the requester
// back. Requests for one file share one read; reads in flight are throttled; opening is
// spread over frames by a timer-0 budget; a memory emergency can take a read image back.
//
// The worker thread never touches a task: its result callback posts {read ticket, buffer,
// length or error} to a mailbox that the idle step drains on the main thread.
#pragma once

#include "main/core/attach.h"
#include "main/core/resource.h"

using QeLoadFinishCB = void (*)(QeResourceFile* file, unsigned int user_data, char ok);
using QeLoadResultCB = void (*)(char* buffer, int length, void* user_data);

// What loading answers without the file manager (a test, a tool): every read refused, nothing
// being read, no file has a size, immediate reads fail, nothing to finish, the disc ready.
namespace qe_load_default {
inline int refuseRead(int, void*, QeLoadResultCB) { return -1; }
inline bool notReading(int) { return false; }
inline int noSize(int) { return -1; }
inline int noRead(int, void*, int, int) { return -1; }
inline int nothingQueued() { return 0; }
inline bool discReady() { return true; }
}  // namespace qe_load_default

// The file manager's calls that loading needs (start-up installs them; see
// QeLoadUseFileManager in main/files for the file manager's own). Every slot starts at its
// qe_load_default answer, which fails cleanly, and is called without a test; start-up's
// check names a slot still at its default.
struct QeLoadFileAccess {
  // Queues a read of the whole file into a heap read buffer; the result callback runs on
  // the worker (once per attempt that got a buffer). Negative: refused.
  int (*read_file_cb)(int dvd_pos, void* user_data, QeLoadResultCB result) = qe_load_default::refuseRead;
  // A read of the number is still queued or being served (retries included).
  bool (*is_reading_file_cb)(int dvd_pos) = qe_load_default::notReading;
  // Immediate size and read, for the synchronous loads.
  int (*get_file_size)(int dvd_pos) = qe_load_default::noSize;
  int (*read_file_now)(int dvd_pos, void* buf, int size, int offset) = qe_load_default::noRead;
  // Lets the worker finish every queued request.
  int (*finish_all)() = qe_load_default::nothingQueued;
  // The disc answers no error and is present.
  bool (*disc_ready)() = qe_load_default::discReady;
};

// Attempts of one step of a synchronous load before it gives up (one field apart).
inline constexpr int kQeLoadRetries = 8;
// Numbers at or above this are reported (the load goes on).
inline constexpr u32 kQeImpossibleDvdPos = 66347;

class QeLoadResourceTask : public QeElemObject, public QeAttachments {
 public:
  static const QeRuntimeClass classQeLoadResourceTask;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeLoadResourceTask(int _dvd_pos, QeLoadFinishCB _finishCB, unsigned int _user_data,
                     QeResourceFile* _parent, char ref_add, char quick_read);
  ~QeLoadResourceTask() override;

  QeLoadResourceTask* GetPrev();
  static QeLoadResourceTask* GetTail();

  int OnDeleteCaster() override;
  int OnDeleteTarget() override;
  QeObject* GetQeObject() override { return this; }

  static void SysInit();
  static void SysIdle();
  static bool SysMemoryRelease();
  static void Cancel(QeResourceFile* file);
  // Read limit: 1 while memory is short, else read_res_num / 16 + 1, at most 16.
  static int ReadLimit();

  // Installs the file manager's calls; also routes the synchronous loads by number
  // (QeResSetDataFileAccess) through them with bounded retries.
  static void SetFileAccess(const QeLoadFileAccess& access);
  static const QeLoadFileAccess& FileAccess();
  // The result callback handed to the file manager (worker thread: posts only).
  static void _CatchReadCallBack(char* ptr, int resultLen, void* userData);

  QeLoadResourceTask* next = nullptr;
  u8 file_deleted = 0;
  u8 yet_call_on_delete = 0;
  char* load_ptr = nullptr;
  u32 load_len = 0;
  s32 dvd_pos = 0;
  u8 need_load_request = 0;
  u8 is_shadow = 0;
  QeResourceFile* file = nullptr;
  QeResourceFile* parent = nullptr;
  QeLoadFinishCB finishCB = nullptr;
  u32 user_data = 0;

  static QeLoadResourceTask* head;
  static int read_count;
  static int read_res_num;
  static QeLoadResourceTask* locked;

 private:
  friend struct QeLoadMail;
  // Issues the read; true when the task was destroyed (cancelled).
  bool ReadFile();
  // Opens the image (leader) and completes the shadows, then calls back.
  void Open();
  bool HasResult() const { return load_ptr != nullptr || failed; }
  void Fail();
  void TakeReadOffCount();

  u32 read_ticket = 0;   // ticket of the read in flight, 0 when none
  u8 counted = 0;        // the read is counted in read_count
  u8 failed = 0;         // refused or failed read: completes with ok 0
  u8 completed = 0;      // called back; no longer leads new requests
  u8 read_error = 0;     // an attempt failed; the worker may still be retrying
  u8 saw_idle = 0;       // the last look found the file manager done with the read
};
