// The installer's engine: the hard-disk partition calls (NuHdd), the engine that checks the
// drive, makes, formats and fills the game partition and removes it again (NuInstaller), the
// reader of the two archive images (NuArchive) and the install thread that steps the engine
// (NuInstallThread, NuInstallThreadSync). The installer application and its dialogs
// (main/boot) drive it; formats and behaviours: docs/installer.md.
#pragma once

#include "console/cdvd/cdvd.h"
#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"  // NU_SRCMEDIA
#include "main/files/files.h"         // NuThread, NuSemaphore

// The result and error code of every engine step.
enum NU_INSTMSG : int {
  NU_INSTMSG_NONE = 0,
  NU_INSTMSG_NOHDD = 1,
  NU_INSTMSG_HDDLOCKED = 2,
  NU_INSTMSG_NOTFORMATTED = 3,
  NU_INSTMSG_NOTENOUGHSPACE = 4,
  NU_INSTMSG_CHECK_UNKNOWN = 5,
  NU_INSTMSG_REMOVEPARTITION = 6,
  NU_INSTMSG_CREATEPARTITION = 7,
  NU_INSTMSG_FORMATPARTITION = 8,
  NU_INSTMSG_ATTRIBUTE = 9,
  NU_INSTMSG_OBLNOTFOUND = 10,
  NU_INSTMSG_MOUNT = 11,
  NU_INSTMSG_INITFILE = 12,
  NU_INSTMSG_INITFILEREAD = 13,
  NU_INSTMSG_SYSDIR = 14,
  NU_INSTMSG_CONFIG = 15,
  NU_INSTMSG_OBLCOPY = 16,
  NU_INSTMSG_OBLKEY = 17,
  NU_INSTMSG_NOVERSIONONE = 18,
  NU_INSTMSG_MISCOPEN = 19,
  NU_INSTMSG_MISCTOOLARGE = 20,
  NU_INSTMSG_MISCSIZEWRONG = 21,
  NU_INSTMSG_MISCFILEOPEN = 22,
  NU_INSTMSG_MISCFILEWRITE = 23,
  NU_INSTMSG_MISCSYNCFAILED = 24,
  NU_INSTMSG_MISCDONE = 25,
  NU_INSTMSG_SYNC = 26,
  NU_INSTMSG_WORKING = 27,
  NU_INSTMSG_DONE = 28,
  NU_INSTMSG_DESTFILEOPEN = 29,
  NU_INSTMSG_CORRUPTIMAGE = 30,
  NU_INSTMSG_DECOMPRESS = 31,
  NU_INSTMSG_DESTFILEWRITE = 32,
  NU_INSTMSG_RETRY = 33,
  NU_INSTMSG_CANCELLED = 34,
  NU_INSTMSG_LASTFILE = 35,
  NU_INSTMSG_END = 36,
};

// The install thread's state.
enum NU_INSTALLSTATUS : int {
  QE_INSTALLSTATUS_CHECKING = 1,
  QE_INSTALLSTATUS_INITIALIZING = 2,
  QE_INSTALLSTATUS_MISC = 3,
  QE_INSTALLSTATUS_MISC2 = 4,
  QE_INSTALLSTATUS_INSTALLINGINIT = 5,
  QE_INSTALLSTATUS_INSTALLING = 6,
  QE_INSTALLSTATUS_INSTALLINGINIT2 = 7,
  QE_INSTALLSTATUS_INSTALLING2 = 8,
  QE_INSTALLSTATUS_FINISHING = 9,
  QE_INSTALLSTATUS_DONE = 10,
  QE_INSTALLSTATUS_CANCELLED = 11,
  QE_INSTALLSTATUS_ERROR = 12,
};

// Sizes the engine works with.
constexpr int kNuInstallBufferSize = 0xC00000;      // the install buffer (a misc record, the icon)
constexpr int kNuStreamChunkSize = 0x600000;        // one archive chunk
constexpr int kNuStreamChunkSectors = 0xC00;        // the same in disc sectors
constexpr int kNuCopyBufferSize = 51200;            // single-file copies
constexpr int kNuMiscHeaderSize = 260;              // a misc record's header
constexpr int kNuMiscNameSize = 256;
constexpr u32 kNuRequiredSectors = 0x1000000;       // 8 GiB of 512-byte sectors
constexpr int kNuReadRetries = 3;                   // failed reads before _readFile gives up
constexpr int kNuPasswordLength = 8;

// ---------------------------------------------------------------------------------------
// Hard-disk partitions

class NuHdd {
 public:
  explicit NuHdd(const char* hddName);
  virtual ~NuHdd();
  NuHdd(const NuHdd&) = delete;
  NuHdd& operator=(const NuHdd&) = delete;

