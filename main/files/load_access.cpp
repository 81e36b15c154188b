// The resource loader's file access through the file manager: the loader stands below the
// file layer, so the file layer installs its calls into it (QeLoadResourceTask::SetFileAccess).
#include "console/cdvd/cdvd.h"
#include "main/core/load_task.h"
#include "main/files/file_manager.h"

void QeLoadUseFileManager() {
  QeLoadFileAccess access;
  // The whole file, into a read buffer from the heaps (no memory callback).
  access.read_file_cb = [](int dvd_pos, void* user_data, QeLoadResultCB result) {
    return g_vmFileManager ? g_vmFileManager->readFileCB(dvd_pos, 0, 0, user_data, result, nullptr)
                           : -1;
  };
  access.is_reading_file_cb = [](int dvd_pos) {
    return g_vmFileManager != nullptr && g_vmFileManager->isReadingFileCB(dvd_pos);
  };
  access.get_file_size = [](int dvd_pos) {
    return g_vmFileManager ? g_vmFileManager->getFileSize(dvd_pos) : -1;
  };
  access.read_file_now = [](int dvd_pos, void* buf, int size, int offset) {
    return g_vmFileManager
               ? g_vmFileManager->readFileNow(dvd_pos, static_cast<char*>(buf), size, offset)
               : -1;
  };
  access.finish_all = []() { return g_vmFileManager ? g_vmFileManager->finishAll() : 0; };
  // The synchronous loads retry while the drive reports an error or has no disc.
  access.disc_ready = []() { return sceCdGetError() == SCECdErNO && sceCdGetDiskType() != SCECdNODISC; };
  QeLoadResourceTask::SetFileAccess(access);
}
