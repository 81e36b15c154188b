// The game's file manager: game data by file number, named user, temporary, system and
// save-data files, the file worker thread with its request queue, and the power-off watch.
//
// Every operation is either queued (the worker serves it later; the call returns 1, or -1
// when the queue stayed full) or immediate (names ending in "Now", and every size, status
// and existence query: carried out on the caller's thread while the worker is held).
#pragma once

#include "main/files/files.h"

// ---------------------------------------------------------------------------------------
// Modes and commands

enum VM_FILESYSMODE : int {
  VM_FILESYSMODE_DEBUG = 0,   // name files list the path of each number
  VM_FILESYSMODE_NUMBER = 1,  // FTABLE/VTABLE on a file system
  VM_FILESYSMODE_CDVD = 2,    // the disc table
};

enum VM_DISKMODE : int {
  VM_DISKMODE_HOST = 0,  // "host0:"
  VM_DISKMODE_HDD = 1,   // the game partition, "pfs1:"
  VM_DISKMODE_DVD = 2,   // "cdrom0:"
  VM_DISKMODE_PC = 3,    // accepted by the facade, stored by the implementation as HOST
};

enum VM_WRITEMODE : int {
  VM_WRITEMODE_TRUNCATE = 0,
  VM_WRITEMODE_APPEND = 1,
};

enum VM_FILECOMMAND : int {
  VM_FILECOMMAND_NONE = 0,
  VM_FILECOMMAND_READ = 1,    // into the caller's buffer
  VM_FILECOMMAND_READEX = 2,  // into a buffer from the memory callback, result by callback
  VM_FILECOMMAND_WRITE = 3,
  VM_FILECOMMAND_GETSIZE = 4,
  VM_FILECOMMAND_GETSTAT = 5,
  VM_FILECOMMAND_REMOVE = 6,
  VM_FILECOMMAND_EXISTS = 7,
  VM_FILECOMMAND_EXIT = 8,  // ends the worker
};

// READEX callbacks, both run on the worker thread. The memory callback returns the
// destination (null: no memory now, the request waits); the result callback gets that
// buffer and the bytes read, or -1. The buffer then belongs to the result callback's owner.
using VmFileResultCallback = void (*)(char* buffer, int length, void* userData);
using VmFileMemoryCallback = char* (*)(int size);

// The file error queued when a READEX finally fails; disposed of on the main thread.
inline constexpr int kVmFileErrorCode = 2003;

// ---------------------------------------------------------------------------------------
// What the file layer asks of the components above it. Each slot starts at a harmless
// default (vm_file_default) and is called without a test; start-up installs them
// (VmInstallHooks), and its check names a slot still at its default.

// What the file layer does without its neighbours (a test, a tool): the error disposition
// prints the code; there is no character, the clock reads 0, the phase is not APP_ZONEIN and
// the language not Japanese; the expansion-disk bits go to a word nobody reads; the debug
// copy's lines go nowhere.
namespace vm_file_default {
void printDispose(int code);
inline u32 zero() { return 0; }
inline bool no() { return false; }
inline u32 noExpansionDisk = 0;
inline void noLine(const char*) {}
}  // namespace vm_file_default

// The error disposition (VmErrDispose).
using VmErrDisposeFunc = void (*)(int code);
void VmFileSetErrorDisposer(VmErrDisposeFunc fn);
void VmFileErrDispose(int code);  // calls the installed disposer

struct VmFileEnvironment {
  // The current character's id (the network system's selected entry); 0 when none.
  u32 (*currentCharacterId)() = vm_file_default::zero;
  // The game-world time in seconds, for the user directory's time stamp.
  u32 (*gameTime)() = vm_file_default::zero;
  // True while the application phase is APP_ZONEIN.
  bool (*isZoneIn)() = vm_file_default::no;
  // True when the application's language is Japanese (selects the game partition).
  bool (*isJapanese)() = vm_file_default::no;
  // The application record's expansion-disk bits (bit n-1 for expansion set n).
  u32* existExpansionDisk = &vm_file_default::noExpansionDisk;
  // Message store lines of the debug copy (error and system lines).
  void (*addErrorString)(const char* text) = vm_file_default::noLine;
  void (*addSystemString)(const char* text) = vm_file_default::noLine;
};
void VmFileSetEnvironment(const VmFileEnvironment& env);
const VmFileEnvironment& VmFileGetEnvironment();

