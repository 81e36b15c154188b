// Per-character user files: a component's block of state kept in the current character's user
// directory as a 24-byte header (version, 4 reserved bytes, MD5 digest of the body) followed by
// the block itself, and the archive of the files the components registered, loaded together on
// entering the world and saved together on leaving it (docs/user-files.md).
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/core/mcb.h"

enum NU_LOADRESULT : int {
  NU_LOADRESULT_LOADED = 0,
  NU_LOADRESULT_NOTLOADED = 1,
};

// Told whether the owner's block was loaded.
using NuUserDataCallback = void (*)(NU_LOADRESULT result, void* data);

// The file's header: version, reserved (written as 0, not read), MD5 digest of the body.
inline constexpr int kNuUserDataHeaderSize = 24;
inline constexpr int kNuUserDataVersionOffset = 0;
inline constexpr int kNuUserDataReservedOffset = 4;
inline constexpr int kNuUserDataDigestOffset = 8;
inline constexpr int kNuUserDataDigestSize = 16;
static_assert(kNuUserDataDigestOffset + kNuUserDataDigestSize == kNuUserDataHeaderSize);

inline constexpr int kNuUserDataNameSize = 256;  // names up to 255 characters

// One user file: its name in the character's user directory, the version the owner writes and
// accepts, and the owner's block (which the owner keeps alive while this object or its
// registration exists).
class NuUserData : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuUserData;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The name is copied (cut to 255 characters; null is the empty name). A negative length
  // counts as 0.
  NuUserData(unsigned version, const char* fileName, char* buffer, int length,
             NuUserDataCallback callback, void* data, char clear);
  // Every field of userData; the name is copied, the buffer shared.
  explicit NuUserData(const NuUserData* userData);
  virtual ~NuUserData() = default;

  // Writes the file of the current character: header, then body. 1, or 0 when either write
  // fails ("user file error.\n" on the console when the header cannot be written).
  char save();
  // Reads and checks the file of the character (0: the current one) and tells the listener.
  // 1 when loaded; 0 for a missing or short file, another version or a digest mismatch (the
  // warning "Checksum does not match. Clearing.\n"), after which the block is zeroed when the
  // owner asked for it. In the user-file test mode (debug mode 2) no file is read: the block
  // is filled with a pattern of the network clock and counts as loaded.
  char load(unsigned characterId);

  u32 m_version = 0;
  char m_fileName[kNuUserDataNameSize] = {};
  char* m_buffer = nullptr;
  s32 m_bufferLen = 0;
  NuUserDataCallback m_callback = nullptr;
  void* m_data = nullptr;
  char m_clear = 0;
  // Called with m_data right before the body is written, for an owner whose block is a packed
  // copy of its own objects (null: the block is written as it stands).
  void (*m_prepare)(void* data) = nullptr;

 private:
  char fail();
};

// A registered copy in the archive's list.
class NuUserDataLink : public NuUserData {
 public:
  static const QeRuntimeClass classNuUserDataLink;
  const QeRuntimeClass* GetRuntimeClass() const override;

  using NuUserData::NuUserData;

  NuUserDataLink* m_next = nullptr;
};

// The registered user files, one archive for the run (g_pNuUserDataArchive).
class NuUserDataArchive final : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuUserDataArchive;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // The one archive, built on the element heap; null (nothing built) when it exists already or
  // the heap cannot hold it.
  static NuUserDataArchive* Create();
  // Destroys the archive with its links when it is the one instance; any other pointer is left
  // alone.
  static void Destroy(NuUserDataArchive* archive);

  // Appends a link with these fields (1; 0 when the heap cannot hold it). No duplicate test:
  // the same buffer twice makes two entries.
  int registerUserData(unsigned long version, const char* fileName, char* buffer, int bufferLen,
                       NuUserDataCallback callback, void* data, char mclear);
  int registerUserData(const NuUserData* userData);
  // Unlinks and destroys the first link of this buffer: 1; 0 when none has it.
  int unregisterUserData(const char* buffer);

  // Loads every registered file in registration order and marks the archive loaded (nothing
  // and not marked with no file registered): 1.
  int loadAll();
  // Saves every registered file in registration order once the archive was loaded (nothing
  // before, so a run that never entered the world cannot overwrite a character's files): 1.
  int saveAll();

  NuUserDataLink* m_userDataHead = nullptr;
  char m_loaded = 0;

  static NuUserDataArchive* s_address;

 private:
  NuUserDataArchive() = default;
  virtual ~NuUserDataArchive();
};
extern NuUserDataArchive* g_pNuUserDataArchive;

// Start-up and shut-down of the archive.
void NuUserDataInit();
void NuUserDataUninit();

// What the user files ask above themselves: the debug mode word (RoGetDebug: 2 is the user-file
// test mode), the network clock in milliseconds (ntTimeGet) and the network side's warning print
// (wng_print). Every slot starts at its nu_user_data_default answer, is called without a test,
// and start-up's check names a slot still at its default.
namespace nu_user_data_default {
inline int debugMode() { return 0; }
inline u32 netTime() { return 0; }
inline void warning(const char*) {}
}  // namespace nu_user_data_default

struct NuUserDataHooks {
  int (*debug_mode)() = nu_user_data_default::debugMode;
  u32 (*net_time)() = nu_user_data_default::netTime;
  void (*warning)(const char* text) = nu_user_data_default::warning;
};
void NuUserDataSetHooks(const NuUserDataHooks& hooks);
const NuUserDataHooks& NuUserDataGetHooks();
