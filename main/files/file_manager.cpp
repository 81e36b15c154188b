// The file manager facade: forwards every operation to its implementation, adds the
// fatal file error of the data reads, the default READEX memory and the version text; and
// the hooks and read sources that start-up uses.
#include <cstdio>
#include <cstring>

#include "main/core/core.h"
#include "main/files/files.h"

// Data reads by number and requests for named files go through one VmFileManager, which holds the
// modes and a VmFileImpl that exists only between fileSystemInit and fileSystemUninit. Named calls
// first turn a name into a path in a local buffer, then hand it to queueNamed for the worker or to
// doNamedNow for an answer before returning. Queued calls report only that they were accepted, so
// their outcome is learned from the isReading, isWriting and isRemoving queries and from
// takeQueuedFailure. The error disposer and the environment are file-wide state shared by all
// managers, so start-up installs them before file work begins.
VmFileManager* g_vmFileManager = nullptr;

namespace {

VmErrDisposeFunc s_errDispose = vm_file_default::printDispose;
VmFileEnvironment s_environment;

constexpr const char* kVersionText = "T10K version.";

}  // namespace

// The disposer is called without a null test, so fn must point to a real function.
void VmFileSetErrorDisposer(VmErrDisposeFunc fn) { s_errDispose = fn; }

void vm_file_default::printDispose(int code) { QeMessage("VmErrDispose(%d)\n", code); }

void VmFileErrDispose(int code) { s_errDispose(code); }

// The whole structure is replaced, not merged: a slot the caller leaves alone in env goes back to
// its default even if an earlier call had filled it.
void VmFileSetEnvironment(const VmFileEnvironment& env) { s_environment = env; }
const VmFileEnvironment& VmFileGetEnvironment() { return s_environment; }

namespace {
// A slot counts as filled when it differs from a freshly constructed environment, so installing
// the default function itself still reads as a gap. For existExpansionDisk the pointer is
// compared, not the bits it points to. A slot added to VmFileEnvironment needs a line here to be
// checked.
const char* fileEnvironmentGap() {
  const VmFileEnvironment& e = s_environment;
  const VmFileEnvironment start;
  return QeFirstEmptySlot({{"errDispose", s_errDispose != vm_file_default::printDispose},
                           {"currentCharacterId", e.currentCharacterId != start.currentCharacterId},
                           {"gameTime", e.gameTime != start.gameTime},
                           {"isZoneIn", e.isZoneIn != start.isZoneIn},
                           {"isJapanese", e.isJapanese != start.isJapanese},
                           {"existExpansionDisk", e.existExpansionDisk != start.existExpansionDisk},
                           {"addErrorString", e.addErrorString != start.addErrorString},
                           {"addSystemString", e.addSystemString != start.addSystemString}});
}
// The variable exists only for its initialiser, which registers the check during static
// initialisation; nothing reads the value.
[[maybe_unused]] const bool g_fileEnvironmentListed = QeRegisterHookTable("VmFileEnvironment", fileEnvironmentGap);
}  // namespace

// ---- Read sources --------------------------------------------------------------------------