// The game partition's password is a setting (never built into the program); empty means
// none. Kept only until the mount, which wipes its own copy afterwards.
void VmFileSetPartitionPassword(const char* password);

// ---------------------------------------------------------------------------------------
// Read sources (start-up's choice of how to read game data)

struct VmFileReadSourceConfig {
  bool enable_ex = false;
  bool enable_ex2 = false;
  const char* install_path = "";  // config.install_path
};

enum NU_SRCMEDIA : int { NU_SRCMEDIA_NONE = -1, NU_SRCMEDIA_HOST = 0, NU_SRCMEDIA_DVD = 1 };

struct VmFileReadSource {
  VM_FILESYSMODE fileSysMode = VM_FILESYSMODE_DEBUG;
  VM_DISKMODE diskMode = VM_DISKMODE_HOST;
  char text[256] = {};  // the data root or the list of name files
  // Installer sources (4 and 5): the media, source and destination it installs from/to.
  NU_SRCMEDIA installerMedia = NU_SRCMEDIA_NONE;
  char installerSource[256] = {};
  char installerDestination[64] = {};
};

// Fills `out` for read source 0..5; -1 for any other source.
int VmFileGetReadSource(int source, const VmFileReadSourceConfig& config, VmFileReadSource* out);

// ---------------------------------------------------------------------------------------
// The request record and the queues

// One request, copied by value into and out of the queue (the caller's record and path
// may be reused at once; a READ/WRITE buffer and a GETSTAT record must live until served).
struct NuFileEvent {
  VM_FILECOMMAND m_fileCommand = VM_FILECOMMAND_NONE;
  char m_fileName[256] = {};
  s32 m_offset = 0;
  void* m_pBuffer = nullptr;
  s32 m_bufferLen = 0;
  VM_OPENMODE m_writeMode = VM_OPENMODE_RDONLY;
  VmFileMemoryCallback m_memoryCallback = nullptr;
  VmFileResultCallback m_resultCallback = nullptr;
  void* m_userData = nullptr;

  void clear() { *this = NuFileEvent(); }
};

// A queued request that failed, kept for its owner (queued calls already returned 1).
struct NuFileFailure {
  VM_FILECOMMAND command = VM_FILECOMMAND_NONE;
  char path[256] = {};
  s32 result = 0;
};

// Fixed ring of requests; holds at most entryNum - 1. Every operation under its lock.
class NuFileQueue {
 public:
  explicit NuFileQueue(int entryNum);
  ~NuFileQueue();
  NuFileQueue(const NuFileQueue&) = delete;
  NuFileQueue& operator=(const NuFileQueue&) = delete;

  int addFileEvent(const NuFileEvent* event);  // 1, or -1 when full
  int clearRemainingEvents();                  // keeps only the request in progress; 1
  bool isInQueue(const NuFileEvent* event);    // same command and path, waiting or served
  bool hasFileEvent();
  NuFileEvent startNextEvent();  // copy of the head, or an empty request
  int endNextEvent();            // 1, or -1 when nothing is in progress
  int cancelNextEvent();         // leaves the head to be started again; 1 or -1
  // The head request in progress, when there is one (worker bookkeeping).
  bool headInProgress(NuFileEvent* out);

  int contentNum();
  int entryNum() const { return m_entryNum; }

