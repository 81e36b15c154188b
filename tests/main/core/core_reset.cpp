// The core's globals: the application record, the kernel settings, the diagnostic flags, the
// resource list and load tasks and their file access, the host debug link.
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/host_link.h"
#include "main/core/kernel_config.h"
#include "main/core/load_task.h"
#include "main/core/resource.h"
#include "tests/support/reset.h"

namespace {

void resetCore() {
  app = VmApplication{APP_INIT, 0, LANGUAGE_JAPANESE, 1, 1};
  config = QeKernelConfig{};
  is_playing = 0;
  is_netconnected = 0;
  enable_msglog_print = 0;
  QeResource::sys_file = nullptr;
  QeResourceFile::root_head = nullptr;
  // Files a previous run's characters still held would otherwise be closed into the new heaps.
  QeResource::SysInit();
  QeLoadResourceTask::SysInit();
  QeHandleResource::disable_handle_resource = 0;
  QeResSetDataFileAccess({});
  QeLoadResourceTask::SetFileAccess({});
  QeHostLinkReset();
}

const tzvmtest::ResetRegistrar coreReset("main/core", 14, resetCore);

}  // namespace