  // The work heap (the core's global allocation).
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  u8 partitionExists(const char* partitionName);
  int makeMainPartition(const char* partitionName, const char* fullPass, const char* readPass,
                        const char* partitionSize);
  int makeSubPartition(const char* partitionName, const char* fullPass, const char* readPass,
                       const char* subPartitionSize);
  int removeMainPartition(const char* partitionName, const char* fullPass);
  int formatPfs(const char* partitionName, const char* fullPass, int zoneSize, const char* pfsName);
  int mountPfs(const char* partitionName, const char* fullPass, const char* pfsName);
  int unmountPfs(const char* pfsName);
  const char* _getError(int no);

  char m_hddName[256] = {};
  char m_errorString[16] = {};
  s32 m_pfsNum = 0;
};

// ---------------------------------------------------------------------------------------
// The archive reader

class NuArchive : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuArchive;
  const QeRuntimeClass* GetRuntimeClass() const override;

  NuArchive(NU_SRCMEDIA media, const char* imagePath);
  virtual ~NuArchive();

  void _getImageFileName(char* buffer, int size) const;
  // Looks the image up (the disc) or opens it (the host); the look-up's result, or the
  // descriptor.
  int _initializeCDList();
  // Starts the next chunk read: 1 started (or nothing to read on a short buffer), 0 at the
  // end of the image, -1 when it could not start.
  int readNextRequest(void* buffer, int bufferLen);
  // Completes the pending read: the bytes it delivered, 0 when it delivered nothing, -1 when
  // the wait failed.
  int finishRequest();
  // Waits for a read under way and drops it (before the buffers go).
  void abandon();
  bool pending() const { return m_requested != 0; }
  // The whole image has been read (or there is none to read).
  bool atEnd() const;
  // The image's size in bytes, -1 when it was not found.
  s64 imageSize() const { return m_imageSize; }

  u8 m_currentVerNum = 0;
  NU_SRCMEDIA m_media = NU_SRCMEDIA_DVD;
  char m_imagePath[256] = {};
  u8 m_requested = 0;
  s32 m_sectorIndex = 0;
  s32 m_descriptor = -1;
  void* m_readBuffer = nullptr;
  s32 m_bufferLen = 0;
  s32 m_contentLen = 0;
  CdFile m_romFile;
  CdReadMode m_readMode;
  s32 m_totalSectorNum = 0;

 private:
  s64 m_imageSize = -1;
  s64 m_hostOffset = 0;  // bytes of the host image read so far
};

// ---------------------------------------------------------------------------------------
// The engine

class NuInstaller : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuInstaller;
  const QeRuntimeClass* GetRuntimeClass() const override;

  NuInstaller(NU_SRCMEDIA media, const char* pfsName, const char* srcPath, const char* destPath,
              const char* partitionName, const char* oblPartitionName);
  virtual ~NuInstaller();

  // The source the application builds the engine with: 1, or -1 for a path of 255 characters
  // or more.
  static int setMode(NU_SRCMEDIA media, const char* srcPath, const char* destPath);

  NU_INSTMSG checkHdd();
  bool isPreInstalled();
  NU_INSTMSG init();
  NU_INSTMSG miscFiles();
  NU_INSTMSG procInit();
  NU_INSTMSG proc();
  NU_INSTMSG lastFile();
  NU_INSTMSG uninit();
  NU_INSTMSG cancel();
  int readPercentage();
  s64 freeSpace();

  // The stored (scrambled) form of the partition password, a setting given at start-up;
  // wiped and replaced by each call (null or empty: none).
  static void setStoredPassword(const char* stored);
  static bool hasPassword();
  // The password built from its stored form into s_password; null when the stored form is
  // not one (8 characters '!'..'~' whose password has no ',').
  static char* decryptPassword(const char* stored);
  static void wipePassword();
  // decryptPassword of the stored form; the caller wipes it (wipePassword) after use.
  static char* buildPassword();
  // Development path: the two enciphered program files into the existing game partition.
  static int installEncFile(const char* oblPartitionName, const char* partitionName);
  // Copies one file between any two devices; 1, or -1 when an open fails.
  static int copyFile(const char* src, const char* dst);

  // The application's choice, taken when the installation starts: build a new partition.
  void setCleanInstall(bool clean) { m_cleanInstall = clean ? 1 : 0; }
  void setCdReadyCallback(void (*callback)(void*), void* data) {
    m_cdReadyCB = callback;
    m_cdReadyData = data;
  }

  // Reads a whole file into a buffer, repeating a failed read; -1 after kNuReadRetries
  // failures (or when the open fails), else 1.
  static int _readFile(const char* fileName, void* buffer, int len);
  // Size by seeking to the end and back; -1 when the open or a seek fails.
  static int _getFileSize(const char* fileName);

  // Paths (public for the tests).
  int _getFullSrcName(char* out, int size, const char* name) const;
  int _getFullDestName(char* out, int size, const char* name) const;
  int _getFullSysFileName(char* out, int size, const char* name) const;
  int _getFullInstallFileName(char* out, int size, int fileNum) const;

  NuHdd* m_hdd = nullptr;
  NU_SRCMEDIA m_media = NU_SRCMEDIA_DVD;
  char m_srcPath[256] = {};
  char m_destPath[256] = {};
  char m_pfsName[256] = {};
  char m_partitionName[256] = {};
  char m_oblPartitionName[256] = {};
  u8 m_currentVerNum = 0;
  s32 m_numFileCount = 0;
  void* m_memPtr = nullptr;
  void* m_memPtr2 = nullptr;
  u8* m_bufferA = nullptr;
  u8* m_bufferB = nullptr;
  u8* m_readBuffer = nullptr;
  u8* m_writeBuffer = nullptr;
  s32 m_bufferIndex = 0;
  s32 m_contentLen = 0;
  NuArchive* m_archive = nullptr;
  s32 m_fileNum = 0;
  s32* m_sizeData = nullptr;
  s32 m_fileLen = 0;
  s32 m_fileIndex = 0;
  s32 m_destHandle = -1;
  s32 m_miscFileHandler = -1;
  u8 m_isMounted = 0;
  u8 m_cleanInstall = 1;
  void (*m_cdReadyCB)(void*) = nullptr;
  void* m_cdReadyData = nullptr;

  static NU_SRCMEDIA s_media;
  static char s_srcPath[256];
  static char s_destPath[256];
  static char s_password[kNuPasswordLength + 1];

 private:
  int _installDone();
  int _makePartition(int gigaSize);
  int _makeDividedPartition(int gigaSize);
  int _installAttribute(const char* deviceName);
  NU_INSTMSG _installElf();
  int _copyFile(const char* srcPath, const char* dstPath, bool checkCdTray);
  int _installFile(const char* srcName, const char* dstName);
  int _createSysDirectory();
  int _createPath(const char* path);
  NU_INSTMSG loadSizeTable(const char* srcName);
  NU_INSTMSG readSizeTable(const char* srcName);
  void freeSizeTable();
  void closeMiscPack();
  bool allFilesDone() const;
  static bool discGone();
};