int VmFileGetReadSource(int source, const VmFileReadSourceConfig& config, VmFileReadSource* out) {
  // Past this test the record is reset to its defaults, so a case sets only what differs: source 2
  // leaves text empty and installerMedia at NONE. An unknown source returns -1 with the record
  // already reset.
  if (!out) return -1;
  *out = VmFileReadSource();
  const char* install = config.install_path ? config.install_path : "";
  // The text is cut to 255 characters plus terminator if it is too long.
  auto text = [&](const char* t) { std::snprintf(out->text, sizeof out->text, "%s", t); };
  switch (source) {
    case 0:
      out->fileSysMode = VM_FILESYSMODE_DEBUG;
      out->diskMode = VM_DISKMODE_HOST;
      // enable_ex2 is tested first and implies the second name file too: with enable_ex2 set and
      // enable_ex clear, all three files are still listed, separated by spaces.
      if (config.enable_ex2)
        text("/image/tzvm/config/data/psfiles.dat /image/tzvm/config/data/psfiles2.dat "
             "/image/tzvm/config/data/psfiles3.dat");
      else if (config.enable_ex)
        text("/image/tzvm/config/data/psfiles.dat /image/tzvm/config/data/psfiles2.dat");
      else
        text("/image/tzvm/config/data/psfiles.dat");
      return 1;
    case 1:
      out->fileSysMode = VM_FILESYSMODE_NUMBER;
      out->diskMode = VM_DISKMODE_HOST;
      // Only whether the install path is empty matters here: "d:/game" also selects the "c:" root.
      text(install[0] ? "c:/image/tzvm/archive/ps2" : "/image/tzvm/archive/ps2");
      return 1;
    case 2:
      out->fileSysMode = VM_FILESYSMODE_NUMBER;
      out->diskMode = VM_DISKMODE_DVD;
      return 1;
    case 3:
      out->fileSysMode = VM_FILESYSMODE_NUMBER;
      out->diskMode = VM_DISKMODE_HDD;
      text("/image/tzvm");
      return 1;
    case 4:
      out->fileSysMode = VM_FILESYSMODE_DEBUG;
      out->diskMode = VM_DISKMODE_HOST;
      text("/image/tzvm/config/data/psfiles.dat");
      out->installerMedia = NU_SRCMEDIA_HOST;
      // Three outcomes: an empty install path gives the relative archive path, one starting with a
      // lower-case 'c' gives the rooted archive path without a drive, and another such as
      // "d:/game" is used as it stands.
      std::snprintf(out->installerSource, sizeof out->installerSource, "%s",
                    !install[0]          ? "image/tzvm/archive/ps2"
                    : install[0] == 'c' ? "/image/tzvm/archive/ps2"
                                        : install);
      std::strcpy(out->installerDestination, "image/tzvm");
      return 1;
    case 5:
      out->fileSysMode = VM_FILESYSMODE_CDVD;
      out->diskMode = VM_DISKMODE_DVD;
      out->installerMedia = NU_SRCMEDIA_DVD;
      std::strcpy(out->installerDestination, "image/tzvm");
      return 1;
    default:
      return -1;
  }
}

// ---- The facade ----------------------------------------------------------------------------