 private:
  NuFileEvent* m_eventQueue;
  s32 m_entryNum;
  s32 m_contentNum = 0;
  s32 m_head = 0;
  s32 m_tail = 0;
  bool m_inProgress = false;
  NuSemaphore m_queueSemaphore{1, 1};
};

// File error codes for the main thread. Holds 31; codes beyond are counted as dropped and
// the overflow is reported when the queue is next handled.
class NuErrorQueue {
 public:
  static constexpr int kSize = 32;
  NuErrorQueue() = default;
  NuErrorQueue(const NuErrorQueue&) = delete;
  NuErrorQueue& operator=(const NuErrorQueue&) = delete;

  int addError(int code);  // 1, or -1 when the code was dropped (queue full)
  bool hasError();
  int getNextError();      // the oldest code, or 0 when empty
  int takeDropped();       // codes dropped since the last call

 private:
  s32 m_errorQueue[kSize] = {};
  s32 m_errorNum = 0;
  s32 m_head = 0;
  s32 m_tail = 0;
  s32 m_dropped = 0;
  NuSemaphore m_errorSemaphore{1, 1};
};

// The objects the worker and the main thread share.
class NuFileThreadSync {
 public:
  explicit NuFileThreadSync(int queueSize);
  ~NuFileThreadSync();
  NuFileThreadSync(const NuFileThreadSync&) = delete;
  NuFileThreadSync& operator=(const NuFileThreadSync&) = delete;

  int fileAwake();
  int fileSleep(int ms);
  int mainAwake();
  int mainSleep(int ms);
  int pause();
  int resume();
  int threadSemaWait();
  int threadSemaSignal();
  int end();

  NuFileQueue* m_fileQueue;
  NuErrorQueue* m_errorQueue;
  s32 debug = 0;
  NuSleeper* m_fileThreadSleeper;
  NuSleeper* m_mainThreadSleeper;
  NuSemaphore* m_threadSemaphore;
  bool m_ended = false;

  // Failed queued requests, for their owners (a ring: the oldest give way).
  static constexpr int kFailureLogSize = 16;
  NuFileFailure m_failures[kFailureLogSize];
  s32 m_failureHead = 0;
  s32 m_failureNum = 0;
  s32 m_failureTotal = 0;
  void recordFailure(const NuFileEvent& event, int result);
  int takeFailure(NuFileFailure* out);  // oldest kept failure: 1, or 0 when none

  // Set while the main thread waits for the queue to empty (finishAll, shutdown): a READEX
  // that finds no memory then fails instead of waiting, since the memory can only come
  // from the waiting main thread.
  bool m_drainMemoryWaits = false;
};

// The worker thread and its queue. All requests reach the file system through one
// class-wide VmFileBase.
class NuFileThreadManager : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuFileThreadManager;
  const QeRuntimeClass* GetRuntimeClass() const override;

  NuFileThreadManager() = default;
  virtual ~NuFileThreadManager();

  int init(int queueSize);
  int uninit();
  int addFileEvent(const NuFileEvent* event);
  bool checkFileEvent(const NuFileEvent* event);
  int doEventNow(const NuFileEvent* event);
  int cancelAllEvents();
  int doAllEvents();
  int pauseFileThread();
  int resumeFileThread();
  void handleErrors();

  // Failed queued requests (see NuFileThreadSync).
  int takeFailure(NuFileFailure* out);
  int failureTotal() const;

  // Carries one request out on the calling thread: the command's result (-2: READEX failed
  // for good; -3: READEX found no memory).
  static int handleFileEvent(NuFileEvent* event);
  static void* threadControlFunction(void* sync);

  static VmFileBase m_fileBase;
  NuFileThreadSync* sync() { return m_threadSync; }

 private:
  NuThread* m_fileThread = nullptr;
  NuFileThreadSync* m_threadSync = nullptr;
};

// ---------------------------------------------------------------------------------------
// The implementation and the facade

class VmFileImpl : public QeWorkObject {
 public:
  static const QeRuntimeClass classVmFileImpl;
  const QeRuntimeClass* GetRuntimeClass() const override;