// A misc record's header as the engine checks it: the total size (header included) and the
// name, which ends inside its 256 bytes.
struct NuMiscHeader {
  s32 total = 0;
  char name[kNuMiscNameSize] = {};
};
// NU_INSTMSG_NONE for a header the engine can install from, else the code it gives:
// MISCTOOLARGE (0xC00000 or more), MISCSIZEWRONG (below the header, or a name without its
// zero), MISCFILEOPEN (a name with a ".." part, a leading separator or nothing to name).
NU_INSTMSG NuCheckMiscHeader(const u8* bytes, NuMiscHeader* out);
// NU_INSTMSG_NONE for a size table the streaming can follow (no negative entry, a total that
// fits 31 bits), else NU_INSTMSG_CORRUPTIMAGE; the total in *total.
NU_INSTMSG NuCheckSizeTable(const s32* sizes, int count, s64* total);

// ---------------------------------------------------------------------------------------
// The install thread

class NuInstallThreadSync : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuInstallThreadSync;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit NuInstallThreadSync(NuInstaller* installer);
  virtual ~NuInstallThreadSync() = default;

  NU_INSTALLSTATUS getStatus();
  NU_INSTMSG getError();
  int getPercentDone();
  void setStatus(NU_INSTALLSTATUS status);
  void setError(NU_INSTMSG error);
  void updatePercentDone(int percent);
  int setCancel();
  u8 checkCancel();
  void pauseInstallThread();
  void resumeInstallThread();
  void waitForPause();

  NuInstaller* m_installer;
  NuSemaphore m_sema{1, 1};
  NuSemaphore m_pauseSema{1, 1};
  NU_INSTALLSTATUS m_status = QE_INSTALLSTATUS_CHECKING;
  NU_INSTMSG m_error = NU_INSTMSG_NONE;
  s32 m_percent = 0;
  u8 m_cancel = 0;
};

class NuInstallThread : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuInstallThread;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit NuInstallThread(NuInstaller* installer);
  virtual ~NuInstallThread();

  int startInstall();
  void cancelInstall();
  NU_INSTALLSTATUS installStatus();
  NU_INSTMSG installError();
  int percentDone();
  void pauseInstallThread();
  void resumeInstallThread();
  bool started() const { return m_started; }

  static void* installLoop(void* arg);
  static NU_INSTMSG handleInstallEvent(NuInstaller* installer, NU_INSTALLSTATUS& status);
  static void CdReadyCallback(void* arg);

  NuThread* m_installThread = nullptr;
  NuInstallThreadSync* m_threadSync = nullptr;
  NuInstaller* m_installer = nullptr;

 private:
  bool m_started = false;
};

// Forgets the engine's statics (the source, the stored password): tests and start-up.
void NuInstallerReset();