const QeRuntimeClass VmFileManager::classVmFileManager = {
    "VmFileManager", sizeof(VmFileManager), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* VmFileManager::GetRuntimeClass() const { return &classVmFileManager; }

// Only the modes are stored. The implementation is made by fileSystemInit, and until then the
// operations that need it return their failure value.
VmFileManager::VmFileManager(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode)
    : m_fileSysMode(fileSysMode), m_diskMode(diskMode) {}

VmFileManager::~VmFileManager() {
  delete m_fileImpl;
  m_fileImpl = nullptr;
  QeMessage("VmFileManager destroyed.\n");
}

// Calling this again discards the earlier implementation first, so pointers obtained from impl()
// or threadManager() become invalid. The new object stays in place whatever init returns, which
// means an implementation can exist without a thread manager; the methods that use the manager
// directly test for it separately.
int VmFileManager::fileSystemInit(const char* root, int queueSize) {
  delete m_fileImpl;
  m_fileImpl = new VmFileImpl(m_fileSysMode, m_diskMode);
  if (!m_fileImpl) return -1;
  int r = m_fileImpl->init(root, queueSize);
  if (r != 0) std::snprintf(m_versionString, sizeof m_versionString, "%s", kVersionText);
  return r;
}

// Succeeds even when nothing was initialised, as deleting null does nothing. The version text is
// left alone, so getVersionString keeps answering afterwards.
int VmFileManager::fileSystemUninit() {
  delete m_fileImpl;
  m_fileImpl = nullptr;
  return 1;
}

void VmFileManager::dispatchFileSystemError() {
  if (m_fileImpl && m_fileImpl->threadManager()) m_fileImpl->threadManager()->handleErrors();
}

// Null until fileSystemInit has filled the text. The pointer refers to a member, so it must not
// outlive the manager.
const char* VmFileManager::getVersionString() {
  return m_versionString[0] ? m_versionString : nullptr;
}

// The clamp also catches negative sizes, which the unsigned cast would otherwise turn into
// enormous requests.
char* VmFileManager::_getMemory(int size) {
  // An empty file still needs a buffer to hand back.
  return static_cast<char*>(QeGetReadBuffer(static_cast<u32>(size > 0 ? size : 1)));
}

// Every call checks for an implementation: a call before fileSystemInit or after
// fileSystemUninit fails instead of touching freed state.
#define IMPL_OR(fail) \
  if (!m_fileImpl) return fail

int VmFileManager::readFile(int fileNo, char* buffer, int length, int offset) {
  IMPL_OR(-1);
  return m_fileImpl->readFile(fileNo, buffer, length, offset);
}

// Every negative result is reported to the disposer at once, on the caller's thread, and then
// flattened to -1. A call without an implementation returns -1 before that point, so the disposer
// is not run for it.
int VmFileManager::readFileNow(int fileNo, char* buffer, int length, int offset) {
  IMPL_OR(-1);
  int r = m_fileImpl->readFileNow(fileNo, buffer, length, offset);
  if (r < 0) {
    VmFileErrDispose(kVmFileErrorCode);
    return -1;
  }
  return r;
}

// Offset comes before length here, the reverse of readFile; both are ints, so the compiler will
// not catch a swap. The result callback is required because it is the way the buffer reaches its
// owner, while a null memory callback selects _getMemory.
int VmFileManager::readFileCB(int fileNo, int offset, int length, void* userData,
                              VmFileResultCallback result, VmFileMemoryCallback memory) {
  IMPL_OR(-1);
  if (!result) return -1;
  return m_fileImpl->readFileCB(fileNo, offset, length, userData, result,
                                memory ? memory : &VmFileManager::_getMemory);
}

// Failures go to the disposer as in readFileNow; the size queries for named files return their
// result without it.
int VmFileManager::getFileSize(int fileNo) {
  IMPL_OR(-1);
  int r = m_fileImpl->getFileSize(fileNo);
  if (r < 0) {
    VmFileErrDispose(kVmFileErrorCode);
    return -1;
  }
  return r;
}

// False also covers having no implementation, so a loop waiting for the read to end does not hang
// after fileSystemUninit.
bool VmFileManager::isReadingFile(int fileNo) {
  IMPL_OR(false);
  return m_fileImpl->isReadingFile(fileNo);
}

bool VmFileManager::isReadingFileCB(int fileNo) {
  IMPL_OR(false);
  return m_fileImpl->isReadingFileCB(fileNo);
}

// Named files: join the name to its directory, then queue or run the request.
namespace {

enum class Dir { User, Temp, Sys };

// The id matters only for user files; the other two directories ignore it. The out buffer must
// hold 256 bytes, which is the size NAMED_OR declares.
int named(VmFileImpl* impl, Dir dir, const char* name, unsigned int id, char* out) {
  switch (dir) {
    case Dir::User: return impl->_getUserFileName(name, out, id);
    case Dir::Temp: return impl->_getTempFileName(name, out);
    default: return impl->_getSysFileName(name, out);
  }
}

}  // namespace

// Declares path_ in the calling function's own scope, so it can appear once per function and must
// stand as a statement of its own, never under an if. The implementation is tested first because
// named calls through it; no implementation and an unusable name give the same failure value.
#define NAMED_OR(dir, name, id, fail)                          \
  char path_[256];                                             \
  if (!m_fileImpl || named(m_fileImpl, dir, name, id, path_) < 0) return fail

int VmFileManager::readUserFile(const char* name, char* buffer, int length, int offset,
                                unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  // path_ dies when this function returns, which is fine because the queued record carries its own
  // copy of the path. The caller's buffer is not copied and must stay valid until the read is
  // served. The write mode is there only because the shared signature asks for one.
  return m_fileImpl->queueNamed(VM_FILECOMMAND_READ, path_, buffer, length, offset,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::readSysFile(const char* name, char* buffer, int length, int offset) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->queueNamed(VM_FILECOMMAND_READ, path_, buffer, length, offset,
                                VM_WRITEMODE_TRUNCATE);
}

// The request is finished before the return, so a buffer on the caller's stack will do. Unlike
// readFileNow, a failure is simply returned and does not reach the disposer.
int VmFileManager::readUserFileNow(const char* name, char* buffer, int length, int offset,
                                   unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_READ, path_, buffer, length, offset,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::readTempFileNow(const char* name, char* buffer, int length, int offset) {
  NAMED_OR(Dir::Temp, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_READ, path_, buffer, length, offset,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::readSysFileNow(const char* name, char* buffer, int length, int offset) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_READ, path_, buffer, length, offset,
                                VM_WRITEMODE_TRUNCATE);
}

namespace {
// Size of the text block at the front of a save file. Reader and writer both place the data right
// after it, so changing it makes existing save files unreadable.
constexpr int kSaveHeaderSize = 255;
}

// Reads the header block at offset 0, then the data at offset 255, as two separate requests. The
// header buffer must hold 255 bytes. The result counts data bytes only, whereas
// writeSaveDataFileNow includes the header in its count.
int VmFileManager::readSaveDataFileNow(const char* name, char* header, char* data,
                                       int length) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  if (!header) return -1;
  int r = m_fileImpl->doNamedNow(VM_FILECOMMAND_READ, path_, header, kSaveHeaderSize, 0,
                                 VM_WRITEMODE_TRUNCATE);
  // A short read is treated like an error: a 100-byte file gives r = 100 and the caller sees the
  // placeholder text with -1.
  if (r != kSaveHeaderSize) {
    std::strcpy(header, "NO DATA!-0");
    return -1;
  }
  header[kSaveHeaderSize - 1] = 0;  // the text is terminated within its block
  // Null data with zero length asks for the header alone, for instance to list saves without
  // loading them.
  if (!data && length == 0) return 0;
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_READ, path_, data, length, kSaveHeaderSize,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::writeUserFile(const char* name, char* buffer, int length,
                                 VM_WRITEMODE mode, unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  return m_fileImpl->queueNamed(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

int VmFileManager::writeTempFile(const char* name, char* buffer, int length,
                                 VM_WRITEMODE mode) {
  NAMED_OR(Dir::Temp, name, 0, -1);
  return m_fileImpl->queueNamed(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

int VmFileManager::writeSysFile(const char* name, char* buffer, int length,
                                VM_WRITEMODE mode) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->queueNamed(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

int VmFileManager::writeUserFileNow(const char* name, char* buffer, int length,
                                    VM_WRITEMODE mode, unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

int VmFileManager::writeTempFileNow(const char* name, char* buffer, int length,
                                    VM_WRITEMODE mode) {
  NAMED_OR(Dir::Temp, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

int VmFileManager::writeSysFileNow(const char* name, char* buffer, int length,
                                   VM_WRITEMODE mode) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  char dir[256];
  // The system directory is created before the write. Its result is ignored, so trouble there
  // shows up only as the result of the write itself. writeSysFile and writeSaveDataFileNow go
  // straight to their requests without this step.
  if (m_fileImpl->sysDirectoryPath()[0] &&
      m_fileImpl->_getFullName(dir, sizeof dir, m_fileImpl->sysDirectoryPath()) >= 0)
    m_fileImpl->_makeDirectory(dir);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_WRITE, path_, buffer, length, 0, mode);
}

// Screenshots are ordinary system files, so they also get the directory creation of
// writeSysFileNow.
int VmFileManager::writeScreenShotFileNow(const char* name, char* buffer, int length,
                                          VM_WRITEMODE mode) {
  return writeSysFileNow(name, buffer, length, mode);
}

int VmFileManager::writeSaveDataFileNow(const char* name, const char* header, char* data,
                                        int length, VM_WRITEMODE mode) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  // Bad arguments are refused before the first write, so they cannot replace an existing save with
  // a lone header.
  if (length < 0 || (!data && length > 0)) return -1;
  // The zero fill and the limit of 254 characters keep the last byte 0, as the reader expects: a
  // 300-character header is cut to 254. A null header is stored as 255 zero bytes.
  char block[kSaveHeaderSize] = {};
  if (header) std::strncpy(block, header, kSaveHeaderSize - 1);
  if (m_fileImpl->doNamedNow(VM_FILECOMMAND_WRITE, path_, block, kSaveHeaderSize, 0, mode) < 0)
    return -1;
  // The data is appended whatever the mode, since truncating here would drop the header just
  // written. With TRUNCATE and length 1000 the file ends up 1255 bytes long, and 1255 is returned.
  if (m_fileImpl->doNamedNow(VM_FILECOMMAND_WRITE, path_, data, length, 0,
                             VM_WRITEMODE_APPEND) < 0)
    return -1;
  return kSaveHeaderSize + length;
}

int VmFileManager::removeUserFileNow(const char* name, unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_REMOVE, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::removeSysFileNow(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_REMOVE, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::removeSysFile(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->queueNamed(VM_FILECOMMAND_REMOVE, path_, nullptr, 0, 0, VM_WRITEMODE_TRUNCATE);
}

// The match is on command and path together, so a queued write of the same file does not count.
bool VmFileManager::isRemovingSysFile(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_REMOVE, path_);
}

int VmFileManager::makeSysDirectory(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->_makeDirectory(path_);
}

// The id becomes part of the path, so it must be the one given to readUserFile. False means no
// longer queued, not that the read succeeded.
bool VmFileManager::isReadingUserFile(const char* name, unsigned int id) {
  NAMED_OR(Dir::User, name, id, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_READ, path_);
}

bool VmFileManager::isReadingSysFile(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_READ, path_);
}

bool VmFileManager::isWritingUserFile(const char* name, unsigned int id) {
  NAMED_OR(Dir::User, name, id, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_WRITE, path_);
}

bool VmFileManager::isWritingTempFile(const char* name) {
  NAMED_OR(Dir::Temp, name, 0, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_WRITE, path_);
}

bool VmFileManager::isWritingSysFile(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, false);
  return m_fileImpl->isNamedInQueue(VM_FILECOMMAND_WRITE, path_);
}

int VmFileManager::getSysFileSize(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_GETSIZE, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::getUserFileSize(const char* name, unsigned int id) {
  NAMED_OR(Dir::User, name, id, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_GETSIZE, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

int VmFileManager::getTempFileSize(const char* name) {
  NAMED_OR(Dir::Temp, name, 0, -1);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_GETSIZE, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

// The size includes the header block: 1000 bytes of data report 1255, so subtract 255 before
// sizing a data buffer.
int VmFileManager::getSaveDataFileSize(const char* name) { return getSysFileSize(name); }

int VmFileManager::getSysFileStat(const char* name, VmFileStat* stat) {
  NAMED_OR(Dir::Sys, name, 0, -1);
  if (!stat) return -1;
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_GETSTAT, path_, stat, 0, 0,
                                VM_WRITEMODE_TRUNCATE);
}

// The path goes through _getAnyName instead of a directory rule, so the request is built here and
// given to the thread manager directly; hence the extra test for it. The local event is enough
// because it is served before the return.
int VmFileManager::getAnyFileStat(const char* path, VmFileStat* stat) {
  IMPL_OR(-1);
  if (!stat || !m_fileImpl->threadManager()) return -1;
  NuFileEvent e;
  if (m_fileImpl->_getAnyName(e.m_fileName, sizeof e.m_fileName, path) < 0) return -1;
  e.m_fileCommand = VM_FILECOMMAND_GETSTAT;
  e.m_pBuffer = stat;
  return m_fileImpl->threadManager()->doEventNow(&e);
}

// False also means that the question could not be asked, for lack of an implementation or because
// the name did not fit.
bool VmFileManager::sysFileExists(const char* name) {
  NAMED_OR(Dir::Sys, name, 0, false);
  return m_fileImpl->doNamedNow(VM_FILECOMMAND_EXISTS, path_, nullptr, 0, 0,
                                VM_WRITEMODE_TRUNCATE) >= 0;
}

int VmFileManager::finishAll() {
  IMPL_OR(-1);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->doAllEvents() : -1;
}

int VmFileManager::cancelAll() {
  IMPL_OR(-1);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->cancelAllEvents() : -1;
}

int VmFileManager::fileThreadStop() {
  IMPL_OR(-1);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->pauseFileThread() : -1;
}

int VmFileManager::fileThreadResume() {
  IMPL_OR(-1);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->resumeFileThread() : -1;
}

int VmFileManager::touchUserDirectory() {
  IMPL_OR(-1);
  return m_fileImpl->touchUserDirectory();
}

int VmFileManager::deleteUserDirectory(unsigned int id) {
  IMPL_OR(-1);
  return m_fileImpl->deleteUserDirectory(id);
}

// This is a fixed list, not a directory scan: the id is ignored, the files need not exist, and no
// implementation is needed. The callback's return value is dropped, so it cannot stop the loop,
// and its copy of the name has room for 15 characters.
int VmFileManager::execUserDirectory(unsigned int, char (*function)(char* name, void*),
                                     void* userData) {
  if (!function) return 1;
  static const char* const kNames[] = {"mcr.sys", "mcr.dat", "acq.dat"};
  for (const char* n : kNames) {
    char name[16];
    std::strcpy(name, n);  // the callee may scribble on its copy
    function(name, userData);
  }
  return 1;
}

// Without an implementation this gives 0, not the -1 of most operations here.
int VmFileManager::copyFileToHost(const char* path) {
  IMPL_OR(0);
  return m_fileImpl->copyFileToHost(path);
}

// Having no worker reads as nothing left, so a loop that takes failures until 0 ends in every
// state. The log keeps at most 16 entries: after 20 failures with none taken, queuedFailureTotal
// reports 20 but the oldest can no longer be fetched.
int VmFileManager::takeQueuedFailure(NuFileFailure* out) {
  IMPL_OR(0);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->takeFailure(out) : 0;
}

int VmFileManager::queuedFailureTotal() {
  IMPL_OR(0);
  return m_fileImpl->threadManager() ? m_fileImpl->threadManager()->failureTotal() : 0;
}