  static constexpr int kNameFileMax = 10;

  VmFileImpl(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode);
  virtual ~VmFileImpl();

  int init(const char* root, int queueSize);

  // Number translation: the path below the root into m_tempName; 1 or -1.
  int _getFileName(int fileNo);
  // Path rules; 1 or -1 (the output must fit `size` with its terminator).
  int _getFullName(char* out, int size, const char* name);
  int _getAnyName(char* out, int size, const char* path);
  int _getUserFileName(const char* name, char* out, unsigned int characterId);  // out: 256
  int _getTempFileName(const char* name, char* out);
  int _getSysFileName(const char* name, char* out);
  int _makeDirectory(const char* path);
  int _clearDirectory(const char* path);
  int _initializePS2Disk(const char* device, const char* partition, const char* password);
  int _uninitializePS2Disk(const char* mountPoint);
  int _updateUserDirTimestamp(unsigned int characterId);

  // Requests. Queued: 1 or -1. Immediate: the command's result or -1.
  int readFile(int fileNo, char* buffer, int length, int offset);
  int readFileNow(int fileNo, char* buffer, int length, int offset);
  int readFileCB(int fileNo, int offset, int length, void* userData,
                 VmFileResultCallback result, VmFileMemoryCallback memory);
  int getFileSize(int fileNo);
  bool isReadingFile(int fileNo);
  bool isReadingFileCB(int fileNo);

  int queueNamed(VM_FILECOMMAND command, const char* path, void* buffer, int length,
                 int offset, VM_WRITEMODE mode);
  int doNamedNow(VM_FILECOMMAND command, const char* path, void* buffer, int length,
                 int offset, VM_WRITEMODE mode);
  bool isNamedInQueue(VM_FILECOMMAND command, const char* path);

  int touchUserDirectory();
  int deleteUserDirectory(unsigned int characterId);
  int copyFileToHost(const char* path);

  NuFileThreadManager* threadManager() { return m_threadManager; }
  VM_FILESYSMODE fileSysMode() const { return m_fileSysMode; }
  VM_DISKMODE diskMode() const { return m_diskMode; }
  u32 fileCount() const;  // file numbers the tables describe
  const char* tempName() const { return m_tempName; }
  const char* userDirectoryPath() const { return m_userDirectoryPath; }
  const char* tempDirectoryPath() const { return m_tempDirectoryPath; }
  const char* sysDirectoryPath() const { return m_sysDirectoryPath; }

 private:
  int loadNameFile(const char* path);
  int loadNumberTables();
  int loadDiscTable();
  void freeTables();
  void setDirectories();
  int buildNumberEvent(NuFileEvent* event, VM_FILECOMMAND command, int fileNo);

  VM_FILESYSMODE m_fileSysMode;
  VM_DISKMODE m_diskMode;
  char* m_pNameFileArray[kNameFileMax] = {};
  u32 m_nameFileCount = 0;
  u32 m_nameFileLen[kNameFileMax] = {};
  u32 m_versionNum = 0;
  u8* m_pVersionFileArray = nullptr;
  u32 m_versionFileLen = 0;
  u16* m_pNumFileArray = nullptr;
  u32 m_numFileCount = 0;
  u32 m_numFileLen = 0;
  char m_tempName[256] = {};
  char m_dirRoot[256] = {};
  char m_fileSysName[32] = {};
  char m_userDirectoryPath[256] = {};
  char m_tempDirectoryPath[256] = {};
  char m_sysDirectoryPath[256] = {};
  NuFileThreadManager* m_threadManager = nullptr;
  bool m_mounted = false;
};

class VmFileManager : public QeWorkObject {
 public:
  static const QeRuntimeClass classVmFileManager;
  const QeRuntimeClass* GetRuntimeClass() const override;

  VmFileManager(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode);
  virtual ~VmFileManager();

  int fileSystemInit(const char* root, int queueSize);
  int fileSystemUninit();
  void dispatchFileSystemError();
  const char* getVersionString();

  // Game data by number.
  int readFile(int fileNo, char* buffer, int length, int offset);
  int readFileNow(int fileNo, char* buffer, int length, int offset);
  int readFileCB(int fileNo, int offset, int length, void* userData,
                 VmFileResultCallback result, VmFileMemoryCallback memory = nullptr);
  int getFileSize(int fileNo);
  bool isReadingFile(int fileNo);
  bool isReadingFileCB(int fileNo);

  // Named files.
  int readUserFile(const char* name, char* buffer, int length, int offset, unsigned int id);
  int readSysFile(const char* name, char* buffer, int length, int offset);
  int readUserFileNow(const char* name, char* buffer, int length, int offset,
                      unsigned int id);
  int readTempFileNow(const char* name, char* buffer, int length, int offset);
  int readSysFileNow(const char* name, char* buffer, int length, int offset);
  int readSaveDataFileNow(const char* name, char* header, char* data, int length);
  int writeUserFile(const char* name, char* buffer, int length, VM_WRITEMODE mode,
                    unsigned int id);
  int writeTempFile(const char* name, char* buffer, int length, VM_WRITEMODE mode);
  int writeSysFile(const char* name, char* buffer, int length, VM_WRITEMODE mode);
  int writeUserFileNow(const char* name, char* buffer, int length, VM_WRITEMODE mode,
                       unsigned int id);
  int writeTempFileNow(const char* name, char* buffer, int length, VM_WRITEMODE mode);
  int writeSysFileNow(const char* name, char* buffer, int length, VM_WRITEMODE mode);
  int writeScreenShotFileNow(const char* name, char* buffer, int length, VM_WRITEMODE mode);
  int writeSaveDataFileNow(const char* name, const char* header, char* data, int length,
                           VM_WRITEMODE mode);
  int removeUserFileNow(const char* name, unsigned int id);
  int removeSysFileNow(const char* name);
  // A queued removal of a system file (1 queued, -1 not); isRemovingSysFile tells while it
  // waits or runs. A file already missing ends the request as a recorded failure.
  int removeSysFile(const char* name);
  bool isRemovingSysFile(const char* name);
  // Makes a directory below the system directory with its missing parents (1, or the
  // device's error).
  int makeSysDirectory(const char* name);
  bool isReadingUserFile(const char* name, unsigned int id);
  bool isReadingSysFile(const char* name);
  bool isWritingUserFile(const char* name, unsigned int id);
  bool isWritingTempFile(const char* name);
  bool isWritingSysFile(const char* name);
  int getSysFileSize(const char* name);
  int getUserFileSize(const char* name, unsigned int id);
  int getTempFileSize(const char* name);
  int getSaveDataFileSize(const char* name);
  int getSysFileStat(const char* name, VmFileStat* stat);
  int getAnyFileStat(const char* path, VmFileStat* stat);
  bool sysFileExists(const char* name);

  // The queue and the worker.
  int finishAll();
  int cancelAll();
  int fileThreadStop();
  int fileThreadResume();

  // Directories and debug.
  int touchUserDirectory();
  int deleteUserDirectory(unsigned int id);
  int execUserDirectory(unsigned int id, char (*function)(char* name, void* userData),
                        void* userData);
  int copyFileToHost(const char* path);

  // Queued requests that failed after their call returned 1: the oldest kept one into
  // `out` (1), or 0 when none is left; the total seen since initialisation.
  int takeQueuedFailure(NuFileFailure* out);
  int queuedFailureTotal();

  // The default READEX memory callback: a read buffer from the heaps, or null.
  static char* _getMemory(int size);

  VmFileImpl* impl() { return m_fileImpl; }

 private:
  VmFileImpl* m_fileImpl = nullptr;
  VM_FILESYSMODE m_fileSysMode;
  VM_DISKMODE m_diskMode;
  char m_versionString[128] = {};
};

extern VmFileManager* g_vmFileManager;

// Connects the resource loader of the core (its load tasks and its synchronous loads by
// number) to g_vmFileManager; start-up calls it once the file manager exists.
void QeLoadUseFileManager();

// ---------------------------------------------------------------------------------------
// The power-off watch

enum VM_POWERTHREAD : int {
  VM_POWERTHREAD_NONE = 0,
  VM_POWERTHREAD_REQUEST = 1,
  VM_POWERTHREAD_ENDING = 2,
};

enum VM_POWERAPPLICATION : int {
  VM_POWERAPPLICATION_NONE = 0,
  VM_POWERAPPLICATION_READY = 1,
  VM_POWERAPPLICATION_DONE = 2,
};

class NuPowerThreadSync : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuPowerThreadSync;
  const QeRuntimeClass* GetRuntimeClass() const override;

  NuPowerThreadSync();
  virtual ~NuPowerThreadSync();

  VM_POWERTHREAD getThreadStatus();
  void setThreadStatus(VM_POWERTHREAD status);
  VM_POWERAPPLICATION getApplicationStatus();
  void setApplicationStatus(VM_POWERAPPLICATION status);
  int getPowerSwitchID() const { return m_powerSwitch; }

 private:
  NuSemaphore* m_powerSemaphore;
  bool m_isPowerOff = false;
  s32 m_powerSwitch;
  VM_POWERTHREAD m_threadStatus = VM_POWERTHREAD_NONE;
  VM_POWERAPPLICATION m_applicationStatus = VM_POWERAPPLICATION_NONE;
};

class VmPowerOffThread : public QeWorkObject {
 public:
  static const QeRuntimeClass classVmPowerOffThread;
  const QeRuntimeClass* GetRuntimeClass() const override;

  VmPowerOffThread() = default;
  // Cancels a watch still running (the callback must not outlive its semaphore).
  virtual ~VmPowerOffThread();

  int startPowerOffThread();   // 1 or -1; installs the CD library's callback anew
  // 1, or -1 (nothing deleted) while a request is pending. The callback stays installed,
  // disarmed: a press until the next start has no effect.
  int cancelPowerOffThread();
  bool isPowerOff();
  void powerOffDealt();

  static void* PowerThreadFunction(void* sync);
  static void PowerOffHandler(void* arg);

  NuPowerThreadSync* sync() { return m_powerThreadSync; }
  NuThread* thread() { return m_powerOffThread; }

 private:
  NuThread* m_powerOffThread = nullptr;
  NuPowerThreadSync* m_powerThreadSync = nullptr;
  bool m_isPowerOff = false;
  void (*m_previousCallback)(void*) = nullptr;  // the CD library's callback before ours
};

// What the power-off glue asks of the network side above it: its error print, the source
// position first (ErrNoSet, then err_print). The slot starts at vm_power_default's answer, a
// line through the core's message hook, and is called without a test; start-up installs it.
namespace vm_power_default {
void errPrint(const char* source, int line, const char* text);
}  // namespace vm_power_default
struct VmPowerOffHooks {
  void (*err_print)(const char* source, int line, const char* text) = vm_power_default::errPrint;
};
void VmPowerOffSetHooks(const VmPowerOffHooks& hooks);
const VmPowerOffHooks& VmPowerOffGetHooks();

// The application's power-off glue, created at start-up.
extern VmPowerOffThread* g_vmPowerOff;
extern char g_force_exit;
void VmPowerThreadInit();
void VmPowerThreadPause();
void VmPowerThreadResume();
void VmPowerThreadEnd();      // cancels and deletes the watch (shutdown, tests)
int VmCheckPowerOff();        // 0 normally, 1 after the power button, 2 when forced
void VmForcePowerOff();
void VmPowerOffHandled();
